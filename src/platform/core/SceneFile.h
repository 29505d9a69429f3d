#pragma once
// Scene and prefab files (JSON) into objects, and fields to and from JSON.
//
// A file holds {"objects": [...]}; each object has a file-unique string "id", "name", "tag",
// "layer", "active", "parent" (an id), "transform" {position, rotation (Euler degrees), scale} and
// "components": [{"type": "ClassName", "enabled": true, <field>: <value>...}]. A reference is
// {"ref": "id"} or {"ref": "id", "component": "Type"}; an asset {"asset": "sounds/click.wav"};
// a prefab {"prefab": "prefabs/x.json"}. Every problem is reported with file, object id,
// component type and field, and loading goes on with the field's default.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

class Scene;

struct PrefabData {
    std::string path;  // relative to content/
    nlohmann::json json;
};

// Reads and parses a scene or prefab file; null with an error line on failure (cached for prefabs).
std::shared_ptr<const PrefabData> LoadPrefabData(const std::string& relativePath);
std::shared_ptr<PrefabData> ParseSceneFile(const std::string& relativePath, std::string& error);

// Total problems reported by scene loading since start (for --check-content).
int SceneLoadProblemCount();

// How JSON references turn into objects and back.
struct RefResolver {
    // {"ref": id} -> object; null when there is no such id.
    std::function<GameObject*(const std::string& id)> findObject;
};
struct RefWriter {
    // object -> the JSON that names it ({"ref": ...}); null JSON for no object.
    std::function<nlohmann::json(Object* target)> write;
};

// Sets a field from JSON. False with a reason when the value does not fit the field.
bool FieldFromJson(const FieldAccess& field, const nlohmann::json& value, const RefResolver& refs,
                   std::string& why);
nlohmann::json FieldToJson(const FieldAccess& field, const RefWriter& refs);
// Finds a field by dotted path ("panels.gameOver", "items.2") in a component; false when absent.
bool FindField(Component& component, const std::string& path, FieldAccess& out);
// The same below any field visitor (the shared state record uses it).
bool FindFieldByPath(const std::function<void(FieldVisitor&)>& visitTop, const std::string& path,
                     FieldAccess& out);
// All field names of a component (and nested records), for tools and error messages.
std::vector<std::string> FieldNames(Component& component);
// The scenario runner's way to name an object: {"name": ..., "active": ...} or null.
nlohmann::json DescribeObject(Object* target);

// The parent of each entry of a file's "objects" as loading links it: the index of the parent's entry,
// or -1 for a root. A parent that is not a string, names no object, or would close a cycle (the
// object itself or one below it, given the links of the entries before) is dropped, so of two
// objects that parent each other the later in the file stays a root. Every reader of a file's
// hierarchy (objects, the navmesh) goes through this. `problem` receives each dropped link.
std::vector<int> FileParents(const nlohmann::json& objects,
                             const std::function<void(size_t entry, const std::string& why)>& problem = {});
// The id of an entry as loading names it ("#3" for the fourth entry when it has no string id).
std::string FileObjectId(const nlohmann::json& objects, size_t entry);

// Builds the objects of a file into `scene` under `parent` (null: at the root) and sets every field;
// runs no lifecycle call. Returns the objects made, the file's first root first.
std::vector<GameObject*> BuildObjects(
    const PrefabData& data, Scene& scene, Transform* parent,
    const std::function<GameObject*(const std::string&)>& externalRefs = {});

// Clones a live object and its subtree into `scene` as a new root (references inside the subtree
// point to the copy; references outside keep their targets); no lifecycle call.
std::vector<GameObject*> CloneObjects(GameObject& original, Scene& scene);

// Instantiation (Awake/OnEnable run before these return). A prefab file is built once per engine into
// a template (Engine::templateScene) that every copy is copied from, like a live object: its
// problems are reported once, and no copy reads JSON.
GameObject* Instantiate(const Prefab& prefab);
GameObject* Instantiate(const Prefab& prefab, Transform* parent);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject& original);
Prefab PrefabFromPath(const std::string& relativePath);
