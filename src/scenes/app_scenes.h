#pragma once

namespace engine {
class Engine;
}
struct GameServices;
struct AdBackends;

namespace scenes {

// The launch scene, which hands over to "MainScene", and the main scene with every long-lived
// component and screen template. The main scene hands `services` to every component in it and
// `ads` to its advertising; both must outlive the engine's scenes.
inline constexpr const char* kLaunchScene = "LaunchScene";
inline constexpr const char* kMainScene = "MainScene";

void RegisterScenes(engine::Engine& engine, const GameServices& services, const AdBackends& ads);

} // namespace scenes
