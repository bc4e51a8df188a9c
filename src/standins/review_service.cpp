/*
 * Answers review requests and launches after a delay, with failures given as codes in the result.
 * A request hands out a numbered info and a launch must bring the newest one back, which uses it
 * up even if the launch then fails. The queued steps run later through RunLater, so they first
 * check the alive flag that the destructor clears.
 */
#include "standins/review_service.h"

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "standins/main_thread.h"

namespace standins {

namespace {
bool Offline() {
    return engine::Application::internetReachability() == engine::NetworkReachability::NotReachable;
}
} // namespace
namespace {

ReviewService* g_installed = nullptr;

// Returns the owning pointer itself, not the service, so that Install can put a new instance in
// its place.
std::unique_ptr<ReviewService>& PrivateService() {
    static std::unique_ptr<ReviewService> s = std::make_unique<ReviewService>();
    return s;
}

} // namespace

const char* ToString(ReviewErrorCode c) {
    switch (c) {
    case ReviewErrorCode::NoError:
        return "NoError";
    case ReviewErrorCode::ErrorUnknown:
        return "ErrorUnknown";
    case ReviewErrorCode::PlayStoreNotFound:
        return "PlayStoreNotFound";
    case ReviewErrorCode::InvalidRequest:
        return "InvalidRequest";
    case ReviewErrorCode::Internal:
        return "Internal";
    }
    return "ErrorUnknown";
}

ReviewService::~ReviewService() {
    *alive_ = false;
    if (g_installed == this) g_installed = nullptr;
}

ReviewService& ReviewService::DefaultInstance() {
    return g_installed ? *g_installed : *PrivateService();
}

void ReviewService::Install(ReviewService* service) {
    g_installed = service;
    // The old private service dies here with its counts, settings and open id, so references to it
    // must not be kept across this call.
    if (!service) PrivateService() = std::make_unique<ReviewService>();
}

Task<ReviewRequestResult> ReviewService::RequestReviewFlow() {
    ++requests_;
    TaskCompletionSource<ReviewRequestResult> tcs;
    std::weak_ptr<bool> alive = alive_;
    // Read at the time of the call, so a later SetRequestError does not change a pending request.
    // launchError_ is read only when the answer is due.
    ReviewErrorCode code = requestError_;
    bool posted = RunLater(latency_, [this, alive, tcs, code]() mutable {
        ReviewRequestResult r;
        r.error = code;
        if (auto a = alive.lock(); !a || !*a)
            r.error = ReviewErrorCode::Internal;
        else if (Offline())
            r.error = ReviewErrorCode::ErrorUnknown; // the store cannot be reached
        else if (code == ReviewErrorCode::NoError) {
            // Only the newest id can be launched: after requests that got ids 1 and 2, launching 1
            // answers InvalidRequest and 2 passes.
            r.info.id = ++nextId_;
            outstanding_ = r.info.id;
        }
        if (r.error != ReviewErrorCode::NoError)
            engine::LogInfo(std::string("review: request failed: ") + ToString(r.error));
        tcs.SetResult(r);
    });
    if (!posted) tcs.SetResult({ReviewErrorCode::Internal, {}});
    return tcs.GetTask();
}

Task<ReviewLaunchResult> ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    ++launches_;
    TaskCompletionSource<ReviewLaunchResult> tcs;
    std::weak_ptr<bool> alive = alive_;
    const std::uint64_t id = info.id;
    bool posted = RunLater(latency_, [this, alive, tcs, id]() mutable {
        if (auto a = alive.lock(); !a || !*a) {
            tcs.SetResult({ReviewErrorCode::Internal});
            return;
        }
        if (id == 0 || id != outstanding_) {
            engine::LogInfo("review: launch with an unknown or used review info");
            tcs.SetResult({ReviewErrorCode::InvalidRequest});
            return;
        }
        // Spent before the remaining checks, so a launch that fails offline or through
        // launchError_ needs a new request.
        outstanding_ = 0;
        if (Offline()) {
            engine::LogInfo("review: launch failed: no connection");
            tcs.SetResult({ReviewErrorCode::ErrorUnknown});
            return;
        }
        if (launchError_ != ReviewErrorCode::NoError) {
            engine::LogInfo(std::string("review: launch failed: ") + ToString(launchError_));
            tcs.SetResult({launchError_});
            return;
        }
        ++shown_;
        // Holds tcs but not the service, so a presenter may keep it and call it later.
        auto done = [tcs]() mutable { tcs.SetResult({ReviewErrorCode::NoError}); };
        if (presenter_)
            presenter_(done);
        else {
            engine::LogInfo("review: the store's review sheet would show now");
            done();
        }
    });
    if (!posted) tcs.SetResult({ReviewErrorCode::Internal});
    return tcs.GetTask();
}

} // namespace standins
