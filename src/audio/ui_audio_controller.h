#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "controllers/singleton.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"

namespace engine::ui {
class Button;
}

// Everything the player hears: looping background music on BGAudioSource, short effects on the
// audio source of the controller's own object, and the press animation of tapped buttons. Obeys the
// switches of AudioManager.
//
// Every start of a track sets the music volume to 0 and fades it to kMusicVolume (0.03) over 1 s.
// At each start of the controller "MainMenuBGSound" alternates (absent or non-zero becomes 0,
// 0 becomes 1); with k its value, the menus play MainMenuBG[1 - k] and the game MainMenuBG[k], so
// the two tracks change roles from one launch to the next. A music switch-on plays the track of
// where the player is.
class UIAudioController : public Orchardline::Controllers::Singleton<UIAudioController> {
  public:
    // Effects source: the audio source on this object, taken when the controller is created
    // (one is added when the object has none).
    engine::AudioSource* thisAudioSource = nullptr;
    // Music source, set on the template.
    engine::Ref<engine::AudioSource> BGAudioSource;
    // The two music tracks.
    std::array<engine::AudioClipPtr, 2> MainMenuBG{};
    engine::AudioClipPtr LevelCompleteBG;
    engine::AudioClipPtr ButtonTapSound;
    engine::AudioClipPtr Close_Button;

    // Loads the clips the build synthesises (assets/sounds/README.md) into the fields: the two
    // tracks "MainMenuBG_0" and "MainMenuBG_1", "LevelCompleteBG", "ButtonTapSound" and
    // "Close_Button". For the scene setup; a template may assign others.
    void AssignDefaultClips();

    // ---- Music ---------------------------------------------------------------------------
    // The menu's track (looping): left alone when it plays already, faded over from the game's
    // track when that one plays.
    void EnableBGSoundForMainMenu();
    // Music switched on: the track of the menus or of the game, whichever was asked for last.
    void EnableBGSoundForUI();
    // The game's track (looping), faded over from whatever plays; left alone when it plays already
    // (a new game after a game).
    void EnableBGSoundForGamePlay(int value = 0);
    void EnableBGSoundForLevelComplete();
    void DisableBGSoundForUI(bool dOFade);
    // Both sources' volume.
    void SetSoundVolume(float value);

    // ---- Effects (each only while sound is on) ---------------------------------------------
    // ButtonTapSound; press animation on the currently selected object, if it carries a button.
    void OnButtonTap();
    // ButtonTapSound; press animation on that button, if given.
    void OnButtonTap(engine::ui::Button* clickedbutton);
    // ButtonTapSound only if PlayTapSound; press animation on that object, if given.
    void OnButtonTap(engine::GameObject* clickedbutton, bool PlayTapSound);
    // Close_Button; press animation on the currently selected object, if it carries a button.
    void PlayButtonCloseSound();
    // `clip` once after `delay` seconds (none when delay <= 0), if sound is still on then.
    void OnPlayAudioOneShot(const engine::AudioClipPtr& clip, float delay);

    // The press animation of a button object: shrink by 0.1 in x and y over 0.1 s, then back
    // over 0.1 s, linear. Runs whatever the sound switch says. A new press on an object still
    // animating starts again from its resting scale.
    void PressAnimation(engine::GameObject* button);

    // ---- Lifecycle ---------------------------------------------------------------------------
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The working music volume and the fade time of every music change.
    static constexpr float kMusicVolume = 0.03f;
    static constexpr double kFadeSeconds = 1.0;
    static constexpr double kPressSeconds = 0.1;

  protected:
    void SingletonAwake() override;

  private:
    // The track index k of the current run ("MainMenuBGSound", default 0).
    static int TrackK();
    const engine::AudioClipPtr& MenuTrack() const;
    const engine::AudioClipPtr& GameTrack() const;
    // Fades `track` in, looping, after fading out what plays; nothing when the music plays it or
    // is on its way to it already.
    void SwitchMusicTo(const engine::AudioClipPtr& track);
    static engine::GameObject* SelectedButtonObject();
    // Volume 0, the clip, looping (when given), play, fade to kMusicVolume over 1 s.
    void FadeInMusic(const engine::AudioClipPtr& clip, std::optional<bool> loop);
    // Fades the music to 0 over 1 s, then runs `then`.
    void FadeOutMusic(std::function<void()> then);
    void KillMusicFade();
    void ClearEffectsClip();
    engine::Routine PlayOneShotAfter(engine::AudioClipPtr clip, float delay);
    void OnSoundStatusChanged(bool on);
    void OnMusicStatusChanged(bool on);

    engine::TweenPtr musicFade_;
    engine::AudioClipPtr target_; // the clip the music plays or is fading over to
    bool inGame_ = false;         // the game's track was asked for after the menu's
    engine::Subscription soundListener_;
    engine::Subscription musicListener_;
    struct Press {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 rest;
        engine::SequencePtr sequence;
    };
    std::map<const engine::GameObject*, Press> presses_;
};
