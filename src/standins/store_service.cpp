/*
 * Plays the part of an app store inside the game: it answers update checks, runs an update screen
 * and shows a review sheet, both drawn with the engine's own UI. An update takes two calls in
 * order: GetAppUpdateInfo hands out an info with an id, and StartUpdate opens the screen only for
 * the id handed out last, and only once. Both work in closures passed to RunLater and report
 * through a task. The overlay components own the buttons and the progress, and report a single
 * ending through a callback that StoreService sets. Those closures can outlive the service, so
 * they check alive_ before they touch it.
 */
#include "standins/store_service.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_keys.h"
#include "engine/ui/text.h"
#include "standins/ad_overlay.h"
#include "standins/main_thread.h"

namespace standins {

static_assert(StoreService::kOverlaySortingOrder > AdOverlay::kSortingOrder,
              "the store's screens cover the banner");
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Not owned. The destructor clears it, so DefaultInstance never returns an installed service that
// has been destroyed.
StoreService* g_installed = nullptr;

// Returns the owning pointer itself by reference, so that Install(nullptr) can swap in a fresh
// service. The service is created on first use.
std::unique_ptr<StoreService>& PrivateService() {
    static std::unique_ptr<StoreService> s = std::make_unique<StoreService>();
    return s;
}

// ---- the test store's look: its own colours, not the game's ----
constexpr Color kDim{0, 0, 0, 150};
constexpr Color kSheet{255, 255, 255, 255};
constexpr Color kStoreGreen{1, 135, 95, 255};
constexpr Color kStoreText{32, 33, 36, 255};
constexpr Color kStoreGrey{95, 99, 104, 255};
constexpr Color kTrack{218, 220, 224, 255};
constexpr Color kStarOff{200, 204, 210, 255};
constexpr Color kStarOn{242, 178, 40, 255};
constexpr Color kAppIcon{60, 104, 194, 255}; // the game's accent
constexpr float kSheetRadius = 48;
constexpr float kMargin = 60;

// Places o with its top-left corner (or top-centre, for centred) at offset from the parent's top.
void PlaceTop(GameObject& o, Vec2 size, Vec2 offset, float anchorX) {
    // Anchor and pivot are the same point, so offset is the distance between matching points of
    // child and parent. With anchorX 1 the right edges are matched: x = -60 leaves 60 units free
    // at the right. Going down needs a negative y.
    auto& r = o.rect();
    r.anchorMin = r.anchorMax = {anchorX, 1};
    r.pivot = {anchorX, 1};
    r.sizeDelta = size;
    r.anchoredPosition = offset;
}

engine::ui::Text* Label(GameObject& parent, const std::string& name, const std::string& text, float size,
                        Color color, Vec2 box, Vec2 offset, float anchorX = 0, bool bold = false,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleLeft) {
    GameObject* o = parent.CreateChild(name);
    PlaceTop(*o, box, offset, anchorX);
    auto* t = o->AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->minFontSize = 18;
    t->color = color;
    t->bold = bold;
    t->alignment = align;
    t->fontLanguage = "en"; // the store's own sheet, not the game's translations
    return t;
}

// Builds the look and the clickable part but no action; the caller attaches that with OnClick. The
// name matters beyond lookup, because MakeOverlay's closeButton refers to a button by it.
GameObject* Button(GameObject& parent, const std::string& name, const std::string& text, bool filled,
                   Vec2 box, Vec2 offset, float anchorX) {
    GameObject* o = parent.CreateChild(name);
    PlaceTop(*o, box, offset, anchorX);
    auto* image = o->AddComponent<engine::ui::Image>();
    image->color = filled ? kStoreGreen : kSheet;
    // Half the height makes the ends round: a button 120 high gets a radius of 60.
    image->SetCornerRadius(box.y / 2);
    if (!filled) {
        image->borderWidth = 3;
        image->borderColor = kTrack;
    }
    o->AddComponent<engine::ui::Button>();
    GameObject* labelObject = o->CreateChild("Text");
    labelObject->rect().StretchToFill();
    auto* label = labelObject->AddComponent<engine::ui::Text>();
    label->text = text;
    label->fontSize = 40;
    label->minFontSize = 18;
    label->bold = true;
    label->wrap = false;
    label->color = filled ? Color{255, 255, 255, 255} : kStoreGreen;
    label->fontLanguage = "en";
    return o;
}

// Does nothing when o has no Button component, so add the component first.
void OnClick(GameObject& o, std::function<void()> fn) {
    if (auto* b = o.GetComponent<engine::ui::Button>()) b->onClick.Add(std::move(fn));
}

// The overlay's root: a canvas of its own in front of the game, a dim that takes every tap, and a
// bottom sheet of sheetHeight, or with fullScreen a page over the whole screen with a content area
// of that height in its middle. Returns the sheet or the content area.
GameObject* MakeOverlay(engine::Engine& eng, const std::string& name, float sheetHeight, bool fullScreen,
                        const std::string& closeButton, GameObject*& root) {
    // The root hangs under the persistent root, so it does not belong to the scene that is loaded.
    // It is handed back through the reference parameter because callers attach their overlay
    // component there, while their labels and buttons go on the returned object.
    root = eng.PersistentRoot().CreateChild(name);
    root->AddComponent<engine::ui::Canvas>()->sortingOrder = StoreService::kOverlaySortingOrder;
    // The store's screens take the keyboard as the store's activity would; back is their close.
    auto* keys = root->AddComponent<engine::ui::ModalKeys>();
    keys->SetOrder(StoreService::kOverlaySortingOrder);
    // Must equal the name of a button the caller creates afterwards: BtnStoreCancelClick for the
    // update screen, BtnStoreCloseClick for the review sheet.
    keys->closeButton = closeButton;
    auto* scaler = root->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    GameObject* dim = root->CreateChild("StoreDim");
    dim->rect().StretchToFill();
    auto* dimImage = dim->AddComponent<engine::ui::Image>();
    dimImage->color = kDim;
    dimImage->raycastTarget = true; // nothing behind the store's sheet can be tapped

    GameObject* sheet = root->CreateChild("StoreSheet");
    auto& r = sheet->rect();
    auto* image = sheet->AddComponent<engine::ui::Image>();
    image->color = kSheet;
    image->raycastTarget = true;
    if (fullScreen) {
        r.StretchToFill();
        // The white page fills the screen, while this child spans its full width at a fixed height
        // around the middle line. From here on sheet means this child, so the label and icon
        // below, and whatever the caller adds, are placed from its top and not from the screen's.
        GameObject* content = sheet->CreateChild("StoreContent");
        content->rect().anchorMin = {0, 0.5f};
        content->rect().anchorMax = {1, 0.5f};
        content->rect().sizeDelta = {0, sheetHeight};
        sheet = content;
    } else {
        // Anchored and pivoted at the bottom edge, so the sheet spans the full width and
        // sheetHeight makes it grow upwards.
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 0};
        r.pivot = {0.5f, 0};
        r.sizeDelta = {0, sheetHeight};
        r.anchoredPosition = {0, 0};
        image->cornerRadius = {kSheetRadius, kSheetRadius, 0, 0};
        image->shadow = true;
    }

