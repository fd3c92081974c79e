#include "engine/render/GlRenderBackend.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <span>
#include <unordered_map>

#include "common/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SdlWindow.h"

namespace engine {

namespace {

// GL copy of one mesh. It matches the source while revision equals the mesh's own; a vao of 0
// means nothing has been created yet.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint32_t revision = 0;
    long lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t revision = 0;
    int w = 0, h = 0;
    long lastUsed = 0;
    long settledAt = 0;  // the frame of the last upload, or of a read of the memory copy
    uint32_t unpacks = 0;
};

// Frames a texture stays uploaded, unchanged and unread before its memory copy is packed: a
// glyph page that keeps taking glyphs or being read for outlines stays unpacked, finished
// art packs once.
constexpr long kPackAfterFrames = 240;

class GlRenderBackend : public RenderBackend {
public:
    explicit GlRenderBackend(std::unique_ptr<SdlWindow> window) : _window(std::move(window)) {}
    ~GlRenderBackend() override;
    bool Init(std::string& error);

    bool Draws() const override { return true; }
    void SurfaceSize(int& w, int& h) const override { _window->DrawableSize(w, h); }
    void DrawScene(const SceneFrame& frame) override;
    void DrawUi(const UiDrawList& list) override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override;
    void Present() override;
    bool SetFullscreen(bool on) override { return _window->SetFullscreen(on); }
    bool IsFullscreen() const override { return _window->IsFullscreen(); }

private:
    // Both lookups upload when needed and mark the entry as used in this frame. They change GL
    // bindings on the way, so callers bind what they draw with afterwards.
    GpuMesh& MeshFor(const Mesh* mesh);
    GLuint TextureFor(const Texture* tex);
    void EnsureShadowMap(int size);
    void DrawShadowPass(const SceneFrame& frame);
    void DrawMeshes(std::span<const MeshDraw> draws, const Matrix4x4& viewProj, const SceneFrame& frame);
    void DrawSprites(const std::vector<SpriteBatch>& batches, const Matrix4x4& viewProj);
    void Evict();

    // One mesh program per combination of the variant bits.
    enum Variant { kTextured = 1, kLit = 2, kShadowed = 4, kColored = 8, kVariants = 16 };
    struct MeshProgram {
        GLuint id = 0;
        GLint model, normalMat, viewProj, lightVP, uvST, tex, shadow, color, towardLight, lightColor, ambient, emission,
            shadowStrength, shadowBias;
    };
    bool LinkMeshProgram(int variant, std::string& error);
    // The variant's program, linked on first use (null when it cannot be linked).
    const MeshProgram* MeshProgramFor(int variant);
    int VariantOf(const MeshDraw& d) const;
    void UseMeshProgram(const MeshProgram& p, const Matrix4x4& viewProj, const SceneFrame& frame);

