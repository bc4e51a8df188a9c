#pragma once

namespace engine {
class Engine;
}
struct GameServices;

namespace scenes {

// The launch scene, which hands over to "MainScene", and the main scene with every long-lived
// component and screen template. The main scene hands `services` to every component in it; they
// must outlive the engine's scenes.
inline constexpr const char* kLaunchScene = "LaunchScene";
inline constexpr const char* kMainScene = "MainScene";

void RegisterScenes(engine::Engine& engine, const GameServices& services);

} // namespace scenes
