#pragma once
// A loaded scene: its objects and its roots in file order.
#include <memory>
#include <string>
#include <vector>

class GameObject;
class Transform;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name(std::move(name)), buildIndex(buildIndex) {}
    std::string name;
    int buildIndex = -1;
    std::string path;  // relative to content/, empty for scenes made in code

    const std::vector<Transform*>& roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int objectCount() const { return static_cast<int>(objects_.size()); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
};
