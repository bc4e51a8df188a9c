/*
 * Builds the test ads, the forms and the banner strip as object trees under one shared host
 * canvas, which is created when first needed. Full-screen ads and forms start from the same
 * dimmed, key-catching root, while banners hang directly on the host. Each builder returns a
 * reference that the caller keeps and hands back to show, hide, press or remove the view. Views
 * don't close themselves: a button only runs the caller's callback, and the caller then removes
 * the view. Without a running engine the builders return an empty reference, which the other calls
 * accept and ignore.
 */
#include "standins/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/fill_screen.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_keys.h"
#include "engine/ui/text.h"

namespace standins {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

// The game's look, repeated here because this layer sits below the game's theme.
constexpr Color kBackdrop{18, 24, 38, 235};
constexpr Color kCard{255, 255, 255, 255};
constexpr Color kText{33, 37, 41, 255};
constexpr Color kTextSecondary{98, 106, 114, 255};
constexpr Color kAccent{60, 104, 194, 255};
constexpr Color kAccentSoft{232, 239, 251, 255};
constexpr Color kTestBadge{232, 176, 60, 255}; // the "Test ad" badge: a colour no game control uses
constexpr Color kBannerFill{250, 246, 234, 255};
constexpr Color kBannerBorder{232, 176, 60, 255};

constexpr Vec2 kReference{1080, 1920};
constexpr float kMatch = 0.5f;

// Used for the host canvas and for the throwaway scaler in CanvasScale. Both must have the same
// settings, or banners would be sized for a scale the canvas doesn't have.
void SetUpScaler(engine::ui::CanvasScaler& s) {
    s.referenceResolution = kReference;
    s.matchWidthOrHeight = kMatch;
    s.letterbox = true; // the same units as the game's canvases
}

GameObject* Host() {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng) return nullptr;
    GameObject& root = eng->PersistentRoot();
    // A host already marked for destruction is passed over, so that a new view isn't attached to a
    // tree that is about to go.
    if (GameObject* o = root.Find(AdOverlay::kHostName))
        if (!o->IsDestroyRequested() && !o->IsDestroyed()) return o;
    GameObject* host = root.CreateChild(AdOverlay::kHostName);
    host->AddComponent<engine::ui::Canvas>()->sortingOrder = AdOverlay::kSortingOrder;
    SetUpScaler(*host->AddComponent<engine::ui::CanvasScaler>());
    return host;
}

engine::ui::Image* AddImage(GameObject& o, Color color, float radius = 0) {
    auto* image = o.AddComponent<engine::ui::Image>();
    image->color = color;
    image->SetCornerRadius(radius);
    return image;
}

