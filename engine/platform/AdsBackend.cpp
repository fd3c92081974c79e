#include "engine/platform/AdsBackend.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/PngDecoder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"

namespace engine {

// Gives null both when there is no current engine and when that engine has no ads backend, so
// callers must check.
AdsBackend* AdsBackend::Current()
{
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Get<AdsBackend>() : nullptr;
}

// ---- recording twin ----

void NullAdsBackend::LoadBanner(const std::string& unitId, const Request&)
{
    _calls.push_back("LoadBanner " + unitId);
    _bannerLoaded = true;
}
void NullAdsBackend::ShowBanner()
{
    _calls.push_back("ShowBanner");
    // A show before the load is recorded but leaves the banner hidden; unlike the desktop banner,
    // it is not caught up after a later load.
    _bannerShown = _bannerLoaded;
}
void NullAdsBackend::HideBanner()
{
    _calls.push_back("HideBanner");
    _bannerShown = false;
}
void NullAdsBackend::DestroyBanner()
{
    _calls.push_back("DestroyBanner");
    _bannerLoaded = _bannerShown = false;
}
void NullAdsBackend::LoadInterstitial(const std::string& unitId, const Request&)
{
    _calls.push_back("LoadInterstitial " + unitId);
    _interstitialLoaded = true;
}
void NullAdsBackend::ShowInterstitial()
{
    _calls.push_back("ShowInterstitial");
    // Shown only if loaded before; closing leaves the loaded flag set, so a second show works
    // without a new load.
    _interstitialShown = _interstitialLoaded;
}
void NullAdsBackend::DestroyInterstitial()
{
    _calls.push_back("DestroyInterstitial");
    _interstitialLoaded = _interstitialShown = false;
}
void NullAdsBackend::CloseInterstitial()
{
    // Without this check a close with nothing on screen would report an ad that was not there.
    if (!_interstitialShown) return;
    _interstitialShown = false;
    // The callback is copied before it is called, so it may replace or clear onInterstitialClosed
    // while it runs.
    if (auto closed = onInterstitialClosed) closed();
}

// ---- house ads ----

namespace {

constexpr Vector2 kBannerSize{480, 75};
constexpr Vector2 kInterstitialSize{1000, 560};

// Uses one point as both anchors and pivot, so the same corner of parent and child meet and pos is
// the gap between them. With anchor {1, 1} and pos {-24, -24}, the child's top right corner sits
// 24 units in from the parent's.
RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 pos, Vector2 size)
{
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

// The program's own ad when the web API has none: a warm gradient with the game's name. The
// gradient is linear, so a picture an eighth of the size each way, stretched with linear
// filtering, draws the same for a sixty-fourth of the memory.
SpriteRef BuiltInPicture(int w, int h)
{
    constexpr int kStep = 8;
    const int sw = std::max(2, (w + kStep - 1) / kStep), sh = std::max(2, (h + kStep - 1) / kStep);
    std::vector<uint8_t> px(static_cast<size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            // The full-size pixel this texel's centre stands for.
            const float fx = (x + 0.5f) * w / sw - 0.5f, fy = (y + 0.5f) * h / sh - 0.5f;
            float t = fx / w * 0.6f + fy / h * 0.4f;
            uint8_t* p = &px[(static_cast<size_t>(y) * sw + x) * 4];
            p[0] = static_cast<uint8_t>(250 - 30 * t);
            p[1] = static_cast<uint8_t>(170 - 90 * t);
            p[2] = static_cast<uint8_t>(80 + 90 * t);
            p[3] = 255;
        }
    auto sprite = Sprite::FromTexture(std::make_shared<Texture>(sw, sh, std::move(px)));
    sprite->size = {static_cast<float>(w), static_cast<float>(h)};
    return sprite;
}

void AddLabel(Transform* parent, const std::string& text, int fontSize, Vector2 pos, Vector2 size)
{
    GameObject* go = GameObject::Create("Label", parent);
    Place(go, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::White();
    // A label lies over its button or picture; as a raycast target it could take the touch meant
    // for what is under it.
    t->raycastTarget = false;
}

}  // namespace

struct DesktopAdsBackend::Ad {
    Vector2 size;
    std::string url;  // the picture's address, from the load's request
    double requestAt = -1;  // unscaled time of the request still to send; -1: none
    std::shared_ptr<WebRequest> request;
    bool loaded = false;
    bool fromServer = false;
    bool wantShown = false;
    SpriteRef picture;
    Ref<GameObject> view;

    void Hide()
    {
        if (GameObject* v = view.Get()) Object::Destroy(v);
        view = nullptr;
    }
    // Gone from the screen and forgotten; a load starts again from here.
    void Reset()
    {
        Hide();
        *this = Ad{size};
    }
};

DesktopAdsBackend::DesktopAdsBackend(Engine& engine)
    : _engine(engine),
      _banner(new Ad{kBannerSize}),
      _interstitial(new Ad{kInterstitialSize})
{
}

DesktopAdsBackend::~DesktopAdsBackend() = default;

void DesktopAdsBackend::LoadBanner(const std::string&, const Request& request)
{
    _banner->Reset();
    _banner->url = request.pictureUrl;
    _banner->requestAt = _engine.GetTime().unscaledTime + kLoadDelay;
}

void DesktopAdsBackend::LoadInterstitial(const std::string&, const Request& request)
{
    _interstitial->Reset();
    _interstitial->url = request.pictureUrl;
    _interstitial->requestAt = _engine.GetTime().unscaledTime + kLoadDelay;
}

bool DesktopAdsBackend::IsBannerLoaded() const { return _banner->loaded; }
bool DesktopAdsBackend::IsInterstitialLoaded() const { return _interstitial->loaded; }
bool DesktopAdsBackend::BannerFromServer() const { return _banner->fromServer; }
bool DesktopAdsBackend::InterstitialShown() const { return static_cast<bool>(_interstitial->view); }

void DesktopAdsBackend::ShowBanner()
{
    // Shown as soon as it has loaded, like a phone's banner.
    _banner->wantShown = true;
    if (!_banner->loaded || _banner->view) return;
    GameObject* root = GameObject::Create("AdBanner");
    root->DontDestroyOnLoad();
    root->AddComponent<Canvas>()->sortingOrder = kDesktopBannerSortingOrder;
    GameObject* picture = GameObject::Create("Picture", root->GetTransform());
    Place(picture, {1, 0}, {0, 0}, kBannerSize);
    picture->AddComponent<Image>()->sprite = _banner->picture;
    if (!_banner->fromServer) AddLabel(picture->GetTransform(), "ポムタロウオンライン  16人対戦！", 26, {-12, 0}, kBannerSize);
    GameObject* close = GameObject::Create("Close", picture->GetTransform());
    Place(close, {1, 1}, {0, 0}, {32, 32});
    close->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
    close->AddComponent<Button>()->onClick.AddListener([this] { CloseBanner(); });
    AddLabel(close->GetTransform(), "×", 24, {0, 0}, {32, 32});
    _banner->view = root;
}

void DesktopAdsBackend::HideBanner()
{
    // Has to be cleared, or BeginFrame would build the banner again in the next frame. The picture
    // stays loaded, so ShowBanner can bring it back without a request.
    _banner->wantShown = false;
    _banner->Hide();
}

void DesktopAdsBackend::DestroyBanner() { _banner->Reset(); }

void DesktopAdsBackend::CloseBanner() { HideBanner(); }

void DesktopAdsBackend::ShowInterstitial()
{
    // Unlike the banner, a show that comes before the load is dropped, so callers ask
    // IsInterstitialLoaded first.
    if (!_interstitial->loaded || _interstitial->view) return;
    GameObject* root = GameObject::Create("AdInterstitial");
    root->DontDestroyOnLoad();
    // Higher than the banner's 950, which puts the interstitial on top when both are up.
    root->AddComponent<Canvas>()->sortingOrder = 960;
    // The dim covers the screen and takes the touches meant for the game beneath.
    GameObject* dim = GameObject::Create("Dim", root->GetTransform());
    auto* rt = dim->AddComponent<RectTransform>();
    // Anchors in opposite corners with a size delta of zero stretch the dim to the whole canvas at
    // any resolution.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    dim->AddComponent<Image>()->color = {0, 0, 0, 0.75f};
    GameObject* picture = GameObject::Create("Picture", root->GetTransform());
    Place(picture, {0.5f, 0.5f}, {0, 0}, kInterstitialSize);
    auto* image = picture->AddComponent<Image>();
    image->sprite = _interstitial->picture;
    image->preserveAspect = true;
    if (!_interstitial->fromServer) {
        AddLabel(picture->GetTransform(), "ポムタロウオンライン", 72, {0, 60}, {kInterstitialSize.x, 120});
        AddLabel(picture->GetTransform(), "ねこ戦車で 友達と16人対戦！", 40, {0, -60}, {kInterstitialSize.x, 80});
    }
    GameObject* close = GameObject::Create("Close", root->GetTransform());
    Place(close, {1, 1}, {-24, -24}, {64, 64});
    close->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
    close->AddComponent<Button>()->onClick.AddListener([this] { CloseInterstitial(); });
    AddLabel(close->GetTransform(), "×", 44, {0, 0}, {64, 64});
    _interstitial->view = root;
}

void DesktopAdsBackend::CloseInterstitial()
{
    // A close with no view does nothing, so one showing reports at most one close.
    if (!_interstitial->view) return;
    // The view goes before the callback runs, so a callback that loads or shows the next ad does
    // not find this one still up.
    _interstitial->Hide();
    if (auto closed = onInterstitialClosed) closed();
}

void DesktopAdsBackend::DestroyInterstitial() { _interstitial->Reset(); }

void DesktopAdsBackend::BeginFrame()
{
    const double now = _engine.GetTime().unscaledTime;
    for (Ad* ad : {_banner.get(), _interstitial.get()}) {
        bool asked = false;
        if (ad->requestAt >= 0 && now >= ad->requestAt) {
            ad->requestAt = -1;
            asked = true;
            if (!ad->url.empty()) {
                ad->request = WebRequest::Get(ad->url);
                WebRequest::Send(ad->request);
            }
        }
        // Without an address the ad is the drawn picture at once.
        if (!(asked && ad->url.empty()) && (!ad->request || !ad->request->IsDone())) continue;
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ad->fromServer = ad->request && ad->request->Error().empty() && ad->request->Status() == 200 &&
                         DecodePng(ad->request->Text(), w, h, rgba);
        ad->picture = ad->fromServer ? Sprite::FromTexture(std::make_shared<Texture>(w, h, std::move(rgba)))
                                     : BuiltInPicture(static_cast<int>(ad->size.x), static_cast<int>(ad->size.y));
        ad->request = nullptr;
        ad->loaded = true;
    }
    if (_banner->loaded && _banner->wantShown && !_banner->view) ShowBanner();
}

}  // namespace engine
