// Navmeshes of scene files: built when a scene loads (in the background for async loads), cached
// by the scene's content, and rebuilt when the content changes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "NavTestSupport.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshAgent.h"
#include "support/ExpectErrors.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives each test its own content and cache directories under the temp directory, with one scene,
// "Yard", ready to load. The process id in the path keeps test processes that run at the same time
// apart, and TearDown deletes the tree, so each test starts with an empty cache.
struct SceneFixture : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("gp_nav_" + std::to_string(::getpid()));
    fs::path oldContent, oldCache;
    void SetUp() override {
        // The asset roots are static and outlive the fixture, so the old ones are kept here for
        // TearDown to put back.
        oldContent = Assets::contentRoot();
        oldCache = Assets::cacheRoot();
        fs::create_directories(root / "content" / "scenes");
        Assets::SetContentRoot(root / "content");
        Assets::SetCacheRoot(root / "cache");
        SceneManager::SetBuildList({{"Yard", "scenes/yard.json"}});
        // Tests that need other content call Write again before they load; it overwrites this same
        // file.
        Write(FloorScene());
    }
    void TearDown() override {
        SceneManager::Reset();
        // The roots are put back before the directory is deleted, so they don't point at a path
        // that is gone.
        Assets::SetContentRoot(oldContent);
        Assets::SetCacheRoot(oldCache);
        fs::remove_all(root);
    }
    // Takes the scene by value, so the walker reaches the file but not the caller's JSON. The
    // parent cycle test relies on this when it counts the triangles of its own copy.
    void Write(json scene) {
        // A walker standing on the floor.
        scene["objects"].push_back({{"id", "walker"},
                                    {"transform", {{"position", {1, 0, 1}}}},
                                    {"components", json::array({{{"type", "NavMeshAgent"}, {"speed", 5}}})}});
        std::ofstream(root / "content" / "scenes" / "yard.json") << scene.dump();
    }
    int CacheFiles() {
        int n = 0;
        // Before the first build the directory may not exist, and iterating over a missing
        // directory throws, so that case counts as 0 files.
        if (fs::exists(root / "cache" / "navmesh"))
            for (auto& e : fs::directory_iterator(root / "cache" / "navmesh"))
                n += e.path().extension() == ".nav";
        return n;
    }
};

TEST_F(SceneFixture, LoadingBuildsOnceThenReadsTheCache) {
    // The counter runs on through the whole process, so tests compare it with its value at the
    // start instead of expecting absolute numbers.
    int before = NavSceneBuilder::buildsDone();
    {
        EngineScope scope;
        ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
        EXPECT_TRUE(NavMesh::hasNavMesh());
        auto* agent = Object::FindObjectOfType<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_TRUE(agent->SetDestination({10, 0, 10}));
        // From (1, 1) to (10, 10) is about 12.7 m, some 2.5 s at speed 5, so 5 s leaves time for
        // speeding up and braking.
        scope.Seconds(5);
        EXPECT_LT(agent->remainingDistance(), 0.3f);
    }
    EXPECT_EQ(NavSceneBuilder::buildsDone(), before + 1);
    EXPECT_EQ(CacheFiles(), 1);
    {
        // The first engine scope has ended by now. This load starts in a new one, and the
        // unchanged build count below shows that its mesh was read from the file.
        EngineScope scope;
        ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
        EXPECT_TRUE(NavMesh::hasNavMesh());
    }
    EXPECT_EQ(NavSceneBuilder::buildsDone(), before + 1);  // from the cache
    // Changed content: a new key, a new build.
    json changed = FloorScene();
    changed["objects"].push_back(BoxObject("pillar", {5, 1, 5}, {2, 2, 2}));
    Write(changed);
    {
        EngineScope scope;
        ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
        NavMeshHit hit;
        // The pillar covers x and z from 4 to 6, and the agent radius widens the hole. The nearest
        // walkable point is therefore over 1 m from the centre, outside the 0.5 m search.
        EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 0.5f, 1));
    }
    EXPECT_EQ(NavSceneBuilder::buildsDone(), before + 2);
    EXPECT_EQ(CacheFiles(), 1);  // the mesh of the old content went
}

TEST_F(SceneFixture, BackgroundLoadBuildsOnTheLoadingThread) {
    EngineScope scope;
    int before = NavSceneBuilder::buildsDone();
    auto op = SceneManager::LoadSceneAsync("Yard");
    // The load runs in real time on another thread, and simulated frames alone could use up the
    // loop before it finishes, so each pass sleeps 5 ms. That allows at least 3 s, and the limit
    // of 600 keeps a stuck load from hanging the test.
    for (int i = 0; i < 600 && !op->isDone(); ++i) {
        scope.Frames(1);
        if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(NavSceneBuilder::buildsDone(), before + 1);  // built once, on the loading thread
    EXPECT_TRUE(NavMesh::hasNavMesh());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, 1));
}

