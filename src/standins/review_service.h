#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "standins/task.h"

namespace standins {

// Error codes of the store's in-app review service.
enum class ReviewErrorCode {
    NoError = 0,
    ErrorUnknown,
    PlayStoreNotFound,
    InvalidRequest,
    Internal,
};
const char* ToString(ReviewErrorCode c);

// What a successful request hands to the launch.
struct ReviewInfo {
    std::uint64_t id = 0;
};

struct ReviewRequestResult {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    ReviewInfo info;
};

struct ReviewLaunchResult {
    ReviewErrorCode error = ReviewErrorCode::NoError;
};

// Stand-in for the store's in-app review service (the review client). Both operations answer on
// the main thread after a latency of real time (default 0.2 s); their tasks never fault, errors
// come as codes in the result. A launch with an info that this service did not hand out, or that
// was already launched, answers InvalidRequest. The review sheet itself goes through a presenter:
// the default one only logs "review: the store's review sheet would show now" and
// closes at once; the store stand-in installs one that shows an overlay and calls done when the
// player closes it. Neither outcome tells the game whether a review was written, as in the real
// service.
//
// DefaultInstance() is the installed instance or a private default one. Main thread only.
class ReviewService {
  public:
    static constexpr double kDefaultLatency = 0.2;
    using Presenter = std::function<void(std::function<void()> done)>;

    ReviewService() = default;
    ~ReviewService(); // uninstalls itself
    ReviewService(const ReviewService&) = delete;
    ReviewService& operator=(const ReviewService&) = delete;

    static ReviewService& DefaultInstance();
    // Makes service the default instance (not owned); nullptr goes back to a fresh private one.
    static void Install(ReviewService* service);

    Task<ReviewRequestResult> RequestReviewFlow();
    Task<ReviewLaunchResult> LaunchReviewFlow(const ReviewInfo& info);

    // ---- steering ----
    void SetLatency(double seconds) { latency_ = seconds; }
    // The code the next requests answer with (NoError: they succeed).
    void SetRequestError(ReviewErrorCode code) { requestError_ = code; }
    // The code the next launches answer with, for valid infos.
    void SetLaunchError(ReviewErrorCode code) { launchError_ = code; }
    void SetPresenter(Presenter p) { presenter_ = std::move(p); }
    int RequestCount() const { return requests_; }
    int LaunchCount() const { return launches_; }
    // Launches that reached the presenter.
    int ShownCount() const { return shown_; }

  private:
    double latency_ = kDefaultLatency;
    ReviewErrorCode requestError_ = ReviewErrorCode::NoError;
    ReviewErrorCode launchError_ = ReviewErrorCode::NoError;
    Presenter presenter_;
    std::uint64_t nextId_ = 0;
    std::uint64_t outstanding_ = 0; // the id of the info that may be launched, 0: none
    int requests_ = 0;
    int launches_ = 0;
    int shown_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace standins
