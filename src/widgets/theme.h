#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

// The shared look of every screen: a light and a dark palette, one set of font sizes and
// metrics, and the builders the screen templates are made of. Sizes are canvas units of the
// 1080 x 1920 reference canvas; y points up; an object's anchored position is relative to its
// anchors (the parent's centre unless a builder says otherwise).
//
// A typical popup template:
//   auto window = Theme::MakeWindow("PauseDialog");
//   Theme::MakeBackdrop(*window);
//   engine::GameObject* panel = Theme::MakePanel(*window, {880, 1040});
//   Theme::MakeLabel(*panel, "Title", "Paused", Theme::kFontHeading, Theme::Colors().textPrimary, {760, 90})
//       ->gameObject().rect().anchoredPosition = {0, 420};
//   Theme::MakeButton(*panel, "BtnResumeClick", "Resume", Theme::ButtonStyle::Primary);
namespace Theme {

// ---- Palette ---------------------------------------------------------------------------------
// Every colour a window is drawn in, one set per look. Templates read Colors() while they build,
// so a window takes the palette in use when it is made; a change of palette recolours the open
// windows (ThemeFollower below).
struct Palette {
    // Screens and board.
    engine::Color screenBackground; // full screens behind everything
    engine::Color board;            // the board and its cells
    engine::Color lineDark;         // box lines
    engine::Color lineThin;         // dividers on the panel colour
    engine::Color lineMedium;       // cell lines of the board
    engine::Color usedKeyDigit;     // a used-up digit on its key
    // The one accent: a calm soft blue, with a shade for accent labels and pressed states and a
    // tint for selected areas and secondary buttons.
    engine::Color accent;
    engine::Color accentDark;
    engine::Color accentSoft;
    // Text.
    engine::Color textPrimary;
    engine::Color textSecondary;
    engine::Color textOnAccent;
    // Tooltips and passing notices: a bubble in the text colour, its words in the page's.
    engine::Color tooltip;
    engine::Color tooltipText;
    // Dialog panels over a dimmed backdrop.
    engine::Color panel;
    engine::Color panelShadow;
    engine::Color backdrop;     // drawn at kBackdropAlpha (see MakeBackdrop)
    engine::Color shadow;       // the colour of small shadows; each builder gives its own alpha
    engine::Color buttonShadow; // the same under accent buttons
    engine::Color card;         // rows and cards inside a panel
    engine::Color divider;
    // Sparing signal colours (mistakes, a new best time); never as a second accent on buttons.
    engine::Color warning;
    engine::Color warningSoft;
    engine::Color success;
    engine::Color gold;
    // Switches: the track is the accent while on, switchOff while off; the knob is switchKnob.
    engine::Color switchOff;
    engine::Color switchKnob;
    // Button tints (multiplied into the graphic): pressed buttons, pressed rows, pressed keys.
    engine::Color pressedTint;
    engine::Color rowPressedTint;
    engine::Color keyPressedTint;
    // The board's cues: digits, cell states, the selection ring, the completion flash.
    engine::Color givenDigit;
    engine::Color pencilMark; // dark enough to read on every cell background
    engine::Color rightDigit;
    engine::Color wrongDigit;
    engine::Color selectedCell;
    engine::Color conflictCell;
    engine::Color conflictMark;
    engine::Color wrongCellOtherDigit;
    engine::Color sameDigitCell;
    engine::Color unitShading; // the selection's row, column and box
    engine::Color flash;
    engine::Color selectionRing;
    engine::Color noticeOutline; // the outline round the cells a board notice speaks of
    engine::Color focusRing;     // the keyboard's focus ring on dialogs
    // The gold, rose and blue of the level-complete confetti (with the accent and success).
    engine::Color confettiRose;
    engine::Color confettiBlue;
};

inline constexpr Palette kLight{
    .screenBackground{244, 246, 250, 255},
    .board{255, 255, 255, 255},
    .lineDark{52, 58, 64, 255},
    .lineThin{206, 212, 218, 255},
    .lineMedium{173, 181, 189, 255},
    .usedKeyDigit{52, 96, 176, 80},
    .accent{60, 104, 194, 255},
    .accentDark{52, 96, 176, 255},
    .accentSoft{232, 239, 251, 255},
    .textPrimary{33, 37, 41, 255},
    .textSecondary{98, 106, 114, 255},
    .textOnAccent{255, 255, 255, 255},
    .tooltip{33, 37, 41, 255},
    .tooltipText{255, 255, 255, 255},
    .panel{255, 255, 255, 255},
    .panelShadow{16, 24, 40, 70},
    .backdrop{18, 24, 38, 255},
    .shadow{16, 24, 40, 255},
    .buttonShadow{52, 96, 176, 255},
    .card{248, 249, 252, 255},
    .divider{233, 236, 241, 255},
    .warning{190, 52, 52, 255},
    .warningSoft{252, 235, 235, 255},
    .success{64, 160, 112, 255},
    .gold{232, 176, 60, 255},
    .switchOff{206, 212, 218, 255},
    .switchKnob{255, 255, 255, 255},
    .pressedTint{222, 226, 232, 255},
    .rowPressedTint{226, 230, 236, 255},
    .keyPressedTint{214, 224, 242, 255},
    .givenDigit{33, 37, 41, 255},
    .pencilMark{33, 37, 41, 255},
    .rightDigit{40, 40, 200, 255},
    .wrongDigit{200, 40, 40, 255},
    .selectedCell{150, 235, 248, 255},
    .conflictCell{230, 120, 120, 255},
    .conflictMark{90, 20, 20, 255},
    .wrongCellOtherDigit{200, 200, 0, 255},
    .sameDigitCell{255, 255, 175, 255},
    .unitShading{239, 250, 255, 255},
    .flash{187, 217, 250, 255},
    .selectionRing{52, 58, 64, 255},
    .noticeOutline{20, 60, 160, 255},
    .focusRing{52, 96, 176, 255},
    .confettiRose{236, 122, 154, 255},
    .confettiBlue{130, 170, 236, 255},
};

// The dark look: near-black screens, slate panels, light text; the accent keeps its fill (white
// labels read on it) and lightens where it is the colour of a label or an icon. The board's cues
// keep their meaning (blue right, red wrong, cyan selection, yellow same digit) in deep tones, so
// every digit reads at 4.5:1 on every cell state.
inline constexpr Palette kDark{
    .screenBackground{18, 20, 24, 255},
    .board{30, 33, 38, 255},
    .lineDark{150, 158, 170, 255},
    .lineThin{72, 78, 88, 255},
    .lineMedium{70, 76, 86, 255},
    .usedKeyDigit{150, 185, 255, 70},
    .accent{60, 104, 194, 255},
    .accentDark{150, 185, 255, 255},
    .accentSoft{40, 56, 88, 255},
    .textPrimary{232, 234, 238, 255},
    .textSecondary{170, 177, 187, 255},
    .textOnAccent{255, 255, 255, 255},
    .tooltip{232, 234, 238, 255},
    .tooltipText{26, 29, 34, 255},
    .panel{36, 40, 47, 255},
    .panelShadow{0, 0, 0, 120},
    .backdrop{0, 0, 0, 255},
    .shadow{0, 0, 0, 255},
    .buttonShadow{0, 0, 0, 255},
    .card{46, 51, 59, 255},
    .divider{58, 63, 72, 255},
    .warning{255, 128, 128, 255},
    .warningSoft{70, 34, 38, 255},
    .success{110, 200, 150, 255},
    .gold{232, 176, 60, 255},
    .switchOff{88, 94, 104, 255},
    .switchKnob{255, 255, 255, 255},
    .pressedTint{190, 196, 206, 255},
    .rowPressedTint{200, 205, 214, 255},
    .keyPressedTint{180, 196, 226, 255},
    .givenDigit{232, 234, 238, 255},
    .pencilMark{214, 219, 226, 255},
    .rightDigit{140, 178, 255, 255},
    .wrongDigit{255, 135, 135, 255},
    .selectedCell{24, 58, 92, 255},
    .conflictCell{92, 30, 36, 255},
    .conflictMark{255, 190, 190, 255},
    .wrongCellOtherDigit{60, 58, 0, 255},
    .sameDigitCell{62, 56, 18, 255},
    .unitShading{38, 46, 58, 255},
    .flash{32, 60, 100, 255},
    .selectionRing{226, 230, 236, 255},
    .noticeOutline{150, 185, 255, 255},
    .focusRing{150, 185, 255, 255},
    .confettiRose{236, 122, 154, 255},
    .confettiBlue{130, 170, 236, 255},
};

inline constexpr float kBackdropAlpha = 0.55f;

// The palette in use (kLight until SetPalette says otherwise).
const Palette& Colors();
bool IsDark();
// Makes `palette` (kLight or kDark) the one in use; when it differs from the current one, every
// ThemeFollower recolours its window.
void SetPalette(const Palette& palette);
// `c` with the alpha byte `alpha`: the shadows, whose strength each builder gives.
inline engine::Color WithAlphaByte(engine::Color c, uint8_t alpha) {
    return {c.r, c.g, c.b, alpha};
}

// The look the player chose in Settings (stored as ThemeChoice in the preferences).
enum class Choice { System = 0, Light = 1, Dark = 2 };
// The palette of a choice, given whether the desktop prefers dark (System follows it).
const Palette& PaletteFor(Choice choice, bool desktopPrefersDark);
// The stored choice ("themeChoice"; a value out of range reads as System).
Choice StoredChoice();
// Puts the stored choice's palette in use; for System it asks the platform for the desktop's
// preferred colour scheme (light when the desktop has none).
void ApplyStoredChoice();

// Keeps a window in the palette in use: on a change, the window is built twice more, detached,
// under the old and the new palette, and every colour of the live window that is still as its
// template made it (image, border, shadow, label, button tints) takes the new build's; a colour
// that code changed since (a fade's opacity aside) is left to that code. MakeWindow adds one that
// rebuilds the template registered under the window's name; `build` overrides that.
class ThemeFollower : public engine::Component {
  public:
    std::function<std::shared_ptr<engine::GameObject>()> build;
    // Called after each recolouring: for colours kept outside the tree.
    std::function<void()> after;

