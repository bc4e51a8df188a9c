/*
 * Holds the palette in use and builds the widgets screen templates are made of, each coloured from
 * that palette at the moment it is built. A palette switch is a pointer swap followed by an event.
 * A listening window rebuilds itself off screen under the old and the new palette, then walks the
 * live tree beside both models to see which colours are still the template's. Recolouring
 * therefore works only if a template reads its colours while building and gives the same objects,
 * in the same order, under either palette.
 */
#include "widgets/theme.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "controllers/fade_game_object_anim.h"
#include "controllers/scale_game_object_anim.h"
#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/platform/color_scheme.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/fill_screen.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "profile/pref_keys.h"
#include "widgets/button_icon_layout.h"
#include "widgets/localized_text.h"

namespace Theme {

namespace {

// Never null, and compared by address, not by value: IsDark, SetPalette and
// ThemeFollower::OnEnable all depend on it pointing at kLight or kDark themselves. A copy of kDark
// would count as a different palette and IsDark would say false.
const Palette* current = &kLight;

// Raised with the old palette first and the new one second. The event is a local static, so it is
// constructed on first use and exists for whoever subscribes first, whatever the initialisation
// order of other globals.
engine::Event<const Palette&, const Palette&>& PaletteChanged() {
    static engine::Event<const Palette&, const Palette&> event;
    return event;
}

// The palette in use while a model is built, put back when the scope ends.
class PaletteScope {
  public:
    // Swaps the pointer without raising PaletteChanged, so building a model does not set the open
    // windows recolouring. saved_ takes the old pointer before the body overwrites it, which lets
    // scopes nest.
    explicit PaletteScope(const Palette& palette) : saved_(current) { current = &palette; }
    ~PaletteScope() { current = saved_; }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

