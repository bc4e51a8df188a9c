// The templates of the settings, language, help, quit, privacy and notice popups. Every popup is a
// window with the dimmed backdrop "BlackBg" and one white panel "MainContent" whose contents are
// stacked from its top; the panel takes the height its contents need, so short translations leave
// no gaps and long ones have the room best fit needs.
#include "screens/popups/popup_templates.h"

#include <functional>
#include <string>

#include "controllers/stack_manager.h"
#include "controllers/window_back.h"
#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "screens/popups/common_popup.h"
#include "screens/popups/consent_error.h"
#include "screens/popups/daily_challenge_intro.h"
#include "screens/popups/first_time_enter_help_popup.h"
#include "screens/popups/help_dialog.h"
#include "screens/popups/hint_purchase.h"
#include "screens/popups/language_dialog.h"
#include "screens/popups/no_internet.h"
#include "screens/popups/popup_actions.h"
#include "screens/popups/privacy_policy_ask.h"
#include "screens/popups/quit_game_popup.h"
#include "screens/popups/set_app_version.h"
#include "screens/popups/set_date_time_gameplay.h"
#include "screens/popups/settings_dialog.h"
#include "widgets/button_action.h"
#include "widgets/localized_text.h"
#include "widgets/theme.h"

namespace PopupTemplates {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::TextAnchor;
using namespace Theme;

constexpr float kInner = kPanelWidth - 2 * kPanelPadding; // 780: the width of the panel's contents
constexpr float kGap = 28;                                // between stacked items

// Calls handler(pressed object) on the component when the button on `o` is clicked.
template <class C> void OnPressed(GameObject& o, C* component, void (C::*handler)(GameObject*)) {
    // The callback holds Refs and resolves them at the click: without the component nothing
    // happens. The pressed object is handed on unchecked, so a handler has to cope with null.
    engine::Ref<C> ref = component->template SelfRef<C>();
    engine::Ref<GameObject> pressed = o.SelfRef();
    OnClick(o, [ref, pressed, handler] {
        if (C* c = ref.Get()) (c->*handler)(pressed.Get());
    });
}

// Stacks objects down a panel from its top edge; Finish gives the panel the height they took.
class Column {
  public:
    // y_ counts downwards from the panel's top edge and starts at the top padding.
    explicit Column(GameObject& panel, float top = kPanelPadding) : panel_(panel), y_(top) {}

    // Places o (its size already set) with its top edge at the current line, centred across.
    GameObject* Add(GameObject* o, float gapAfter = kGap) {
        // Anchored to the panel's top centre, an item keeps its distance from the top when Finish
        // or SettingsPanelFit changes the panel's height later.
        Anchor(*o, {0.5f, 1}, {0, -y_});
        // The height is read once, here. An item that grows after being added would run into the
        // next one, which is why MakeThemeRow sets its height before returning the row.
        y_ += o->rect().sizeDelta.y;
        // Remembered so that Height can take the gap after the last item off again.
        last_ = gapAfter;
        y_ += gapAfter;
        return o;
    }
    // Extra room on top of the last gap. It is not recorded in last_, so Height does not take it
    // off.
    void Space(float units) { y_ += units; }
    // Swaps the last gap for the bottom padding. With top 64, a badge of 168 and gap 32, then a
    // headline of 88 and gap 16, y_ is 368, and Height(56) gives 368 - 16 + 56 = 408.
    float Height(float bottom = kPanelPadding) const { return y_ - last_ + bottom; }
    // Belongs after the last Add, since it sets the height from what has been stacked so far.
    void Finish(float bottom = kPanelPadding) { panel_.rect().sizeDelta.y = Height(bottom); }

