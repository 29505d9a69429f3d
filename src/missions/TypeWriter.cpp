/*
 * Replays a label's own text piece by piece from a coroutine. Awake finds the label, moves its
 * text into story and starts PlayText. PlayText appends one character, waits and goes on until
 * story is used up.
 */
#include "missions/TypeWriter.h"

#include "missions/TypedText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

GP_REGISTER(TypeWriter)

namespace {
constexpr float kCharacterSeconds = 0.06f;
}

void TypeWriter::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("txt", txt);
    f("story", story);
}

void TypeWriter::Awake() {
    if (!txt) txt = GetComponent<Text>();
    if (!txt) {
        Debug::LogError("TypeWriter on '", gameObject().name, "': no txt label; nothing to type");
        return;
    }
    // Must come before the clear below, which would otherwise leave nothing to type.
    story = txt->text;
    txt->text.clear();
    StartCoroutine(PlayText());
}

Routine TypeWriter::PlayText() {
    for (size_t at = 0; at < story.size();) {
        const size_t length = TypedText::CharacterLength(story, at);
        if (txt) txt->text.append(story, at, length);
        // The length is at least 1 inside the text, so the loop always moves on and ends.
        at += length;
        co_await Seconds{kCharacterSeconds};
    }
}