    Label(*sheet, "StoreLabel", "Test store", 30, kStoreGrey, {900, 50}, {kMargin, -36});
    GameObject* icon = sheet->CreateChild("AppIcon");
    PlaceTop(*icon, {150, 150}, {kMargin, -110}, 0);
    auto* iconImage = icon->AddComponent<engine::ui::Image>();
    iconImage->color = kAppIcon;
    iconImage->SetCornerRadius(34);
    iconImage->raycastTarget = false;
    GameObject* glyph = icon->CreateChild("Glyph");
    glyph->rect().StretchToFill();
    auto* g = glyph->AddComponent<engine::ui::Text>();
    g->text = "9";
    g->fontSize = 96;
    g->bold = true;
    g->color = {255, 255, 255, 255};
    g->fontLanguage = "en";
    return sheet;
}

// Raises the last dotted part by one: "1.2.9" gives "1.2.10" and "7" gives "8". When that part is
// empty, longer than six characters or not all digits, ".1" is appended instead: "1.2b" gives
// "1.2b.1". The length limit keeps std::stoi and the addition within int.
std::string NextVersion(const std::string& version) {
    const auto dot = version.find_last_of('.');
    const std::string head = dot == std::string::npos ? std::string() : version.substr(0, dot + 1);
    const std::string tail = dot == std::string::npos ? version : version.substr(dot + 1);
    if (tail.empty() || tail.size() > 6 ||
        !std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return version + ".1";
    return head + std::to_string(std::stoi(tail) + 1);
}

} // namespace

