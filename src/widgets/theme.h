#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

// The shared look of every screen: one palette, one set of font sizes and
// metrics, and the builders the screen templates are made of. Sizes are canvas units of the
// 1080 x 1920 reference canvas; y points up; an object's anchored position is relative to its
// anchors (the parent's centre unless a builder says otherwise).
//
// A typical popup template:
//   auto window = Theme::MakeWindow("PauseDialog");
//   Theme::MakeBackdrop(*window);
//   engine::GameObject* panel = Theme::MakePanel(*window, {880, 1040});
//   Theme::MakeLabel(*panel, "Title", "Paused", Theme::kFontHeading, Theme::kTextPrimary, {760, 90})
//       ->gameObject().rect().anchoredPosition = {0, 420};
//   Theme::MakeButton(*panel, "BtnResumeClick", "Resume", Theme::ButtonStyle::Primary);
namespace Theme {

// ---- Palette ---------------------------------------------------------------------------------
// Screens and board.
inline constexpr engine::Color kScreenBackground{244, 246, 250, 255}; // full screens behind everything
inline constexpr engine::Color kBoard{255, 255, 255, 255};            // the board and its cells
inline constexpr engine::Color kLineDark{52, 58, 64, 255};            // box lines
inline constexpr engine::Color kLineThin{206, 212, 218, 255};         // dividers on white
inline constexpr engine::Color kLineMedium{173, 181, 189, 255};       // cell lines of the board
inline constexpr engine::Color kUsedKeyDigit{52, 96, 176, 80};        // a used-up digit on its key
// The one accent: a calm soft blue, with a darker shade for pressed states and a pale tint for
// selected areas and secondary buttons.
inline constexpr engine::Color kAccent{60, 104, 194, 255};
inline constexpr engine::Color kAccentDark{52, 96, 176, 255};
inline constexpr engine::Color kAccentSoft{232, 239, 251, 255};
// Text.
inline constexpr engine::Color kTextPrimary{33, 37, 41, 255};
inline constexpr engine::Color kTextSecondary{98, 106, 114, 255};
inline constexpr engine::Color kTextOnAccent{255, 255, 255, 255};
// Dialog panels over a dimmed backdrop.
inline constexpr engine::Color kPanel{255, 255, 255, 255};
inline constexpr engine::Color kPanelShadow{16, 24, 40, 70};
inline constexpr engine::Color kBackdrop{18, 24, 38, 255}; // drawn at kBackdropAlpha (see MakeBackdrop)
inline constexpr float kBackdropAlpha = 0.55f;
inline constexpr engine::Color kCard{248, 249, 252, 255}; // rows and cards inside a panel
inline constexpr engine::Color kDivider{233, 236, 241, 255};
// Sparing signal colours (mistakes, a new best time); never as a second accent on buttons.
inline constexpr engine::Color kWarning{190, 52, 52, 255};
inline constexpr engine::Color kWarningSoft{252, 235, 235, 255};
inline constexpr engine::Color kSuccess{64, 160, 112, 255};
inline constexpr engine::Color kGold{232, 176, 60, 255};
// Switches: the track is kAccent while on, kSwitchOff while off; the knob is white.
inline constexpr engine::Color kSwitchOff{206, 212, 218, 255};
inline constexpr engine::Color kSwitchKnobColor{255, 255, 255, 255};

// ---- Font sizes ------------------------------------------------------------------------------
// Best fit shrinks a label down to kFontMin when a translation is long.
inline constexpr float kFontTitle = 96;   // the game's name on the main menu
inline constexpr float kFontHeading = 60; // dialog headlines
inline constexpr float kFontLarge = 72;   // big numbers (finishing time, countdown)
inline constexpr float kFontButton = 44;  // button labels
inline constexpr float kFontBody = 40;    // messages
inline constexpr float kFontSmall = 34;   // captions, row labels
inline constexpr float kFontCaption = 28; // small print
inline constexpr float kFontMin = 18;

// ---- Metrics ---------------------------------------------------------------------------------
inline constexpr float kPanelRadius = 44;
inline constexpr float kPanelWidth = 900;
inline constexpr float kPanelPadding = 60;
inline constexpr float kButtonHeight = 132; // generous touch targets: at least 120 units
inline constexpr float kButtonWidth = 720;
inline constexpr float kButtonRadius = 66; // pill buttons: half the height
inline constexpr float kIconButtonSize = 120;
inline constexpr float kButtonLabelInset = 40;       // label padding left and right inside a button
inline constexpr float kNarrowButtonLabelInset = 24; // the same inside a narrow button
inline constexpr float kNarrowButtonWidth = 600;     // narrower buttons may wrap their label
// The switch of the pause and settings dialogs: the knob moves between -25 and 25.
inline constexpr float kSwitchWidth = 116;
inline constexpr float kSwitchHeight = 62;
inline constexpr float kSwitchKnobSize = 50;
inline constexpr float kSwitchTravel = 25;

enum class ButtonStyle {
    Primary,   // accent fill, white bold label: the one main action of a screen
    Secondary, // pale accent fill, accent label: the other actions
    Outline,   // white fill, thin accent border, accent label: quiet alternatives on coloured cards
    Plain,     // no fill, secondary-grey label: "Not now" style links
};

// ---- Builders --------------------------------------------------------------------------------
// A window root named `name`, stretched over its parent, with a CanvasGroup (the window's
// hit-testing switch of the screen stack). Detached: a template factory returns it.
std::shared_ptr<engine::GameObject> MakeWindow(const std::string& name);
// The same window made as a child of parent (a pre-spawned window of the main scene).
engine::GameObject* MakeWindow(engine::GameObject& parent, const std::string& name);
// A full-screen opaque background image "Background" for full screens (main menu, game screen).
engine::ui::Image* MakeScreenBackground(engine::GameObject& window, engine::Color color = kScreenBackground);
// The dimmed backdrop "BlackBg": a full-stretch image that catches taps, faded by the
// FadeGameObjectAnim on it (opacity 0 to 1); a CanvasGroup on it caps the dim at kBackdropAlpha.
engine::GameObject* MakeBackdrop(engine::GameObject& window);
// The content panel "MainContent": a white rounded panel with a soft shadow and the
// ScaleGameObjectAnim of the window transitions (it starts at scale 0 and scales up on opening).
engine::GameObject* MakePanel(engine::GameObject& window, engine::Vec2 size, engine::Vec2 position = {0, 0});
// A rounded button named after its handler (`name`), with a best-fit label child "Text" showing
// the translation of textKey, kept in the current language by a LocalizedText. The label stays on
// one line on wide buttons; on a narrow one (under kNarrowButtonWidth) a long translation may wrap
// onto two lines rather than shrink. Returns the button's object; its Button is
// GetComponent<engine::ui::Button>(), its label ButtonLabel().
engine::GameObject* MakeButton(engine::GameObject& parent, const std::string& name,
                               const std::string& textKey, ButtonStyle style,
                               engine::Vec2 size = {kButtonWidth, kButtonHeight},
                               engine::Vec2 position = {0, 0});
// The label of a MakeButton button (its child "Text"), or nullptr.
engine::ui::Text* ButtonLabel(engine::GameObject& button);
// Adds a leading icon "Icon" to a MakeButton button: icon and label sit together in the middle of
// the button (a ButtonIconLayout keeps the icon next to the words in every language).
void AddButtonIcon(engine::GameObject& button, const std::string& sprite);
// A best-fit label. With a text key it shows the key's translation and follows language
// changes; with an empty key it starts empty for the screen's code to fill (numbers, times, dates,
// texts chosen at run time).
engine::ui::Text* MakeLabel(engine::GameObject& parent, const std::string& name, const std::string& textKey,
                            float fontSize, engine::Color color, engine::Vec2 size,
                            engine::Vec2 position = {0, 0},
                            engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter,
                            bool bold = false);
// A round icon button named after its handler: a circle of `size` (fill per style) with a
// built-in icon sprite ("gear", "pause", "close", ...) in the middle.
engine::GameObject* MakeIconButton(engine::GameObject& parent, const std::string& name,
                                   const std::string& sprite, ButtonStyle style = ButtonStyle::Secondary,
                                   engine::Vec2 size = {kIconButtonSize, kIconButtonSize},
                                   engine::Vec2 position = {0, 0});
// An on/off switch with the structure PauseDialog::SwitchAnimation looks for: the control `name`
// (a Button, the tap target) with the children "EnableBG" (the accent track, opaque while on),
// "On" (the knob, anchored x -25 off / 25 on) and the knob's child "On" (the knob's image).
// Built in the off position; the dialog's switch animation moves it.
engine::GameObject* MakeSwitch(engine::GameObject& parent, const std::string& name,
                               engine::Vec2 position = {0, 0});
// A plain rounded rectangle image `name` (cards, rows, dividers).
engine::ui::Image* MakeRect(engine::GameObject& parent, const std::string& name, engine::Color color,
                            engine::Vec2 size, engine::Vec2 position = {0, 0}, float radius = 0);
// A built-in icon image (no button).
engine::ui::Image* MakeIcon(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                            engine::Color color, float size, engine::Vec2 position = {0, 0});

// The label padding left and right inside a button of that width.
inline float ButtonLabelInset(float width) {
    return width < kNarrowButtonWidth ? kNarrowButtonLabelInset : kButtonLabelInset;
}

// Adds a click listener to the Button on `o` (made by MakeButton, MakeIconButton or MakeSwitch).
// Screens pass their handler: Theme::OnClick(*button, [ref] { if (auto* c = ref.Get()) c->BtnPlayClick(); });
void OnClick(engine::GameObject& o, std::function<void()> listener);
// The same for a component's handler, called through a weak reference (the component may go
// first): Theme::OnClick(*button, menu, &MainMenu::BtnPlayClick).
template <class C> void OnClick(engine::GameObject& o, C* component, void (C::*handler)()) {
    engine::Ref<C> ref = component->template SelfRef<C>();
    OnClick(o, [ref, handler] {
        if (C* c = ref.Get()) (c->*handler)();
    });
}

// Anchors an object to a side or corner of its parent (anchor and pivot both at `anchor`,
// 0..1 each), at `offset` from that point.
void Anchor(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 offset = {0, 0});

} // namespace Theme