TEST_F(SceneFixture, DamagedCacheIsRebuilt) {
    {
        EngineScope scope;
        ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
    }
    // Opening the stream empties the file, which keeps its name. The next load therefore finds an
    // entry under the expected key whose content cannot be read as a mesh.
    for (auto& e : fs::directory_iterator(root / "cache" / "navmesh")) std::ofstream(e.path()) << "junk";
    // Read after the first load, so that only the rebuild is counted.
    int before = NavSceneBuilder::buildsDone();
    EngineScope scope;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
    EXPECT_TRUE(NavMesh::hasNavMesh());
    EXPECT_EQ(NavSceneBuilder::buildsDone(), before + 1);
}

// The hierarchy the navmesh sees is the one loading builds: an object that is its own parent, or
// two that parent each other, are reported once by the loader and the navmesh places them as the
// loaded objects stand (it once compounded their transforms into 200 km of ground).
TEST_F(SceneFixture, ParentCyclesAreBrokenAsTheLoaderBreaksThem) {
    json scene = FloorScene();
    scene["objects"].push_back(
        BoxObject("self", {0, 0, 30}, {1, 1, 1},
                  {{"parent", "self"}, {"transform", {{"position", {0, 0, 30}}, {"scale", {4, 4, 4}}}}}));
    // Two objects that name each other. The link of "a" is made first and holds; the link of "b"
    // would then close the loop and is refused. So "b" stays at the root and "a" stands at (25, 0,
    // 0) + (0, 0, 25).
    scene["objects"].push_back(BoxObject("a", {25, 0, 0}, {1, 1, 1}, {{"parent", "b"}}));
    scene["objects"].push_back(BoxObject("b", {0, 0, 25}, {1, 1, 1}, {{"parent", "a"}}));
    Write(scene);
    EngineScope scope;
    ExpectErrors expected{"is this object or below it"};
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
    // One refusal is for "self" and one for "b". Loading builds the navmesh from the same links,
    // so a higher count would mean that the build reported them a second time.
    EXPECT_EQ(log.ErrorCount(), 2) << "the two refused links, from the loader only";
    EXPECT_EQ(log.Count("is this object or below it"), 2);

    // Every box's centre in the navmesh geometry is where the loaded object stands.
    NavMeshGeometry geo;
    NavMeshBuildSettings settings;
    NavSceneBuilder::Collect(scene, geo, settings, "yard");
    // The floor, "self", "a" and "b" are boxes of 12 triangles each, 48 in all. The walker was
    // added only to the file.
    ASSERT_EQ(geo.triangleCount(), 4 * 12);
    // Starts at 1 to skip the floor. Collect adds boxes in the order of the scene's objects, so
    // box n owns the triangles from 12n to 12n + 11; "a", at index 2, has 24 to 35.
    for (int box = 1; box < 4; ++box) {
        // The bounds start inside out, so the first vertex sets both of them.
        Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (int t = box * 12; t < box * 12 + 12; ++t)
            for (int k = 0; k < 3; ++k) {
                // A triangle is three entries in tris, each a vertex index, and a vertex is three
                // floats in verts, hence the two factors of 3.
                const float* v = &geo.verts[geo.tris[t * 3 + k] * 3];
                lo = Vector3::Min(lo, Vector3(v[0], v[1], v[2]));
                hi = Vector3::Max(hi, Vector3(v[0], v[1], v[2]));
            }
        const std::string name = scene["objects"][box]["name"].get<std::string>();
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        // These colliders have no centre offset, so the middle of the bounds must match the
        // object's world position.
        EXPECT_LT(((lo + hi) * 0.5f - go->transform().position()).magnitude(), 1e-3f)
            << name << " at " << go->transform().position().x << ", " << go->transform().position().z;
    }
    EXPECT_TRUE(GameObject::Find("a")->transform().position() == Vector3(25, 0, 25)) << "a stays under b";
}

struct NavProblemCase {
    // GoogleTest finds this by argument lookup and prints the case's name in failures instead of
    // the raw bytes of the struct.
    friend void PrintTo(const NavProblemCase& c, std::ostream* os) { *os << c.name; }
    // Also the suffix of the generated test's name, so it must be unique and made of characters
    // GoogleTest accepts there.
    const char* name;
    const char* object;                 // the object "x" besides the floor
    std::vector<std::string> mentions;  // besides the file name and the object
};

// SceneFixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class NavProblemTest : public SceneFixture, public ::testing::WithParamInterface<NavProblemCase> {};

