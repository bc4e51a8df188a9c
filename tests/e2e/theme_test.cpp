// The theme through the real game: a choice made in Settings is kept for the next launch, and
// "same as the system" (the default) follows the desktop's scheme, here its stand-in variable.
#include "e2e/e2e_fixture.h"

#include <cstdlib>

namespace {

using namespace e2e;

// The colour of the main menu's background in a dump ("" when there is none).
std::string MenuBackground(const nlohmann::json& dump) {
    for (auto& o : dump["objects"])
        if (o.value("path", "") == "Scene/UICanvas/MainMenu/Background") return o["color"].dump();
    return "";
}

const std::string kLight = "[244,246,250,255]", kDark = "[18,20,24,255]";
const std::string kFirstLaunch =
    "wait 2\ntap BtnAcceptClick\nwait 2.5\ntap BtnConsentAcceptClick\nwait 1\ntap BtnCloseClick\nwait 1\n";

TEST_F(E2E, TheChosenThemeIsKeptAndTheDefaultFollowsTheDesktop) {
    ::unsetenv("SUDOKU_COLOR_SCHEME");
    Write("choose.txt", kFirstLaunch +
                            "dump before.json\ntap BtnSettingClick\nwait 1\ntap BtnThemeDarkClick\n"
                            "wait 1\ntap BtnCloseClick\nwait 1\ndump after.json\n");
    GameRun r = Game("--script choose.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(MenuBackground(Json("before.json")), kLight) << "a headless run has no desktop: light";
    EXPECT_EQ(MenuBackground(Json("after.json")), kDark);
    Write("again.txt", "wait 2\ndump again.json\n");
    ASSERT_EQ(Game("--script again.txt").status, 0);
    EXPECT_EQ(MenuBackground(Json("again.json")), kDark) << "kept for the next launch";

    // A fresh installation follows the desktop; a choice of Light does not.
    ::setenv("SUDOKU_COLOR_SCHEME", "dark", 1);
    Write("system.txt", kFirstLaunch +
                            "dump system.json\ntap BtnSettingClick\nwait 1\ntap BtnThemeLightClick\n"
                            "wait 1\ntap BtnCloseClick\nwait 1\ndump light.json\n");
    r = Game("--script system.txt", "fresh");
    ::unsetenv("SUDOKU_COLOR_SCHEME");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(MenuBackground(Json("system.json")), kDark);
    EXPECT_EQ(MenuBackground(Json("light.json")), kLight);
}

} // namespace