  private:
    const Palette* saved_;
};

// A colour still as the template made it takes the new build's; one only faded (its opacity
// changed) takes the new colour at its opacity; any other was set by code and stays.
void Map(engine::Color& live, engine::Color before, engine::Color after) {
    // The exact match has to be tested first because it takes the new alpha too: an untouched
    // light panel shadow goes from alpha 70 to the dark one's 120. In the second case a label {33,
    // 37, 41} faded to alpha 128 becomes {232, 234, 238} and stays at 128.
    if (live == before)
        live = after;
    else if (live.r == before.r && live.g == before.g && live.b == before.b)
        live = {after.r, after.g, after.b, live.a};
}

// Walks three trees in step: the live window and its two models. Components pair up by index, and
// the loops stop at the shortest list, so whatever was appended to the live object at run time is
// left alone.
void RecolourTree(engine::GameObject& live, const engine::GameObject& before,
                  const engine::GameObject& after) {
    const auto& lc = live.components();
    const auto& bc = before.components();
    const auto& ac = after.components();
    for (std::size_t i = 0; i < lc.size() && i < bc.size() && i < ac.size(); ++i) {
        engine::Component* l = lc[i].get();
        const engine::Component* b = bc[i].get();
        const engine::Component* a = ac[i].get();
        // The exact type match is what makes the static_casts below valid: only the live component
        // is tested with dynamic_cast, and the models are then cast on its word. A mismatch skips
        // this slot, not the rest of the object.
        if (typeid(*l) != typeid(*b) || typeid(*b) != typeid(*a)) continue;
        // An Image is a Graphic as well, so it passes this test and the next: its fill is mapped
        // here, its border and shadow there.
        if (auto* g = dynamic_cast<engine::ui::Graphic*>(l)) {
            auto* gb = static_cast<const engine::ui::Graphic*>(b);
            auto* ga = static_cast<const engine::ui::Graphic*>(a);
            Map(g->color, gb->color, ga->color);
        }
        if (auto* img = dynamic_cast<engine::ui::Image*>(l)) {
            auto* ib = static_cast<const engine::ui::Image*>(b);
            auto* ia = static_cast<const engine::ui::Image*>(a);
            Map(img->borderColor, ib->borderColor, ia->borderColor);
            Map(img->shadowColor, ib->shadowColor, ia->shadowColor);
        }
        if (auto* sel = dynamic_cast<engine::ui::Selectable*>(l)) {
            auto* sb = static_cast<const engine::ui::Selectable*>(b);
            auto* sa = static_cast<const engine::ui::Selectable*>(a);
            Map(sel->normalColor, sb->normalColor, sa->normalColor);
            Map(sel->pressedColor, sb->pressedColor, sa->pressedColor);
            Map(sel->disabledColor, sb->disabledColor, sa->disabledColor);
        }
    }
    // Children pair up by place and name; children the live window made since have no model.
    const auto& lch = live.children();
    const auto& bch = before.children();
    const auto& ach = after.children();
    // A pair that differs in name is skipped with its whole subtree. With live children A, X, B
    // against a template's A, B, only A is recoloured: X meets B, and the live B has no partner.
    // Children added at run time therefore belong after the template's own.
    for (std::size_t i = 0; i < lch.size() && i < bch.size() && i < ach.size(); ++i)
        if (lch[i]->name() == bch[i]->name() && bch[i]->name() == ach[i]->name())
            RecolourTree(*lch[i], *bch[i], *ach[i]);
}

// Leaves the anchors alone. The size is the object's real size only while its two anchors
// coincide; on a stretched object sizeDelta is a difference from the parent's size.
void Place(engine::GameObject& o, engine::Vec2 size, engine::Vec2 position) {
    o.rect().sizeDelta = size;
    o.rect().anchoredPosition = position;
}

struct StyleColors {
    engine::Color fill;
    engine::Color label;
    engine::Color border;
    float borderWidth;
    bool shadow;
    bool bold;
};

// Reads Colors() at each call and returns copies, so under a PaletteScope the result belongs to
// the model's palette. Styles without a border pair width 0 with a transparent colour.
StyleColors ColorsOf(ButtonStyle style) {
    switch (style) {
    case ButtonStyle::Primary:
        return {Colors().accent, Colors().textOnAccent, {0, 0, 0, 0}, 0, true, true};
    case ButtonStyle::Secondary:
        return {Colors().accentSoft, Colors().accentDark, {0, 0, 0, 0}, 0, false, true};
    case ButtonStyle::Outline:
        return {Colors().panel, Colors().accentDark, Colors().accent, 3, false, true};
    case ButtonStyle::Plain:
        return {{255, 255, 255, 0}, Colors().textSecondary, {0, 0, 0, 0}, 0, false, false};
    }
    // Reached only by a value outside the enumerators; it gives Primary's colours without the
    // shadow.
    return {Colors().accent, Colors().textOnAccent, {0, 0, 0, 0}, 0, false, true};
}

// The target graphic is the one the button tints, so it must be on the button before a press can
// show. The pressed tint comes from the palette, which is why RecolourTree maps the Selectable
// colours too.
engine::ui::Button* AddButton(engine::GameObject& o, engine::ui::Graphic* target) {
    auto* button = o.AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(target);
    button->pressedColor = Colors().pressedTint;
    return button;
}

} // namespace

// The reference is to the palette in use at the time of the call. One kept across SetPalette goes
// on naming the old palette, so call this again rather than store the result.
const Palette& Colors() {
    return *current;
}

bool IsDark() {
    return current == &kDark;
}

// The pointer moves before the event is raised, so listeners that call Colors() already get the
// new palette. `from` refers to the old Palette object, not to the pointer, and so stays right
// after the swap.
void SetPalette(const Palette& palette) {
    if (&palette == current) return;
    const Palette& from = *current;
    current = &palette;
    PaletteChanged().Raise(from, palette);
}

// The desktop's preference counts only for System; the other two choices return before it is read.
const Palette& PaletteFor(Choice choice, bool desktopPrefersDark) {
    switch (choice) {
    case Choice::Light:
        return kLight;
    case Choice::Dark:
        return kDark;
    case Choice::System:
        break;
    }
    return desktopPrefersDark ? kDark : kLight;
}

// Compares with the known values instead of casting, so a stored 7 or -1 cannot turn into a Choice
// that has no enumerator.
Choice StoredChoice() {
    const int v = PrefKeys::ThemeChoice.Get();
    return v == int(Choice::Light) ? Choice::Light : v == int(Choice::Dark) ? Choice::Dark : Choice::System;
}

// The && asks the platform only when the choice is System. For Light and Dark `dark` is simply
// false, which PaletteFor ignores.
void ApplyStoredChoice() {
    const Choice choice = StoredChoice();
    const bool dark = choice == Choice::System && engine::PreferredColorScheme() == engine::ColorScheme::Dark;
    SetPalette(PaletteFor(choice, dark));
}

// Catches up first and subscribes second. A window built in light and hidden during a switch to
// dark finds shown_ at kLight and recolours once; if the palette went to dark and back meanwhile,
// the pointers match and nothing is rebuilt.
void ThemeFollower::OnEnable() {
    // A window hidden while the palette changed catches up when it shows again.
    if (shown_ != current) Recolour(*shown_, *current);
    // The callback holds a Ref instead of `this`, so a raise that finds the component gone does
    // nothing.
    engine::Ref<ThemeFollower> self = SelfRef<ThemeFollower>();
    changed_ = PaletteChanged().Subscribe([self](const Palette& from, const Palette& to) {
        if (ThemeFollower* f = self.Get()) f->Recolour(from, to);
    });
}

// shown_ is deliberately left as it is: it records which palette the hidden window still wears,
// and OnEnable compares it with the current one.
void ThemeFollower::OnDisable() {
    changed_.Reset();
}

// The scope must outlive the build call, since the builders read Colors() as they run. `build`
// wins over a registered template; with neither the result is null, which Recolour accepts. The
// caller owns the detached tree.
std::shared_ptr<engine::GameObject> ThemeFollower::BuildModel(const Palette& palette) {
    PaletteScope scope(palette);
    std::shared_ptr<engine::GameObject> model;
    if (build)
        model = build();
    else if (engine::Engine* e = engine::Engine::Current(); e && e->HasTemplate(gameObject().name()))
        model = e->BuildTemplate(gameObject().name());
    return model;
}

// `from` must be the palette the live colours came from, or Map finds no match and leaves them.
// The two shared pointers must stay in scope to the end, because b and a are raw pointers into
// their trees.
void ThemeFollower::Recolour(const Palette& from, const Palette& to) {
    shown_ = &to;
    auto before = BuildModel(from), now = BuildModel(to);
    // A builder that makes the window under a holder: the model is the holder's child.
    auto model = [this](engine::GameObject* root) -> engine::GameObject* {
        if (!root) return nullptr;
        return root->name() == gameObject().name() ? root : root->Find(gameObject().name());
    };
    engine::GameObject* b = model(before.get());
    engine::GameObject* a = model(now.get());
    if (b && a) RecolourTree(gameObject(), *b, *a);
    // Runs even when no model could be built and the tree was left alone, so colours kept outside
    // the tree still follow the palette.
    if (after) after();
}

// The follower notes the palette in use as it is constructed, so the window's content should be
// built under that same palette, with no SetPalette in between.
std::shared_ptr<engine::GameObject> MakeWindow(const std::string& name) {
    auto window = engine::GameObject::Create(name);
    window->rect().StretchToFill();
    window->AddComponent<engine::ui::CanvasGroup>();
    window->AddComponent<ThemeFollower>();
    return window;
}

// If no template is registered under this name, the follower's `build` has to be set; otherwise
// BuildModel returns null and the window keeps its old colours.
engine::GameObject* MakeWindow(engine::GameObject& parent, const std::string& name) {
    return parent.AddChild(MakeWindow(name));
}

// The header's default colour is evaluated at each call, so a model gets its own palette's
// background. A caller's fixed colour is the same in both models and therefore survives a switch
// unchanged.
engine::ui::Image* MakeScreenBackground(engine::GameObject& window, engine::Color color) {
    engine::GameObject* bg = window.CreateChild("Background");
    bg->AddComponent<engine::ui::FillScreen>();
    auto* image = bg->AddComponent<engine::ui::Image>();
    image->color = color;
    return image;
}

engine::GameObject* MakeBackdrop(engine::GameObject& window) {
    engine::GameObject* bg = window.CreateChild("BlackBg");
    bg->AddComponent<engine::ui::FillScreen>();
    // The fade drives the image's opacity from 0 to 1; the group caps the dim.
    auto* group = bg->AddComponent<engine::ui::CanvasGroup>();
    // The two opacities multiply: halfway through the fade the dim is 0.5 * 0.55 = 0.275, and at
    // the end 0.55.
    group->alpha = kBackdropAlpha;
    auto* image = bg->AddComponent<engine::ui::Image>();
    image->color = Colors().backdrop;
    image->raycastTarget = true; // taps on the backdrop never reach the window behind
    bg->AddComponent<FadeGameObjectAnim>();
    return bg;
}

engine::GameObject* MakePanel(engine::GameObject& window, engine::Vec2 size, engine::Vec2 position) {
    engine::GameObject* panel = window.CreateChild("MainContent");
    Place(*panel, size, position);
    auto* image = panel->AddComponent<engine::ui::Image>();
    image->color = Colors().panel;
    image->SetCornerRadius(kPanelRadius);
    image->shadow = true;
    image->shadowOffset = {0, -14};
    image->shadowSoftness = 44;
    // This shadow colour carries its own alpha in the palette (70 light, 120 dark), unlike the
    // button and knob shadows, which are opaque there and get theirs from WithAlphaByte.
    image->shadowColor = Colors().panelShadow;
    panel->AddComponent<ScaleGameObjectAnim>();
    return panel;
}

engine::GameObject* MakeButton(engine::GameObject& parent, const std::string& name,
                               const std::string& textKey, ButtonStyle style, engine::Vec2 size,
                               engine::Vec2 position) {
    const StyleColors colors = ColorsOf(style);
    engine::GameObject* o = parent.CreateChild(name);
    Place(*o, size, position);
    auto* image = o->AddComponent<engine::ui::Image>();
    image->color = colors.fill;
    // Capped at half the height so that a low button still has round ends: 132 high gives 66, 100
    // high gives 50. Above 132 the radius stays at 66.
    image->SetCornerRadius(std::min(kButtonRadius, size.y / 2));
    image->borderWidth = colors.borderWidth;
    image->borderColor = colors.border;
    if (colors.shadow) {
        image->shadow = true;
        image->shadowOffset = {0, -6};
        image->shadowSoftness = 18;
        image->shadowColor = WithAlphaByte(Colors().buttonShadow, 70);
    }
    AddButton(*o, image);

    engine::GameObject* labelObject = o->CreateChild("Text");
    labelObject->rect().anchorMin = {0, 0};
    labelObject->rect().anchorMax = {1, 1};
    const bool narrow = size.x < kNarrowButtonWidth;
    // With the anchors stretched, the size is what is taken off the button's. At 720 x 132 the
    // label gets 640 x 108; a button 500 wide uses the narrow inset of 24 and leaves 452.
    labelObject->rect().sizeDelta = {-2 * ButtonLabelInset(size.x), -24};
    auto* label = labelObject->AddComponent<engine::ui::Text>();
    // Height limits the font too: 132 * 0.36 = 47.5, so the full 44 applies, while a button 100
    // high gets 36. A narrow button starts from 38.
    label->fontSize = std::min(narrow ? kFontButton - 6 : kFontButton, size.y * 0.36f);
    label->minFontSize = kFontMin;
    label->bold = colors.bold;
    label->color = colors.label;
    label->wrap = narrow; // wide buttons: one line, best fit shrinks a long translation instead
    // The text is set at once, so it is there before LocalizedText is first enabled. With an empty
    // key no LocalizedText is added, and nothing overwrites words that code puts in.
    if (!textKey.empty()) {
        label->text = engine::Localization::Instance().Translate(textKey);
        labelObject->AddComponent<LocalizedText>()->key = textKey;
    }
    return o;
}

engine::ui::Text* ButtonLabel(engine::GameObject& button) {
    engine::GameObject* t = button.Find("Text");
    return t ? t->GetComponent<engine::ui::Text>() : nullptr;
}

// Reads the button's sizeDelta as its size, so the button needs its final size first and anchors
// that coincide. Resizing it later does not update the icon's size or the insets worked out here.
void AddButtonIcon(engine::GameObject& button, const std::string& sprite) {
    engine::ui::Text* label = ButtonLabel(button);
    const float h = button.rect().sizeDelta.y;
    const float iconSize = std::round(h * 0.36f);
    const engine::Color color = label ? label->color : Colors().textOnAccent;
    engine::GameObject* iconObject = button.CreateChild("Icon");
    iconObject->rect().sizeDelta = {iconSize, iconSize};
    const float inset = ButtonLabelInset(button.rect().sizeDelta.x);
    // Puts the icon's left edge on the label inset. For a 720 x 132 button the icon is 48 and its
    // centre lies at -360 + 40 + 24 = -296, so it starts at -320. This is also where it stays when
    // there is no label.
    iconObject->rect().anchoredPosition = {-button.rect().sizeDelta.x / 2 + inset + iconSize / 2, 0};
    auto* icon = iconObject->AddComponent<engine::ui::Image>();
    icon->sprite = sprite;
    icon->color = color;
    icon->raycastTarget = false;
    if (!label) return;
    // The label takes the room right of the icon; ButtonIconLayout then keeps the icon next to
    // the words, so the pair sits centred on the button.
    auto* layout = iconObject->AddComponent<ButtonIconLayout>();
    layout->label = label->SelfRef<engine::ui::Text>();
    layout->minLeft = inset;
    const float taken = iconSize + layout->gap;
    engine::RectTransform& r = label->gameObject().rect();
    // Takes the icon's room off the left side only. With taken = 48 + 14 = 62 a 720 button leaves
    // 720 - 142 = 578, and the shift by 31 makes the label run from -258 to 320, keeping the right
    // inset of 40.
    r.sizeDelta = {-(2 * inset + taken), -24};
    r.anchoredPosition = {taken / 2, 0};
}

engine::ui::Text* MakeLabel(engine::GameObject& parent, const std::string& name, const std::string& textKey,
                            float fontSize, engine::Color color, engine::Vec2 size, engine::Vec2 position,
                            engine::ui::TextAnchor alignment, bool bold) {
    engine::GameObject* o = parent.CreateChild(name);
    Place(*o, size, position);
    auto* label = o->AddComponent<engine::ui::Text>();
    label->fontSize = fontSize;
    // Keeps the best-fit minimum from exceeding the starting size: a label asked for at 16 gets a
    // minimum of 16, not 18.
    label->minFontSize = std::min(kFontMin, fontSize);
    label->color = color;
    label->alignment = alignment;
    label->bold = bold;
    if (!textKey.empty()) {
        label->text = engine::Localization::Instance().Translate(textKey);
        o->AddComponent<LocalizedText>()->key = textKey;
    }
    return label;
}

engine::GameObject* MakeIconButton(engine::GameObject& parent, const std::string& name,
                                   const std::string& sprite, ButtonStyle style, engine::Vec2 size,
                                   engine::Vec2 position) {
    const StyleColors colors = ColorsOf(style);
    engine::GameObject* o = parent.CreateChild(name);
    Place(*o, size, position);
    auto* image = o->AddComponent<engine::ui::Image>();
    image->sprite = "circle";
    image->color = colors.fill;
    if (colors.shadow) {
        image->shadow = true;
        image->shadowOffset = {0, -5};
        image->shadowSoftness = 16;
        image->shadowColor = WithAlphaByte(Colors().buttonShadow, 60);
    }
    AddButton(*o, image);

    engine::GameObject* iconObject = o->CreateChild("Icon");
    iconObject->rect().sizeDelta = {size.x * 0.5f, size.y * 0.5f};
    auto* icon = iconObject->AddComponent<engine::ui::Image>();
    icon->sprite = sprite;
    // Plain has no fill behind the icon, so it takes the primary text colour here instead of the
    // grey that the style gives to words.
    icon->color = style == ButtonStyle::Plain ? Colors().textPrimary : colors.label;
    icon->raycastTarget = false;
    return o;
}

engine::GameObject* MakeSwitch(engine::GameObject& parent, const std::string& name, engine::Vec2 position) {
    engine::GameObject* control = parent.CreateChild(name);
    Place(*control, {kSwitchWidth, kSwitchHeight}, position);
    // The off track, always there; "EnableBG" fades in over it while on.
    auto* track = control->AddComponent<engine::ui::Image>();
    track->color = Colors().switchOff;
    track->SetCornerRadius(kSwitchHeight / 2);
    AddButton(*control, track);

    engine::GameObject* enableBg = control->CreateChild("EnableBG");
    enableBg->rect().StretchToFill();
    auto* onTrack = enableBg->AddComponent<engine::ui::Image>();
    // Has the accent's RGB at zero opacity, not some other transparent colour: when the palette
    // changes while the switch is on, Map recognises the track by its RGB and keeps the live
    // opacity.
    onTrack->color = Colors().accent.WithAlpha(0);
    onTrack->SetCornerRadius(kSwitchHeight / 2);
    onTrack->raycastTarget = false;

    engine::GameObject* knob = control->CreateChild("On");
    // At -25 the 50-wide knob covers -50 to 0 on a track that starts at -58, leaving 8 units at
    // the end; at +25 it is the mirror image. The outer "On" carries the position, the inner one
    // the picture.
    Place(*knob, {kSwitchKnobSize, kSwitchKnobSize}, {-kSwitchTravel, 0});
    engine::GameObject* knobImageObject = knob->CreateChild("On");
    knobImageObject->rect().StretchToFill();
    auto* knobImage = knobImageObject->AddComponent<engine::ui::Image>();
    knobImage->sprite = "circle";
    knobImage->color = Colors().switchKnob;
    knobImage->shadow = true;
    knobImage->shadowOffset = {0, -3};
    knobImage->shadowSoftness = 8;
    knobImage->shadowColor = WithAlphaByte(Colors().shadow, 60);
    // Like the "EnableBG" track, the knob lets taps through to the control's own image, the
    // button's target.
    knobImage->raycastTarget = false;
    return control;
}

engine::ui::Image* MakeRect(engine::GameObject& parent, const std::string& name, engine::Color color,
                            engine::Vec2 size, engine::Vec2 position, float radius) {
    engine::GameObject* o = parent.CreateChild(name);
    Place(*o, size, position);
    auto* image = o->AddComponent<engine::ui::Image>();
    image->color = color;
    image->SetCornerRadius(radius);
    // Taps go through to whatever lies behind, so a rectangle that should catch them needs this
    // set to true by its caller.
    image->raycastTarget = false;
    return image;
}

engine::ui::Image* MakeIcon(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                            engine::Color color, float size, engine::Vec2 position) {
    engine::GameObject* o = parent.CreateChild(name);
    Place(*o, {size, size}, position);
    auto* image = o->AddComponent<engine::ui::Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// Adds to the listeners already there instead of replacing them. Without a Button on the object
// the listener is silently dropped. It runs long after this call, so anything it captures must
// still exist then or be held weakly.
void OnClick(engine::GameObject& o, std::function<void()> listener) {
    if (auto* button = o.GetComponent<engine::ui::Button>()) button->onClick.Add(std::move(listener));
}

// Overwrites the position, so call it after the builder has placed the object. With y up, anchor
// {1, 1} and offset {-40, -40} put the object's top right corner 40 units in from the parent's.
// Both anchors become one point, so a stretched object stops stretching.
void Anchor(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 offset) {
    o.rect().anchorMin = o.rect().anchorMax = anchor;
    o.rect().pivot = anchor;
    o.rect().anchoredPosition = offset;
}

} // namespace Theme