const char* ToString(StoreUpdateMode m) {
    switch (m) {
    case StoreUpdateMode::None:
        return "none";
    case StoreUpdateMode::Available:
        return "available";
    case StoreUpdateMode::Error:
        return "error";
    }
    // Reached only by a value outside the enumerators; it reads as the mode without an update.
    return "none";
}

bool ParseStoreUpdateMode(std::string_view text, StoreUpdateMode& out) {
    // Compares with ToString's own words, so the spelling lives in one place. The match is exact,
    // including case, and out keeps its value when nothing matches. A new mode must be added to
    // this list as well.
    for (StoreUpdateMode m : {StoreUpdateMode::None, StoreUpdateMode::Available, StoreUpdateMode::Error})
        if (text == ToString(m)) {
            out = m;
            return true;
        }
    return false;
}

const char* ToString(UpdateErrorCode c) {
    switch (c) {
    case UpdateErrorCode::NoError:
        return "NoError";
    case UpdateErrorCode::ErrorUnknown:
        return "ErrorUnknown";
    case UpdateErrorCode::ApiNotAvailable:
        return "ApiNotAvailable";
    case UpdateErrorCode::InvalidRequest:
        return "InvalidRequest";
    case UpdateErrorCode::UpdateUnavailable:
        return "UpdateUnavailable";
    case UpdateErrorCode::UpdateNotAllowed:
        return "UpdateNotAllowed";
    }
    return "ErrorUnknown";
}

const char* ToString(UpdateOutcome o) {
    switch (o) {
    case UpdateOutcome::Succeeded:
        return "Succeeded";
    case UpdateOutcome::Canceled:
        return "Canceled";
    case UpdateOutcome::Failed:
        return "Failed";
    }
    return "Failed";
}

// ---- installation ----

StoreService::~StoreService() {
    *alive_ = false;
    // Another service may have been installed since, and that one must stay.
    if (g_installed == this) g_installed = nullptr;
}

StoreService& StoreService::DefaultInstance() {
    return g_installed ? *g_installed : *PrivateService();
}

void StoreService::Install(StoreService* service) {
    g_installed = service;
    // Replacing the private service destroys the old one. Its waiting answers then find alive_
    // false, and references taken from DefaultInstance earlier no longer refer to a live object.
    if (!service) PrivateService() = std::make_unique<StoreService>();
}

void StoreService::SetUpdateMode(StoreUpdateMode mode) {
    mode_ = mode;
    upToDate_ = false; // a new steer describes the store afresh
}

std::string StoreService::AvailableVersion() const {
    // A steered version wins; otherwise one just above the running game's is made up, so the offer
    // looks newer.
    return availableVersion_.empty() ? NextVersion(engine::Application::version()) : availableVersion_;
}

// Null while no update screen exists; the handle does not keep the overlay alive.
engine::GameObject* StoreService::UpdateFlowOverlay() const {
    return updateOverlay_.Get();
}
engine::GameObject* StoreService::ReviewSheetOverlay() const {
    return reviewOverlay_.Get();
}

// ---- update ----

