/*
 * Runs background music on one audio source and short effects on another, and animates tapped
 * buttons. A music request picks a track by the stored index, records it in target_ and ends in
 * FadeInMusic, after a FadeOutMusic when something is already playing. The fades share musicFade_,
 * so starting one kills the one before. Changes of the sound and music switches arrive through the
 * listeners that OnEnable adds and OnDisable drops. Start flips the index that TrackK rereads for
 * each pick, so a track picked before Start follows the previous run's value.
 */
#include "audio/ui_audio_controller.h"

#include "audio/audio_manager.h"
#include "controllers/float_seconds.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "profile/pref_keys.h"

using Orchardline::Controllers::AudioManager;

// ---- lifecycle --------------------------------------------------------------------------------

void UIAudioController::SingletonAwake() {
    AudioManager::initAudioStatus();
    thisAudioSource = gameObject().GetComponent<engine::AudioSource>();
    if (!thisAudioSource) thisAudioSource = gameObject().AddComponent<engine::AudioSource>();
}

// The lambdas capture this, so the subscriptions must not outlast the enabled controller;
// OnDisable resets them.
void UIAudioController::OnEnable() {
    soundListener_ =
        AudioManager::OnSoundStatusChangedEvent.Subscribe([this](bool on) { OnSoundStatusChanged(on); });
    musicListener_ =
        AudioManager::OnMusicStatusChangedEvent.Subscribe([this](bool on) { OnMusicStatusChanged(on); });
}

void UIAudioController::Start() {
    // A stored 1 becomes 0, so this run's menus play MainMenuBG[1] and its game MainMenuBG[0]; the
    // next start stores 1 and swaps them.
    const bool absentOrNonZero = !PrefKeys::MainMenuBGSound.Exists() || PrefKeys::MainMenuBGSound.Get() != 0;
    PrefKeys::MainMenuBGSound.Set(absentOrNonZero ? 0 : 1);
}

void UIAudioController::OnDisable() {
    soundListener_.Reset();
    musicListener_.Reset();
}

void UIAudioController::AssignDefaultClips() {
    MainMenuBG[0] = engine::AudioClip::Load("MainMenuBG_0");
    MainMenuBG[1] = engine::AudioClip::Load("MainMenuBG_1");
    LevelCompleteBG = engine::AudioClip::Load("LevelCompleteBG");
    ButtonTapSound = engine::AudioClip::Load("ButtonTapSound");
    Close_Button = engine::AudioClip::Load("Close_Button");
}

// Folds a non-zero number into 1, so both k and 1 - k stay valid indexes into the two-element
// array.
int UIAudioController::TrackK() {
    return PrefKeys::MainMenuBGSound.Get() != 0 ? 1 : 0;
}

// ---- music ------------------------------------------------------------------------------------

void UIAudioController::KillMusicFade() {
    if (musicFade_) musicFade_->Kill();
    musicFade_.reset();
}

void UIAudioController::FadeInMusic(const engine::AudioClipPtr& clip, std::optional<bool> loop) {
    engine::AudioSource* music = BGAudioSource.Get();
    if (!music) return;
    // The old fade has to go before the volume is set to 0, or it would keep writing its own
    // volume against the new fade.
    KillMusicFade();
    target_ = clip;
    music->SetVolume(0);
    music->SetClip(clip);
    if (loop) music->SetLoop(*loop);
    music->Play();
    musicFade_ = engine::TweenVolume(music, kMusicVolume, kFadeSeconds);
    musicFade_->SetEase(engine::Ease::Linear);
}

// Without a music source this returns and `then` is not run.
void UIAudioController::FadeOutMusic(std::function<void()> then) {
    engine::AudioSource* music = BGAudioSource.Get();
    if (!music) return;
    KillMusicFade();
    musicFade_ = engine::TweenVolume(music, 0, kFadeSeconds);
    musicFade_->SetEase(engine::Ease::Linear).OnComplete(std::move(then));
}

void UIAudioController::ClearEffectsClip() {
    if (thisAudioSource && thisAudioSource->clip()) {
        thisAudioSource->SetClip(nullptr);
        thisAudioSource->SetLoop(false);
    }
}

const engine::AudioClipPtr& UIAudioController::MenuTrack() const {
    return MainMenuBG[std::size_t(1 - TrackK())];
}

const engine::AudioClipPtr& UIAudioController::GameTrack() const {
    return MainMenuBG[std::size_t(TrackK())];
}

void UIAudioController::SwitchMusicTo(const engine::AudioClipPtr& track) {
    engine::AudioSource* music = BGAudioSource.Get();
    if (!AudioManager::MusicStatus || !music) return;
    // target_ is compared rather than the source's clip, because during a fade-out the source
    // still holds the old clip. Say the menu track was asked for while the game track plays: a
    // second menu request stops here, while a game request sets target_ back, starts a new
    // fade-out and then fades the game track in from 0.
    if (music->isPlaying() && target_ == track) return;
    target_ = track;
    if (!music->isPlaying()) {
        FadeInMusic(track, true);
        return;
    }
    // The fade-out ends on the clip asked for last, should another be asked for meanwhile.
    FadeOutMusic([this] { FadeInMusic(target_, true); });
}

void UIAudioController::EnableBGSoundForMainMenu() {
    ClearEffectsClip();
    // Set even when music is off and SwitchMusicTo returns at once, so that a later switch-on
    // picks the right track.
    inGame_ = false;
    SwitchMusicTo(MenuTrack());
}

void UIAudioController::EnableBGSoundForUI() {
    if (!AudioManager::MusicStatus || !BGAudioSource) return;
    FadeInMusic(inGame_ ? GameTrack() : MenuTrack(), std::nullopt);
}