  private:
    // Held by reference: a Column is a helper for the time of building and must not outlive its
    // panel.
    GameObject& panel_;
    float y_;
    float last_ = 0;
};

// The popup's window with its backdrop and panel.
struct Popup {
    // This pointer keeps the whole tree alive; panel points into it and owns nothing.
    std::shared_ptr<GameObject> window;
    GameObject* panel = nullptr;
};

// The height of 600 is provisional. Builders replace it once their contents are stacked, through
// Column::Finish or, for the settings, from Column::Height.
Popup MakePopup(const std::string& name, float width = kPanelWidth) {
    Popup p;
    p.window = MakeWindow(name);
    MakeBackdrop(*p.window);
    p.panel = MakePanel(*p.window, {width, 600});
    return p;
}

// A soft accent disc with an icon: the mark at the top of a notice.
GameObject* MakeBadge(GameObject& parent, const std::string& name, const std::string& sprite,
                      float size = 168) {
    // The icon takes half the disc's size: 84 units in the default disc of 168.
    engine::ui::Image* disc = MakeRect(parent, name, Colors().accentSoft, {size, size});
    disc->sprite = "circle";
    MakeIcon(*disc->owner(), "Icon", sprite, Colors().accent, size * 0.5f);
    return disc->owner();
}

// The settings and language dialogs pass a width of 560 in place of the full 780, which keeps the
// title clear of the close button in the corner beside it.
engine::ui::Text* MakeHeadline(GameObject& parent, const std::string& key, float width = kInner) {
    return MakeLabel(parent, "Title", key, kFontHeading, Colors().textPrimary, {width, 88}, {0, 0},
                     TextAnchor::MiddleCenter, true);
}

// The caller fixes the height and the column reserves it whatever the length of the text, so it
// has to leave room for long translations.
engine::ui::Text* MakeMessage(GameObject& parent, const std::string& name, const std::string& key,
                              float height, float width = kInner) {
    engine::ui::Text* t = MakeLabel(parent, name, key, kFontBody, Colors().textSecondary, {width, height});
    t->lineSpacing = 1.15f;
    return t;
}

// The round close button in the panel's top right corner.
GameObject* MakeCloseButton(GameObject& panel, const std::string& name) {
    GameObject* close = MakeIconButton(panel, name, "close", ButtonStyle::Plain, {104, 104});
    // Pinned to the corner and kept out of the Column, so it takes up no height and stays in place
    // when the panel is resized.
    Anchor(*close, {1, 1}, {-24, -24});
    if (GameObject* icon = close->Find("Icon")) {
        // Just the icon shrinks to 46; the button keeps its 104 units as the area to tap.
        icon->rect().sizeDelta = {46, 46};
        if (auto* image = icon->GetComponent<engine::ui::Image>()) image->color = Colors().textSecondary;
    }
    return close;
}

// A notice: badge, headline, message and one button, plus the component's handlers.
struct Notice {
    // Holds the window that owns message and button; both pointers are good only as long as that
    // window lives.
    Popup popup;
    GameObject* message = nullptr;
    GameObject* button = nullptr;
};

// Builds the looks alone: the caller still has to bind the returned button, or tapping it does
// nothing. With the default message height the panel comes to 64 + 168 + 32 + 88 + 16 + 150 + 44 +
// 56 = 618, plus the button's height.
Notice MakeNotice(const std::string& screen, const std::string& sprite, const std::string& headline,
                  const std::string& messageKey, const std::string& buttonName, const std::string& buttonKey,
                  float messageHeight = 150) {
    Notice n;
    n.popup = MakePopup(screen);
    GameObject& panel = *n.popup.panel;
    Column col(panel, 64);
    col.Add(MakeBadge(panel, "Badge", sprite), 32);
    col.Add(MakeHeadline(panel, headline)->owner(), 16);
    n.message = MakeMessage(panel, "Message", messageKey, messageHeight)->owner();
    col.Add(n.message, 44);
    n.button = col.Add(MakeButton(panel, buttonName, buttonKey, ButtonStyle::Primary), 0);
    col.Finish(56);
    return n;
}

// Closes the front window with the button handler pattern: the handler of a template without a
// component of its own ("NoAdsAvailable").
void BindCloseOnTemplate(GameObject& button, const std::string& handlerName) {
    // With no popup component to start from, the button component itself leads CloseFront to the
    // services of its tree.
    auto* b = button.GetComponent<engine::ui::Button>();
    ButtonActionOptions options;
    options.actionName = "Close";
    ButtonAction::BindButton(
        b, handlerName, [b] { PopupActions::CloseFront(*b); }, options);
}

// ---- Settings rows ------------------------------------------------------------------------------

constexpr float kRowHeight = 120;
// A row and its gap take 120 + 14 = 134 units, the step SettingsPanelFit adds for its optional
// row.
constexpr float kRowGap = 14;

// A rounded row card with an icon and a label on its left.
GameObject* MakeRow(GameObject& parent, const std::string& name, const std::string& sprite,
                    const std::string& key, float labelWidth = 440) {
    engine::ui::Image* card = MakeRect(parent, name, Colors().card, {kInner, kRowHeight}, {0, 0}, 30);
    GameObject* row = card->owner();
    // A corner radius of 36, half the side of 72, rounds the square into a disc without the circle
    // sprite used for the badges.
    GameObject* iconDisc = MakeRect(*row, "IconBg", Colors().accentSoft, {72, 72}, {0, 0}, 36)->owner();
    Anchor(*iconDisc, {0, 0.5f}, {28, 0});
    MakeIcon(*iconDisc, "Icon", sprite, Colors().accent, 40);
    engine::ui::Text* label = MakeLabel(*row, "Label", key, kFontSmall + 4, Colors().textPrimary,
                                        {labelWidth, 84}, {0, 0}, TextAnchor::MiddleLeft);
    // The label starts at 128: a margin of 28, the disc's 72 and another 28 between them.
    Anchor(label->gameObject(), {0, 0.5f}, {128, 0});
    return row;
}

// A row that is a button itself, with a chevron on its right.
GameObject* MakeButtonRow(GameObject& parent, const std::string& name, const std::string& sprite,
                          const std::string& key, float labelWidth = 560) {
    GameObject* row = MakeRow(parent, name, sprite, key, labelWidth);
    auto* image = row->GetComponent<engine::ui::Image>();
    // The card has to take part in hit tests for the button on the same object to receive taps.
    image->raycastTarget = true;
    auto* button = row->AddComponent<engine::ui::Button>();
    // The button tints this graphic while pressed, so the whole card answers the touch and not
    // just its label.
    button->SetTargetGraphic(image);
    button->pressedColor = Colors().rowPressedTint;
    // The chevron covers 710 to 750 of the 780 wide row. The default label of 560 starts at 128
    // and ends at 688, which leaves 22 between them.
    engine::ui::Image* chevron = MakeIcon(*row, "Chevron", "chevron_right", Colors().textSecondary, 40);
    Anchor(chevron->gameObject(), {1, 0.5f}, {-30, 0});
    return row;
}

// The theme row: its label over three choices side by side, in Theme::Choice order, tall enough
// for a long choice to take two lines at its neighbours' size; the dialog fills the chosen one with
// the accent.
GameObject* MakeThemeRow(GameObject& panel, SettingsDialog& dialog) {
    // Measured from the row's bottom edge, the choices reach from 20 to 116. The label's lower
    // edge lies at 124, so 8 units separate them.
    constexpr float kThemeRowHeight = 226, kChoiceHeight = 96, kChoiceGap = 12, kInset = 20;
    GameObject* row = MakeRow(panel, "ThemeRow", "moon", "Theme", 560);
    // Set before the row is returned, because Column::Add reads the height to place what follows.
    row->rect().sizeDelta.y = kThemeRowHeight;
    // MakeRow centred these two parts for a row 120 tall; in a row of 226 they would slide down
    // among the choices. Pinning them to the top left corner keeps them where the other rows have
    // them: the disc (120 - 72) / 2 = 24 below the top, the label (120 - 84) / 2 = 18.
    for (const char* part : {"IconBg", "Label"})
        if (GameObject* o = row->Find(part)) {
            o->rect().anchorMin = o->rect().anchorMax = o->rect().pivot = {0, 1};
            o->rect().anchoredPosition = {o->rect().anchoredPosition.x,
                                          -(kRowHeight - o->rect().sizeDelta.y) / 2};
        }
    const struct {
        const char* name;
        const char* key;
        Choice choice;
    } choices[] = {{"BtnThemeSystemClick", "Same as the system", Choice::System},
                   {"BtnThemeLightClick", "Light", Choice::Light},
                   {"BtnThemeDarkClick", "Dark", Choice::Dark}};
    // Three equal widths from what the insets and gaps leave: (780 - 40 - 24) / 3, about 238.7.
    const float width = (kInner - 2 * kInset - 2 * kChoiceGap) / 3;
    for (int i = 0; i < 3; ++i) {
        GameObject* b =
            MakeButton(*row, choices[i].name, choices[i].key, ButtonStyle::Outline, {width, kChoiceHeight});
        // Counted from the row's bottom left corner. The second choice starts at about 270.7, and
        // the third ends at 760, 20 short of the right edge.
        Anchor(*b, {0, 0}, {kInset + i * (width + kChoiceGap), kInset});
        if (engine::ui::Text* label = ButtonLabel(*b)) label->fontSize = kFontCaption - 2;
        // Filed under the enum's value, the same number that OnThemeClick receives, so slot and
        // argument name the same choice.
        dialog.themeChoices[size_t(choices[i].choice)] = b;
        // Copied into a plain number for the callback, because the table is a local and gone by
        // the time of a click.
        const int choice = int(choices[i].choice);
        engine::Ref<SettingsDialog> ref = dialog.SelfRef<SettingsDialog>();
        engine::Ref<GameObject> pressed = b->SelfRef();
        OnClick(*b, [ref, pressed, choice] {
            if (SettingsDialog* d = ref.Get()) d->OnThemeClick(pressed.Get(), choice);
        });
    }
    return row;
}

// Keeps the settings panel as tall as its rows: the privacy-options row is shown only when the ad
// controller allows it (on enable), and the panel closes up when it is hidden.
class SettingsPanelFit : public engine::Component {
  public:
    // Both objects are held as Refs and looked up at each layout; a missing panel ends the work,
    // and a missing row counts as hidden.
    engine::Ref<GameObject> panel;
    engine::Ref<GameObject> optionalRow;
    // The panel's height while the optional row is hidden.
    float heightWithout = 0;
    // What the optional row adds when shown: its own height and one gap.
    float rowStep = 0;

