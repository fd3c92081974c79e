#pragma once
// A CPU particle system: particles born at a rate or in bursts around the object, moving
// with a start speed and gravity, fading from a start to an end colour over their life.
// Drawn as camera-facing quads, one batch per system.
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;
};

class ParticleSystem : public Component {
public:
    // Emission.
    float duration = 1.0f;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;  // starts when it first runs
    float emissionRate = 10;  // particles per second while emitting
    int burstCount = 0;       // particles at the start of each cycle
    int maxParticles = 1000;
    // Start values (each picked between its two bounds).
    float startLifetimeMin = 1, startLifetimeMax = 1;
    float startSpeedMin = 1, startSpeedMax = 2;
    float startSizeMin = 0.2f, startSizeMax = 0.4f;
    float shapeRadius = 0.1f;   // born inside this sphere
    float coneAngle = 25;       // degrees around the object's up direction; 180: all around
    Vector3 gravity{0, -2, 0};  // units per second squared
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float endSizeScale = 1;  // size at the end of life, relative to the start
    bool worldSpace = true;  // particles stay where they were born when the object moves
    bool additive = false;
    std::shared_ptr<const Texture> texture;  // null: a soft round dot

    void Play();
    // Stops emitting; what is alive lives on.
    void Stop();
    void Clear();
    void Emit(int count);
    bool IsEmitting() const { return _emitting; }
    // Emitting, or any particle still alive.
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Advances the simulation by dt (Update does it with the frame delta).
    void Simulate(float dt);

    void Awake() override;
    void Start() override;
    void Update() override;

    // A 64x64 soft dot shared by systems without a texture.
    static std::shared_ptr<const Texture> DefaultTexture();

private:
    std::vector<Particle> _particles;
    bool _emitting = false;
    float _cycleTime = 0;
    float _emitDebt = 0;
    std::minstd_rand _rng;
};

}  // namespace engine
