#include <gtest/gtest.h>

#include <map>

#include "engine/automation/script_driver.h"
#include "engine/platform/application.h"

using namespace engine;

namespace {

class FakeTarget : public DriverTarget {
  public:
    std::map<std::string, Vec2> objects;
    std::vector<std::string> shots;
    std::optional<Vec2> FindTappable(const std::string& name) override {
        auto it = objects.find(name);
        if (it == objects.end()) return std::nullopt;
        return it->second;
    }
    // Notes the path and writes no file, so a test can tell whether the driver asked at all.
    bool Screenshot(const std::filesystem::path& f) override {
        shots.push_back(f.string());
        return true;
    }
    bool Dump(const std::filesystem::path& f) override { return f.string() != "/nonexistent/dir/x.json"; }
};

// Records what reaches the components.
class Listener : public Component {
  public:
    std::vector<std::string> log;
    void Update() override {
        if (Input::GetKeyDown(Key::Escape)) log.push_back("escape");
        if (Input::GetKeyDown(Key::Digit5)) log.push_back("5");
    }
    void OnApplicationFocus(bool f) override { log.push_back(f ? "focus" : "unfocus"); }
    void OnApplicationPause(bool p) override { log.push_back(p ? "pause" : "resume"); }
};

// The name given to ParseScript starts the error, followed by a line number counted from 1. Blank
// lines count: a bare tap after two of them is reported at s.txt:3.
TEST(ScriptParseTest, ErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* error; // substring; "" = valid
    };
    const Case cases[] = {
        {"wait 1.5\n# comment\ntap BtnPlayClick  # trailing\nkey Escape\nquit\n", ""},
        {"wait 1\nwiat 2\n", "s.txt:2: unknown step 'wiat'"},
        {"wait\n", "s.txt:1: 'wait' needs a number"},
        {"wait -1\n", "s.txt:1:"},
        {"wait 1x\n", "s.txt:1:"},
        {"\n\ntap\n", "s.txt:3: 'tap' needs an argument"},
        {"key Banana\n", "s.txt:1: unknown key 'Banana'"},
        {"keydown 5\nkeyup Ctrl+5\nkeydown Banana\n", "s.txt:3: unknown key 'Banana'"},
        {"keyup\n", "s.txt:1: 'keyup' needs an argument"},
        {"quit now\n", "s.txt:1: 'quit' takes no argument"},
    };
    for (const auto& c : cases) {
        auto p = ParseScript(c.script, "s.txt");
        // An empty string is found in any text, so a valid script needs this exact comparison; the
        // substring search would let every error through.
        if (*c.error == '\0')
            EXPECT_EQ(p.error, "") << c.script;
        else
            EXPECT_NE(p.error.find(c.error), std::string::npos) << c.script << " -> " << p.error;
    }
}

TEST(ScriptDriverTest, DrivesFramesKeysBackgroundAndNetwork) {
    Engine engine;
    auto* l = engine.CreateObject("L")->AddComponent<Listener>();
    FakeTarget target;
    target.objects["Key_5"] = {10, 10};
    int frames = 0;
    ScriptDriver d(
        engine, target,
        [&] {
            engine.Step(1.0 / 60);
            ++frames;
        },
        "s.txt");
    auto p = ParseScript("wait 1\nkey Escape\nkey 5\nbackground 130\noffline\nscreenshot a.png\ntap Key_5\n",
                         "s.txt");
    ASSERT_EQ(p.error, "");
    double before = engine.unscaledTime;
    EXPECT_EQ(d.Run(p.steps), 0) << d.Error();
    // By step: the 1 s wait is 60 frames, each key one, background two whatever its length;
    // offline, screenshot and tap share the last two.
    EXPECT_EQ(frames, 60 + 1 + 1 + 2 + 2);
    EXPECT_EQ(l->log, (std::vector<std::string>{"escape", "5", "unfocus", "pause", "resume", "focus"}));
    // The trip adds its 130 s to the unscaled clock without stepping 7800 frames for it.
    EXPECT_GE(engine.unscaledTime - before, 130 + 1);
    EXPECT_LT(engine.time, 2) << "no game time passes in the background";
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(target.shots, (std::vector<std::string>{"a.png"}));
    // The offline step changed state that outlives this engine; later tests would start without a
    // network.
    Application::SetReachable(true);
}

TEST(ScriptDriverTest, MissingObjectEndsTheRunWithStatus2) {
    Engine engine;
    FakeTarget target;
    ScriptDriver d(
        engine, target, [&] { engine.Step(1.0 / 60); }, "s.txt");
    auto p = ParseScript("wait 0.1\ntap Nothing\nwait 5\n", "s.txt");
    EXPECT_EQ(d.Run(p.steps), 2);
    EXPECT_EQ(d.Error(), "s.txt:2: no active object named 'Nothing' to tap");
    // The failed tap ends the script: the 5 s wait after it would have taken the clock past 1.
    EXPECT_LT(engine.time, 1);
}

// `keydown` holds a key through the frames until its `keyup`; `key` presses and lets go in one
// frame; `background` lets every key go.
TEST(ScriptDriverTest, HoldsKeysFromKeydownToKeyup) {
    Engine engine;
    FakeTarget target;
    std::vector<std::string> seen; // per frame: the presses, then "held" while 5 is held
    ScriptDriver d(
        engine, target,
        [&] {
            engine.Step(1.0 / 60);
            std::string s;
            for (const KeyPress& p : engine.KeysThisFrame())
                s += "press " + std::to_string(DigitOf(p.key)) + (p.mods ? "+mods " : " ");
            seen.push_back(s + (Input::GetKey(Key::Digit5) ? "held" : ""));
        },
        "s.txt");
    // A release goes by the key alone: keyup 5 ends what keydown Ctrl+5 began. The wait of 0.02 s
    // is 1.2 frames and rounds up to two. The last keyup finds the key already let go by
    // background; it still takes its frame and is no error.
    auto p =
        ParseScript("keydown Ctrl+5\nwait 0.02\nkeyup 5\nkey 5\nkeydown 5\nbackground 1\nkeyup 5\n", "s.txt");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(d.Run(p.steps), 0) << d.Error();
    EXPECT_EQ(seen, (std::vector<std::string>{"press 5+mods held", "held", "held", "", "press 5 ",
                                              "press 5 held", "", "", ""}));
}

// Dumps and screenshots go only into folders that exist: the target is never asked to write
// elsewhere (the screenshot writer made missing folders anywhere).
TEST(ScriptDriverTest, DumpsAndScreenshotsNeedAnExistingFolder) {
    Engine engine;
    FakeTarget target;
    ScriptDriver d(
        engine, target, [&] { engine.Step(1.0 / 60); }, "s.txt");
    const std::string missing = (std::filesystem::temp_directory_path() / "sudoku-no-such-folder").string();
    // A folder left by an earlier run would make the check at the end fail.
    std::filesystem::remove_all(missing);
    for (const std::string step : {"screenshot", "dump"}) {
        auto p = ParseScript(step + " " + missing + "/deeper/x\n", "s.txt");
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(d.Run(p.steps), 2) << step;
        // The same driver runs both steps, so its error must be that of the latest run.
        EXPECT_NE(d.Error().find("s.txt:1: cannot write " + step), std::string::npos) << d.Error();
        EXPECT_NE(d.Error().find("there is no folder"), std::string::npos) << d.Error();
    }
    EXPECT_TRUE(target.shots.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