engine::ui::Text* AddLabel(GameObject& parent, const std::string& name, const std::string& text, float size,
                           Color color, Vec2 box, Vec2 position, bool bold = false) {
    GameObject* o = parent.CreateChild(name);
    o->rect().sizeDelta = box;
    o->rect().anchoredPosition = position;
    auto* t = o->AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

GameObject* AddButton(GameObject& parent, const std::string& name, const std::string& label, bool primary,
                      Vec2 size, Vec2 position, std::function<void()> onClick) {
    GameObject* o = parent.CreateChild(name);
    o->rect().sizeDelta = size;
    o->rect().anchoredPosition = position;
    // A radius of half the height gives round ends: 66 for a 132 high button, and a full circle
    // for the 112 by 112 close button.
    auto* image = AddImage(*o, primary ? kAccent : kAccentSoft, size.y / 2);
    auto* button = o->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(image);
    if (onClick) button->onClick.Add(std::move(onClick)); // a button without an action does nothing
    // An empty label leaves out the text child; the close button uses this and adds an icon
    // instead.
    if (!label.empty()) {
        auto* t = AddLabel(*o, "Text", label, 42, primary ? Color{255, 255, 255, 255} : kAccent,
                           {size.x - 48, size.y - 20}, {0, 0}, true);
        t->minFontSize = 20;
    }
    return o;
}

// A dim layer over the whole window (past a letterboxed canvas's sides too) that takes every tap
// and every key, so nothing behind an ad or a form reacts; the back key presses closeButton when it
// is shown.
GameObject* MakeRoot(const std::string& name, const std::string& closeButton) {
    GameObject* host = Host();
    if (!host) return nullptr;
    GameObject* root = host->CreateChild(name);
    root->AddComponent<engine::ui::FillScreen>();
    AddImage(*root, kBackdrop);
    auto* keys = root->AddComponent<engine::ui::ModalKeys>();
    // The same order as the host canvas, so key handling ranks with what is drawn.
    keys->SetOrder(AdOverlay::kSortingOrder);
    keys->closeButton = closeButton;
    return root;
}

// The reward countdown of a rewarded test ad, on real frame time.
class AdCountdown : public engine::Component {
  public:
    double remaining = 0;
    Ref<engine::ui::Text> label;
    // Also the running flag: once it is empty, Update returns at once and the countdown stands
    // still.
    std::function<void()> onDone;

    void Start() override { Show(); }
    void Update() override {
        if (!onDone) return;
        engine::Engine* eng = engine::Engine::Current();
        remaining -= eng ? eng->unscaledDeltaTime : 0;
        if (remaining <= 0) {
            remaining = 0;
            // The handler is moved out and cleared before it runs, so it fires once even if Update
            // is called again. The label is refreshed first and no member is touched after the
            // call, which lets the handler remove the view.
            auto done = std::move(onDone);
            onDone = nullptr;
            Show();
            done();
            return;
        }
        Show();
    }

  private:
    void Show() {
        engine::ui::Text* t = label.Get();
        if (!t) return;
        // Rounds up, so 4.2 seconds left reads "5 s". The tiny subtraction absorbs floating-point
        // noise: 3.0000000001 reads 3, not 4.
        if (remaining > 0)
            t->text = "Reward in " + std::to_string(int(std::ceil(remaining - 1e-9))) + " s";
        else
            t->text = "Reward earned - you may close the ad";
    }
};

// Keeps the banner strip at its size in density-independent units as the screen changes.
class BannerSizer : public engine::Component {
  public:
    int widthDp = 320;
    int heightDp = 50;
    void OnLayout() override { Apply(); }
    void Apply() {
        // Pixels per density-independent unit divided by pixels per canvas unit. At 320 dpi and a
        // canvas scale of 1 this is 2, so a 320 by 50 banner becomes 640 by 100 canvas units.
        const float perUnit = AdOverlay::DeviceScale() / AdOverlay::CanvasScale();
        gameObject().rect().sizeDelta = {float(widthDp) * perUnit, float(heightDp) * perUnit};
    }
};

} // namespace

float AdOverlay::DeviceScale() {
    // 160 dpi counts as one pixel per unit. The floor of 0.5 takes over below 80 dpi, including a
    // reported 0, so the banner never shrinks to nothing.
    return std::max(0.5f, engine::Screen::dpi() / 160.f);
}

float AdOverlay::CanvasScale() {
    engine::ui::CanvasScaler scaler; // only for its arithmetic
    SetUpScaler(scaler);
    const float s = scaler.ScaleFor(float(engine::Screen::width()), float(engine::Screen::height()));
    // BannerSizer divides by this value, so zero, negative, infinite and NaN results are replaced
    // by 1.
    return s > 0 && std::isfinite(s) ? s : 1.f;
}

