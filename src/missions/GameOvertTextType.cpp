/*
 * Types a label's text out piece by piece and then restarts the active scene. Awake moves the
 * label's text into story and empties the label, PlayText copies it back with a wait between
 * characters, and then schedules LoadLevel.
 */
#include "missions/GameOvertTextType.h"

#include "missions/TypedText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"

GP_REGISTER(GameOvertTextType)

namespace {
constexpr float kCharacterSeconds = 0.2f;
constexpr float kReloadDelay = 2.0f;  // the whole text stays up this long
}  // namespace

void GameOvertTextType::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("txt", txt);
    f("story", story);
}

void GameOvertTextType::VisitMethods(MethodTable<GameOvertTextType>& m) {
    m("LoadLevel", &GameOvertTextType::LoadLevel);
}

void GameOvertTextType::Awake() {
    if (!txt) txt = GetComponent<Text>();
    if (txt) {
        story = txt->text;
        txt->text.clear();
    } else {
        Debug::LogError("GameOvertTextType on '", gameObject().name,
                        "': no txt label; restarting without it");
    }
    StartCoroutine(PlayText());
}

Routine GameOvertTextType::PlayText() {
    for (size_t at = 0; at < story.size();) {
        // The length is counted in string elements, so a character stored in several of them is
        // appended whole.
        const size_t length = TypedText::CharacterLength(story, at);
        if (txt) txt->text.append(story, at, length);
        at += length;
        // Five characters take four waits, 0.8 s, and the reload follows 2 s later.
        if (at >= story.size()) break;  // the wait for the reload starts with the last character
        co_await Seconds{kCharacterSeconds};
    }
    Invoke("LoadLevel", kReloadDelay, [this] { LoadLevel(); });
}

void GameOvertTextType::LoadLevel() {
    const ActiveSceneInfo scene = SceneManager::GetActiveScene();
    // A scene with a negative build index cannot be loaded by number, so its name is used.
    if (scene.buildIndex >= 0)
        SceneManager::LoadScene(scene.buildIndex);
    else
        SceneManager::LoadScene(scene.name);
}
