/*
 * Turns a type and a content-relative path into an asset object that the cache owns. Load looks in
 * the cache first, then climbs the base types for a loader, has Resolve check the path, runs the
 * loader and stores the result. Roots, loaders and cache share one state object, whose mutex
 * covers registering, loading and clearing.
 */
#include "platform/core/Assets.h"

#include <map>
#include <mutex>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(Asset)

namespace fs = std::filesystem;

namespace {
// Works for a directory that does not exist yet; if canonicalising fails, the path is kept as
// given.
fs::path CanonicalRoot(const fs::path& root) {
    std::error_code ec;
    fs::path abs = fs::weakly_canonical(fs::absolute(root, ec), ec);
    return abs.empty() ? root : abs;
}

struct AssetState {
    // Canonical, so that Resolve can tell a path inside it from one that leaves it.
    fs::path root = CanonicalRoot("content");
    fs::path cache;  // empty: next to the content root
    std::map<const TypeInfo*, Assets::Loader> loaders;
    // By type, content root and path: a change of content root never serves a stale asset.
    std::map<std::tuple<const TypeInfo*, std::string, std::string>, std::unique_ptr<Asset>> loaded;
    // Recursive because Load holds it while a loader runs, and that loader may load further assets
    // on the same thread.
    std::recursive_mutex mutex;
};
// Built on first call, so loaders can register during static initialisation.
AssetState& S() {
    static AssetState s;
    return s;
}
}  // namespace

void Assets::SetContentRoot(const fs::path& root) { S().root = CanonicalRoot(root); }
const fs::path& Assets::contentRoot() { return S().root; }

void Assets::SetCacheRoot(const fs::path& root) { S().cache = root; }
const fs::path& Assets::cacheRoot() {
    if (!S().cache.empty()) return S().cache;
    // Gives the returned reference storage that outlives the call; the next call on the same
    // thread rewrites it.
    static thread_local fs::path beside;
    beside = S().root.parent_path() / ".cache";
    return beside;
}

bool Assets::Resolve(const std::string& relative, fs::path& out, std::string& why) {
    if (relative.empty()) {
        why = "empty path";
        return false;
    }
    fs::path rel(relative);
    if (rel.is_absolute() || relative.front() == '/' || relative.front() == '\\') {
        why = "absolute paths are not allowed; paths are relative to content/";
        return false;
    }
    int depth = 0;  // ".." may step back inside the content directory, never above it
    // "a/../b" goes 1, 0, 1 and passes; "a/../../b" reaches -1 at the second ".." and is refused.
    for (auto& part : rel) {
        if (part == "..") {
            if (--depth < 0) {
                why = "the path leaves content/";
                return false;
            }
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
    }
    std::error_code ec;
    fs::path full = fs::weakly_canonical(S().root / rel, ec);
    if (ec) full = S().root / rel;
    // Symbolic links may not lead outside either.
    auto [rootEnd, nothing] = std::mismatch(S().root.begin(), S().root.end(), full.begin(), full.end());
    // Compared component by component, so a sibling such as "content2" does not count as inside
    // "content".
    if (rootEnd != S().root.end()) {
        why = "the path leaves content/";
        return false;
    }
    out = full;
    return true;
}

void Assets::RegisterLoader(const TypeInfo& type, Loader loader) {
    std::lock_guard lock(S().mutex);
    S().loaders[&type] = std::move(loader);
}

Asset* Assets::Load(const TypeInfo& type, const std::string& relative, std::string& error) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Uses the requested type and the path as spelled: "a.wav" and "./a.wav" are separate entries.
    auto key = std::make_tuple(&type, s.root.native(), relative);
    if (auto it = s.loaded.find(key); it != s.loaded.end()) return it->second.get();
    const TypeInfo* t = &type;
    auto loader = s.loaders.end();
    // The nearest type with a loader wins, so a derived type can override its base's.
    for (; t; t = t->base)
        if ((loader = s.loaders.find(t)) != s.loaders.end()) break;
    if (loader == s.loaders.end()) {
        error = "no loader for assets of type " + type.name;
        return nullptr;
    }
    fs::path file;
    if (!Resolve(relative, file, error)) return nullptr;
    if (!fs::exists(file)) {
        error = "missing asset";
        return nullptr;
    }
    std::unique_ptr<Asset> a;
    try {
        a = loader->second(file, error);
    } catch (const std::exception& e) {
        // A loader that meets a value it did not expect must not take the scene being loaded with it.
        error = std::string("broken (") + e.what() + ")";
        a.reset();
    }
    if (!a) {
        if (error.empty()) error = "could not be loaded";
        return nullptr;
    }
    a->path = relative;
    if (a->name.empty()) a->name = fs::path(relative).stem().string();
    Asset* raw = a.get();
    // Only successes are stored, so a failed path is tried again on the next call.
    s.loaded[key] = std::move(a);
    return raw;
}

// Destroys the assets, so raw pointers from Load must not be used afterwards; loaders stay
// registered.
void Assets::Clear() {
    std::lock_guard lock(S().mutex);
    S().loaded.clear();
}

void Assets::ReportError(const std::string& relative, const std::string& error) {
    Debug::LogError("asset '", relative, "': ", error);
}
