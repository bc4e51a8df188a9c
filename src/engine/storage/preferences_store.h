#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class DataFolder;

// Key-value preferences: 32-bit int and string values under case-sensitive string keys, kept as
// "prefs.json" in a DataFolder, a flat JSON object whose members are in the order the keys were first
// written (ints as JSON integers, strings as JSON strings).
//
// Writes are coalesced: the setters only change memory and mark the store dirty; Flush() writes the
// whole store once, atomically, if it is dirty. The engine calls FlushIfDue() at the end of every frame,
// and Flush() when the application goes to the background or quits. Setting a key to the value (and
// type) it already holds, or deleting an absent key, does not make the store dirty.
//
// Loading (in the constructor):
// - no file: the store starts empty (every read returns its default);
// - a file that cannot be read, is larger than kMaxFileBytes, is not JSON, is not a JSON object or nests
//   deeper than kMaxDepth: unreadable. It is moved aside (DataFolder::MoveAside, kept, never overwritten),
//   the store starts empty, and one log line says so;
// - an object with some members that are neither an integer in 32-bit int range nor a string (floats,
//   such as 3.0, booleans, null, arrays, objects, integers out of range): only those members are dropped.
//   The original file is first kept under an aside name (DataFolder::CopyAside), then the repaired store
//   is written at once, and one log line names the dropped keys. Of duplicate keys the last value counts.
//
// Failures never reach the game: if the folder is unwritable or the disk is full, the previous file
// stays intact, the values live on in memory and the store stays dirty. FlushIfDue() then backs off
// (kFirstRetrySeconds, doubling up to kLastRetrySeconds), except that a new change is tried again soon
// (kChangeRetrySeconds after the failed attempt), since the space may be back; Flush() always tries.
// Each failure and success of a persistent store is reported to SaveStatus, which tells the player.
// Such failures are logged once per streak (the first failure after a success), and the first success
// after a streak is logged too. Strings are expected in UTF-8; invalid bytes in keys or values are written
// to the file as U+FFFD.
//
// Not thread-safe: use it from the main thread (as the engine's frame loop does).
class PreferencesStore {
  public:
    static constexpr std::string_view kFileName = "prefs.json";
    // Larger files are unreadable at load, and a store that would serialise larger is not written. The
    // game keeps a few dozen short values; this leaves room for hundreds of times as many.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    // Deeper nesting makes a file unreadable. The store itself is flat (depth 1); members holding
    // shallower arrays or objects are dropped like other members of the wrong type.
    static constexpr int kMaxDepth = 32;

    using Value = std::variant<int, std::string>;
    // What a preferences file's text holds, read in bounded time and memory (one pass, no document
    // tree: memory grows with the keys and strings kept, never with nesting).
    struct ParseResult {
        std::vector<std::pair<std::string, Value>> members; // in file order, duplicates included
        std::vector<std::string> dropped;                   // members of another type, in file order
        std::string error;                                  // set when the text is unreadable
    };
    // Texts longer than kMaxFileBytes are unreadable without being looked at.
    static ParseResult Parse(std::string_view text);

    // A store in memory only: nothing is read or written, Flush() just clears the dirty flag.
    PreferencesStore();
    // Loads folder's prefs.json as described above. The folder must outlive the store.
    explicit PreferencesStore(DataFolder& folder);
    // Flushes if dirty, and uninstalls the store from PlayerPrefs if it is installed there.
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The value of the key, or defaultValue when the key is absent or holds the other type.
    int GetInt(std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    // Writes the value; a key holding the other type changes type and keeps its place in the order.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store if dirty. True when nothing needed writing or the write succeeded; false when it
    // failed (the store stays dirty and the next Flush() retries).
    bool Flush();
    // Flush(), unless the store is waiting out the back-off of a failure. `now` is the caller's clock in
    // seconds (the engine's real time); it must not go backwards. False while failing or waiting.
    bool FlushIfDue(double now);
    static constexpr double kFirstRetrySeconds = 0.5;
    static constexpr double kLastRetrySeconds = 30;
    static constexpr double kChangeRetrySeconds = 0.25;

    bool IsDirty() const { return dirty_; }
    // False for the in-memory store.
    bool IsPersistent() const { return folder_ != nullptr; }
    // Successful writes of prefs.json by this store (the repair write at load included).
    std::uint64_t WriteCount() const { return writeCount_; }
    // Writes tried, failed ones included.
    std::uint64_t AttemptCount() const { return attemptCount_; }
    // The keys in file order.
    std::vector<std::string> Keys() const;
    // The aside name the loaded file was moved or copied to, if it was unreadable or repaired.
    const std::optional<std::string>& SetAsideAs() const { return setAsideAs_; }

  private:
    struct Entry {
        std::string key;
        Value value;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    enum class PendingAside { None, Move, Copy };

    void Load();
    void StartUnreadable(const std::string& why);
    const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    std::string Serialize() const;
    bool FailFlush(const std::string& reason);

    DataFolder* folder_ = nullptr;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
    bool dirty_ = false;
    std::uint64_t writeCount_ = 0;
    std::uint64_t attemptCount_ = 0;
    int failedFlushes_ = 0; // in the current failure streak
    double retryGap_ = 0;   // the back-off after the last failed FlushIfDue
    double failedAt_ = 0;   // when it failed
    bool changedSinceFailure_ = false;
    bool failureReported_ = false; // the current streak has been logged
    PendingAside pendingAside_ = PendingAside::None;
    std::optional<std::string> setAsideAs_;
};

} // namespace engine
