/*
 * Answers the game's questions about its build, folders, network state and screen, and passes
 * window requests on to the running engine. Build values come straight from the build settings,
 * while the two paths and the reachable flag are process-wide variables changed through the
 * setters. Window and screen calls look up the current engine each time and use a fixed result
 * when it or its platform is absent.
 */
#include "engine/platform/application.h"

#include "build_settings.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
std::filesystem::path g_dataPath;
std::filesystem::path g_assetsPath = "assets";
// Starts true, so a first SetReachable(true) raises nothing, while a first SetReachable(false)
// does.
bool g_reachable = true;
} // namespace

std::string Application::version() {
    return SUDOKU_VERSION;
}
std::string Application::identifier() {
    return SUDOKU_APP_ID;
}
bool Application::isDevelopmentBuild() {
    return SUDOKU_DEV_BUILD;
}
std::string Application::storeUrl() {
    return SUDOKU_STORE_URL;
}
std::string Application::privacyPolicyUrl() {
    return SUDOKU_PRIVACY_URL;
}

const std::filesystem::path& Application::persistentDataPath() {
    return g_dataPath;
}
void Application::SetPersistentDataPath(std::filesystem::path p) {
    g_dataPath = std::move(p);
}
const std::filesystem::path& Application::assetsPath() {
    return g_assetsPath;
}
void Application::SetAssetsPath(std::filesystem::path p) {
    g_assetsPath = std::move(p);
}

NetworkReachability Application::internetReachability() {
    return g_reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                       : NetworkReachability::NotReachable;
}

void Application::SetReachable(bool reachable) {
    if (g_reachable == reachable) return;
    // Stored before the event is raised, so a listener that asks internetReachability already gets
    // the new state.
    g_reachable = reachable;
    LogInfo(reachable ? "network: reachable" : "network: not reachable");
    ReachabilityChanged().Raise(reachable);
}

Event<bool>& Application::ReachabilityChanged() {
    // Created on the first call, so it exists however early a listener is added.
    static Event<bool> ev;
    return ev;
}

bool Application::OpenURL(const std::string& url) {
    auto* e = Engine::Current();
    LogInfo("open url: " + url);
    if (!e || !e->Platform()) return false;
    return e->Platform()->OpenUrl(url);
}

void Application::MoveTaskToBack() {
    auto* e = Engine::Current();
    if (e && e->Platform()) e->Platform()->MoveTaskToBack();
}

void Application::Quit() {
    if (auto* e = Engine::Current()) e->RequestQuit();
}

int Screen::width() {
    auto* e = Engine::Current();
    return e && e->Platform() ? e->Platform()->ScreenWidth() : 1080;
}
int Screen::height() {
    auto* e = Engine::Current();
    return e && e->Platform() ? e->Platform()->ScreenHeight() : 1920;
}
float Screen::dpi() {
    auto* e = Engine::Current();
    return e && e->Platform() ? e->Platform()->Dpi() : 160.f;
}
Rect Screen::safeArea() {
    auto* e = Engine::Current();
    // Without a platform this gives 0, 0, 1080, 1920, from the fallbacks in width and height.
    return e && e->Platform() ? e->Platform()->SafeArea() : Rect{0, 0, float(width()), float(height())};
}

} // namespace engine
