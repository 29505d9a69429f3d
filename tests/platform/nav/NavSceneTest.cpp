// Navmeshes of scene files: built when a scene loads (in the background for async loads), cached
// by the scene's content, and rebuilt when the content changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "NavTestSupport.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshAgent.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct SceneFixture : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("gp_nav_" + std::to_string(::getpid()));
    fs::path oldContent, oldCache;
    void SetUp() override {
        oldContent = Assets::contentRoot();
        oldCache = Assets::cacheRoot();
        fs::create_directories(root / "content" / "scenes");
        Assets::SetContentRoot(root / "content");
        Assets::SetCacheRoot(root / "cache");
        SceneManager::SetBuildList({{"Yard", "scenes/yard.json"}});
        Write(FloorScene());
    }
    void TearDown() override {
        SceneManager::Reset();
        Assets::SetContentRoot(oldContent);
        Assets::SetCacheRoot(oldCache);
        fs::remove_all(root);
    }
    void Write(json scene) {
        // A walker standing on the floor.
        scene["objects"].push_back({{"id", "walker"}, {"transform", {{"position", {1, 0, 1}}}},
                                    {"components", json::array({{{"type", "NavMeshAgent"}, {"speed", 5}}})}});
        std::ofstream(root / "content" / "scenes" / "yard.json") << scene.dump();
    }
    int CacheFiles() {
        int n = 0;
        if (fs::exists(root / "cache" / "navmesh"))
            for (auto& e : fs::directory_iterator(root / "cache" / "navmesh")) n += e.path().extension() == ".nav";
        return n;
    }
};

TEST_F(SceneFixture, LoadingBuildsOnceThenReadsTheCache) {
    int before = NavSceneBuilder::buildsDone();
    {
        EngineScope scope;
        ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
        EXPECT_TRUE(NavMesh::hasNavMesh());
        auto* agent = Object::FindObjectOfType<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_TRUE(agent->SetDestination({10, 0, 10}));
        scope.Seconds(5);
        EXPECT_LT(agent->remainingDistance(), 0.3f);
    }
    EXPECT_EQ(NavSceneBuilder::buildsDone(), before + 1);
    EXPECT_EQ(CacheFiles(), 1);
    {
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
        EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 0.5f, 1));
    }
    EXPECT_EQ(NavSceneBuilder::buildsDone(), before + 2);
    EXPECT_EQ(CacheFiles(), 1);  // the mesh of the old content went
}

TEST_F(SceneFixture, BackgroundLoadBuildsOnTheLoadingThread) {
    EngineScope scope;
    int before = NavSceneBuilder::buildsDone();
    auto op = SceneManager::LoadSceneAsync("Yard");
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
    for (auto& e : fs::directory_iterator(root / "cache" / "navmesh")) std::ofstream(e.path()) << "junk";
    int before = NavSceneBuilder::buildsDone();
    EngineScope scope;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
    EXPECT_TRUE(NavMesh::hasNavMesh());
    EXPECT_EQ(NavSceneBuilder::buildsDone(), before + 1);
}

}  // namespace
