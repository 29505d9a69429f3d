#pragma once
// Frame clock. The engine writes these once per frame (and per fixed step); game code reads them
// and may set timeScale. Smoothing that steps by the frame time is in FrameStep.h.

struct Time {
    static inline float deltaTime = 0.0f;          // scaled, from real time capped at maximumDeltaTime
    static inline float unscaledDeltaTime = 0.0f;  // real frame time, neither scaled nor capped
    static inline float smoothDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedUnscaledDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 0.1f;
    static inline float time = 0.0f;  // scaled game time since start
    static inline float unscaledTime = 0.0f;
    static inline float fixedTime = 0.0f;  // game time of the current/last fixed step
    static inline float realtimeSinceStartup = 0.0f;
    static inline float timeSinceLevelLoad = 0.0f;
    static inline float timeScale = 1.0f;  // 0 stops fixed steps, delayed calls and game-time waits
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;  // true while FixedUpdate and physics run
};
