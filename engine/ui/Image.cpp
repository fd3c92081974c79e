/*
 * Turns a sprite and a rectangle into quads or a triangle fan. PopulateMesh settles the rectangle
 * and the uv area first, shrinking the rectangle if the aspect is to be kept, then hands both to
 * the branch for the image type. Positions grow upwards while uv grows downwards, so each branch
 * has to flip the vertical axis when it cuts a picture into parts.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

const Texture* Image::MainTexture() const
{
    return sprite && sprite->texture ? sprite->texture : UiAtlas::WhitePage();
}

void Image::SetNativeSize()
{
    if (auto* rt = GetRectTransform(); rt && sprite) rt->SetSizeDelta(sprite->size);
}

void Image::PopulateMesh(VertexHelper& vh)
{
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    Rect uv = sprite ? sprite->uv : UiAtlas::WhiteUv();
    if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && r.width > 0 && r.height > 0) {
        float aspect = sprite->size.x / sprite->size.y;
        // The longer direction is cut and centred: a square sprite in a 200 x 100 rectangle
        // becomes 100 wide, moved right by 50.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    switch (type) {
    case Type::Simple: vh.AddQuad(r, uv, color); break;
    case Type::Sliced: Sliced(vh, r, uv, color); break;
    case Type::Filled: {
        float f = Mathf::Clamp01(fillAmount);
        if (f <= 0) break;
        if (fillMethod == FillMethod::Radial360) {
            Radial(vh, r, uv, color);
        } else if (fillMethod == FillMethod::Horizontal) {
            // Rectangle and uv are cut by the same fraction, so the bar uncovers the picture
            // instead of squeezing it.
            Rect pr = r, pu = uv;
            pr.width *= f;
            pu.width *= f;
            if (fillOrigin == 1) {
                pr.x = r.x + r.width - pr.width;
                pu.x = uv.x + uv.width - pu.width;
            }
            vh.AddQuad(pr, pu, color);
        } else {
            Rect pr = r, pu = uv;
            // Filling from the bottom at 0.25 with uv from 0 to 1 must show the lowest quarter, so
            // pu.y moves to 0.75. Filling from the top moves the rectangle and leaves uv at its
            // start.
            pr.height *= f;
            pu.height *= f;
            // uv is in image space: the bottom of the rectangle is the bottom of the picture.
            if (fillOrigin == 1) pr.y = r.y + r.height - pr.height;
            else pu.y = uv.y + uv.height - pu.height;
            vh.AddQuad(pr, pu, color);
        }
        break;
    }
    }
}

void Image::Radial(VertexHelper& vh, Rect r, Rect uv, Color c) const
{
    float f = Mathf::Clamp01(fillAmount);
    Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // An empty rectangle would make uvOf divide by zero.
    if (hw <= 0 || hh <= 0) return;
    // Start direction by origin, angles counter-clockwise from +x.
    static const float starts[4] = {-Mathf::PI / 2, 0, Mathf::PI / 2, Mathf::PI};
    float start = starts[std::clamp(fillOrigin, 0, 3)];
    float sweep = 2 * Mathf::PI * f * (fillClockwise ? -1.0f : 1.0f);
    auto point = [&](float a) {
        float ca = std::cos(a), sa = std::sin(a);
        float t = std::min(std::fabs(ca) > 1e-6f ? hw / std::fabs(ca) : 1e9f, std::fabs(sa) > 1e-6f ? hh / std::fabs(sa) : 1e9f);
        return Vector2{centre.x + ca * t, centre.y + sa * t};
    };
    auto uvOf = [&](Vector2 p) {
        float fx = (p.x - r.x) / r.width, fy = (p.y - r.y) / r.height;
        return Vector2{uv.x + uv.width * fx, uv.y + uv.height * (1 - fy)};
    };
    // Points along the edge: both ends of the sweep and every corner inside it.
    std::vector<float> angles{start};
    const float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
    float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    std::vector<float> inside;
    // The sweep can run from -2.5 pi to 3 pi, beyond what atan2 returns, so each corner is tried
    // at several whole turns. Without its corners the fan would cut straight across them.
    for (float corner : corners)
        for (int k = -2; k <= 2; ++k) {
            float a = corner + k * 2 * Mathf::PI;
            // Strict bounds keep a corner lying exactly on an end of the sweep from being added
            // twice.
            if (a > lo && a < hi) inside.push_back(a);
        }
    std::sort(inside.begin(), inside.end());
    // Points must follow the sweep, or neighbouring fan triangles would overlap.
    if (sweep < 0) std::reverse(inside.begin(), inside.end());
    angles.insert(angles.end(), inside.begin(), inside.end());
    angles.push_back(start + sweep);
    uint32_t ci = vh.AddVert({centre.x, centre.y, 0}, c, uvOf(centre));
    uint32_t prev = 0;
    // Each point after the first closes one triangle with the centre. A full turn from the bottom
    // has 4 corners and 2 ends, hence 5 triangles.
    for (size_t i = 0; i < angles.size(); ++i) {
        Vector2 p = point(angles[i]);
        uint32_t vi = vh.AddVert({p.x, p.y, 0}, c, uvOf(p));
        if (i > 0) vh.AddTriangle(ci, prev, vi);
        prev = vi;
    }
}

void Image::Sliced(VertexHelper& vh, Rect r, Rect uv, Color c) const
{
    // The uv borders below divide by the sprite's size, so without a usable one the picture is
    // simply stretched.
    if (!sprite || sprite->size.x <= 0 || sprite->size.y <= 0) {
        vh.AddQuad(r, uv, c);
        return;
    }
    const Sprite& s = *sprite;
    // Borders shrink together when the rectangle is smaller than both of them.
    float bl = s.borderLeft, br = s.borderRight, bb = s.borderBottom, bt = s.borderTop;
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, leaving no middle.
    if (bl + br > r.width && bl + br > 0) {
        float k = r.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        float k = r.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float xs[4] = {r.x, r.x + bl, r.x + r.width - br, r.x + r.width};
    float ys[4] = {r.y, r.y + bb, r.y + r.height - bt, r.y + r.height};
    // The uv cuts use the unscaled borders, so shrunken corners show their whole picture, only
    // smaller.
    float us[4] = {uv.x, uv.x + uv.width * s.borderLeft / s.size.x, uv.x + uv.width * (1 - s.borderRight / s.size.x),
                   uv.x + uv.width};
    // Image space runs downwards: the bottom row of the rectangle is the last row of the picture.
    float vs[4] = {uv.y + uv.height, uv.y + uv.height * (1 - s.borderBottom / s.size.y),
                   uv.y + uv.height * s.borderTop / s.size.y, uv.y};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Columns and rows without extent, from a zero border or a vanished middle, make no
            // quad.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            // vs falls as y rises, so vs[y + 1] is the upper edge in image space and the height
            // stays positive.
            vh.AddQuad({xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                       {us[x], vs[y + 1], us[x + 1] - us[x], vs[y] - vs[y + 1]}, c);
        }
}

}  // namespace engine