    // Works out the height afresh at each layout, so showing or hiding the row is enough and
    // nobody has to report the change. This relies on the optional row being the last one in the
    // column: hiding it leaves no hole above another row.
    void OnLayout() override {
        GameObject* p = panel.Get();
        if (!p) return;
        GameObject* row = optionalRow.Get();
        // activeSelf asks for the row's own flag, which does not depend on whether the window
        // around it is active.
        p->rect().sizeDelta.y = heightWithout + (row && row->activeSelf() ? rowStep : 0);
    }
};

// ---- Language rows ------------------------------------------------------------------------------

constexpr float kLanguageRowHeight = 112;
// A row and its gap take 122 units, so the viewport of 1240 shows ten rows and 20 units of the
// eleventh.
constexpr float kLanguageRowGap = 10;

// Marks the chosen row: the check disc shows and the row takes the accent tint.
void FollowToggle(engine::ui::Toggle& toggle, GameObject& row, GameObject& check) {
    // The callback captures Refs and checks each one, so it can outlast the row or the disc.
    engine::Ref<GameObject> rowRef = row.SelfRef();
    engine::Ref<GameObject> checkRef = check.SelfRef();
    auto apply = [rowRef, checkRef](bool on) {
        if (GameObject* c = checkRef.Get()) c->SetActive(on);
        if (GameObject* r = rowRef.Get()) {
            if (auto* image = r->GetComponent<engine::ui::Image>())
                image->color = on ? Colors().accentSoft : Colors().card;
            // The label is found by name when the state is applied. It has to exist before
            // FollowToggle is called, or the first pass leaves its weight untouched.
            if (GameObject* name = r->Find("Name"))
                if (auto* text = name->GetComponent<engine::ui::Text>()) text->bold = on;
        }
    };
    toggle.onValueChanged.Add(apply);
    // Applied once by hand, because the event reports changes only. Without it a new row that is
    // off would still show its check disc.
    apply(toggle.isOn());
}

GameObject* MakeLanguageRow(GameObject& list, LanguageDialog& dialog, const engine::LanguageInfo& language) {
    // The object takes the language's name, which is what LanguageDialog passes to Find when it
    // looks for the current row.
    engine::ui::Image* card =
        MakeRect(list, language.name, Colors().card, {kInner, kLanguageRowHeight}, {0, 0}, 28);
    card->raycastTarget = true;
    GameObject* row = card->owner();
    auto* button = row->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(card);
    button->pressedColor = Colors().rowPressedTint;

    // The language's own name, in its own script and font.
    engine::ui::Text* name = MakeLabel(*row, "Name", "", kFontBody, Colors().textPrimary, {600, 80}, {0, 0},
                                       TextAnchor::MiddleLeft);
    // Written straight into the label, not through a key, so the name stays in its own language
    // whatever the game is set to.
    name->text = language.nativeName;
    name->fontLanguage = language.code;
    Anchor(name->gameObject(), {0, 0.5f}, {40, 0});

    // The toggle: an outlined circle, with the accent check disc while on.
    GameObject* toggleObject = row->CreateChild("Toggle");
    toggleObject->rect().sizeDelta = {60, 60};
    Anchor(*toggleObject, {1, 0.5f}, {-34, 0});
    auto* ring = toggleObject->AddComponent<engine::ui::Image>();
    ring->sprite = "circle";
    ring->color = Colors().panel;
    ring->borderWidth = 4;
    ring->borderColor = Colors().lineThin;
    ring->raycastTarget = false; // taps go to the row's button
    // The toggle just holds and shows the state. The tap lands on the row, and
    // LanguageDialog::LanguageChange sets the toggles.
    auto* toggle = toggleObject->AddComponent<engine::ui::Toggle>();
    toggle->SetTargetGraphic(ring);
    engine::ui::Image* disc = MakeRect(*toggleObject, "Check", Colors().accent, {60, 60});
    disc->sprite = "circle";
    MakeIcon(disc->gameObject(), "Icon", "check", Colors().textOnAccent, 34);
    // Called once the label and the check disc both exist, since it sets their first look.
    FollowToggle(*toggle, *row, disc->gameObject());
    // Filling this list also tells LanguageDialog::OnEnable that the rows are built. The pointers
    // are plain, so a row removed on its own would have to leave the list too.
    dialog.ToggleList.push_back(toggle);

    engine::Ref<LanguageDialog> ref = dialog.SelfRef<LanguageDialog>();
    // The callback needs its own copy: the language passed in is a reference to a value that lives
    // only during the caller's loop.
    const std::string languageName = language.name;
    OnClick(*row, [ref, languageName] {
        if (LanguageDialog* d = ref.Get()) d->BtnLanguageClick(languageName);
    });
    return row;
}

} // namespace