Task<UpdateInfoResult> StoreService::GetAppUpdateInfo() {
    // Counts every request, including those that end in an error.
    ++infoRequests_;
    TaskCompletionSource<UpdateInfoResult> tcs;
    std::weak_ptr<bool> alive = alive_;
    // The store is asked when the answer is due, so a steer before then counts.
    bool posted = RunLater(latency_, [this, alive, tcs]() mutable {
        // The destructor sets the flag to false before it drops its share, so both a failed lock
        // and a false value mean that the service is gone. The task is still completed, so a
        // waiting caller is not left hanging.
        if (auto a = alive.lock(); !a || !*a) {
            tcs.SetResult({UpdateErrorCode::ErrorUnknown, {}});
            return;
        }
        UpdateInfoResult r;
        // Checked before the steered mode, so without a connection the check fails whatever the
        // mode says.
        if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
            r.error = UpdateErrorCode::ErrorUnknown;
            engine::LogInfo("store: update check failed: no connection");
        } else if (mode_ == StoreUpdateMode::Error) {
            // Error mode must not answer with NoError, which would read as a successful check, so
            // that code is replaced.
            r.error = errorCode_ == UpdateErrorCode::NoError ? UpdateErrorCode::ErrorUnknown : errorCode_;
            engine::LogInfo(std::string("store: update check failed: ") + ToString(r.error));
        } else if (mode_ == StoreUpdateMode::Available && !upToDate_) {
            r.info.id = ++nextId_;
            // Each offer replaces the one before: after two checks that gave ids 1 and 2,
            // StartUpdate accepts only 2.
            outstanding_ = r.info.id;
            r.info.availability = UpdateAvailability::Available;
            r.info.availableVersion = AvailableVersion();
            r.info.immediateAllowed = immediateAllowed_;
            r.info.flexibleAllowed = true;
            engine::LogInfo("store: update check: version " + r.info.availableVersion + " available" +
                            (immediateAllowed_ ? "" : " (no immediate update)"));
        } else {
            r.info.availability = UpdateAvailability::NotAvailable;
            engine::LogInfo("store: update check: up to date");
        }
        tcs.SetResult(r);
    });
    // RunLater has dropped the closure, so nothing else would complete the task.
    if (!posted) tcs.SetResult({UpdateErrorCode::ErrorUnknown, {}});
    return tcs.GetTask();
}

