#pragma once
// Content paths and assets. Every path in data is relative to the content directory and may not
// leave it. Asset types (clips, textures, materials...) register a loader for their type; assets
// are loaded once and live until shutdown.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

// Base of every asset class (AudioClip, Texture, Material, ...).
class Asset : public Object {
    GP_OBJECT(Asset, Object)
public:
    std::string path;  // relative to content/
};

class Assets {
public:
    static void SetContentRoot(const std::filesystem::path& root);
    static const std::filesystem::path& contentRoot();
    // The build output folder for caches (navmeshes and the like); defaults to <content>/../.cache.
    static void SetCacheRoot(const std::filesystem::path& root);
    static const std::filesystem::path& cacheRoot();

    // Resolves a data path against the content root. False, with a reason, for an absolute path or
    // one that leaves the content directory.
    static bool Resolve(const std::string& relative, std::filesystem::path& out, std::string& why);

    using Loader =
        std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;
    static void RegisterLoader(const TypeInfo& type, Loader loader);
    // Loads (or returns the cached) asset of that type; null with an error message on failure.
    static Asset* Load(const TypeInfo& type, const std::string& relative, std::string& error);
    template <class T>
    static T* Load(const std::string& relative) {
        std::string error;
        Asset* a = Load(T::StaticType(), relative, error);
        if (!a && !error.empty()) ReportError(relative, error);
        return dynamic_cast<T*>(a);
    }
    // Drops every cached asset (tests).
    static void Clear();

private:
    static void ReportError(const std::string& relative, const std::string& error);
};