// ---- Settings and language -------------------------------------------------------------------------

std::shared_ptr<GameObject> BuildSettingsDialog() {
    // Stacks the rows from the top, with the optional privacy row last, and leaves the panel's
    // final height to SettingsPanelFit.
    Popup p = MakePopup("SettingsDialog");
    GameObject& panel = *p.panel;
    auto* dialog = p.window->AddComponent<SettingsDialog>();

    Column col(panel, 56);
    col.Add(MakeHeadline(panel, "Settings", 560)->owner(), 36);
    OnPressed(*MakeCloseButton(panel, "BtnCloseClick"), dialog, &SettingsDialog::BtnCloseClick);

    // Switch rows.
    auto switchRow = [&](const std::string& rowName, const std::string& sprite, const std::string& key,
                         const std::string& handler, void (SettingsDialog::*fn)(GameObject*)) {
        // One helper builds the row, names the switch after its handler, binds it and adds it to
        // the column. Calls must therefore come in the order in which the rows should appear.
        GameObject* row = MakeRow(panel, rowName, sprite, key);
        GameObject* control = MakeSwitch(*row, handler);
        Anchor(*control, {1, 0.5f}, {-30, 0});
        OnPressed(*control, dialog, fn);
        col.Add(row, kRowGap);
        return control;
    };
    // The dialog keeps each returned control, so it can reach the switches without a tap.
    dialog->Btn_Sound =
        switchRow("SoundRow", "sound", "Sound", "OnSoundBtnPressed", &SettingsDialog::OnSoundBtnPressed);
    dialog->Btn_Music =
        switchRow("MusicRow", "music", "Music", "OnMusicBtnPressed", &SettingsDialog::OnMusicBtnPressed);
    dialog->Btn_Notifications = switchRow("NotificationsRow", "bell", "Notifications", "OnNotificationClick",
                                          &SettingsDialog::OnNotificationClick);
    dialog->Btn_CleanNotes = switchRow("CleanNotesRow", "pencil", "Auto-clear notes", "OnCleanNotesClick",
                                       &SettingsDialog::OnCleanNotesClick);
    col.Add(MakeThemeRow(panel, *dialog), kRowGap);
    // Together with the row gap this makes 14 + 22 = 36 units, which sets the switches and the
    // theme apart from the button rows.
    col.Space(22);

    // The language row names the current language in its own words.
    GameObject* language = MakeButtonRow(panel, "BtnLanguageClick", "globe", "Language", 300);
    engine::ui::Text* current = MakeLabel(*language, "CurrentLanguage", "", kFontSmall,
                                          Colors().textSecondary, {300, 80}, {0, 0}, TextAnchor::MiddleRight);
    // The right edge lies at 780 - 86 = 694, 16 short of the chevron at 710.
    Anchor(current->gameObject(), {1, 0.5f}, {-86, 0});
    dialog->currentLanguageText = current;
    OnPressed(*language, dialog, &SettingsDialog::BtnLanguageClick);
    col.Add(language, kRowGap);

    GameObject* rate = MakeButtonRow(panel, "BtnRateUsClick", "star", "Rate Us");
    OnPressed(*rate, dialog, &SettingsDialog::BtnRateUsClick);
    col.Add(rate, kRowGap);

    GameObject* share = MakeButtonRow(panel, "BtnShareGameClick", "share", "Share");
    OnClick(*share, dialog, &SettingsDialog::BtnShareGameClick);
    col.Add(share, kRowGap);

    GameObject* privacy = MakeButtonRow(panel, "BtnPersonalizeAdsClick", "shield", "Privacy Options");
    OnPressed(*privacy, dialog, &SettingsDialog::BtnPersonalizeAdsClick);
    // Added like the others, so the column's height includes it. It has to stay the last row,
    // because the height without it is found by taking one step off the total.
    col.Add(privacy, kRowGap);
    // Hidden from the start; the dialog holds the pointer below to show it.
    privacy->SetActive(false);
    dialog->Btn_PersonalizeAds = privacy;

    // The version label, at the panel's foot.
    engine::ui::Text* version =
        MakeLabel(panel, "VersionLabel", "Version", kFontCaption, Colors().textSecondary, {kInner, 60});
    // Anchored to the panel's bottom edge and not stacked, so it follows the foot when the privacy
    // row comes or goes.
    Anchor(version->gameObject(), {0.5f, 0}, {0, 40});
    version->gameObject().AddComponent<SetAppVersion>();

    // Room below the last row: 40 under the version label, 60 for the label and 24 above it, 124
    // in all.
    const float bottom = 40 + 60 + 24;
    auto* fit = p.window->AddComponent<SettingsPanelFit>();
    fit->panel = panel.SelfRef();
    fit->optionalRow = privacy->SelfRef();
    fit->rowStep = kRowHeight + kRowGap;
    // The column ends at 1514 with the last gap, so Height(124) is 1514 - 14 + 124 = 1624 with the
    // privacy row. Taking off its 134 leaves 1490.
    fit->heightWithout = col.Height(bottom) - fit->rowStep;
    // Starts at the height that fits the hidden privacy row, before the first layout has run.
    panel.rect().sizeDelta.y = fit->heightWithout;
    return p.window;
}

