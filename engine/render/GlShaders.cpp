#include "engine/render/GlShaders.h"

#include <GLES3/gl3.h>

#include <cstring>

namespace engine::GlShaders {

namespace {

// The lit shader's body; each mesh program is it with a few of TEXTURED, LIT, SHADOWED and
// COLORED defined, so that a surface pays only for what it uses (software GL runs both sides of
// a branch).
const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform vec4 uUvST;
uniform vec3 uTowardLight;
uniform float uShadowBias;
out float vLight;
out vec2 vUv;
out vec3 vShadowPos;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
#ifdef COLORED
    vColor = aColor;
#endif
#ifdef LIT
    // The sun is a directional light: per vertex its term is exact on flat faces and smooth
    // enough on the round ones, and pixels are where software GL spends its time.
    vLight = max(dot(normalize(mat3(uNormalMat) * aNormal), uTowardLight), 0.0);
#endif
#ifdef TEXTURED
    // Mesh coordinates have v = 0 at the bottom of the picture; textures are stored top row first.
    vec2 uv = aUv * uUvST.xy + uUvST.zw;
    vUv = vec2(uv.x, 1.0 - uv.y);
#endif
#ifdef SHADOWED
    // The light's projection is orthographic, so its map position is linear across a triangle.
    vec3 p = (uLightVP * w).xyz * 0.5 + 0.5;
    vShadowPos = vec3(p.xy, p.z - uShadowBias * (1.0 + 2.0 * (1.0 - vLight)));
#endif
    gl_Position = uViewProj * w;
})";

const char* kLitFs = R"(
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec4 uColor;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform float uShadowStrength;
in float vLight;
in vec2 vUv;
in vec3 vShadowPos;
in vec4 vColor;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = texture(uTex, vUv) * uColor;
#else
    vec4 base = uColor;
#endif
#ifdef COLORED
    base *= vColor;
#endif
#ifndef LIT
    fragColor = base;
#else
    float lightAmount = 1.0;
#ifdef SHADOWED
    // Linear filtering of the comparison already blends four texels.
    float s = texture(uShadow, vShadowPos);
    // Outside the map (or beyond its far side) nothing is shadowed.
    vec3 inside = step(vec3(0.0), vShadowPos) * step(vShadowPos, vec3(1.0));
    lightAmount = 1.0 - uShadowStrength * (1.0 - s) * inside.x * inside.y * inside.z;
#endif
    vec3 c = base.rgb * (uAmbient + uLightColor * vLight * lightAmount) + uEmission;
    fragColor = vec4(c, base.a);
#endif
})";

const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * uModel * vec4(aPos, 1.0); })";

const char* kDepthFs = R"(#version 300 es
precision mediump float;
void main() {})";

// Sprites, particles and the interface: position, image-space uv, vertex colour.
const char* kFlatVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

const char* kFlatFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; })";

// Sources without a #version line get the version and the given defines in front.
GLuint Compile(GLenum type, const char* src, const std::string& defines, std::string& error)
{
    GLuint s = glCreateShader(type);
    const char* parts[] = {"#version 300 es\n", defines.c_str(), src};
    bool versioned = std::strncmp(src, "#version", 8) == 0;
    if (versioned) glShaderSource(s, 1, &src, nullptr);
    else glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkSources(const char* vs, const char* fs, std::string& error, const std::string& defines)
{
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Detached, the shader objects (sources and compiled forms) go now, not with the program.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

unsigned Link(Program program, std::string& error, const std::string& defines)
{
    switch (program) {
    case Program::Mesh: return LinkSources(kLitVs, kLitFs, error, defines);
    case Program::Depth: return LinkSources(kDepthVs, kDepthFs, error, defines);
    case Program::Flat: return LinkSources(kFlatVs, kFlatFs, error, defines);
    }
    error = "unknown shader program";
    return 0;
}

}  // namespace engine::GlShaders