    std::unique_ptr<SdlWindow> _window;
    MeshProgram _mesh[kVariants];
    bool _meshTried[kVariants] = {};
    GLuint _depth = 0, _flat = 0;
    GLint _depthModel = -1, _depthLightVP = -1;
    GLint _flatViewProj = -1, _flatTex = -1;
    GLuint _shadowTex = 0, _shadowFbo = 0;
    int _shadowSize = 0;
    // True only when this frame's shadow pass has drawn; it gates both the shadowed variants and
    // the binding of the map.
    bool _shadowValid = false;
    Matrix4x4 _lightVP;
    GLuint _flatVao = 0, _flatVbo = 0, _flatIbo = 0;
    size_t _flatVboSize = 0, _flatIboSize = 0;
    // Two triangles per quad in a pattern that is the same for every batch, so it is kept and only
    // grows.
    std::vector<uint32_t> _quadIndices;
    std::vector<float> _scratch;
    // Keyed by the id of the mesh or texture, not its address, which a new object could reuse
    // after the old one is freed.
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::unordered_map<uint64_t, GpuTexture> _textures;
    long _frame = 0;
    // Target size in pixels, taken from the scene frame and set to 0 by Present, so that DrawUi
    // can tell when no scene came first.
    int _w = 0, _h = 0;
    // Fence of the offscreen frame before the current one, null until the first has been
    // presented.
    GLsync _inFlight = nullptr;
};

GlRenderBackend::~GlRenderBackend()
{
    _window->MakeCurrent();
    if (_inFlight) glDeleteSync(_inFlight);
    for (auto& [id, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : _textures) glDeleteTextures(1, &t.id);
    if (_shadowTex) glDeleteTextures(1, &_shadowTex);
    if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
    glDeleteVertexArrays(1, &_flatVao);
    glDeleteBuffers(1, &_flatVbo);
    glDeleteBuffers(1, &_flatIbo);
    for (MeshProgram& p : _mesh)
        if (p.id) glDeleteProgram(p.id);
    glDeleteProgram(_depth);
    glDeleteProgram(_flat);
}

bool GlRenderBackend::Init(std::string& error)
{
    // The fullest variant shows at once whether the mesh shaders build here; the others are
    // linked when first drawn, since each linked program holds about a megabyte in the driver
    // and a scene uses only a few of them.
    if (!LinkMeshProgram(kTextured | kLit | kShadowed | kColored, error)) return false;
    _depth = GlShaders::Link(GlShaders::Program::Depth, error);
    _flat = _depth ? GlShaders::Link(GlShaders::Program::Flat, error) : 0;
    if (!_flat) return false;
    _depthModel = glGetUniformLocation(_depth, "uModel");
    _depthLightVP = glGetUniformLocation(_depth, "uLightVP");
    _flatViewProj = glGetUniformLocation(_flat, "uViewProj");
    _flatTex = glGetUniformLocation(_flat, "uTex");

    glGenVertexArrays(1, &_flatVao);
    glGenBuffers(1, &_flatVbo);
    glGenBuffers(1, &_flatIbo);
    glBindVertexArray(_flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, _flatVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _flatIbo);
    glBindVertexArray(0);
    return true;
}

bool GlRenderBackend::LinkMeshProgram(int v, std::string& error)
{
    _meshTried[v] = true;
    std::string defines;
    if (v & kTextured) defines += "#define TEXTURED\n";
    if (v & kLit) defines += "#define LIT\n";
    if (v & kShadowed) defines += "#define SHADOWED\n";
    if (v & kColored) defines += "#define COLORED\n";
    MeshProgram& p = _mesh[v];
    p.id = GlShaders::Link(GlShaders::Program::Mesh, error, defines);
    if (!p.id) return false;
    auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.model = u("uModel");
    p.normalMat = u("uNormalMat");
    p.viewProj = u("uViewProj");
    p.lightVP = u("uLightVP");
    p.uvST = u("uUvST");
    p.tex = u("uTex");
    p.shadow = u("uShadow");
    p.color = u("uColor");
    p.towardLight = u("uTowardLight");
    p.lightColor = u("uLightColor");
    p.ambient = u("uAmbient");
    p.emission = u("uEmission");
    p.shadowStrength = u("uShadowStrength");
    p.shadowBias = u("uShadowBias");
    return true;
}

const GlRenderBackend::MeshProgram* GlRenderBackend::MeshProgramFor(int v)
{
    if (!_meshTried[v]) {
        std::string error;
        if (!LinkMeshProgram(v, error)) common::Log::Error("mesh shader variant " + std::to_string(v) + ": " + error);
    }
    return _mesh[v].id ? &_mesh[v] : nullptr;
}

// Picks the cheapest program that can show the surface. A lit, textured mesh that receives shadows
// gets 1 + 2 + 4 = 7 while the map is valid and 3 when it is not.
int GlRenderBackend::VariantOf(const MeshDraw& d) const
{
    const Material* m = d.material;
    int v = m->mainTexture ? kTextured : 0;
    if (m->lit) v |= kLit;
    if (m->lit && _shadowValid && d.receiveShadows) v |= kShadowed;
    if (d.mesh->HasVertexColors()) v |= kColored;
    return v;
}

// Sets what stays the same for all draws of a pass. Uniform values belong to a program, so this
// must run again after each change of program.
void GlRenderBackend::UseMeshProgram(const MeshProgram& p, const Matrix4x4& viewProj, const SceneFrame& frame)
{
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(p.lightVP, 1, GL_FALSE, _lightVP.m);
    const LightDraw& l = frame.light;
    // Without a light the direction is an arbitrary unit vector and the intensity 0, which leaves
    // ambient and emission.
    Vector3 toward = l.present ? l.towardLight : Vector3{0, 1, 0};
    float li = l.present ? l.intensity : 0;
    glUniform3f(p.towardLight, toward.x, toward.y, toward.z);
    glUniform3f(p.lightColor, l.color.r * li, l.color.g * li, l.color.b * li);
    glUniform3f(p.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    glUniform1f(p.shadowStrength, l.shadowStrength);
    glUniform1f(p.shadowBias, l.shadowBias);
    // The two samplers need separate texture units: a colour sampler and a shadow sampler on the
    // same unit make the draw an error in GL.
    glUniform1i(p.tex, 0);
    glUniform1i(p.shadow, 1);
}

// Returns the mesh's GL copy, uploading all of it when it is new or its revision has moved on. The
// reference stays good while other meshes are added, since unordered_map does not move its
// elements.
GpuMesh& GlRenderBackend::MeshFor(const Mesh* mesh)
{
    GpuMesh& g = _meshes[mesh->Id()];
    g.lastUsed = _frame;
    if (g.vao && g.revision == mesh->Revision()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // Bound before the index buffer and the attribute pointers, because the vertex array records
    // both.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(MeshVertex)),
                 mesh->Vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(uint32_t)),
                 mesh->Indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    // Four bytes normalised to 0..1 in the shader, so 255 arrives as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, rgba)));
    // Unbound so that a later index buffer binding cannot change this mesh's array by accident.
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(mesh->Indices().size());
    g.revision = mesh->Revision();
    return g;
}

GLuint GlRenderBackend::TextureFor(const Texture* tex)
{
    if (!tex) tex = Texture::White();
    GpuTexture& g = _textures[tex->Id()];
    g.lastUsed = _frame;
    if (g.id && g.revision == tex->Revision()) {
        if (g.unpacks != tex->UnpackCount()) {
            g.unpacks = tex->UnpackCount();
            g.settledAt = _frame;
        } else if (_frame - g.settledAt > kPackAfterFrames) {
            tex->Pack();
        }
        return g.id;
    }
    bool fresh = !g.id || g.w != tex->Width() || g.h != tex->Height();
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    const bool alpha = tex->PixelFormat() == Texture::Format::Alpha8;
    const GLenum format = alpha ? GL_RED : GL_RGBA;
    const size_t rowBytes = static_cast<size_t>(tex->Width()) * tex->BytesPerPixel();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alpha ? 1 : 4);
    if (fresh) {
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, tex->Width(), tex->Height(), 0, format, GL_UNSIGNED_BYTE,
                     tex->Pixels().data());
        // An alpha texture samples as white with its one channel for alpha, as RGBA would.
        const GLint swizzle[4] = {alpha ? GL_ONE : GL_RED, alpha ? GL_ONE : GL_GREEN, alpha ? GL_ONE : GL_BLUE,
                                  alpha ? GL_RED : GL_ALPHA};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    } else if (tex->DirtyEnd() > tex->DirtyBegin()) {
        // Only the rows that changed (glyphs added to an atlas page).
        int y0 = tex->DirtyBegin(), y1 = tex->DirtyEnd();
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, tex->Width(), y1 - y0, format, GL_UNSIGNED_BYTE,
                        tex->Pixels().data() + static_cast<size_t>(y0) * rowBytes);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->Width(), tex->Height(), format, GL_UNSIGNED_BYTE,
                        tex->Pixels().data());
    }
    tex->MarkUploaded();
    GLint filter = tex->filterLinear ? GL_LINEAR : GL_NEAREST;
    GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.revision = tex->Revision();
    g.settledAt = _frame;
    g.unpacks = tex->UnpackCount();
    g.w = tex->Width();
    g.h = tex->Height();
    return g.id;
}