// One bad value is one line naming file, object, component and field (from the scene loader, or
// from the navmesh for a value the loader takes but a navmesh cannot use), and the scene loads
// with its navmesh built from the rest.
TEST_P(NavProblemTest, IsReportedOnceWithItsPlaceAndTheRestIsBuilt) {
    const NavProblemCase& c = GetParam();
    json scene = FloorScene();
    scene["objects"].push_back(json::parse(c.object));
    Write(scene);
    EngineScope scope;
    ExpectErrors expected{"scenes/yard.json: object 'x'"};
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
    // The scene loader and the navmesh collector both read this object, so a value that each of
    // them reported would show up here as two errors.
    ASSERT_EQ(log.ErrorCount(), 1) << (log.lines().empty() ? "" : log.lines()[0].text) << " ... "
                                   << (log.lines().size() > 1 ? log.lines()[1].text : "");
    const std::string& line = log.lines()[0].text;
    for (const std::string& m : c.mentions)
        EXPECT_NE(line.find(m), std::string::npos) << "'" << m << "' in " << line;
    EXPECT_NE(line.find("scenes/yard.json: object 'x'"), std::string::npos) << line;
    EXPECT_TRUE(NavMesh::hasNavMesh());
    NavMeshHit hit;
    // The point is well away from the origin, where most of the faulty objects would stand, so it
    // tests the floor alone.
    EXPECT_TRUE(NavMesh::SamplePosition({-10, 0, -10}, hit, 0.5f, 1)) << "the floor is walkable";
}

// Cases that mention "navmesh" hold values the loader accepts and the navmesh refuses: 1e6 fits a
// float but is too large for a mesh, while 1e300 does not even fit a float. The tile size is 2^32
// + 10, which would pass as a harmless 10 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    NavScene, NavProblemTest,
    ::testing::Values(
        NavProblemCase{"EnabledNotABool",
                       R"({"id": "x", "components": [{"type": "BoxCollider", "enabled": "no"}]})",
                       {"component BoxCollider", "field 'enabled'", "true or false"}},
        NavProblemCase{"RadiusNotANumber",
                       R"({"id": "x", "components": [{"type": "SphereCollider", "radius": "big"}]})",
                       {"component SphereCollider", "field 'radius'", "a number"}},
        NavProblemCase{"HugeSize",
                       R"({"id": "x", "components": [{"type": "BoxCollider", "size": [1e300, 1, 1]}]})",
                       {"component BoxCollider", "field 'size'", "out of range"}},
        NavProblemCase{"CapsuleDirectionOutOfRange",
                       R"({"id": "x", "components": [{"type": "CapsuleCollider", "direction": 7}]})",
                       {"component CapsuleCollider", "field 'direction'", "0..2", "navmesh"}},
        NavProblemCase{"SizeBeyondANavmesh",
                       R"({"id": "x", "components": [{"type": "BoxCollider", "size": [1e6, 1, 1]}]})",
                       {"component BoxCollider", "field 'size'", "out of range", "navmesh"}},
        NavProblemCase{"TriggerNotABool",
                       R"({"id": "x", "components": [{"type": "BoxCollider", "isTrigger": 1}]})",
                       {"field 'isTrigger'"}},
        NavProblemCase{
            "ModifierArea",
            R"({"id": "x", "components": [{"type": "NavMeshModifier", "overrideArea": true, "area": "mud"}]})",
            {"component NavMeshModifier", "field 'area'"}},
        NavProblemCase{"SurfaceTileSize",
                       R"({"id": "x", "components": [{"type": "NavMeshSurface", "tileSize": 4294967306}]})",
                       {"component NavMeshSurface", "field 'tileSize'", "out of range"}},
        NavProblemCase{
            "Position",
            R"({"id": "x", "transform": {"position": [0, "up", 0]}, "components": [{"type": "BoxCollider"}]})",
            {"field 'transform.position'"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavSceneBuild, GeometryTooLargeForANavmeshIsRefusedNotAllocated) {
    json scene = FloorScene();
    // Two boxes of 1 m, 180 km apart on both axes. There are few triangles, but the tile grid has
    // to span their common bounds, so the extent alone must trigger the refusal before memory is
    // taken for the tiles.
    scene["objects"].push_back(BoxObject("far", {90000, 0, 90000}, {1, 1, 1}));
    scene["objects"].push_back(BoxObject("farther", {-90000, 0, -90000}, {1, 1, 1}));
    ExpectErrors expected{"more than the 16384 tiles"};
    LogCapture log;
    EXPECT_EQ(BuildScene(scene), nullptr);
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("more than the 16384 tiles")) << log.lines()[0].text;
}

}  // namespace
