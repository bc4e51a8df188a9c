/*
 * Turns a text script into steps and plays them on a running engine. ParseScript checks the whole
 * text and stops at the first bad line, so a typing error shows up before any step has run. Run
 * then takes the steps in order, feeding input events and running frames so that the engine
 * handles one step before the next begins. It returns 0 at the end or on a quit, and 2 at the
 * first step that fails, with the reason left in error_.
 */
#include "engine/automation/script_driver.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace engine {
namespace {

// Stripping \r as well lets scripts with Windows line ends parse like the others.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The number must fill the whole text: "1.5" passes, "1.5s" does not, because strtod stops at
    // the s. Infinity, NaN, negative values and anything above one day are refused too.
    return end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= 24 * 3600;
}

// A script writes its dumps and screenshots only into folders that exist: "" when the file's folder
// is one, else why not.
std::string NoFolderFor(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare file name has no parent path and goes to the working directory, so there is nothing
    // to check.
    if (folder.empty()) return "";
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return "";
    return "there is no folder " + folder.string();
}

enum class ArgKind { None, Seconds, Name };

// `known` is needed beside the result because None is also the proper kind of "offline", "online"
// and "quit".
ArgKind KindOf(const std::string& verb, bool& known) {
    known = true;
    if (verb == "wait" || verb == "background") return ArgKind::Seconds;
    if (verb == "tap" || verb == "press" || verb == "drag" || verb == "release" || verb == "key" ||
        verb == "keydown" || verb == "keyup" || verb == "screenshot" || verb == "dump")
        return ArgKind::Name;
    if (verb == "offline" || verb == "online" || verb == "quit") return ArgKind::None;
    known = false;
    return ArgKind::None;
}

} // namespace

// On an error the steps before the bad line are still in the result, so `error` has to be looked
// at before running them.
ScriptParse ParseScript(const std::string& text, const std::string& fileName) {
    ScriptParse out;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        // A # starts a comment anywhere in the line, so an argument cannot contain one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::string s = Trim(raw);
        if (s.empty()) continue;
        ScriptStep step;
        step.line = line;
        size_t sp = s.find_first_of(" \t");
        step.verb = s.substr(0, sp);
        // Only the first blank splits the line, so names may hold spaces: "tap Play Button" gives
        // the verb "tap" and the argument "Play Button".
        step.arg = sp == std::string::npos ? "" : Trim(s.substr(sp));
        auto where = fileName + ":" + std::to_string(line) + ": ";
        bool known = false;
        ArgKind kind = KindOf(step.verb, known);
        if (!known) {
            out.error = where + "unknown step '" + step.verb + "'";
            return out;
        }
        if (kind == ArgKind::None && !step.arg.empty()) {
            out.error = where + "'" + step.verb + "' takes no argument";
            return out;
        }
        if (kind == ArgKind::Name && step.arg.empty()) {
            out.error = where + "'" + step.verb + "' needs an argument";
            return out;
        }
        if (kind == ArgKind::Seconds && !ParseSeconds(step.arg, step.seconds)) {
            out.error = where + "'" + step.verb + "' needs a number of seconds, got '" + step.arg + "'";
            return out;
        }
        // Run uses KeyPressFromName without checking its result, and relies on this test.
        if ((step.verb == "key" || step.verb == "keydown" || step.verb == "keyup") &&
            KeyPressFromName(step.arg).key == Key::None) {
            out.error = where + "unknown key '" + step.arg + "'";
            return out;
        }
        out.steps.push_back(std::move(step));
    }
    return out;
}

ScriptDriver::ScriptDriver(Engine& engine, DriverTarget& target, std::function<void()> frame,
                           std::string fileName)
    : engine_(engine), target_(target), frame_(std::move(frame)), fileName_(std::move(fileName)) {}

// Returns false so that a caller can report and fail in one expression.
bool ScriptDriver::Fail(const ScriptStep& s, const std::string& message) {
    error_ = fileName_ + ":" + std::to_string(s.line) + ": " + message;
    return false;
}