void GlRenderBackend::EnsureShadowMap(int size)
{
    if (_shadowTex && _shadowSize == size) return;
    if (_shadowTex) glDeleteTextures(1, &_shadowTex);
    if (!_shadowFbo) glGenFramebuffers(1, &_shadowFbo);
    glGenTextures(1, &_shadowTex);
    glBindTexture(GL_TEXTURE_2D, _shadowTex);
    // 16-bit depth: half the memory each lookup reads; its steps (1/65535 of the light's depth
    // range) are a hundred times finer than the default bias.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        common::Log::Error("shadow map framebuffer is incomplete; shadows are off");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _shadowSize = size;
}

// Draws the casters' depth from the light into the shadow map. One map serves all cameras of the
// frame.
void GlRenderBackend::DrawShadowPass(const SceneFrame& frame)
{
    // Cleared before the early return, so a frame without shadows does not use the map of an
    // earlier one.
    _shadowValid = false;
    if (!frame.light.present || !frame.light.shadows) return;
    // At least 256 texels a side, even if the frame asks for 0.
    EnsureShadowMap(std::max(256, frame.shadowMapSize));
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, _shadowSize, _shadowSize);
    glDisable(GL_SCISSOR_TEST);
    // A depth clear obeys the depth mask and the scissor, so both are set before it.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sides turned away from the light lie behind the ones facing it; only those are drawn,
    // as in the main pass, which halves the pass's pixels.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so that
    // surfaces do not shadow themselves. It adds to the bias in the lit vertex shader.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(_depth);
    glUniformMatrix4fv(_depthLightVP, 1, GL_FALSE, frame.light.lightViewProjection.m);
    for (const MeshDraw& d : frame.light.casters) {
        GpuMesh& g = MeshFor(d.mesh);
        glUniformMatrix4fv(_depthModel, 1, GL_FALSE, d.model.m);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.count / 3;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Kept for the main pass, which must look the map up with the matrix it was drawn with.
    _lightVP = frame.light.lightViewProjection;
    _shadowValid = true;
}

