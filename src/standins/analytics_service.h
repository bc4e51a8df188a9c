#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace standins {

// A parameter value: text, integer or floating-point number.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
// Parameters in the order given (a repeated name: the last one counts).
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

// Stand-in for the analytics service. Each accepted event becomes one line of "analytics.jsonl"
// in the given folder (the persistent data folder), appended whole:
//   {"t":12.345,"event":"mode_easy","params":{}}
// t is seconds since launch on the engine's real clock (Engine::unscaledTime, milliseconds), taken
// when the event is logged; params is an object of the event's parameters (empty when none).
//
// Names: an event or parameter name must be 1 to 40 characters of ASCII letters, digits and
// underscores, begin with a letter, and not begin with the reserved prefixes "firebase_",
// "google_" or "ga_". Events with an invalid name are dropped and logged; so are invalid
// parameters (the event itself is kept). Text parameter values are cut to 100 bytes (at a UTF-8
// character boundary), at most 25 parameters are kept.
//
// Collection: off until SetAnalyticsCollectionEnabled(true) (the game switches it on once the
// privacy policy is accepted). Events logged while it is off are retained in memory, up
// to kMaxRetainedEvents (the oldest are dropped beyond that, logged once per streak), and written
// in order when collection is switched on; events still retained at exit are lost. Switching it off
// again retains the later events the same way.
//
// Writing never fails loudly: if the file cannot be opened or written (missing or read-only folder,
// full disk), the events stay queued in memory (same bound), the failure is logged once per
// streak, and every later event retries; the first success after a failure is logged too. Only a
// regular file is appended to: an entry of that name that is anything else (a symbolic link, which is
// never followed, a FIFO, which never blocks, a folder) is moved aside (DataFolder::MoveAside) and a
// new file started. A run killed during a write can leave a torn last line; the first append of
// the next run cuts it off (logged), so the file holds whole lines only.
// An empty folder path keeps everything in memory (nothing is written).
//
// DefaultInstance() is the installed instance or, when none is installed, a private one that writes
// to engine::Application::persistentDataPath() (nothing while that is empty). Main thread only.
class AnalyticsService {
  public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    static constexpr std::string_view kScreenViewEvent = "screen_view";
    static constexpr std::string_view kScreenNameParam = "screen_name";
    static constexpr std::string_view kScreenClassParam = "screen_class";
    static constexpr std::size_t kMaxNameLength = 40;
    static constexpr std::size_t kMaxTextValueBytes = 100;
    static constexpr std::size_t kMaxParams = 25;
    static constexpr std::size_t kMaxRetainedEvents = 1000;

    // Writes to folder/analytics.jsonl.
    explicit AnalyticsService(std::filesystem::path folder);
    ~AnalyticsService(); // uninstalls itself
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    static AnalyticsService& DefaultInstance();
    // Makes service the default instance (not owned); nullptr goes back to a fresh private one.
    static void Install(AnalyticsService* service);

    void SetAnalyticsCollectionEnabled(bool enabled);
    bool CollectionEnabled() const { return enabled_; }

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const AnalyticsParams& params);
    // The standard screen view: event "screen_view" with "screen_name" and "screen_class".
    void LogScreenView(std::string_view screenName, std::string_view screenClass);

    static bool IsValidName(std::string_view name);

    // The file written to (empty when in memory only).
    std::filesystem::path FilePath() const;
    // Events accepted but not written yet (collection off, or the file not writable).
    std::size_t PendingCount() const { return pending_.size(); }
    // Lines written so far by this instance.
    std::uint64_t WrittenCount() const { return written_; }
    // Events dropped so far: invalid names, or beyond the retention bound.
    std::uint64_t DroppedCount() const { return dropped_; }

  private:
    // The folder in force: the given one, or the persistent data path for the private instance.
    std::filesystem::path Folder() const;
    void Enqueue(std::string line);
    void Flush();

    std::filesystem::path folder_;
    bool followsDataPath_ = false;
    bool enabled_ = false;
    std::deque<std::string> pending_;
    std::uint64_t written_ = 0;
    std::uint64_t dropped_ = 0;
    bool failing_ = false;
    bool tailChecked_ = false; // a torn last line of an earlier run has been looked for
    bool overflowing_ = false;

    friend struct AnalyticsServicePrivate;
};

} // namespace standins
