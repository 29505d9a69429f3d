#pragma once
// Particle effects: particles leave the object in a cone around its forward axis, by rate
// (particles per second while playing) and by bursts (count at a time into each cycle), live
// `startLifetime` seconds, fall with gravityModifier, and go from startSize/startColor to
// endSize/endColor over their life. Particles live in world space. The simulation runs in Update
// with game time, also headless (particleCount is there for tests); particles use their own random
// source so effects never shift the game's seeded random sequence.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

struct ParticleBurst {
    float time = 0;
    int count = 10;
    void VisitFields(FieldVisitor& f) {
        f("time", time);
        f("count", count);
    }
};

class ParticleSystem : public Behaviour {
    GP_OBJECT(ParticleSystem, Behaviour)
public:
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1;
    };

    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 2.0f;
    float startSpeed = 5.0f;
    float startSize = 0.5f;
    float endSize = 0.5f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    float coneAngle = 25.0f;  // degrees from forward; 0 is a straight jet
    float gravityModifier = 0.0f;
    Ref<Material> material;

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Play();
    void Stop(bool clear = false);  // stops emitting; living particles finish unless `clear`
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float rateCarry_ = 0;
    std::minstd_rand rng_{12345};
};