Task<UpdateFlowResult> StoreService::StartUpdate(const UpdateInfo& info, const UpdateOptions& options) {
    TaskCompletionSource<UpdateFlowResult> tcs;
    std::weak_ptr<bool> alive = alive_;
    // info and options are copied into the closure, because the caller's objects may be gone when
    // it runs.
    bool posted = RunLater(latency_, [this, alive, tcs, info, options]() mutable {
        // Every refusal goes through here, which pairs the error code with the outcome Failed and
        // completes the task. The return statements below then leave the closure before any screen
        // is built.
        auto fail = [&tcs](UpdateErrorCode code) {
            engine::LogInfo(std::string("store: update flow not started: ") + ToString(code));
            tcs.SetResult({code, UpdateOutcome::Failed});
        };
        if (auto a = alive.lock(); !a || !*a) return fail(UpdateErrorCode::ErrorUnknown);
        if (info.availability != UpdateAvailability::Available)
            return fail(UpdateErrorCode::UpdateUnavailable);
        // Refuses an info without an id, one that is not the latest offer or was already used, and
        // a second flow while one is on screen.
        if (info.id == 0 || info.id != outstanding_ || updateOverlay_)
            return fail(UpdateErrorCode::InvalidRequest);
        // The info is spent before the type is checked, so a request refused with UpdateNotAllowed
        // also needs a new GetAppUpdateInfo before the next try.
        outstanding_ = 0;
        // The test store runs immediate updates only.
        if (options.type != UpdateType::Immediate || !info.IsUpdateTypeAllowed(options))
            return fail(UpdateErrorCode::UpdateNotAllowed);
        engine::Engine* eng = engine::Engine::Current();
        if (!eng) return fail(UpdateErrorCode::ErrorUnknown);

        GameObject* root = nullptr;
        GameObject* sheet = MakeOverlay(*eng, kUpdateFlowName, 760, true, "BtnStoreCancelClick", root);
        auto* overlay = root->AddComponent<StoreUpdateOverlay>();
        // Copied when the screen opens; a later change of installSeconds_ affects only the next
        // flow.
        overlay->installSeconds = installSeconds_;
        // The app icon spans x 60 to 210, so text starting at 250 clears it by 40.
        Label(*sheet, "Title", "Update available", 52, kStoreText, {760, 76}, {250, -112}, 0, true);
        Label(*sheet, "Subtitle", "Sudoku · version " + info.availableVersion, 34, kStoreGrey, {760, 56},
              {250, -196});
        Label(*sheet, "Message", "To keep playing, update to the latest version. It only takes a moment.", 38,
              kStoreText, {960, 130}, {kMargin, -300});
        overlay->status =
            Label(*sheet, "StoreStatus", "Updating…", 38, kStoreText, {960, 60}, {kMargin, -460})
                ->SelfRef<engine::ui::Text>();
        // Status line and progress bar stay hidden until the install starts. They share the area
        // of the buttons, which are hidden at that moment.
        overlay->status->gameObject().SetActive(false);
        GameObject* bar = sheet->CreateChild("StoreProgress");
        PlaceTop(*bar, {960, 16}, {kMargin, -548}, 0);
        auto* track = bar->AddComponent<engine::ui::Image>();
        track->color = kTrack;
        track->SetCornerRadius(8);
        GameObject* fill = bar->CreateChild("Fill");
        // Both anchors start at the left edge with no extra size, so the width is zero.
        // InstallRoutine moves anchorMax.x from 0 to 1, and the fill becomes that share of the 960
        // wide track: 0.25 gives 240.
        fill->rect().anchorMin = {0, 0};
        fill->rect().anchorMax = {0, 1};
        fill->rect().pivot = {0, 0.5f};
        fill->rect().sizeDelta = {0, 0};
        auto* fillImage = fill->AddComponent<engine::ui::Image>();
        fillImage->color = kStoreGreen;
        fillImage->SetCornerRadius(8);
        bar->SetActive(false);
        overlay->progressBar = bar->SelfRef();
        overlay->progressFill = fill->SelfRef();

        // One container for both buttons, so that a single SetActive hides them together. It fills
        // the sheet, which keeps offsets measured from the sheet's own edges.
        GameObject* buttons = sheet->CreateChild("StoreButtons");
        buttons->rect().StretchToFill();
        // Offsets count from the right edge. The update button covers 60 to 380 from there and
        // this one starts at 400, which leaves a gap of 20.
        GameObject* cancel =
            Button(*buttons, "BtnStoreCancelClick", "No thanks", false, {300, 120}, {-400, -500}, 1);
        GameObject* update =
            Button(*buttons, "BtnStoreUpdateClick", "Update", true, {320, 120}, {-kMargin, -500}, 1);
        overlay->buttons = buttons->SelfRef();
        engine::Ref<StoreUpdateOverlay> ref = overlay->SelfRef<StoreUpdateOverlay>();
        // The handlers hold a Ref and not the raw pointer, so a click after the overlay is gone
        // does nothing.
        OnClick(*cancel, [ref] {
            if (auto* o = ref.Get()) o->BtnStoreCancelClick();
        });
        OnClick(*update, [ref] {
            if (auto* o = ref.Get()) o->BtnStoreUpdateClick();
        });

        updateOverlay_ = root->SelfRef();
        ++flowsShown_;
        engine::LogInfo("store: update flow shown (version " + info.availableVersion + ")");
        // Completes the task when the overlay ends. A cancelled flow still carries NoError, since
        // the flow itself did start; callers must read the outcome. Only the service's own fields
        // depend on alive, so the task completes even after the service is gone.
        overlay->onFinished = [this, alive, tcs](UpdateOutcome outcome) mutable {
            if (auto a = alive.lock(); a && *a && outcome == UpdateOutcome::Succeeded) {
                // Later checks answer that no update is available, until SetUpdateMode clears
                // this.
                upToDate_ = true;
                ++installed_;
            }
            engine::LogInfo(outcome == UpdateOutcome::Succeeded
                                ? "store: update installed (test store: the game keeps running as it is)"
                                : std::string("store: update flow ended: ") + ToString(outcome));
            tcs.SetResult({UpdateErrorCode::NoError, outcome});
        };
    });
    if (!posted) tcs.SetResult({UpdateErrorCode::ErrorUnknown, UpdateOutcome::Failed});
    return tcs.GetTask();
}

