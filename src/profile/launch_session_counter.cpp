/*
 * Counts sessions in the stored preferences and announces each new one. A session begins at
 * launch, through Start and Init, or after a long enough stay in the background, through
 * OnAppPauseResume and the delayed CheckForNewSession; both ways end in CountNewSession. The
 * opened, closed and pause times are kept as date texts in the preferences, so they outlive the
 * process and let the next launch work out how long the last session was. The conversions between
 * clock, ticks, text and local day come first.
 */
#include "profile/launch_session_counter.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "controllers/pause_resume_handler.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "profile/pref_keys.h"

using Orchardline::Controllers::PauseResumeHandler;

namespace {

// One tick is 100 nanoseconds.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// The top two bits of a stored value tell its kind and the lower 62 hold the ticks. The local kind
// sets the sign bit, so the values written here are negative numbers as text.
constexpr std::uint64_t kKindMask = 3ull << 62;
constexpr std::uint64_t kLocalKind = 2ull << 62;
constexpr std::uint64_t kUtcKind = 1ull << 62;
constexpr std::uint64_t kTicksMask = (1ull << 62) - 1;

// A stored point in time, or nothing when the key is absent or holds no date value.
std::optional<std::int64_t> ReadTime(const PrefKeys::StringKey& key) {
    // An absent key is normal and stays silent; only a text that can't be read is logged.
    if (!key.Exists()) return std::nullopt;
    const std::string text = key.Get();
    auto ticks = LaunchSessionCounter::FromDateValue(text);
    if (!ticks)
        engine::LogWarning("session: \"" + std::string(key.name) + "\" holds no date value ('" + text +
                           "'); taken as not stored");
    return ticks;
}

void StoreNow(const PrefKeys::StringKey& key) {
    key.Set(LaunchSessionCounter::ToDateValue(LaunchSessionCounter::NowTicks()));
}

} // namespace

// ---- date values ----

std::int64_t LaunchSessionCounter::TicksFromUnixSeconds(double unixSeconds) {
    // NaN or infinity would pass through the arithmetic below, so it becomes the Unix epoch
    // instead.
    if (!std::isfinite(unixSeconds)) return kUnixEpochTicks;
    const double ticks = std::round(unixSeconds * double(kTicksPerSecond)) + double(kUnixEpochTicks);
    // The range is cut before the cast, because casting a double outside the int64 range is
    // undefined.
    if (ticks <= 0) return 0;
    if (ticks >= double(kMaxTicks)) return kMaxTicks;
    return static_cast<std::int64_t>(ticks);
}

std::int64_t LaunchSessionCounter::NowTicks() {
    // The running engine's clock comes first; the system clock serves when there is no engine.
    if (engine::Engine* e = engine::Engine::Current()) return TicksFromUnixSeconds(e->NowUnixSeconds());
    using namespace std::chrono;
    return TicksFromUnixSeconds(duration<double>(system_clock::now().time_since_epoch()).count());
}

std::string LaunchSessionCounter::ToDateValue(std::int64_t utcTicks) {
    // Only the mark says local: the ticks stay in UTC, so two stored times can be subtracted
    // without regard to the time zone.
    const std::uint64_t bits = (std::uint64_t(utcTicks) & kTicksMask) | kLocalKind;
    return std::to_string(static_cast<std::int64_t>(bits));
}

std::optional<std::int64_t> LaunchSessionCounter::FromDateValue(std::string_view text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: an empty text, a trailing space or a value too large for
    // int64 is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    // A local time holds its instant in UTC; a UTC-marked value reads the same way. An unmarked
    // value is a wall-clock reading of an unknown zone, which this component never writes.
    const std::uint64_t kind = bits & kKindMask;
    if (kind != kLocalKind && kind != kUtcKind) return std::nullopt;
    const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    // The mask has cleared the sign bit, so only the upper limit needs a test.
    if (ticks > kMaxTicks) return std::nullopt;
    return ticks;
}

LaunchSessionCounter::LocalDay LaunchSessionCounter::LocalDayOf(std::int64_t utcTicks) {
    std::int64_t since = utcTicks - kUnixEpochTicks;
    std::int64_t seconds = since / kTicksPerSecond;
    // Division cuts toward zero, so a time before 1970 needs one second less: -15,000,000 ticks
    // gives -1 with a negative remainder, and becomes -2.
    if (since % kTicksPerSecond < 0) --seconds; // whole seconds, rounded down
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    // tm_year counts from 1900 and tm_yday from 0, so 1 January is day 1.
    return {tm.tm_year + 1900, tm.tm_yday + 1};
}

std::string LaunchSessionCounter::DayKey(const LocalDay& day) {
    return PrefKeys::SessionDayKey(day.year, day.dayOfYear);
}

