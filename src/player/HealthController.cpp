#include "player/HealthController.h"

#include <string>

#include "audio/SoundManger.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "platform/packages/HeadLookController.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "player/ThirdPersonUserControl.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "state/MissionsPort.h"
#include "weapons/EffectsPool.h"

GP_REGISTER(HealthController)

void HealthController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("HP", HP);
    f("bloodparticle", bloodparticle);
    f("particlePos", particlePos);
    f("deadTemplate", deadTemplate);
    f("coins", coins);
    f("animator", animator);
    f("controler", controler);
    f("soundManager", soundManager);
    f("isDead", isDead);
    f("ishited", ishited);
}

void HealthController::VisitMethods(MethodTable<HealthController>& m) {
    m("PlayerDead", &HealthController::PlayerDead);
    m("RecoverPlayer", &HealthController::RecoverPlayer);
}

void HealthController::Start() {
    animator = GetComponent<Animator>();
    if (!animator) animator = GetComponentInChildren<Animator>(true);
    controler = GetComponent<ThirdPersonUserControl>();
    soundManager = SoundManger::Instance ? SoundManger::Instance.get() : FindObjectOfType<SoundManger>();
    // Every run starts at full health whatever the scene put in HP.
    GlobalConstant::playerHealth = 100;
    GlobalConstant::isFastRunnig = false;
}

void HealthController::Update() {
    HP = GlobalConstant::playerHealth;
    // Several hits in one frame can take health well below 0; isDead makes the death happen once.
    if (GlobalConstant::playerHealth <= 0 && !isDead) {
        GlobalConstant::isGameOver = true;
        PlayerDead();
        isDead = true;
        // Found including inactive objects: PlayerDead has just switched the hero off.
        if (auto* headLook = GetComponentInChildren<HeadLookController>(true)) headLook->SetEnabled(false);
        if (controler) controler->SetEnabled(false);
    }
}

void HealthController::PlayerDead() {
    MissionsPort::AddAchievement("DIE 10 TIME", 1);
    if (controler) controler->SetEnabled(false);
    if (deadTemplate) {
        Transform& hero = transform();
        Instantiate(deadTemplate, hero.position(), hero.rotation());
    }
    gameObject().SetActive(false);
}

void HealthController::RecoverPlayer() {
    if (animator) animator->SetEnabled(true);
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(true);
    if (auto* mover = GetComponent<ThirdPersonCharacter>()) mover->SetEnabled(true);
    if (controler) controler->SetEnabled(true);
}

void HealthController::OnTriggerEnter(Collider& other) {
    GameObject& volume = other.gameObject();
    // A pickup already taken this frame (destroyed at its end) pays nothing more, even when a
    // second collider of the hero reaches it in a later step of the same frame.
    const bool taken = volume.destroyPending();

    if (volume.CompareTag("EnemyfightingOrgan") && GlobalConstant::isEnemyFight) {
        if (SoundManger::Instance) SoundManger::Instance->PlayerHitedSound();
        Debug::Log("istriggerCall");
        GlobalConstant::playerHealth -= 1;
        if (bloodparticle && particlePos)
            EffectsPool::SpawnOrCopy(bloodparticle, particlePos->position(), particlePos->rotation(), 1.0f);
    }
    if (volume.CompareTag("healthBag") && !taken) {
        if (GlobalConstant::playerHealth < 100) {
            GlobalConstant::playerHealth = 100;
            Destroy(&volume);
        }
    }
    if (volume.CompareTag("money") && !taken) {
        int pay = 0;
        if (!coins.empty())
            pay = coins[static_cast<size_t>(Random::Range(0, static_cast<int>(coins.size())))];
        else
            Debug::LogError("HealthController on ", gameObject().name, ": coins is empty; the pickup pays 0");
        Data::AddCoins(pay);  // the HUD's coin label follows
        Destroy(&volume);
    }
}

void HealthController::OnTriggerStay(Collider& other) {
    if (other.CompareTag("GunShopingPoint")) GlobalConstant::isOnGunShopingPoint = true;
}

void HealthController::OnTriggerExit(Collider&) {
    // Any volume, not only the shop's: the next stay step inside the shop sets it again.
    GlobalConstant::isOnGunShopingPoint = false;
}