void StoreUpdateOverlay::BtnStoreUpdateClick() {
    // Keeps a second press from starting a second install routine.
    if (finished_ || installing_) return;
    installing_ = true;
    if (auto* b = buttons.Get()) b->SetActive(false);
    if (auto* p = progressBar.Get()) p->SetActive(true);
    if (auto* s = status.Get()) s->gameObject().SetActive(true);
    StartCoroutine("Install", InstallRoutine());
}

void StoreUpdateOverlay::BtnStoreCancelClick() {
    if (installing_) return; // an install in progress cannot be called off
    Finish(UpdateOutcome::Canceled);
}

engine::Routine StoreUpdateOverlay::InstallRoutine() {
    engine::Engine& eng = engine::Engine::Get();
    const double start = eng.unscaledTime;
    for (;;) {
        // Uses unscaled time, so a paused game does not stop the install. With installSeconds 2,
        // half a second gives 0.25. Zero or a negative duration counts as complete at once and
        // avoids the division.
        const double t = installSeconds > 0 ? (eng.unscaledTime - start) / installSeconds : 1.0;
        progress_ = float(std::clamp(t, 0.0, 1.0));
        if (auto* f = progressFill.Get()) f->rect().anchorMax.x = progress_;
        // Tested before the wait, so a zero duration finishes without waiting a frame.
        if (progress_ >= 1) break;
        co_await engine::NextFrame{};
    }
    Finish(UpdateOutcome::Succeeded);
}

void StoreUpdateOverlay::Finish(UpdateOutcome outcome) {
    if (finished_) return;
    // Set before Destroy, so that OnDestroy finds the flow finished and does not report a second
    // ending. The callback is moved to a local first, so calling it does not depend on the
    // component's field after Destroy.
    finished_ = true;
    auto fn = std::move(onFinished);
    onFinished = nullptr;
    engine::Destroy(&gameObject());
    if (fn) fn(outcome);
}

void StoreUpdateOverlay::OnDestroy() {
    // Covers an overlay destroyed from outside, even in the middle of an install: the flow is
    // reported as Canceled, so its task still completes.
    if (finished_) return;
    finished_ = true;
    auto fn = std::move(onFinished);
    onFinished = nullptr;
    if (fn) fn(UpdateOutcome::Canceled);
}

// ---- review sheet ----

