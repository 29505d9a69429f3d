/*
 * Folds the game's state into one 64-bit number. StateHash passes a single Fnv through the shared
 * state record and then each loaded scene, where HashObject walks the objects depth first and
 * FieldHasher adds their components' fields. Each byte changes the running value, so the order of
 * visiting counts as much as the data.
 */
#include "app/StateHash.h"

#include <cstdio>
#include <cstring>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/StateRecord.h"
#include "platform/core/Transform.h"

namespace {

// FNV-1a, 64 bits: small, and the same on every machine.
class Fnv {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    void Text(const std::string& s) {
        Bytes(s.data(), s.size());
        Bytes("", 1);  // a terminator, so "ab"+"c" and "a"+"bc" differ
    }
    template <class T>
    void Value(const T& v) {
        // Takes the raw bytes, so 0.0f and -0.0f hash differently; a type with padding would bring
        // in indeterminate bytes.
        Bytes(&v, sizeof v);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

class FieldHasher : public FieldVisitor {
public:
    explicit FieldHasher(Fnv& h) : h_(h) {}
    void Visit(const char* name, const FieldAccess& field) override {
        // Hashing the name with the value tells apart two fields that have swapped their values.
        h_.Text(name);
        h_.Text(FieldToJson(field, RefWriter{}).dump());
    }

private:
    Fnv& h_;
};

void HashObject(Fnv& h, GameObject& go) {
    h.Text(go.name);
    h.Value(go.activeSelf());
    const Vector3 p = go.transform().position();
    const Quaternion q = go.transform().rotation();
    h.Value(p.x), h.Value(p.y), h.Value(p.z);
    h.Value(q.x), h.Value(q.y), h.Value(q.z), h.Value(q.w);
    FieldHasher fields(h);
    for (const auto& c : go.components()) {
        h.Text(c->GetType().name);
        c->VisitFields(fields);
    }
    // Parents come before their children, and reordering siblings that differ changes the hash.
    for (Transform* child : go.transform().children()) HashObject(h, child->gameObject());
}

}  // namespace

uint64_t StateHash() {
    Fnv h;
    FieldHasher state(h);
    StateRecord::VisitFields(state);
    for (Scene* scene : Engine::Get().loadedScenes()) {
        h.Text(scene->name);
        for (GameObject* root : scene->GetRootGameObjects()) HashObject(h, *root);
    }
    return h.value();
}

std::string StateHashText() {
    // Sixteen digits and the terminator; leading zeros are kept, so equal hashes give equal text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(StateHash()));
    return text;
}
