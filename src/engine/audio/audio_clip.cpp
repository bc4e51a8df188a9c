/*
 * Looks a clip up through the current audio system, or makes an unloaded, name-only one.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_system.h"

namespace engine {

AudioClipPtr AudioClip::Load(const std::string& name) {
    if (AudioSystem* audio = AudioSystem::Current()) return audio->GetClip(name);
    return std::make_shared<AudioClip>(name, 0.0, false);
}

} // namespace engine
