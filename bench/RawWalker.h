#pragma once
// How the raw crowd's walkers move: the agent settings of the game's people (their navigation
// agent's radius, height, speed and steering), for benchmarks that drive DetourCrowd directly.
#include <DetourCrowd.h>

inline dtCrowdAgentParams RawWalkerParams() {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = 4;
    p.pathOptimizationRange = 15;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 3;
    return p;
}