void ScriptDriver::Frames(double seconds) {
    if (wait_) return wait_(seconds);
    // Rounds up to whole frames: 2.5 frames' worth of seconds runs 3, and 0 runs none. The 1e-9
    // keeps a floating-point error in an exact multiple from adding a frame.
    int frames = int(std::ceil(seconds / kFrameSeconds - 1e-9));
    for (int i = 0; i < frames && !engine_.QuitRequested(); ++i)
        frame_();
}

bool ScriptDriver::Pointer(const ScriptStep& s, InputEvent::Type type) {
    // The object is looked up when the step runs, so a "drag" moves the pointer to wherever the
    // named object is by then.
    auto at = target_.FindTappable(s.arg);
    if (!at) return Fail(s, "no active object named '" + s.arg + "' to " + s.verb);
    InputEvent e{type};
    e.screen = *at;
    engine_.Feed(e);
    frame_();
    return true;
}

int ScriptDriver::Run(const std::vector<ScriptStep>& steps) {
    for (const auto& s : steps) {
        if (engine_.QuitRequested()) return 0;
        bool ok = true;
        if (s.verb == "wait")
            Frames(s.seconds);
        else if (s.verb == "tap") {
            ok = Pointer(s, InputEvent::Type::PointerDown);
            if (ok) {
                // Release where the press went, even if the object moved under a press animation.
                auto at = target_.FindTappable(s.arg);
                InputEvent up{InputEvent::Type::PointerUp};
                // The press has already run a frame, which may have taken the object away; a
                // release is fed even then, so the press does not stay open.
                up.screen = at ? *at : Vec2{};
                engine_.Feed(up);
                frame_();
            }
        } else if (s.verb == "press")
            ok = Pointer(s, InputEvent::Type::PointerDown);
        else if (s.verb == "drag")
            ok = Pointer(s, InputEvent::Type::PointerMove);
        else if (s.verb == "release")
            ok = Pointer(s, InputEvent::Type::PointerUp);
        else if (s.verb == "key" || s.verb == "keydown" || s.verb == "keyup") {
            // `key` is a press and its release within one frame: nothing sees the key held.
            const KeyPress press = KeyPressFromName(s.arg);
            if (s.verb != "keyup") {
                InputEvent down{InputEvent::Type::KeyDown};
                down.key = press.key;
                down.mods = press.mods;
                engine_.Feed(down);
            }
            if (s.verb != "keydown") engine_.Feed({InputEvent::Type::KeyUp, {}, press.key});
            frame_();
        } else if (s.verb == "background") {
            // Going away: focus, then pause; coming back in the reverse order, as phones do.
            engine_.Feed({InputEvent::Type::Focus, {}, Key::None, false});
            engine_.Feed({InputEvent::Type::Pause, {}, Key::None, true});
            frame_();
            // The time away passes in one jump between two frames, whereas "wait" runs the frames
            // in between.
            engine_.SkipRealTime(s.seconds);
            engine_.Feed({InputEvent::Type::Pause, {}, Key::None, false});
            engine_.Feed({InputEvent::Type::Focus, {}, Key::None, true});
            frame_();
        } else if (s.verb == "offline")
            Application::SetReachable(false);
        else if (s.verb == "online")
            Application::SetReachable(true);
        else if (s.verb == "screenshot") {
            // Checked first so that the message can name the missing folder; the target itself
            // only reports that it failed.
            if (std::string why = NoFolderFor(s.arg); !why.empty())
                ok = Fail(s, "cannot write screenshot " + s.arg + ": " + why);
            else if (!target_.Screenshot(s.arg))
                ok = Fail(s, "could not write screenshot " + s.arg);
        } else if (s.verb == "dump") {
            if (std::string why = NoFolderFor(s.arg); !why.empty())
                ok = Fail(s, "cannot write dump " + s.arg + ": " + why);
            else if (!target_.Dump(s.arg))
                ok = Fail(s, "could not write dump " + s.arg);
        } else if (s.verb == "quit") {
            engine_.RequestQuit();
            // The steps after a quit are dropped, and the run still counts as a success.
            return 0;
        } else
            ok = Fail(s, "unknown step '" + s.verb + "'");
        if (!ok) return 2;
    }
    return 0;
}

} // namespace engine
