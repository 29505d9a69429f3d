/*
 * Simulates particles on the CPU and keeps them in one list, which the renderer can read through
 * RenderSystem. Play starts a cycle, Update passes the frame time to Simulate, and Simulate ages,
 * moves and removes particles before emitting new ones. Bursts, rate and direct calls share Emit,
 * which enforces maxParticles. Stopping ends emission only, so Simulate must keep running for the
 * remaining particles to finish.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"

GP_REGISTER(ParticleSystem)

void ParticleSystem::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("duration", duration);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("endSize", endSize);
    f("startColor", startColor);
    f("endColor", endColor);
    f("rateOverTime", rateOverTime);
    f("bursts", bursts);
    f("maxParticles", maxParticles);
    f("coneAngle", coneAngle);
    f("gravityModifier", gravityModifier);
    f("material", material);
}

void ParticleSystem::Awake() {
    // The seed depends only on the instance ID, so equal IDs repeat the same sequence; the
    // unsigned multiplication may wrap.
    rng_.seed(static_cast<uint32_t>(GetInstanceID()) * 2654435761u + 1u);
    if (playOnAwake) Play();
}
void ParticleSystem::OnEnable() { RenderSystem::Get().Add(this); }
void ParticleSystem::OnDisable() { RenderSystem::Get().Remove(this); }
void ParticleSystem::Update() { Simulate(Time::deltaTime); }

void ParticleSystem::Play() {
    // Calling Play while playing does not restart the cycle; Stop must come first.
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
    // Bursts at time 0 go out at once, so an effect instantiated for one frame shows.
    for (const ParticleBurst& b : bursts)
        if (b.time <= 0) Emit(b.count);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const Vector3 origin = transform().position();
    const Quaternion rot = transform().rotation();
    const float maxTilt = std::clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        // Uniform over the spherical cap of the cone.
        const float cosT = 1 - u(rng_) * (1 - std::cos(maxTilt));
        // Rounding could push 1 - cosT * cosT just below zero, and its square root would be NaN. A
        // zero cone angle gives cosT = 1 and sinT = 0, straight along local +z.
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = u(rng_) * 2 * Mathf::PI;
        const Vector3 dir = rot * Vector3(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.lifetime = std::max(0.01f, startLifetime);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Vector3 g(0, -9.81f * gravityModifier, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity moves first, so the position step already includes this step's gravity.
        p.velocity = p.velocity + g * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Expired particles go before any emission, which frees their places under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    const float before = cycleTime_;
    cycleTime_ += dt;
    // The interval excludes its start and includes its end, so a burst on a step boundary fires
    // once and those at time 0 are not repeated after Play.
    for (const ParticleBurst& b : bursts)
        if (b.time > before && b.time <= cycleTime_) Emit(b.count);
    rateCarry_ += rateOverTime * dt;
    // The fraction is carried over: at rate 10 and dt 0.016 each step adds 0.16, so the seventh
    // reaches 1.12, emits one and keeps 0.12.
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= n;
    Emit(n);
    if (cycleTime_ >= duration) {
        if (loop) {
            // The overshoot is kept: with duration 5, a time of 5.02 becomes 0.02, and bursts up
            // to 0.02 go out now because the next step starts after them.
            cycleTime_ = std::fmod(cycleTime_, std::max(0.001f, duration));
            for (const ParticleBurst& b : bursts)
                if (b.time <= cycleTime_) Emit(b.count);
        } else {
            playing_ = false;
        }
    }
}
