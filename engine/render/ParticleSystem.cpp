/*
 * Runs the life of particles on the CPU: the frame update ages, moves and removes them, then emits
 * new ones by rate and by cycle. Births take their random values from a generator seeded per
 * instance. The renderer reads the resulting list and works out colour and size from each
 * particle's age.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

void ParticleSystem::Awake()
{
    _rng.seed(static_cast<uint32_t>(InstanceId() * 2654435761u + 1));
}

void ParticleSystem::Start()
{
    // Not in Awake: a system added by code is configured after it is created.
    if (playOnAwake && !_emitting && _particles.empty()) Play();
}

void ParticleSystem::Play()
{
    // Playing again while emitting changes nothing: neither the cycle nor the burst restarts.
    if (_emitting) return;
    _emitting = true;
    _cycleTime = 0;
    _emitDebt = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop() { _emitting = false; }
void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count)
{
    // Its own generator: effects must not shift the game's random sequence.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct {
        std::minstd_rand& g;
        std::uniform_real_distribution<float>& d;
        float Value() { return d(g); }
    } rnd{_rng, unit};
    Transform* t = GetTransform();
    // In local space the stored positions are offsets, and the renderer adds the object's position
    // when it draws.
    Vector3 origin = worldSpace ? t->Position() : Vector3{};
    Quaternion rot = worldSpace ? t->Rotation() : Quaternion::Identity();
    auto range = [&](float lo, float hi) { return lo + (hi - lo) * rnd.Value(); };
    // Births over maxParticles are dropped, not kept for later.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Particle p;
        // A direction inside the cone around up.
        float angle = coneAngle * Mathf::Deg2Rad * std::sqrt(rnd.Value());
        float around = 2 * Mathf::PI * rnd.Value();
        Vector3 dir{std::sin(angle) * std::cos(around), std::cos(angle), std::sin(angle) * std::sin(around)};
        dir = rot * dir;
        Vector3 offset{range(-1, 1), range(-1, 1), range(-1, 1)};
        p.position = origin + offset * shapeRadius;
        p.velocity = dir * range(startSpeedMin, startSpeedMax);
        // The floor keeps the renderer's age / lifetime from dividing by zero.
        p.lifetime = std::max(0.01f, range(startLifetimeMin, startLifetimeMax));
        p.size = range(startSizeMin, startSizeMax);
        p.rotation = range(0, 360);
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0) return;
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removed before emitting, so the dead make room under maxParticles.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_emitting) return;
    _cycleTime += dt;
    _emitDebt += emissionRate * dt;
    // Whole particles are born and the fraction is carried over. At rate 10 and dt 0.25 the debt
    // is 2.5: two are born, 0.5 stays, and the next step gives three.
    int n = static_cast<int>(_emitDebt);
    _emitDebt -= n;
    Emit(n);
    if (_cycleTime >= duration) {
        if (!loop) {
            _emitting = false;
        } else {
            // Keeps the overshoot so that cycles do not drift; the lower bound avoids a remainder
            // by zero. A step over several cycles starts one burst.
            _cycleTime = std::fmod(_cycleTime, std::max(duration, 1e-3f));
            if (burstCount > 0) Emit(burstCount);
        }
    }
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

std::shared_ptr<const Texture> ParticleSystem::DefaultTexture()
{
    thread_local std::shared_ptr<const Texture> dot = [] {
        const int n = 64;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Zero from the inscribed circle outwards. Squared below for a soft edge: halfway
                // out, alpha is 0.25 * 255, stored as 63.
                float a = Mathf::Clamp01(1 - d);
                uint8_t* q = &px[(y * n + x) * 4];
                q[0] = q[1] = q[2] = 255;
                q[3] = static_cast<uint8_t>(a * a * 255);
            }
        return std::make_shared<const Texture>(n, n, std::move(px));
    }();
    return dot;
}

}  // namespace engine