void UIAudioController::EnableBGSoundForGamePlay(int /*value*/) {
    ClearEffectsClip();
    inGame_ = true;
    SwitchMusicTo(GameTrack());
}

void UIAudioController::EnableBGSoundForLevelComplete() {
    engine::AudioSource* music = BGAudioSource.Get();
    if (!AudioManager::MusicStatus || !music) return;
    engine::AudioClipPtr piece = LevelCompleteBG;
    // Recorded before the fade-out ends, so that a menu or game request made meanwhile is compared
    // with this piece and not with the track going out.
    target_ = piece;
    if (music->isPlaying())
        FadeOutMusic([this, piece] { FadeInMusic(piece, false); });
    else
        FadeInMusic(piece, false);
}

void UIAudioController::DisableBGSoundForUI(bool dOFade) {
    engine::AudioSource* music = BGAudioSource.Get();
    if (!music || !music->isPlaying()) return;
    if (!dOFade) {
        // A fade-out left running would finish after the stop and could start the next track while
        // music is off.
        KillMusicFade();
        music->Stop();
        return;
    }
    // The lambda holds its own reference and tests it, since the source may be gone when the fade
    // ends a second later.
    engine::Ref<engine::AudioSource> ref = BGAudioSource;
    FadeOutMusic([ref] {
        if (ref) ref->Stop();
    });
}

void UIAudioController::SetSoundVolume(float value) {
    if (thisAudioSource) thisAudioSource->SetVolume(value);
    if (engine::AudioSource* music = BGAudioSource.Get()) music->SetVolume(value);
}

// ---- effects ----------------------------------------------------------------------------------

engine::GameObject* UIAudioController::SelectedButtonObject() {
    // No event system, no selection or a selection without a button all give nullptr, which
    // PressAnimation ignores.
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    return selected && selected->GetComponent<engine::ui::Button>() ? selected : nullptr;
}

void UIAudioController::OnButtonTap() {
    AudioManager::audio_playOneShot(thisAudioSource, ButtonTapSound);
    PressAnimation(SelectedButtonObject());
}

void UIAudioController::OnButtonTap(engine::ui::Button* clickedbutton) {
    AudioManager::audio_playOneShot(thisAudioSource, ButtonTapSound);
    if (clickedbutton) PressAnimation(clickedbutton->owner());
}

void UIAudioController::OnButtonTap(engine::GameObject* clickedbutton, bool PlayTapSound) {
    if (PlayTapSound) AudioManager::audio_playOneShot(thisAudioSource, ButtonTapSound);
    PressAnimation(clickedbutton);
}

void UIAudioController::PlayButtonCloseSound() {
    AudioManager::audio_playOneShot(thisAudioSource, Close_Button);
    PressAnimation(SelectedButtonObject());
}

void UIAudioController::OnPlayAudioOneShot(const engine::AudioClipPtr& clip, float delay) {
    if (!AudioManager::SoundStatus) return;
    StartCoroutine("OnPlayAudioOneShot", PlayOneShotAfter(clip, delay));
}

// The clip is taken by value because the coroutine can outlive the caller's reference. The switch
// is tested again after the wait, so sound turned off meanwhile keeps the clip silent.
engine::Routine UIAudioController::PlayOneShotAfter(engine::AudioClipPtr clip, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds{Orchardline::Controllers::FloatSeconds(delay)};
    if (AudioManager::SoundStatus) AudioManager::audio_playOneShot(thisAudioSource, clip);
}

void UIAudioController::PressAnimation(engine::GameObject* button) {
    if (!button) return;
    // With ended presses dropped first, an entry found below is still animating, and a finished
    // one cannot supply an outdated resting scale. Entries of destroyed objects go too, as a new
    // object might reuse the address that serves as key.
    std::erase_if(presses_, [](auto& kv) { return !kv.second.object || !kv.second.sequence->IsActive(); });
    engine::Vec3 rest = button->rect().localScale;
    // Say a button resting at 1.0 is tapped again while at 0.95. Taking 0.95 as its rest would
    // leave it smaller after such a tap, so 1.0 is carried over from the entry.
    if (auto it = presses_.find(button); it != presses_.end()) {
        rest = it->second.rest; // still animating: start again from where it rests
        it->second.sequence->Kill();
        presses_.erase(it);
    }
    // FIXME: the engine has no animator component; step 3 and 6 of the press animation (disable
    // and re-enable the button's animator) have nothing to act on.
    auto& tweens = engine::Engine::Get().Tweens();
    // A resting scale of (1, 1, 1) goes to (0.9, 0.9, 1) and back, 0.2 s in all.
    auto shrink = tweens.Scale(button, {rest.x - 0.1f, rest.y - 0.1f, 1}, kPressSeconds);
    shrink->SetEase(engine::Ease::Linear);
    auto grow = tweens.Scale(button, rest, kPressSeconds);
    grow->SetEase(engine::Ease::Linear);
    engine::SequencePtr sequence = tweens.NewSequence();
    sequence->Append(shrink).Append(grow);
    presses_[button] = {button->SelfRef(), rest, sequence};
}

// ---- switches ---------------------------------------------------------------------------------

void UIAudioController::OnSoundStatusChanged(bool on) {
    if (!on && thisAudioSource) thisAudioSource->Stop();
}

// The event follows every set, so setting music on when it is on already starts the track again
// from volume 0.
void UIAudioController::OnMusicStatusChanged(bool on) {
    if (on)
        EnableBGSoundForUI();
    else
        DisableBGSoundForUI(false);
}