void GlRenderBackend::DrawMeshes(std::span<const MeshDraw> draws, const Matrix4x4& viewProj, const SceneFrame& frame)
{
    if (draws.empty()) return;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowValid ? _shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);
    const MeshProgram* program = nullptr;
    const Material* lastMaterial = nullptr;
    for (const MeshDraw& d : draws) {
        GpuMesh& g = MeshFor(d.mesh);
        const Material* m = d.material;
        const MeshProgram* found = MeshProgramFor(VariantOf(d));
        if (!found) continue;
        const MeshProgram& p = *found;
        if (&p != program) {
            UseMeshProgram(p, viewProj, frame);
            program = &p;
            lastMaterial = nullptr;
        }
        if (m != lastMaterial) {
            if (m->mainTexture) glBindTexture(GL_TEXTURE_2D, TextureFor(m->mainTexture.get()));
            glUniform4f(p.color, m->color.r, m->color.g, m->color.b, m->color.a);
            glUniform4f(p.uvST, m->mainTextureScale.x, m->mainTextureScale.y, m->mainTextureOffset.x,
                        m->mainTextureOffset.y);
            glUniform3f(p.emission, m->emission.r, m->emission.g, m->emission.b);
            lastMaterial = m;
        }
        glUniformMatrix4fv(p.model, 1, GL_FALSE, d.model.m);
        glUniformMatrix4fv(p.normalMat, 1, GL_FALSE, d.normalMatrix.m);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.count / 3;
    }
    glBindVertexArray(0);
}

