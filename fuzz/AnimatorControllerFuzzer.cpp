// Animator controllers: a mutated controller file is parsed, then played by an animator for a few
// steps with every parameter it declares pushed both ways, so a controller the parser lets through
// must also be one the animator can run.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json j;
    std::string why;
    if (!ParseJson(fuzz::Text(data, size), j, why) || !j.is_object()) return 0;
    std::unique_ptr<AnimatorController> controller = AnimatorController::FromJson(j, "controllers/fuzz.json");
    EngineScope scope;
    GameObject* go = GameObject::Create("Fuzzed");
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(controller.get());
    for (int round = 0; round < 2; ++round) {
        for (const auto& p : controller->parameters) {
            using Type = AnimatorController::ParamType;
            switch (p.type) {
                case Type::Float:
                    animator->SetFloat(p.name, round ? -1.0f : 2.0f);
                    break;
                case Type::Int:
                    animator->SetInteger(p.name, round ? -1 : 2);
                    break;
                case Type::Bool:
                    animator->SetBool(p.name, round == 0);
                    break;
                case Type::Trigger:
                    animator->SetTrigger(p.name);
                    break;
            }
        }
        scope.Frames(4, 0.25f);
    }
    Object::Destroy(go);
    scope.Frames(1);
    return 0;
}