Ref<GameObject> AdOverlay::ShowFullScreen(FullScreen spec) {
    GameObject* root = MakeRoot(kFullScreenName, kCloseButton);
    if (!root) {
        engine::LogWarning("ad overlay: no engine; the test ad is not shown");
        return {};
    }
    // The countdown alone decides the layout. At 0 or less there is no label and no AdCountdown,
    // so onCountdownDone isn't called from here.
    const bool rewarded = spec.rewardCountdown > 0;
    GameObject* card = root->CreateChild("Card");
    card->rect().sizeDelta = {900, rewarded ? 1100.f : 1000.f};
    auto* cardImage = AddImage(*card, kCard, 44);
    cardImage->SetShadow(true);

    GameObject* badge = card->CreateChild("TestAdBadge");
    // Anchor and pivot share the top left corner, so the offset below is the gap between the two
    // corners; y points up, hence the negative value.
    badge->rect().anchorMin = badge->rect().anchorMax = badge->rect().pivot = {0, 1};
    badge->rect().anchoredPosition = {48, -48};
    badge->rect().sizeDelta = {250, 72};
    AddImage(*badge, kTestBadge, 36);
    AddLabel(*badge, "Text", "TEST AD", 34, kText, {220, 60}, {0, 0}, true);

    // The close button is not tied to the countdown, so onClose can arrive before onCountdownDone.
    // The position passed here is replaced below, once the anchors are set.
    GameObject* close = AddButton(*card, kCloseButton, "", false, {112, 112}, {0, 0}, spec.onClose);
    close->rect().anchorMin = close->rect().anchorMax = close->rect().pivot = {1, 1};
    close->rect().anchoredPosition = {-36, -36};
    GameObject* icon = close->CreateChild("Icon");
    icon->rect().sizeDelta = {56, 56};
    auto* iconImage = AddImage(*icon, kText);
    iconImage->sprite = "close";
    // Lets taps on the icon reach the button underneath.
    iconImage->raycastTarget = false;

    AddLabel(*card, "Title", "Test ad", 96, kText, {780, 140}, {0, 250}, true);
    AddLabel(*card, "Format", spec.formatLabel, 48, kAccent, {780, 80}, {0, 140}, true);
    AddLabel(*card, "Message",
             "A stand-in ad from the game's own test network. Nothing is advertised and nothing is sold.", 38,
             kTextSecondary, {760, 200}, {0, -20});
    if (rewarded) {
        auto* label = AddLabel(*card, kCountdownLabel, "", 44, kText, {780, 80}, {0, -170}, true);
        auto* countdown = root->AddComponent<AdCountdown>();
        countdown->remaining = spec.rewardCountdown;
        countdown->label = label->SelfRef<engine::ui::Text>();
        countdown->onDone = std::move(spec.onCountdownDone);
    }
    AddButton(*card, kAdButton, "Learn more", true, {600, 132}, {0, rewarded ? -360.f : -300.f},
              spec.onClick);
    return root->SelfRef();
}

Ref<GameObject> AdOverlay::ShowForm(Form spec) {
    GameObject* root = MakeRoot(spec.name, spec.closeButton);
    if (!root) {
        engine::LogWarning("ad overlay: no engine; the form " + spec.name + " is not shown");
        return {};
    }
    // Title, message, then the buttons, each 160 units apart, with 60 units of padding around.
    const float n = float(std::max<size_t>(1, spec.buttons.size()));
    GameObject* card = root->CreateChild("Card");
    // With one button, measured from the top: title 60 to 160, message 200 to 480, button 540 to
    // 672, then 60 of padding, which makes 732. Two buttons give 892. An empty list still keeps
    // the room of one.
    card->rect().sizeDelta = {900, 732 + 160 * (n - 1)};
    AddImage(*card, kCard, 44)->SetShadow(true);
    const float top = card->rect().sizeDelta.y / 2;
    AddLabel(*card, "Title", spec.title, 60, kText, {780, 100}, {0, top - 110}, true);
    AddLabel(*card, "Message", spec.message, 38, kTextSecondary, {780, 280}, {0, top - 340});
    // One handler shared by all the buttons, so any state it carries is common to them instead of
    // being copied per button. It also outlives spec, which ends with this call.
    auto onButton = std::make_shared<std::function<void(const std::string&)>>(std::move(spec.onButton));
    const float y = top - 606;
    for (size_t i = 0; i < spec.buttons.size(); ++i) {
        const std::string name = spec.buttons[i].first;
        // The first button gets the primary colours. With two buttons top is 446, so they sit at
        // -160 and -320, and the lower one ends 60 above the card's edge.
        AddButton(*card, name, spec.buttons[i].second, i == 0, {720, 132}, {0, y - 160.f * float(i)},
                  [onButton, name] {
                      // Calling an empty std::function throws, so a form without a handler ignores
                      // its presses.
                      if (*onButton) (*onButton)(name);
                  });
    }
    return root->SelfRef();
}

