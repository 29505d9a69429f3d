/*
 * Runs a take-down from the offer to the victim's death. Trigger contacts with back volumes are
 * counted per volume; the first contact at a walk shows the button and stores the victim, and the
 * last one to end hides it. A press picks one variant for both animators, switches off whatever
 * else would move the victim, and parents it to the hero. From then on LateUpdate pins the victim
 * to the chosen hold point until the animation event or the time limit calls EndOFStealth.
 * isStealthStarted ties these steps together: it blocks new offers and a second start, and lets
 * only one ending through.
 */
#include "player/StealthControler.h"

#include "city/AICharacterControl.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/ThirdPersonUserControl.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"

GP_REGISTER(StealthControler)

namespace {
using G = GlobalConstant;

// The take-down animations last 2.5 s; past this the take-down ends without its animation event.
constexpr float kTakeDownLimit = 4.0f;
}  // namespace

void StealthControler::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("stealthBtn", stealthBtn);
    f("victamPos", victamPos);
    f("anim", anim);
    // Run time, readable by the scenario runner.
    f("victam", victam);
    f("colObj", colObj);
    f("blendIndex", blendIndex);
    f("isStealthStarted", isStealthStarted);
}

void StealthControler::VisitMethods(MethodTable<StealthControler>& m) {
    m("StealthBtnClick", &StealthControler::StealthBtnClick);
    m("EndOFStealth", &StealthControler::EndOFStealth);
}

void StealthControler::Start() {
    if (!anim) anim = GetComponent<Animator>();
}

void StealthControler::ShowButton(bool on) {
    if (stealthBtn) stealthBtn->SetActive(on);
}

// Drops records whose volume is gone or whose count is back at 0, then finds or adds the one asked
// for. The reference points into the vector, so use it at once: another call may move or erase the
// record.
int& StealthControler::Touching(GameObject& volume) {
    std::erase_if(touching_, [](const Touch& t) { return !t.volume || t.count <= 0; });
    for (auto& t : touching_)
        if (t.volume.get() == &volume) return t.count;
    touching_.push_back({&volume, 0});
    return touching_.back().count;
}

void StealthControler::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("StealthBack")) return;
    // Tests the count from before this contact: the body coming in takes 0 to 1 and goes on, a
    // fist after it takes 1 to 2 and stops here. Counting comes before the sprint test, so a
    // sprinting entry still uses up the first contact.
    if (Touching(other.gameObject())++ > 0) return;  // already in this volume
    if (G::isFastRunnig || isStealthStarted) return;
    ShowButton(true);
    victam = &other.transform().root().gameObject();
    colObj = &other.gameObject();
}

// Only leaving the offered volume takes the offer back: the pickups on the street are trigger
// volumes too, and their contacts ending says nothing about where the hero stands.
void StealthControler::OnTriggerExit(Collider& other) {
    if (!other.CompareTag("StealthBack")) return;
    int& count = Touching(other.gameObject());
    // With two contacts, the first exit leaves 1 and returns; the second leaves 0 and goes on. A
    // count already at 0 is not lowered, so it never turns negative.
    if (count > 0 && --count > 0) return;  // still in it
    if (!isStealthStarted && colObj && &other.gameObject() == colObj.get()) ShowButton(false);
}

void StealthControler::Update() {
    if (stealthBtn && stealthBtn->activeInHierarchy() && Input::GetButtonDown("takeDown")) StealthBtnClick();
}

void StealthControler::StealthBtnClick() {
    if (isStealthStarted || !victam) return;
    if (victamPos.empty()) {
        Debug::LogError("StealthControler on '", gameObject().name,
                        "': no hold points (victamPos) for the victim; no take-down");
        return;
    }
    blendIndex = Random::Range(0, static_cast<int>(victamPos.size()));
    if (anim) {
        anim->SetTrigger("Stealth");
        anim->SetFloat("Stealth Blend", static_cast<float>(blendIndex));
    }
    ShowButton(false);
    if (auto* control = GetComponent<ThirdPersonUserControl>()) control->SetEnabled(false);
    if (colObj) colObj->SetActive(false);

    GameObject& victim = *victam;
    if (auto* agent = victim.GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
    if (auto* ai = victim.GetComponent<AICharacterControl>()) ai->SetEnabled(false);
    // Turning gravity off would not stop motion the body already has, so its velocity is cleared
    // as well.
    if (auto* body = victim.GetComponent<Rigidbody>()) {
        body->useGravity = false;
        body->velocity = Vector3::zero();
    }
    if (auto* capsule = victim.GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    victim.transform().SetParent(&transform(), true);
    isStealthStarted = true;
    if (auto* victimAnim = victim.GetComponentInChildren<Animator>()) {
        victimAnim->SetTrigger("Stealth");
        victimAnim->SetFloat("Stealth Blend", static_cast<float>(blendIndex));
    }
    G::isStealthAttack = true;
    // The animation event normally ends the take-down first, and EndOFStealth then cancels this
    // call.
    Invoke("TakeDownLimit", kTakeDownLimit, [this] {
        if (!isStealthStarted) return;
        Debug::Log("the take-down animation did not end the take-down; it ends now");
        EndOFStealth();
    });
}

void StealthControler::LateUpdate() {
    if (!isStealthStarted || !victam) return;
    // blendIndex is also a visited field and a hold point may be unset, so both are checked before
    // use.
    if (blendIndex < 0 || blendIndex >= static_cast<int>(victamPos.size()) || !victamPos[blendIndex]) return;
    const Transform& hold = *victamPos[blendIndex];
    victam->transform().SetPositionAndRotation(hold.position(), hold.rotation());
}

void StealthControler::EndOFStealth() {
    if (!isStealthStarted) return;
    isStealthStarted = false;
    // Without this, a take-down ended at 2.5 s and followed by another at 3 s would have the
    // second cut off at 4 s by the first one's timer.
    CancelInvoke("TakeDownLimit");
    // Control comes back before the victim is checked, so a victim destroyed meanwhile cannot
    // leave the hero stuck.
    if (auto* control = GetComponent<ThirdPersonUserControl>()) control->SetEnabled(true);
    if (!victam) return;
    victam->transform().SetParent(nullptr, true);
    if (auto* health = victam->GetComponent<StatusInGame>()) health->hp = 0;
}
