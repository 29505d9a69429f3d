/*
 * Builds the scene as one flat JSON array of objects, tied to their parents and to each other by
 * id strings rather than by nesting. Builders append through Add, fill in the object it returns,
 * and find it again by id with Last; Build then wraps the array under "objects". The box and
 * prefab helpers write through the same calls, while Grid derives the measures for placing things
 * from the layout's block and street sizes.
 */
#include "Scene.h"

#include <fstream>
#include <stdexcept>

namespace citygen {

json Vec(double x, double y, double z) { return json::array({x, y, z}); }

json Ref(const std::string& id) { return json{{"ref", id}}; }
json RefComponent(const std::string& id, const std::string& type) {
    return json{{"ref", id}, {"component", type}};
}

json Renderer(const std::string& mesh, const std::string& color) {
    return json{{"type", "MeshRenderer"}, {"mesh", mesh}, {"color", color}};
}

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + " cannot be read");
    return json::parse(in);
}

// Ids are not checked for repeats, so callers must keep them distinct. An empty parent leaves the
// key out.
json& SceneWriter::Add(const std::string& id, const std::string& name, const std::string& parent) {
    json o;
    o["id"] = id;
    o["name"] = name;
    if (!parent.empty()) o["parent"] = parent;
    objects_.push_back(std::move(o));
    return objects_.back();
}

// Scans from the front, so the earliest object with the id is returned; an unknown id throws.
json& SceneWriter::Last(const std::string& id) {
    for (auto& o : objects_)
        if (o["id"] == id) return o;
    throw std::runtime_error("no object " + id);
}

json SceneWriter::Build() const { return json{{"objects", objects_}}; }

Grid Grid::FromLayout(const json& layout) {
    const auto& grid = layout.at("grid");
    Grid g;
    g.blocksX = grid.at("blocksX");
    g.blocksZ = grid.at("blocksZ");
    g.block = grid.at("blockSize");
    g.street = grid.at("streetWidth");
    g.period = g.block + g.street;
    g.width = g.blocksX * g.period + g.street;
    g.depth = g.blocksZ * g.period + g.street;
    // Centres the grid on the origin: 4 blocks of 40 with streets of 10 give period 50, x0 -100
    // and width 210, the extra 10 being half a street beyond each outer centre line.
    g.x0 = -g.blocksX * g.period / 2.0;
    g.z0 = -g.blocksZ * g.period / 2.0;
    return g;
}

void StaticBox(SceneWriter& w, const std::string& id, const std::string& name, const std::string& parent,
               double x, double y, double z, double sx, double sy, double sz, int layer,
               const std::string& color) {
    json& o = w.Add(id, name, parent);
    o["layer"] = layer;
    o["transform"] = {{"position", Vec(x, y, z)}};
    o["components"] = json::array({json{{"type", "BoxCollider"}, {"size", Vec(sx, sy, sz)}}});
    // The scale goes on a child so that it does not stretch the collider as well. This Add may
    // move the list, so `o` must not be used after it.
    json& m = w.Add(id + "_mesh", name + "Mesh", id);
    m["layer"] = layer;
    m["transform"] = {{"scale", Vec(sx, sy, sz)}};
    m["components"] = json::array({Renderer("Cube", color)});
}

namespace {

// Rewrites every {"ref": id} inside a prefab's component data to the copy's ids.
void RenameRefs(json& v, const std::string& prefix) {
    if (v.is_object()) {
        // Prefixes each string ref, even one naming an object outside the prefab, so run it once
        // per copy.
        if (v.contains("ref") && v["ref"].is_string()) v["ref"] = prefix + v["ref"].get<std::string>();
        for (auto& [k, x] : v.items()) RenameRefs(x, prefix);
    } else if (v.is_array()) {
        for (auto& x : v) RenameRefs(x, prefix);
    }
}

}  // namespace

std::string CopyPrefab(SceneWriter& w, const json& prefab, const std::string& prefix,
                       const std::string& parent, double x, double y, double z, double yaw) {
    std::string root;
    for (const auto& src : prefab.at("objects")) {
        json o = src;
        o["id"] = prefix + src.at("id").get<std::string>();
        if (src.contains("parent")) {
            o["parent"] = prefix + src["parent"].get<std::string>();
        } else {
            // An object without a parent is a root: its position and rotation are replaced, but
            // its scale stays.
            root = o["id"];
            if (!parent.empty()) o["parent"] = parent;
            o["transform"]["position"] = Vec(x, y, z);
            o["transform"]["rotation"] = Vec(0, yaw, 0);
        }
        if (o.contains("components")) {
            RenameRefs(o["components"], prefix);
            // A person the city places stands where it is put: a static man, whom the far-away
            // cleanup never removes by distance (only the people the traffic manager spawns go).
            for (auto& c : o["components"])
                if (c.value("type", "") == "DestroySceneObject" && c.value("human", false))
                    c["isStaticMan"] = true;
        }
        const std::string id = o["id"];
        json& dst = w.Add(id, o.value("name", id), o.value("parent", ""));
        for (auto& [k, v] : o.items())
            if (k != "id" && k != "name" && k != "parent") dst[k] = v;
    }
    return root;
}

}  // namespace citygen
