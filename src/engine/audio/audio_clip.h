#pragma once
#include <memory>
#include <string>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A named sound, from assets/sounds/<name>.wav under the audio system's asset root.
class AudioClip {
  public:
    // The current audio system's clip of that name, loaded on first use (a clip that cannot be
    // loaded is logged once and plays nothing). Without an audio system: a clip known only by its
    // name, loaded by whichever system later plays it.
    static AudioClipPtr Load(const std::string& name);

    AudioClip(std::string name, double length, bool loaded)
        : name_(std::move(name)), length_(length), loaded_(loaded) {}
    const std::string& name() const { return name_; }
    double length() const { return length_; } // seconds; 0 when not loaded
    bool loaded() const { return loaded_; }

  private:
    std::string name_;
    double length_;
    bool loaded_;
};

} // namespace engine