std::shared_ptr<GameObject> BuildLanguageDialog() {
    // Builds the frame and an empty list. The rows come later, at the dialog's first showing,
    // through the makeRow function stored below.
    Popup p = MakePopup("LanguageDialog");
    GameObject& panel = *p.panel;
    auto* dialog = p.window->AddComponent<LanguageDialog>();

    Column col(panel, 56);
    col.Add(MakeHeadline(panel, "Language", 560)->owner(), 32);
    OnPressed(*MakeCloseButton(panel, "BtnCloseClick"), dialog, &LanguageDialog::BtnCloseClick);

    // The scrolling list: a clipped viewport whose content is ToggleParent. Hidden until 0.13 s
    // after the dialog is enabled.
    constexpr float kViewportHeight = 1240;
    GameObject* view = panel.CreateChild("ScrollContentView");
    view->rect().sizeDelta = {kInner, kViewportHeight};
    auto* viewImage = view->AddComponent<engine::ui::Image>();
    viewImage->color = {255, 255, 255, 0}; // catches drags between the rows
    // Cuts off the rows that lie outside the viewport, as the list is far taller than the view.
    view->AddComponent<engine::ui::RectMask>();
    auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
    col.Add(view, 0);
    // Hairlines where rows scroll out of sight, so that a cut row reads as part of a list.
    const float viewTop = view->rect().anchoredPosition.y;
    // Add has just put the view's top at -(56 + 88 + 32) = -176, so the lines must be placed after
    // it. The top line covers 174 to 177 units below the panel's top and so overlaps the view's
    // edge by one unit; the bottom line does the same at 1416.
    Anchor(MakeRect(panel, "ListTopLine", Colors().divider, {kInner, 3})->gameObject(), {0.5f, 1},
           {0, viewTop + 2});
    Anchor(MakeRect(panel, "ListBottomLine", Colors().divider, {kInner, 3})->gameObject(), {0.5f, 1},
           {0, viewTop - kViewportHeight + 1});

    GameObject* list = view->CreateChild("ToggleParent");
    // Pinned by its top edge, the list grows downwards when rows are added, and a positive y moves
    // it up. LanguageDialog::ListRoutine depends on this when it scrolls.
    list->rect().anchorMin = list->rect().anchorMax = list->rect().pivot = {0.5f, 1};
    list->rect().sizeDelta = {kInner, kViewportHeight};
    auto* grid = list->AddComponent<engine::ui::GridLayoutGroup>();
    grid->cellSize = {kInner, kLanguageRowHeight};
    grid->spacing = {0, kLanguageRowGap};
    grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    // The height set above is just a start. With 24 rows the content becomes 24 * 112 + 23 * 10 =
    // 2918 units; left at 1240 it would match the viewport and have nothing to scroll.
    grid->fitHeightToContent = true;
    scroll->SetContent(list);

    // Stored as a function because the languages come from the service, which the dialog reaches
    // through its tree only once it is shown.
    dialog->makeRow = MakeLanguageRow;

    dialog->ToggleParent = list;
    dialog->ScrollContentView = view;
    view->SetActive(false);
    // Gives 176 + 1240 + 48 = 1464. The view counts in full although it is hidden at this point.
    col.Finish(48);
    return p.window;
}

