#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

// The application as the game sees it: build settings, data folder, network, window services.
class Application {
  public:
    static std::string version();
    static std::string identifier();
    static bool isDevelopmentBuild();
    static std::string storeUrl();
    static std::string privacyPolicyUrl();

    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path p);
    static const std::filesystem::path& assetsPath();
    static void SetAssetsPath(std::filesystem::path p);

    // Steerable reachability: --offline, and the driver's offline/online steps.
    static NetworkReachability internetReachability();
    static void SetReachable(bool reachable);
    static Event<bool>& ReachabilityChanged();

    // Opens a web address or store link with the desktop's opener (never through a shell).
    static bool OpenURL(const std::string& url);
    // Sends the task to the background: minimises the window on the desktop.
    static void MoveTaskToBack();
    static void Quit();
};

class Screen {
  public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
};

} // namespace engine
