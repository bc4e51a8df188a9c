#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "standins/review_service.h"
#include "standins/task.h"

namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

namespace standins {

// What --store-update says the store has for this installation.
enum class StoreUpdateMode {
    None,      // no newer version
    Available, // a newer version that may be installed at once (immediate update)
    Error,     // the store cannot answer: every update check fails with ErrorUnknown
};
const char* ToString(StoreUpdateMode m);
// "none", "available" or "error"; false (out untouched) for anything else.
bool ParseStoreUpdateMode(std::string_view text, StoreUpdateMode& out);

// Error codes of the store's update service.
enum class UpdateErrorCode {
    NoError = 0,
    ErrorUnknown,
    ApiNotAvailable,
    InvalidRequest,    // an info this service did not hand out, or one already used
    UpdateUnavailable, // no update to start
    UpdateNotAllowed,  // the update type asked for is not allowed for this update
};
const char* ToString(UpdateErrorCode c);

enum class UpdateAvailability { Unknown, NotAvailable, Available };
enum class UpdateType { Flexible, Immediate };

// How an update is to be run.
struct UpdateOptions {
    UpdateType type = UpdateType::Immediate;
    static UpdateOptions ImmediateUpdateOptions() { return {UpdateType::Immediate}; }
};

// What the store knows about an update for this installation.
struct UpdateInfo {
    std::uint64_t id = 0; // ties a StartUpdate to the check that produced it
    UpdateAvailability availability = UpdateAvailability::Unknown;
    std::string availableVersion; // empty unless an update is available
    bool immediateAllowed = false;
    bool flexibleAllowed = false;
    bool IsUpdateTypeAllowed(const UpdateOptions& options) const {
        return options.type == UpdateType::Immediate ? immediateAllowed : flexibleAllowed;
    }
};

struct UpdateInfoResult {
    UpdateErrorCode error = UpdateErrorCode::NoError;
    UpdateInfo info;
    bool IsSuccessful() const { return error == UpdateErrorCode::NoError; }
};

// How an update flow ended. Any error code comes with Failed.
enum class UpdateOutcome { Succeeded, Canceled, Failed };
const char* ToString(UpdateOutcome o);

struct UpdateFlowResult {
    UpdateErrorCode error = UpdateErrorCode::NoError;
    UpdateOutcome outcome = UpdateOutcome::Failed;
};

// Stand-in for the store's in-app update service and for the store's review sheet.
//
// Update: GetAppUpdateInfo answers after a latency of real time (default 0.3 s) with what the
// update mode says (--store-update none|available|error). StartUpdate with an info of an
// available update opens the immediate update flow: a full-screen overlay labelled as the test
// store, over everything the game shows, with "Update" and "No thanks". "No thanks" ends the flow
// as Canceled (the player refused); "Update" shows "Updating…" with a progress bar for the install
// time (default 1.5 s of real time) and ends it as Succeeded. After a success the installation
// counts as up to date for the rest of the run: later checks answer NotAvailable. The game keeps
// running; nothing is really installed.
//
// Review: ReviewPresenter() is a presenter for ReviewService::SetPresenter. It shows the review
// sheet, an overlay of the test store with five stars, "Submit" (once a star is chosen) and
// "Not now"; either closes the sheet and ends the review launch. The game is not told which.
//
// Every answer arrives on the main thread during a frame (standins::RunLater); tasks never fault,
// errors come as codes. The overlays sit under the engine's persistent root, so scene loads keep
// them; an overlay destroyed unanswered ends its flow as Canceled (the review sheet as closed).
// While one is up it takes every key; the back key is "No thanks" on the update flow (nothing
// while it installs) and "Not now" on the review sheet.
//
// DefaultInstance() is the installed instance or a private default one (mode None). Main thread
// only.
class StoreService {
  public:
    static constexpr double kDefaultLatency = 0.3;
    static constexpr double kDefaultInstallSeconds = 1.5;
    // Canvas order of the overlays: in front of every canvas of the game and of the ad overlay's
    // (the banner is part of the game's window; the store's screens cover the whole window).
    static constexpr int kOverlaySortingOrder = 32100;
    static constexpr const char* kUpdateFlowName = "StoreUpdateFlow";
    static constexpr const char* kReviewSheetName = "StoreReviewSheet";

    StoreService() = default;
    ~StoreService(); // uninstalls itself
    StoreService(const StoreService&) = delete;
    StoreService& operator=(const StoreService&) = delete;

    static StoreService& DefaultInstance();
    // Makes service the default instance (not owned); nullptr goes back to a fresh private one.
    static void Install(StoreService* service);

    Task<UpdateInfoResult> GetAppUpdateInfo();
    Task<UpdateFlowResult> StartUpdate(const UpdateInfo& info, const UpdateOptions& options);