// ---- Help, quit, privacy and notices ---------------------------------------------------------------

std::shared_ptr<GameObject> BuildPrivacyPolicyAsk() {
    // Has no close button in the corner, unlike the settings and language dialogs: the popup
    // offers Accept and the policy link.
    Popup p = MakePopup("PrivacyPolicyAsk");
    GameObject& panel = *p.panel;
    auto* popup = p.window->AddComponent<PrivacyPolicyAsk>();
    p.window->AddComponent<Orchardline::Controllers::BackKeyIgnored>();
    Column col(panel, 64);
    col.Add(MakeBadge(panel, "Badge", "shield"), 32);
    col.Add(MakeHeadline(panel, "Privacy Policy")->owner(), 16);
    col.Add(MakeMessage(
                panel, "Message",
                "We use data to show ads and to improve the game. Please read and accept our Privacy Policy "
                "to continue.",
                250)
                ->owner(),
            44);
    GameObject* accept = MakeButton(panel, "BtnAcceptClick", "Accept", ButtonStyle::Primary);
    OnClick(*accept, popup, &PrivacyPolicyAsk::BtnAcceptClick);
    // The small gap of 12 keeps the link close under the button it belongs to.
    col.Add(accept, 12);
    // The policy link: a quiet text button in the accent colour.
    GameObject* link =
        MakeButton(panel, "BtnPrivacyClick", "Privacy Policy", ButtonStyle::Plain, {kButtonWidth, 108});
    // Turns the plain button's label into a link by colour and size; the button's area stays 108
    // tall for the finger.
    if (engine::ui::Text* label = ButtonLabel(*link)) {
        label->color = Colors().accentDark;
        label->fontSize = kFontSmall + 2;
    }
    OnClick(*link, popup, &PrivacyPolicyAsk::BtnPrivacyClick);
    col.Add(link, 0);
    col.Finish(36);
    return p.window;
}

std::shared_ptr<GameObject> BuildFirstTimeEnterHelpPopup() {
    Popup p = MakePopup("FirstTimeEnterHelpPopup");
    GameObject& panel = *p.panel;
    auto* popup = p.window->AddComponent<FirstTimeEnterHelpPopup>();
    // Needs no place in the column, so it can be made before the stacking starts.
    OnPressed(*MakeCloseButton(panel, "BtnCloseClick"), popup, &FirstTimeEnterHelpPopup::BtnCloseClick);
    Column col(panel, 72);
    col.Add(MakeBadge(panel, "Badge", "star"), 32);
    col.Add(MakeHeadline(panel, "Welcome!")->owner(), 16);
    col.Add(
        MakeMessage(panel, "Message", "Fill the grid with numbers and keep your mind sharp.", 150)->owner(),
        44);
    GameObject* play = MakeButton(panel, "BtnShowGameHelp", "Let's Play", ButtonStyle::Primary);
    // Bound through OnPressed because the handler wants the pressed object for its feedback;
    // OnClick serves the handlers without an argument.
    OnPressed(*play, popup, &FirstTimeEnterHelpPopup::BtnShowGameHelp);
    col.Add(play, 0);
    col.Finish(56);
    return p.window;
}

