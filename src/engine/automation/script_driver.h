#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

// What a script needs from the running program besides the engine.
class DriverTarget {
  public:
    virtual ~DriverTarget() = default;
    // Window pixel (y down) at the centre of the first active, hit-testable object of that name,
    // front-most window first.
    virtual std::optional<Vec2> FindTappable(const std::string& name) = 0;
    virtual bool Screenshot(const std::filesystem::path& file) = 0;
    virtual bool Dump(const std::filesystem::path& file) = 0;
};

struct ScriptStep {
    int line = 0;
    std::string verb;
    std::string arg;
    double seconds = 0;
};

struct ScriptParse {
    std::vector<ScriptStep> steps;
    std::string error; // empty when the whole script is valid
};

// Parses a script: one step a line, '#' starts a comment.
ScriptParse ParseScript(const std::string& text, const std::string& fileName);

// Runs a parsed script. `frame` runs one frame (headless: one 1/60 s step).
class ScriptDriver {
  public:
    ScriptDriver(Engine& engine, DriverTarget& target, std::function<void()> frame, std::string fileName);
    // 0 when the script ran to its end or quit; 2 with a message naming the line otherwise.
    int Run(const std::vector<ScriptStep>& steps);
    const std::string& Error() const { return error_; }
    // How `wait S` lets S seconds pass; by default ceil(S x 60) frames. A window runs its own loop
    // instead, so that a script's waits cost what a player's idle seconds cost.
    void SetWait(std::function<void(double)> wait) { wait_ = std::move(wait); }
    static constexpr double kFrameSeconds = 1.0 / 60.0;

  private:
    bool Pointer(const ScriptStep& s, InputEvent::Type type);
    void Frames(double seconds);
    bool Fail(const ScriptStep& s, const std::string& message);

    Engine& engine_;
    DriverTarget& target_;
    std::function<void()> frame_;
    std::function<void(double)> wait_;
    std::string fileName_;
    std::string error_;
};

} // namespace engine