Ref<GameObject> AdOverlay::AddBanner(int widthDp, int heightDp, std::function<void()> onClick) {
    GameObject* host = Host();
    if (!host) return {};
    GameObject* strip = host->CreateChild(kBannerName);
    strip->SetAsFirstSibling(); // under any full-screen view, whenever it loads
    strip->rect().anchorMin = strip->rect().anchorMax = strip->rect().pivot = {0.5f, 0};
    auto* sizer = strip->AddComponent<BannerSizer>();
    sizer->widthDp = std::max(1, widthDp);
    sizer->heightDp = std::max(1, heightDp);
    // Gives the strip its size right away instead of waiting for the first layout pass.
    sizer->Apply();
    auto* image = AddImage(*strip, kBannerFill);
    image->borderWidth = 3;
    image->borderColor = kBannerBorder;
    auto* button = strip->AddComponent<engine::ui::Button>();
    button->SetTargetGraphic(image);
    button->onClick.Add(std::move(onClick));
    // Badge and text follow the strip's height, which is fixed in density-independent units: in
    // canvas units it is small on a large screen of a desktop's density.
    GameObject* badge = strip->CreateChild("TestAdBadge");
    badge->rect().anchorMin = {0, 0};
    badge->rect().anchorMax = {0, 1};
    badge->rect().pivot = {0, 0.5f};
    badge->rect().anchoredPosition = {24, 0};
    // The anchors stretch only vertically: the width is a plain 190, while the height is the
    // strip's minus 16, so 84 in a strip 100 high.
    badge->rect().sizeDelta = {190, -16};
    AddImage(*badge, kTestBadge, 12)->raycastTarget = false;
    // The negative box is an inset, which works because the anchors are stretched to the whole
    // badge just below: 190 wide leaves 170 for the text.
    auto* badgeText = AddLabel(*badge, "Text", "TEST AD", 28, kText, {-20, -4}, {0, 0}, true);
    badgeText->gameObject().rect().anchorMin = {0, 0};
    badgeText->gameObject().rect().anchorMax = {1, 1};
    badgeText->minFontSize = 6;
    // Inset and shifted right to clear the badge. In a strip 640 wide the text is 360 wide and
    // runs from 240 to 600, while the badge ends at 214.
    auto* text =
        AddLabel(*strip, "Text", "Stand-in banner - nothing is sold", 32, kText, {-280, -16}, {100, 0});
    text->gameObject().rect().anchorMin = {0, 0};
    text->gameObject().rect().anchorMax = {1, 1};
    text->minFontSize = 6;
    // Starts hidden; SetVisible brings it up when the caller is ready.
    strip->SetActive(false);
    return strip->SelfRef();
}

void AdOverlay::SetVisible(const Ref<GameObject>& view, bool visible) {
    // Calls SetActive only on a real change, so callers may repeat the same state freely.
    if (GameObject* o = view.Get(); o && o->activeSelf() != visible) o->SetActive(visible);
}

void AdOverlay::Remove(const Ref<GameObject>& view) {
    if (GameObject* o = view.Get()) {
        // Deactivated first, so the view disappears and Press refuses it even if the object
        // lingers until its destruction is carried out.
        o->SetActive(false);
        engine::Destroy(o);
    }
}

bool AdOverlay::Press(const Ref<GameObject>& view, std::string_view buttonName) {
    GameObject* o = view.Get();
    if (!o || !o->activeInHierarchy()) return false;
    // The view itself may be the button, as with the banner strip, which carries its Button on its
    // own root.
    GameObject* target = o->name() == buttonName ? o : o->FindDeep(buttonName);
    if (!target || !target->activeInHierarchy()) return false;
    auto* button = target->GetComponent<engine::ui::Button>();
    if (!button || !button->IsInteractable()) return false;
    // Raises the click directly, without checking whether another view covers the button. The
    // handler may remove the view, so nothing of it is used afterwards.
    button->onClick.Raise();
    return true;
}

} // namespace standins
