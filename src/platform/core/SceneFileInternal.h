#pragma once
// What the pieces of the scene loader share (SceneFile.cpp reads files and reports,
// SceneFileFields.cpp sets fields from JSON, SceneFileBuild.cpp builds objects in phases,
// SceneFileCopy.cpp copies live objects). Not for use outside platform/core.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/SceneFile.h"

namespace scenefile {

// Where a problem was found, for error lines.
struct Where {
    const std::string& file;
    const std::string& id;
    const std::string& type;
};

// One error line naming file, object, component and field; counted for --check-content.
void Report(const Where& w, const std::string& field, const std::string& why);

// Receives the problems of one object or component: the field's path and why it was refused.
using Sink = std::function<void(const std::string& field, const std::string& why)>;

// Sets one field from its JSON value; a value that does not fit goes to `sink` and leaves the field
// as it was.
void SetField(const FieldAccess& f, const nlohmann::json& v, const RefResolver& refs, const std::string& path,
              const Sink& sink);

// Reads every field a component (or record) visits from the keys of `obj`; keys no field took are
// reported as unknown, except the `reserved` ones.
void ReadFields(const std::function<void(FieldVisitor&)>& visit, const nlohmann::json& obj,
                const RefResolver& refs, const std::string& prefix, const Sink& sink,
                std::initializer_list<const char*> reserved);

// n numbers from a JSON array of exactly n numbers; false (out untouched past the failure) otherwise.
bool ReadFloats(const nlohmann::json& v, float* out, size_t n);

// The prefab cache: parsed once per content root and path.
std::shared_ptr<const PrefabData> CachedPrefab(const std::string& relativePath, std::string& error);

// The first component of `go` that is a `type`, or null.
Component* FindComponentOf(GameObject& go, const TypeInfo& type);

}  // namespace scenefile
