#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// The launch scene, which hands over to "MainScene", and the main scene with every long-lived
// component and screen template.
inline constexpr const char* kLaunchScene = "LaunchScene";
inline constexpr const char* kMainScene = "MainScene";

void RegisterScenes(engine::Engine& engine);

} // namespace scenes