std::shared_ptr<GameObject> BuildHelpDialog() {
    Popup p = MakePopup("HelpDialog");
    GameObject& panel = *p.panel;
    auto* dialog = p.window->AddComponent<HelpDialog>();
    Column col(panel, 64);
    col.Add(MakeHeadline(panel, "How to Play")->owner(), 36);
    // These texts are passed to MakeLabel as keys, so a new wording here also needs its entry in
    // the language tables.
    static const char* kRules[] = {
        "Fill every row, column and 3×3 box with the numbers 1 to 9.",
        "Each number may appear only once in every row, column and box.",
        "Tap a cell, then tap a number to place it.",
        "Use Pencil for notes, Hint to reveal a cell and Undo to take back a move.",
        "Wrong numbers count as mistakes. Too many mistakes end the game.",
    };
    // The count has to match the entries of kRules. Each card takes 196 + 14 = 210 units, 1050 for
    // the five.
    for (int i = 0; i < 5; ++i) {
        engine::ui::Image* card =
            MakeRect(panel, "Rule" + std::to_string(i + 1), Colors().card, {kInner, 196}, {0, 0}, 30);
        GameObject* rule = card->owner();
        engine::ui::Image* number = MakeRect(*rule, "Number", Colors().accent, {64, 64});
        number->sprite = "circle";
        Anchor(number->gameObject(), {0, 0.5f}, {28, 0});
        engine::ui::Text* digit =
            MakeLabel(number->gameObject(), "Text", "", kFontSmall, Colors().textOnAccent, {64, 64}, {0, 0},
                      TextAnchor::MiddleCenter, true);
        // Set directly and with a fixed font language, so the numeral looks the same in each
        // language.
        digit->text = std::to_string(i + 1);
        digit->fontLanguage = "en";
        engine::ui::Text* text = MakeLabel(*rule, "Text", kRules[i], kFontSmall, Colors().textPrimary,
                                           {624, 180}, {0, 0}, TextAnchor::MiddleLeft);
        text->lineSpacing = 1.1f;
        // The text starts at 116, after the margin of 28, the disc of 64 and a gap of 24, and ends
        // at 740, 40 inside the card.
        Anchor(text->gameObject(), {0, 0.5f}, {116, 0});
        col.Add(rule, 14);
    }
    // Adds to the last card's 14 to make 44 above the button, the distance the other popups keep
    // there.
    col.Space(30);
    GameObject* start = MakeButton(panel, "OnStartButtonClicked", "Start", ButtonStyle::Primary);
    OnClick(*start, dialog, &HelpDialog::OnStartButtonClicked);
    col.Add(start, 0);
    col.Finish(56);
    return p.window;
}

std::shared_ptr<GameObject> BuildQuitGamePopup() {
    Popup p = MakePopup("QuitGamePopup");
    GameObject& panel = *p.panel;
    auto* popup = p.window->AddComponent<QuitGamePopup>();
    Column col(panel, 64);
    col.Add(MakeBadge(panel, "Badge", "home"), 32);
    col.Add(MakeHeadline(panel, "Quit Game")->owner(), 16);
    col.Add(MakeMessage(panel, "Message", "Do you really want to quit?", 110)->owner(), 44);
    // No and Yes side by side; Yes, the action, on the right.
    GameObject* buttons = panel.CreateChild("Buttons");
    // A container makes the pair one item for the column, which can only stack things below each
    // other.
    buttons->rect().sizeDelta = {kInner, kButtonHeight};
    // Each button gets (780 - 28) / 2 = 376. The centres lie at -202 and 202, so No covers -390 to
    // -14 and Yes 14 to 390.
    const float w = (kInner - 28) / 2;
    GameObject* no = MakeButton(*buttons, "OnNoButtonPressed", "No", ButtonStyle::Secondary,
                                {w, kButtonHeight}, {-(w + 28) / 2, 0});
    GameObject* yes = MakeButton(*buttons, "OnYesButtonPressed", "Yes", ButtonStyle::Primary,
                                 {w, kButtonHeight}, {(w + 28) / 2, 0});
    OnClick(*no, popup, &QuitGamePopup::OnNoButtonPressed);
    OnClick(*yes, popup, &QuitGamePopup::OnYesButtonPressed);
    col.Add(buttons, 0);
    col.Finish(56);
    return p.window;
}

std::shared_ptr<GameObject> BuildHintPurchase() {
    Popup p = MakePopup("HintPurchase");
    GameObject& panel = *p.panel;
    auto* offer = p.window->AddComponent<HintPurchase>();
    // The handler takes no pressed object, so OnClick binds it directly.
    OnClick(*MakeCloseButton(panel, "BtnCloseClicked"), offer, &HintPurchase::BtnCloseClicked);
    Column col(panel, 72);
    GameObject* badge = MakeBadge(panel, "Badge", "lightbulb");
    // A small video mark on the bulb: hints come from a video.
    engine::ui::Image* mark = MakeRect(*badge, "VideoMark", Colors().accent, {68, 68});
    mark->sprite = "circle";
    mark->borderWidth = 5;
    // A border in the panel's colour cuts the mark out of the badge, so the two discs stay apart
    // to the eye.
    mark->borderColor = Colors().panel;
    // Sits at the badge's bottom right corner and sticks out 6 to the right and 2 below. As a
    // child of the badge it adds nothing to the column's height.
    Anchor(mark->gameObject(), {1, 0}, {6, -2});
    MakeIcon(mark->gameObject(), "Icon", "video", Colors().textOnAccent, 36);
    col.Add(badge, 32);
    col.Add(MakeHeadline(panel, "Out of Hints")->owner(), 16);
    col.Add(MakeMessage(panel, "Message", "Watch a short video to get more hints.", 150)->owner(), 44);
    GameObject* video = MakeButton(panel, "BtnVideoClick", "Watch Video", ButtonStyle::Primary);
    AddButtonIcon(*video, "video");
    OnClick(*video, offer, &HintPurchase::BtnVideoClick);
    col.Add(video, 0);
    col.Finish(56);
    return p.window;
}