// Draws batches of quads, four vertices each, in world space with the camera's matrix. Blending
// and depth state come from DrawScene.
void GlRenderBackend::DrawSprites(const std::vector<SpriteBatch>& batches, const Matrix4x4& viewProj)
{
    if (batches.empty()) return;
    glUseProgram(_flat);
    glUniformMatrix4fv(_flatViewProj, 1, GL_FALSE, viewProj.m);
    glUniform1i(_flatTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, _flatVbo);
    // DrawUi uses the same vertex array with another layout, so the attributes are described
    // afresh here.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, rgba)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _flatIbo);
    for (const SpriteBatch& b : batches) {
        size_t quads = b.vertices.size() / 4;
        if (!quads) continue;
        size_t vbytes = b.vertices.size() * sizeof(SpriteVertex);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), b.vertices.data(), GL_STREAM_DRAW);
        // Builds twice the quads needed so that slowly growing batches do not rebuild each time:
        // 10 quads fill 20 * 6 = 120 indices. Quad 1 uses vertices 4, 5, 6 and 4, 6, 7.
        if (_quadIndices.size() < quads * 6) {
            _quadIndices.clear();
            for (uint32_t q = 0; q < quads * 2; ++q)
                for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) _quadIndices.push_back(q * 4 + i);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 6 * sizeof(uint32_t)), _quadIndices.data(),
                     GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        // Additive batches add their light to what is behind them and cover nothing; the others
        // blend over it by alpha.
        glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(quads * 2);
    }
    // An additive batch may have come last, so ordinary blending is put back.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
}

// Draws a whole frame into the window's surface: shadows once, then the cameras in the order of
// the list, each inside its own rectangle.
void GlRenderBackend::DrawScene(const SceneFrame& frame)
{
    ++_frame;
    _window->MakeCurrent();
    _w = frame.width;
    _h = frame.height;
    DrawShadowPass(frame);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _w, _h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // Clears the whole surface, with the scissor off, so parts that no camera covers are black
    // instead of old pixels.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const CameraDraw& cam : frame.cameras) {
        GLint x = static_cast<GLint>(cam.pixelRect.x), y = static_cast<GLint>(cam.pixelRect.y);
        GLsizei w = static_cast<GLsizei>(cam.pixelRect.width), h = static_cast<GLsizei>(cam.pixelRect.height);
        if (w <= 0 || h <= 0) continue;
        glViewport(x, y, w, h);
        // The viewport does not limit glClear; without the scissor one camera's clear would wipe
        // the views drawn before it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        // 0 clears colour and depth, 1 depth alone, and other values keep both, so the camera
        // draws into what is already there.
        if (cam.clearFlags == 0) {
            glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clearFlags == 1) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        Matrix4x4 vp = cam.projection * cam.view;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Clockwise triangles face the viewer, the same rule as in the shadow pass.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        // Software GL draws what it was given at a flush, on its own threads: sent in parts,
        // the first part is drawn while the rest is sent (and the scene while the interface is).
        const std::span<const MeshDraw> opaque(cam.opaque);
        // The halves cover every mesh once and keep their order: 101 meshes are sent as 50 and
        // then 51.
        DrawMeshes(opaque.first(opaque.size() / 2), vp, frame);
        glFlush();
        DrawMeshes(opaque.subspan(opaque.size() / 2), vp, frame);
        glFlush();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by opaque ones but write no depth, so they do not
        // cut holes into those drawn after them.
        glDepthMask(GL_FALSE);
        DrawMeshes(cam.transparent, vp, frame);
        // Sprites are drawn from both sides, whatever way their corners run.
        glDisable(GL_CULL_FACE);
        DrawSprites(cam.sprites, vp);
        // On again for the next camera, whose depth clear would otherwise do nothing.
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_SCISSOR_TEST);
    if (_frame % 120 == 0) Evict();
    glFlush();
}

