#pragma once
// The guide's pieces as the city lays them out, for the guide tests: the dialogue panel (sentence
// label, continue and skip buttons, the ad placement object) beside the normal HUD controls, and
// guide points as trigger spheres with their marker effect, map marker and one successor.
#include <string>

#include "missions/GuidController.h"
#include "missions/GuideText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/packages/MapIcon.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Text.h"

namespace rigs {

struct Dialogue {
    GuidController* controller = nullptr;
    GameObject* panel = nullptr;
    GameObject* mainControl = nullptr;
    GameObject* btnContinue = nullptr;
    GameObject* btnSkip = nullptr;
    GameObject* ads = nullptr;
    Text* sentence = nullptr;
};

// A child at its parent's place.
inline GameObject* Part(GameObject* parent, const std::string& name, bool active) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform().SetParent(&parent->transform(), false);
    go->SetActive(active);
    return go;
}

// Closed, as the scene starts: the panel and its buttons off, the HUD controls on.
inline Dialogue MakeDialogue() {
    Dialogue d;
    GameObject* root = GameObject::Create("Guide");
    d.controller = root->AddComponent<GuidController>();
    d.panel = Part(root, "GuidePanel", false);
    d.sentence = Part(d.panel, "Sentence", true)->AddComponent<Text>();
    d.btnContinue = Part(d.panel, "Continue", false);
    d.btnSkip = Part(d.panel, "Skip", false);
    d.ads = Part(root, "AdPlacement", false);
    d.mainControl = Part(nullptr, "MainControl", true);
    d.controller->guidPannel = d.panel;
    d.controller->sentence = d.sentence;
    d.controller->btnContinue = d.btnContinue;
    d.controller->btnSkip = d.btnSkip;
    d.controller->adscallerpanel = d.ads;
    d.controller->mainControl = d.mainControl;
    return d;
}

struct Point {
    GameObject* go = nullptr;
    GuideText* guide = nullptr;
    SphereCollider* trigger = nullptr;
    GameObject* particle = nullptr;
    GameObject* next = nullptr;  // switched off until the point is reached
    MapIcon* icon = nullptr;
};

inline Point MakePoint(const std::string& name, const Vector3& at, GuidController* dialogue) {
    Point p;
    p.go = GameObject::Create(name);
    p.go->transform().SetPosition(at);
    p.trigger = p.go->AddComponent<SphereCollider>();
    p.trigger->radius = 1.5f;
    p.trigger->isTrigger = true;
    p.guide = p.go->AddComponent<GuideText>();
    p.icon = p.go->AddComponent<MapIcon>();
    p.particle = Part(p.go, name + "Marker", true);
    p.next = Part(nullptr, name + "Next", false);
    p.next->transform().SetPosition(at + Vector3(0, 0, 40));
    p.guide->particle = p.particle;
    p.guide->mapIcon = p.icon;
    p.guide->nextPoint = {p.next};
    p.guide->guidController = dialogue;
    p.guide->sentenceList = {"Hello there.", "Go to the gym."};
    return p;
}

}  // namespace rigs
