#pragma once

namespace engine {
class GameObject;
}

namespace scenes {

// The launch scene: a calm splash with the game's name on the game's background, and the
// LoadingScene component, which sizes the tween pools, may show the app-open ad and then loads
// "MainScene" (Engine::LoadSceneAsync). Register it as the scene the application opens on:
//   engine.RegisterScene("LaunchScene", scenes::BuildLaunchScene);
void BuildLaunchScene(engine::GameObject& root);

} // namespace scenes