// ---- the counter ----

int LaunchSessionCounter::CurrentSessionCount() {
    // Until CountNewSession has filled currentSessionInfo, the stored count of earlier sessions is
    // the answer.
    if (HasInstance())
        if (const auto& info = InstanceOrCreate()->currentSessionInfo) return info->currentSessionCount;
    return PrefKeys::CurrentSessionCount.Get();
}

// Measured from the opened time to now, so background stays too short to end the session are
// included. An absent or unreadable time gives zero.
LaunchSessionCounter::TimeSpan LaunchSessionCounter::GetCurrentSessionLength() const {
    if (!PrefKeys::SessionLastOpenedTime.Exists()) return TimeSpan::zero();
    auto opened = ReadTime(PrefKeys::SessionLastOpenedTime);
    return opened ? TimeSpan(NowTicks() - *opened) : TimeSpan::zero();
}

void LaunchSessionCounter::Init() {
    CountNewSession(true, TimeSpan::zero());
}

void LaunchSessionCounter::OnEnable() {
    // A duplicate must not subscribe, or one return could be counted twice.
    if (IsDuplicate()) return;
    pauseResume_ = PauseResumeHandler::OnAppPauseResumeHandle.Subscribe(
        [this](bool paused) { OnAppPauseResume(paused); });
}

void LaunchSessionCounter::Start() {
    if (IsDuplicate()) return;
    // A pause left from the previous run must not turn this launch into a return.
    PrefKeys::SessionPauseTime.Delete();
    Init();
}

void LaunchSessionCounter::OnDisable() {
    pauseResume_.Reset();
    if (IsDuplicate()) return;
    // The next launch takes this as the end of the session when it works out the length.
    StoreNow(PrefKeys::SessionLastClosedTime);
}

void LaunchSessionCounter::OnAppPauseResume(bool paused) {
    if (paused) {
        // Both are stored at the pause because the process may end in the background without
        // reaching OnDisable.
        StoreNow(PrefKeys::SessionPauseTime);
        StoreNow(PrefKeys::SessionLastClosedTime);
        return;
    }
    // The time away is measured when the check runs, so it includes this delay.
    Invoke(kResumeCheck, kResumeCheckDelay, [this] { CheckForNewSession(); });
}

void LaunchSessionCounter::CheckForNewSession() {
    // Without privacy consent nothing is counted; the pause time waits for the next launch.
    if (PrefKeys::PrivacyPolicy.Get() != 1 || !PrefKeys::SessionPauseTime.Exists()) return;
    if (auto paused = ReadTime(PrefKeys::SessionPauseTime)) {
        const TimeSpan elapsed(NowTicks() - *paused);
        // A stay of exactly the limit already starts a new session; a shorter one continues the
        // old.
        if (elapsed >= backgroundSessionTerminationTime) CountNewSession(false, elapsed);
    }
    // Removed even after a short stay or an unreadable time, so that one pause is judged once.
    PrefKeys::SessionPauseTime.Delete();
}

void LaunchSessionCounter::CountNewSession(bool fresh, TimeSpan background) {
    const std::int64_t now = NowTicks();
    const LocalDay today = LocalDayOf(now);
    TimeSpan lastLength = TimeSpan::zero();

    // Both times must be read before the opened time is overwritten below. Opened at 10:00, paused
    // at 10:20 and back at 11:00 gives a last length of 20 minutes, with 40 minutes passed in as
    // background.
    auto closed = ReadTime(PrefKeys::SessionLastClosedTime);
    auto opened = ReadTime(PrefKeys::SessionLastOpenedTime);
    if (closed && opened) {
        lastLength = TimeSpan(*closed - *opened);
        // Only the day of the year is compared: the same day a year later keeps its counter.
        const LocalDay closedDay = LocalDayOf(*closed);
        // Dropping the earlier day's counter keeps old day keys from piling up.
        if (closedDay.dayOfYear != today.dayOfYear) engine::PlayerPrefs::DeleteKey(DayKey(closedDay));
    }

    PrefKeys::SessionLastOpenedTime.Set(ToDateValue(now));
    const int session = PrefKeys::CurrentSessionCount.Increment();
    const int ofDay = PrefKeys::IncrementCounter(DayKey(today));

    // Filled before the event is raised, so a subscriber that asks CurrentSessionCount gets the
    // new number.
    currentSessionInfo.emplace(session, ofDay, lastLength, fresh, background);
    const double away = std::chrono::duration<double>(background).count();
    engine::LogInfo(
        "session: #" + std::to_string(session) + " (" + std::to_string(ofDay) + " today), " +
        (fresh ? std::string("fresh launch") : "back after " + std::to_string(int(away)) + " s away"));
    OnSessionChangedEvent.Raise(*currentSessionInfo);
}
