/*
 * Answers the entry into an animation state by playing the state's clip as a free-standing sound
 * at the main camera, or logs an error naming the object.
 */
#include "audio/PlaySoundScript.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

GP_STATE_BEHAVIOUR(PlaySoundScript)

void PlaySoundScript::VisitFields(FieldVisitor& f) { f("soundClip", soundClip); }

void PlaySoundScript::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    // Nothing remembers this report, so each entry without a clip logs again.
    if (!soundClip) {
        Debug::LogError("PlaySoundScript on '", animator.gameObject().name, "': no clip in 'soundClip'");
        return;
    }
    // Heard where the player's ear is; without a main camera, where the character is.
    const Camera* cam = Camera::main();
    const Vector3 at = cam ? cam->transform().position() : animator.transform().position();
    AudioSource::PlayClipAtPoint(soundClip.get(), at);
}