void StoreService::ShowReviewSheet(std::function<void()> done) {
    engine::Engine* eng = engine::Engine::Current();
    // Without an engine, or with a sheet already up, done is called at once, so the review launch
    // that waits for it can end. The sheet on screen is left alone.
    if (!eng || reviewOverlay_) {
        engine::LogInfo(eng ? "store: a review sheet is already showing"
                            : "store: no screen for the review sheet");
        if (done) done();
        return;
    }
    GameObject* root = nullptr;
    GameObject* sheet = MakeOverlay(*eng, kReviewSheetName, 800, false, "BtnStoreCloseClick", root);
    auto* overlay = root->AddComponent<StoreReviewOverlay>();
    Label(*sheet, "Title", "Rate Sudoku", 52, kStoreText, {760, 76}, {250, -112}, 0, true);
    Label(*sheet, "Subtitle", "Tell others what you think", 34, kStoreGrey, {760, 56}, {250, -196});
    engine::Ref<StoreReviewOverlay> ref = overlay->SelfRef<StoreReviewOverlay>();
    for (int i = 0; i < 5; ++i) {
        // A copy for each star, captured by its click handler: the first star reports 1, the last
        // 5.
        const int stars = i + 1;
        GameObject* star = sheet->CreateChild("StoreStar_" + std::to_string(stars));
        // Offsets are from the sheet's centre: x runs -320, -160, 0, 160, 320, which leaves 30
        // between stars 130 wide.
        PlaceTop(*star, {130, 130}, {float(i - 2) * 160.f, -320}, 0.5f);
        auto* image = star->AddComponent<engine::ui::Image>();
        image->sprite = "star";
        image->color = kStarOff;
        star->AddComponent<engine::ui::Button>();
        overlay->stars[i] = image->SelfRef<engine::ui::Image>();
        OnClick(*star, [ref, stars] {
            if (auto* o = ref.Get()) o->OnStarClick(stars);
        });
    }
    Label(*sheet, "Hint", "Tap a star to rate", 32, kStoreGrey, {960, 50}, {0, -470}, 0.5f, false,
          engine::ui::TextAnchor::MiddleCenter);
    GameObject* close = Button(*sheet, "BtnStoreCloseClick", "Not now", false, {300, 120}, {-400, -580}, 1);
    GameObject* submit =
        Button(*sheet, "BtnStoreSubmitClick", "Submit", true, {320, 120}, {-kMargin, -580}, 1);
    auto* submitButton = submit->GetComponent<engine::ui::Button>();
    submitButton->interactable = false; // until a star is chosen
    overlay->submit = submitButton->SelfRef<engine::ui::Button>();
    OnClick(*close, [ref] {
        if (auto* o = ref.Get()) o->BtnStoreCloseClick();
    });
    OnClick(*submit, [ref] {
        if (auto* o = ref.Get()) o->BtnStoreSubmitClick();
    });

    reviewOverlay_ = root->SelfRef();
    ++sheetsShown_;
    engine::LogInfo("store: review sheet shown");
    std::weak_ptr<bool> alive = alive_;
    // stars is 0 when the sheet closed without a submitted rating, and lastRating_ is then
    // overwritten with 0 too. done gets no rating, and it runs even when the service is gone.
    overlay->onClosed = [this, alive, done = std::move(done)](int stars) {
        if (auto a = alive.lock(); a && *a) lastRating_ = stars;
        engine::LogInfo(stars > 0 ? "store: review submitted with " + std::to_string(stars) + " stars"
                                  : std::string("store: review sheet closed without a rating"));
        if (done) done();
    };
}

ReviewService::Presenter StoreService::ReviewPresenter() {
    // Looks up the default instance at each call and captures no service, so the presenter stays
    // usable after another service is installed.
    return [](std::function<void()> done) { DefaultInstance().ShowReviewSheet(std::move(done)); };
}

void StoreReviewOverlay::OnStarClick(int count) {
    if (closed_) return;
    rating_ = std::clamp(count, 1, 5);
    // Repaints all five, so a lower choice also turns stars off: after 4, a tap on 2 leaves only
    // the first two lit.
    for (int i = 0; i < 5; ++i)
        if (auto* s = stars[i].Get()) s->color = i < rating_ ? kStarOn : kStarOff;
    if (auto* b = submit.Get()) b->interactable = true;
}

void StoreReviewOverlay::BtnStoreSubmitClick() {
    // Without a chosen star a submit is ignored and the sheet stays open.
    if (rating_ > 0) Close(rating_);
}

void StoreReviewOverlay::BtnStoreCloseClick() {
    // Drops a star that was chosen but not submitted.
    Close(0);
}

void StoreReviewOverlay::Close(int count) {
    if (closed_) return;
    // As in the update overlay, marked closed before Destroy so that OnDestroy does not call
    // onClosed again.
    closed_ = true;
    auto fn = std::move(onClosed);
    onClosed = nullptr;
    engine::Destroy(&gameObject());
    if (fn) fn(count);
}

void StoreReviewOverlay::OnDestroy() {
    // A sheet destroyed from outside counts as closed without a rating, so done still runs.
    if (closed_) return;
    closed_ = true;
    auto fn = std::move(onClosed);
    onClosed = nullptr;
    if (fn) fn(0);
}

} // namespace standins
