/*
 * Moves a character by handing destinations to its NavMeshAgent, which does the walking. Start
 * caches the agent and animator and may set one wander target; later destinations come from
 * qualifying trigger contacts. The trigger handler copes without an agent, so such a character
 * still switches its animation.
 */
#include "city/NavmeshController.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "state/GlobalConstant.h"

GP_REGISTER(NavmeshController)

namespace {
constexpr int kWalkableMask = 1;
}

void NavmeshController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("player", player);
    f("isAttack", isAttack);
}

void NavmeshController::VisitMethods(MethodTable<NavmeshController>& m) { (void)m; }

Vector3 NavmeshController::RandomNavmeshLocation(float radius) {
    // The random point may hang above or sink below the ground, and SamplePosition pulls it to the
    // mesh. Its search reaches radius again from that point, so with radius 10 the result can lie
    // up to 20 from the character.
    const Vector3 around = Random::insideUnitSphere() * radius + transform().position();
    NavMeshHit hit;
    if (NavMesh::SamplePosition(around, hit, radius, kWalkableMask)) return hit.position;
    return Vector3::zero();
}

void NavmeshController::Start() {
    agent = GetComponent<NavMeshAgent>();
    animator = GetComponent<Animator>();
    if (!agent) {
        Debug::LogError("NavmeshController on ", gameObject().name, ": no NavMeshAgent, it stands still");
        return;
    }
    if (agent->desiredVelocity().magnitude() < kStandingStill)
        agent->SetDestination(RandomNavmeshLocation(kWanderRadius));
}

void NavmeshController::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("fightingOrgan") || !GlobalConstant::isAttack) return;
    if (agent && player) {
        agent->SetDestination(player->position());
    } else if (!player && !reportedNoPlayer_) {
        reportedNoPlayer_ = true;
        Debug::LogError("NavmeshController on ", gameObject().name,
                        ": no player set, it has nobody to charge");
    }
    // This is the member, not GlobalConstant::isAttack tested above, and it is set even when no
    // destination could be given.
    isAttack = true;
    if (animator) {
        animator->SetBool("isAttack", true);
        animator->SetBool("isRun", false);
    }
}