    // Shows the review sheet; done runs once when the player closes it (or the sheet is gone).
    void ShowReviewSheet(std::function<void()> done);
    // A ReviewService presenter: ShowReviewSheet of the store service installed at the moment of
    // each launch.
    static ReviewService::Presenter ReviewPresenter();

    // ---- steering ----
    void SetUpdateMode(StoreUpdateMode mode);
    StoreUpdateMode UpdateMode() const { return mode_; }
    // The code checks fail with in mode Error (default ErrorUnknown).
    void SetErrorCode(UpdateErrorCode code) { errorCode_ = code; }
    // Whether an available update may run as an immediate update (default true).
    void SetImmediateAllowed(bool allowed) { immediateAllowed_ = allowed; }
    void SetLatency(double seconds) { latency_ = seconds; }
    void SetInstallSeconds(double seconds) { installSeconds_ = seconds; }
    // The version an available update offers; default: this build's version with its last number
    // one higher.
    void SetAvailableVersion(std::string version) { availableVersion_ = std::move(version); }

    int InfoRequestCount() const { return infoRequests_; }
    // Update flows that reached the overlay.
    int UpdateFlowCount() const { return flowsShown_; }
    int InstalledCount() const { return installed_; }
    int ReviewSheetCount() const { return sheetsShown_; }
    // Stars of the last submitted review; 0 when the last sheet was closed without one.
    int LastRating() const { return lastRating_; }
    // The overlay on the screen now, if any.
    engine::GameObject* UpdateFlowOverlay() const;
    engine::GameObject* ReviewSheetOverlay() const;

  private:
    std::string AvailableVersion() const;

    StoreUpdateMode mode_ = StoreUpdateMode::None;
    UpdateErrorCode errorCode_ = UpdateErrorCode::ErrorUnknown;
    bool immediateAllowed_ = true;
    bool upToDate_ = false; // an update was installed in this run
    double latency_ = kDefaultLatency;
    double installSeconds_ = kDefaultInstallSeconds;
    std::string availableVersion_;
    std::uint64_t nextId_ = 0;
    std::uint64_t outstanding_ = 0; // the id of the info that may start a flow, 0: none
    int infoRequests_ = 0;
    int flowsShown_ = 0;
    int installed_ = 0;
    int sheetsShown_ = 0;
    int lastRating_ = 0;
    engine::Ref<engine::GameObject> updateOverlay_;
    engine::Ref<engine::GameObject> reviewOverlay_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The store's update manager as the game holds it: a handle that reaches the store service
// installed at the moment of each call, so it never outlives the service it talks to.
class AppUpdateManager {
  public:
    Task<UpdateInfoResult> GetAppUpdateInfo() { return StoreService::DefaultInstance().GetAppUpdateInfo(); }
    Task<UpdateFlowResult> StartUpdate(const UpdateInfo& info, const UpdateOptions& options) {
        return StoreService::DefaultInstance().StartUpdate(info, options);
    }
};

// The immediate update flow on the screen (object StoreService::kUpdateFlowName). Its buttons
// call the two handlers; tests may call them directly.
class StoreUpdateOverlay : public engine::Component {
  public:
    // "Update": installs for installSeconds of real time, then ends as Succeeded.
    void BtnStoreUpdateClick();
    // "No thanks": ends as Canceled.
    void BtnStoreCancelClick();
    bool Installing() const { return installing_; }
    float Progress() const { return progress_; }
    void OnDestroy() override;

    // Set by the service when it builds the overlay.
    std::function<void(UpdateOutcome)> onFinished;
    double installSeconds = StoreService::kDefaultInstallSeconds;
    engine::Ref<engine::GameObject> buttons;
    engine::Ref<engine::GameObject> progressBar;
    engine::Ref<engine::GameObject> progressFill;
    engine::Ref<engine::ui::Text> status;

  private:
    engine::Routine InstallRoutine();
    void Finish(UpdateOutcome outcome);
    bool installing_ = false;
    bool finished_ = false;
    float progress_ = 0;
};

// The review sheet on the screen (object StoreService::kReviewSheetName).
class StoreReviewOverlay : public engine::Component {
  public:
    // A star "StoreStar_1".."StoreStar_5": that many stars chosen.
    void OnStarClick(int stars);
    // "Submit": only with a star chosen; closes the sheet.
    void BtnStoreSubmitClick();
    // "Not now": closes the sheet without a rating.
    void BtnStoreCloseClick();
    int Rating() const { return rating_; }
    void OnDestroy() override;

    // Set by the service: called once with the stars submitted (0: closed without).
    std::function<void(int stars)> onClosed;
    engine::Ref<engine::ui::Button> submit;
    engine::Ref<engine::ui::Image> stars[5];

  private:
    void Close(int stars);
    int rating_ = 0;
    bool closed_ = false;
};

} // namespace standins
