/*
 * Builds the scenes that the physics tests run in. A PhysicsTest owns an EngineScope, and its
 * helpers create named objects with a collider and, for the dynamic ones, a Rigidbody; Steps then
 * advances the engine so that contacts happen. ContactLog behaviours turn those contacts into text
 * lines in one list shared by all instances, which the fixture clears before each test. A
 * ProjectFile is created inside a test that needs its own project settings, and reloads empty ones
 * when it goes.
 */
#pragma once
// Small scenes for the physics tests: a fresh engine, objects with bodies and colliders, and a
// behaviour that writes every contact it gets into a shared log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Project.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// Appends "<own object>:<hook>:<other collider's object>" for every contact.
class ContactLog : public Behaviour {
    GP_OBJECT(ContactLog, Behaviour)
public:
    // One list for all instances, so lines from different objects stand in the order the hooks
    // ran. It outlives each test, which is why the fixture's constructor clears it.
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    void OnTriggerEnter(Collider& o) override { Add("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Add("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", *c.collider);
        // Overwritten by each new CollisionEnter; Stay and Exit leave it alone.
        lastCollision = c;
    }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", *c.collider); }
    Collision lastCollision;

private:
    void Add(const char* hook, Collider& other) {
        lines().push_back(gameObject().name + ":" + hook + ":" + other.gameObject().name);
    }
};

// A content directory with a project.json, made the content root for the test's lifetime.
class ProjectFile {
public:
    explicit ProjectFile(const std::string& json) {
        std::string pattern = (std::filesystem::temp_directory_path() / "grayport-phys-XXXXXX").string();
        // mkdtemp replaces the six X's inside the string itself, so pattern holds the real
        // directory name afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = std::filesystem::path(pattern);
        // The temporary stream closes at the end of this statement, so the JSON is on disk before
        // Project::Load runs.
        std::ofstream(root_ / "project.json") << json;
        Assets::SetContentRoot(root_);
        Project::Load();
    }
    // Loads an empty project while the directory still exists, so this test's settings don't carry
    // over to the next. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    ~ProjectFile() {
        std::ofstream(root_ / "project.json") << "{}";
        Project::Load();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::filesystem::path root_;
};

class PhysicsTest : public ::testing::Test {
protected:
    // The member scope is constructed before this body runs, and destroyed only after the
    // destructor's body.
    PhysicsTest() {
        ContactLog::lines().clear();
        Layers::ResetToDefaults();
        Physics::gravity = {0, -9.81f, 0};
    }
    ~PhysicsTest() override { Layers::ResetToDefaults(); }

    static GameObject* Make(const std::string& name, const Vector3& pos) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        return go;
    }
    static GameObject* StaticBox(const std::string& name, const Vector3& pos, const Vector3& size,
                                 int layer = 0) {
        GameObject* go = Make(name, pos);
        go->layer = layer;
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    static Rigidbody* DynamicBox(const std::string& name, const Vector3& pos,
                                 const Vector3& size = Vector3::one()) {
        GameObject* go = Make(name, pos);
        go->AddComponent<BoxCollider>()->size = size;
        return go->AddComponent<Rigidbody>();
    }
    static Rigidbody* DynamicSphere(const std::string& name, const Vector3& pos, float radius = 0.5f) {
        GameObject* go = Make(name, pos);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go->AddComponent<Rigidbody>();
    }
    // Physics steps of 0.02 s (one frame each).
    void Steps(int n) { scope.Frames(n, 0.02f); }
    // Matches anywhere in the line, object names included, and keeps the order of the log.
    static std::vector<std::string> Lines(const std::string& part) {
        std::vector<std::string> out;
        for (auto& l : ContactLog::lines())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }

    EngineScope scope;
};