// Draws the interface over the scene with a pixel projection whose origin is the bottom left. All
// batches share one vertex and one index upload and draw in list order, later ones on top.
void GlRenderBackend::DrawUi(const UiDrawList& list)
{
    if (list.Batches().empty()) return;
    _window->MakeCurrent();
    // Needed when the interface is drawn without a scene since the last Present.
    if (_w <= 0) SurfaceSize(_w, _h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _w, _h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor, so an opaque surface stays opaque: alpha 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_flat);
    Matrix4x4 ortho = Matrix4x4::Ortho(0, static_cast<float>(_w), 0, static_cast<float>(_h), -1, 1);
    glUniformMatrix4fv(_flatViewProj, 1, GL_FALSE, ortho.m);
    glUniform1i(_flatTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, _flatVbo);
    // The flat shader takes 3D positions; the interface's z is 0.
    const auto& verts = list.Vertices();
    // Six floats per vertex: three for the position, two for the uv and one slot for the packed
    // colour. The buffer is a member so that its memory is reused from frame to frame.
    _scratch.resize(verts.size() * 6);
    for (size_t i = 0; i < verts.size(); ++i) {
        float* o = &_scratch[i * 6];
        o[0] = verts[i].x;
        o[1] = verts[i].y;
        o[2] = 0;
        o[3] = verts[i].u;
        o[4] = verts[i].v;
        // The colour's four bytes are copied as they are; assigning them as a number would convert
        // the value and ruin the bytes.
        std::memcpy(&o[5], &verts[i].rgba, 4);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_scratch.size() * sizeof(float)), _scratch.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // The stride is 6 * 4 = 24 bytes, with the uv at byte 12 and the colour at byte 20, matching
    // the layout filled above.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<void*>(20));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _flatIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    for (const UiBatch& b : list.Batches()) {
        if (!b.indexCount) continue;
        if (b.clip) {
            // The clip rectangle is in the same bottom-left pixels as the projection. Negative
            // sizes are raised to 0, which GL accepts and which draws nothing.
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(b.clipRect.x), static_cast<GLint>(b.clipRect.y),
                      static_cast<GLsizei>(std::max(0.0f, b.clipRect.width)),
                      static_cast<GLsizei>(std::max(0.0f, b.clipRect.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        // With an index buffer bound the last argument is a byte offset, so a firstIndex of 6
        // becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
        stats.triangles += static_cast<int>(b.indexCount / 3);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // Depth writes are on again at the end, so a later depth clear works.
    glDepthMask(GL_TRUE);
}

// Copies the surface into rgba and sets w and h to its size. On false the pixels in rgba are
// untouched, though w and h have changed.
bool GlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h)
{
    _window->MakeCurrent();
    SurfaceSize(w, h);
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL keeps errors until they are asked for, so one left by an earlier call makes this fail as
    // well.
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom to top; the picture is stored top first, and opaque.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    // With h = 3, picture row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

void GlRenderBackend::Present()
{
    // Offscreen nothing paces the frames. As a GPU-backed window does, one frame may still be
    // drawing while the next is prepared: wait for the one before this, not for this one.
    if (_window->Offscreen() && RenderSettings::Current().finishEachFrame) {
        // Waits for this very frame, so nothing is left drawing when Present returns.
        glFinish();
    } else if (_window->Offscreen()) {
        // The fence marks the end of this frame's commands, and the flush after it makes sure they
        // are on their way before the wait below.
        GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (_inFlight) {
            // Waits without a time limit for the previous frame, which keeps at most one finished
            // frame queued behind the current one.
            glClientWaitSync(_inFlight, 0, GL_TIMEOUT_IGNORED);
            glDeleteSync(_inFlight);
        }
        _inFlight = done;
    }
    _window->Swap();
    // Forgets the frame's size, so an interface drawn before the next scene asks the window again
    // and follows a resize.
    _w = 0;
}

// Called from DrawScene every 120 frames. Dropping an entry that is needed again costs one full
// upload, because the lookups then start from an empty one.
void GlRenderBackend::Evict()
{
    // Meshes and textures not drawn for a while are gone from the scene; free their memory.
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        // Something last drawn in frame 100 is 140 frames old at frame 240 and stays; at frame 360
        // it is 260 old and goes.
        if (_frame - it->second.lastUsed > 240) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.lastUsed > 240) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

// Opens the window and builds the GL objects; returns null with the reason in error if either step
// fails, and a window already opened is closed again as its owner goes.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(const SdlWindowOptions& options, std::string& error)
{
    auto window = SdlWindow::Create(options, error);
    if (!window) return nullptr;
    auto backend = std::make_unique<GlRenderBackend>(std::move(window));
    if (!backend->Init(error)) return nullptr;
    return backend;
}

}  // namespace engine