std::shared_ptr<GameObject> BuildNoInternet() {
    Notice n = MakeNotice("NoInternet", "globe", "No Internet", "Please check your connection and try again.",
                          "BtnCloseClick", "OK");
    // The component goes on after the notice is built, since it needs nothing but the button's
    // click.
    auto* notice = n.popup.window->AddComponent<NoInternet>();
    OnClick(*n.button, notice, &NoInternet::BtnCloseClick);
    return n.popup.window;
}

std::shared_ptr<GameObject> BuildNoAdsAvailable() {
    Notice n = MakeNotice("NoAdsAvailable", "video", "No Video Available",
                          "No video is ready right now. Please try again later.", "BtnCloseClick", "OK");
    // This notice has no component of its own, so the button gets its closing step directly.
    BindCloseOnTemplate(*n.button, "BtnCloseClick");
    return n.popup.window;
}

std::shared_ptr<GameObject> BuildConsentError() {
    // The consent service's message is not translated: it is shown as it comes, smaller.
    Notice n = MakeNotice("ConsentError", "info", "Something went wrong", "", "BtnCloseClick", "OK", 170);
    // The one notice that reports a failure carries the warning colour on its mark.
    if (GameObject* badge = n.popup.panel->Find("Badge")) {
        badge->GetComponent<engine::ui::Image>()->color = Colors().warningSoft;
        if (GameObject* icon = badge->Find("Icon"))
            icon->GetComponent<engine::ui::Image>()->color = Colors().warning;
    }
    auto* notice = n.popup.window->AddComponent<ConsentError>();
    // Renamed from the "Message" that MakeNotice gave it, to match the field that points to it.
    n.message->SetName("Error_MSG");
    auto* error = n.message->GetComponent<engine::ui::Text>();
    error->fontSize = kFontSmall;
    // ConsentError::Start writes the error text through this pointer, so it must be set before the
    // popup starts.
    notice->Error_MSG = error;
    OnClick(*n.button, notice, &ConsentError::BtnCloseClick);
    return n.popup.window;
}

std::shared_ptr<GameObject> BuildCommonPopup() {
    Notice n =
        MakeNotice("CommonPopup", "info", "Notice", "Please try again later.", "BtnCloseClick", "OK", 110);
    auto* notice = n.popup.window->AddComponent<CommonPopup>();
    OnPressed(*n.button, notice, &CommonPopup::BtnCloseClick);
    return n.popup.window;
}

std::shared_ptr<GameObject> BuildDailyChallengeIntro() {
    Popup p = MakePopup("DailyChallengeIntro");
    GameObject& panel = *p.panel;
    auto* intro = p.window->AddComponent<DailyChallengeIntro>();
    Column col(panel, 64);
    col.Add(MakeBadge(panel, "Badge", "calendar"), 32);
    // A gap of 4 in place of the usual 16 keeps the date close to the headline, as a subtitle.
    col.Add(MakeHeadline(panel, "Daily Challenge")->owner(), 4);
    // Today's date, in English whatever the language.
    engine::ui::Text* date = MakeLabel(panel, "Date", "", kFontSmall + 2, Colors().accentDark, {kInner, 56},
                                       {0, 0}, TextAnchor::MiddleCenter, true);
    date->fontLanguage = "en";
    // Fills in the label, which is built without a text.
    date->gameObject().AddComponent<SetDateTimeGameplay>();
    col.Add(date->owner(), 20);
    col.Add(MakeMessage(panel, "Message", "A special puzzle for today. Can you solve it?", 150)->owner(), 44);
    GameObject* ok = MakeButton(panel, "BtnOkClick", "OK", ButtonStyle::Primary);
    OnClick(*ok, intro, &DailyChallengeIntro::BtnOkClick);
    col.Add(ok, 0);
    col.Finish(56);
    return p.window;
}

} // namespace PopupTemplates

// Links each window name to the function that builds it. The names are what PopupActions::Spawn is
// called with, such as "NoInternet" and "NoAdsAvailable" from the hint offer or "HelpDialog" from
// the welcome popup, so a name changed here must change at those calls too.
void RegisterPopupTemplates(engine::Engine& engine) {
    using namespace PopupTemplates;
    engine.RegisterTemplate("SettingsDialog", BuildSettingsDialog);
    engine.RegisterTemplate("LanguageDialog", BuildLanguageDialog);
    engine.RegisterTemplate("PrivacyPolicyAsk", BuildPrivacyPolicyAsk);
    engine.RegisterTemplate("FirstTimeEnterHelpPopup", BuildFirstTimeEnterHelpPopup);
    engine.RegisterTemplate("HelpDialog", BuildHelpDialog);
    engine.RegisterTemplate("QuitGamePopup", BuildQuitGamePopup);
    engine.RegisterTemplate("HintPurchase", BuildHintPurchase);
    engine.RegisterTemplate("NoInternet", BuildNoInternet);
    engine.RegisterTemplate("NoAdsAvailable", BuildNoAdsAvailable);
    engine.RegisterTemplate("ConsentError", BuildConsentError);
    engine.RegisterTemplate("CommonPopup", BuildCommonPopup);
    engine.RegisterTemplate("DailyChallengeIntro", BuildDailyChallengeIntro);
}
