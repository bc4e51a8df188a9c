// `--window WxH` headless lays the screens out as a real window of that size does (SDL's offscreen
// video driver: a real window and renderer without a display), so scripts and screenshots made
// headless show what a player sees.
#include "e2e/e2e_fixture.h"

namespace {

using namespace e2e;

TEST_F(E2E, AHeadlessWindowSizeLaysOutAsARealWindowOfThatSize) {
    Write("play.txt", StartEasyScript() + "dump game.json\nquit\n");
    for (const char* size : {"800x450", "540x960"}) {
        SCOPED_TRACE(size);
        std::map<std::string, nlohmann::json> rects[2];
        for (int window = 0; window < 2; ++window) {
            fs::remove_all(dir / "data");
            fs::create_directories(dir / "data");
            fs::remove(dir / "game.json");
            const std::string args = std::string("--window ") + size + " --script play.txt";
            if (window) {
                pid_t pid =
                    Launch(args, false,
                           "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
                ASSERT_EQ(Reap(pid, 240), 0) << Read("out.txt");
            } else {
                GameRun r = Game(args);
                ASSERT_EQ(r.status, 0) << r.output;
            }
            const auto dump = Json("game.json");
            for (const char* name : {"Board", "PowerBar", "KeyRow", "TestBanner", "InfoRow", "TopBar"})
                if (const nlohmann::json* o = ObjectNamed(dump, name)) rects[window][name] = (*o)["rect"];
        }
        ASSERT_EQ(rects[0].size(), 6u);
        for (const auto& [name, headless] : rects[0]) {
            ASSERT_TRUE(rects[1].count(name)) << name;
            const nlohmann::json& real = rects[1][name];
            for (const char* k : {"x", "y", "w", "h"})
                EXPECT_NEAR(headless[k].get<int>(), real[k].get<int>(), 1) << name << " " << k;
        }
    }
}

} // namespace