    void OnEnable() override;
    void OnDisable() override;
    // Recolours the window from `from` to `to` at once (tests call it on a detached tree).
    void Recolour(const Palette& from, const Palette& to);

  private:
    std::shared_ptr<engine::GameObject> BuildModel(const Palette& palette);
    const Palette* shown_ = &Colors(); // the palette the window was built or last recoloured in
    engine::Subscription changed_;
};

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
    Outline,   // panel fill, thin accent border, accent label: quiet alternatives on coloured cards
    Plain,     // no fill, secondary-grey label: "Not now" style links
};

// ---- Builders --------------------------------------------------------------------------------
// A window root named `name`, stretched over its parent, with a CanvasGroup (the window's
// hit-testing switch of the screen stack). Detached: a template factory returns it.
std::shared_ptr<engine::GameObject> MakeWindow(const std::string& name);
// The same window made as a child of parent (a pre-spawned window of the main scene).
engine::GameObject* MakeWindow(engine::GameObject& parent, const std::string& name);
// A full-screen opaque background image "Background" for full screens (main menu, game screen).
engine::ui::Image* MakeScreenBackground(engine::GameObject& window,
                                        engine::Color color = Colors().screenBackground);
// The dimmed backdrop "BlackBg": a full-stretch image that catches taps, faded by the
// FadeGameObjectAnim on it (opacity 0 to 1); a CanvasGroup on it caps the dim at kBackdropAlpha.
engine::GameObject* MakeBackdrop(engine::GameObject& window);
// The content panel "MainContent": a rounded panel in the panel colour with a soft shadow and the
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
