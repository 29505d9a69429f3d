/*
 * Starts a background load and polls it each frame. `async` drives the bar and the activation,
 * while `running_` watches for a load that ends without a scene change. They share one operation
 * for the open world; in mode 3 `async` stays empty, so Update leaves the bar alone.
 */
#include "flow/LoadingScene.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "state/GlobalConstant.h"

GP_REGISTER(LoadingScene)

void LoadingScene::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("filler", filler);
}

void LoadingScene::VisitMethods(MethodTable<LoadingScene>& m) { m("LoadScene", &LoadingScene::LoadScene); }

void LoadingScene::Start() { LoadScene(); }

void LoadingScene::LoadScene() {
    if (GlobalConstant::Mode == kFreeCashMode) {
        runningName_ = kFreeCashScene;
        running_ = SceneManager::LoadSceneAsync(kFreeCashScene);
        return;
    }
    runningName_ = kOpenWorldScene;
    async = SceneManager::LoadSceneAsync(kOpenWorldScene);
    // Set before the first Update, which lifts it again at 0.9.
    async->allowSceneActivation = false;
    running_ = async;
}

void LoadingScene::Update() {
    if (async) {
        const float progress = async->progress();
        if (filler) filler->fillAmount = progress;
        if (progress >= kActivateAt) async->allowSceneActivation = true;
    }
    // This scene is still here after the load finished: the scene it loaded never opened.
    if (running_ && running_->isDone()) {
        Debug::LogError("LoadingScene: the scene '", runningName_, "' did not open; back to the menu");
        // Both handles are dropped so that the error is logged and the menu requested just once.
        running_.reset();
        async.reset();
        SceneManager::LoadScene(kMenuBuildIndex);
    }
}
