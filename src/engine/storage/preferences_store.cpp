/*
 * Keeps preferences in memory as an ordered entry list plus a key index, and moves them to and
 * from a JSON file. Loading streams the text through FlatObjectReader into a ParseResult, then
 * replays its members through Set(), the path the setters also use. Changes only raise dirty_;
 * Flush() serialises the whole list and clears the flag after a successful write. A damaged file
 * that could not be set aside stays recorded in pendingAside_, and Flush() must settle that before
 * it may write. FlushIfDue() adds the retry timing around Flush().
 */
#include "engine/storage/preferences_store.h"

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/save_status.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Lets the JSON library add the quotes and escapes. The replace handler matters because the
// default one throws on invalid UTF-8, which would make a save fail on a single bad string.
std::string Quoted(std::string_view s) {
    return Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Reads the flat object of a preferences file as it streams by. The parser keeps only a stack of
// one bit per open level, and the reader stops it past kMaxDepth.
class FlatObjectReader : public nlohmann::json_sax<Json> {
  public:
    explicit FlatObjectReader(PreferencesStore::ParseResult& out) : out_(out) {}

    bool null() override { return Drop(); }
    bool boolean(bool) override { return Drop(); }
    // The parser sends negative integers here and non-negative ones to number_unsigned, so both
    // need a range check before the narrowing cast.
    bool number_integer(number_integer_t v) override {
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return Drop();
        return Keep(static_cast<int>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        // For example, 2147483647 is kept, while 2147483648 is dropped instead of wrapping to a
        // negative int.
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<int>::max())) return Drop();
        return Keep(static_cast<int>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return Drop(); }
    bool string(string_t& v) override {
        // Deeper strings belong to a member that Open() has already listed as dropped; at depth 0
        // Drop() fails the parse.
        if (depth_ != 1) return Drop();
        return Keep(std::move(v));
    }
    bool binary(binary_t&) override { return Drop(); }
    bool start_object(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return Fail("is not a JSON object");
        return Open();
    }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        // Nested keys are ignored so that key_ keeps naming the top-level member.
        if (depth_ == 1) key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return Fail("is not valid JSON");
    }

  private:
    // An array or object as a member's value is listed once, on entry, and its contents are then
    // skipped. With {"a":{"b":1}}, "a" is dropped at depth 1, and b's value arrives at depth 2,
    // where Keep() ignores it.
    bool Open() {
        if (depth_ == 1) out_.dropped.push_back(key_);
        if (++depth_ > PreferencesStore::kMaxDepth)
            return Fail("nests deeper than " + std::to_string(PreferencesStore::kMaxDepth) + " levels");
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    bool Keep(PreferencesStore::Value v) {
        // Depth 0 means that the whole text is a bare value such as 5.
        if (depth_ == 0) return Fail("is not a JSON object");
        if (depth_ == 1) out_.members.emplace_back(key_, std::move(v));
        return true;
    }
    bool Drop() {
        if (depth_ == 0) return Fail("is not a JSON object");
        if (depth_ == 1) out_.dropped.push_back(key_);
        return true;
    }
    // Returning false makes the parser stop. The first reason wins, so a later one cannot replace
    // it.
    bool Fail(std::string why) {
        if (out_.error.empty()) out_.error = std::move(why);
        return false;
    }

    PreferencesStore::ParseResult& out_;
    int depth_ = 0;
    std::string key_;
};

} // namespace

PreferencesStore::ParseResult PreferencesStore::Parse(std::string_view text) {
    ParseResult result;
    if (text.size() > kMaxFileBytes) {
        result.error = "is " + std::to_string(text.size()) + " bytes, above the limit of " +
                       std::to_string(kMaxFileBytes);
        return result;
    }
    FlatObjectReader reader(result);
    bool ok = false;
    try {
        // Strict parsing also rejects text left over after the closing brace.
        ok = Json::sax_parse(text.data(), text.data() + text.size(), &reader,
                             nlohmann::json::input_format_t::json,
                             /*strict=*/true);
    } catch (const std::exception&) {
        ok = false; // out of memory: the reader itself never throws
    }
    // Covers a parse that ended without the reader giving a reason, as after an exception.
    if (!ok && result.error.empty()) result.error = "is not valid JSON";
    // Members read before the error are discarded, so a truncated file never yields half its
    // settings.
    if (!result.error.empty()) {
        result.members.clear();
        result.dropped.clear();
    }
    return result;
}

PreferencesStore::PreferencesStore() = default;

PreferencesStore::PreferencesStore(DataFolder& folder) : folder_(&folder) {
    Load();
}

PreferencesStore::~PreferencesStore() {
    // Uninstalling comes first, so PlayerPrefs no longer points here while the store is being torn
    // down. An exception leaving a destructor would end the program, hence the catch around the
    // flush.
    PlayerPrefs::Forget(this);
    try {
        Flush();
    } catch (...) {
        // Out of memory while serialising: nothing more can be done here.
    }
}

void PreferencesStore::Load() {
    const std::string file(kFileName);
    if (!folder_->Exists(kFileName)) return;
    std::string error;
    auto text = folder_->Read(kFileName, kMaxFileBytes, &error);
    if (!text) return StartUnreadable("cannot be read (" + error + ")");

    ParseResult parsed = Parse(*text);
    if (!parsed.error.empty()) return StartUnreadable(parsed.error);
    for (auto& [key, value] : parsed.members)
        Set(key, std::move(value));
    const std::vector<std::string>& dropped = parsed.dropped;
    // Set() marked the store dirty for each member it added, yet nothing differs from the file so
    // far, so a clean load causes no write.
    dirty_ = false;
    if (dropped.empty()) return;

    std::string names;
    // At most ten names are listed, which keeps the log line short for a badly damaged file.
    for (std::size_t i = 0; i < dropped.size() && i < 10; ++i)
        names += (i ? ", " : "") + Quoted(dropped[i]);
    if (dropped.size() > 10) names += ", ...";
    std::string message = "preferences: " + file + " has " + std::to_string(dropped.size()) +
                          " member(s) that are neither 32-bit integers nor strings (" + names +
                          "); they are dropped, the other " + std::to_string(entries_.size()) + " kept";
    if (auto aside = folder_->CopyAside(kFileName, &error)) {
        setAsideAs_ = aside;
        LogWarning(message + "; the original is kept as " + *aside);
    } else {
        // Flush() retries the copy before it writes, so the original survives until then.
        pendingAside_ = PendingAside::Copy;
        failureReported_ = true; // This line stands for the failure streak it opens.
        LogWarning(message + "; the original cannot be kept aside (" + error +
                   "), so it is not overwritten until it can be");
    }
    // Flush() returns early on a clean store, so the flag is raised to force the repaired version
    // out.
    dirty_ = true;
    Flush();
}

// Leaves the store empty and clean: nothing is written until a setter changes something. If the
// move fails, pendingAside_ makes Flush() try it again first.
void PreferencesStore::StartUnreadable(const std::string& why) {
    const std::string file(kFileName);
    std::string error;
    if (auto aside = folder_->MoveAside(kFileName, &error)) {
        setAsideAs_ = aside;
        LogWarning("preferences: " + file + " " + why + "; moved aside as " + *aside +
                   "; starting on default settings");
    } else {
        pendingAside_ = PendingAside::Move;
        failureReported_ = true;
        LogWarning("preferences: " + file + " " + why + " and cannot be moved aside (" + error +
                   "); starting on default settings; it is kept and not overwritten until it can be moved");
    }
}

// The pointer refers into entries_, so it is valid only until the next insertion or deletion.
const PreferencesStore::Value* PreferencesStore::Find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    if (v && std::holds_alternative<int>(*v)) return std::get<int>(*v);
    return defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return std::string(defaultValue);
}

// index_ maps each key to its position in entries_, and the two must change together.
void PreferencesStore::Set(std::string_view key, Value value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        Value& slot = entries_[it->second].value;
        // Variants compare type as well as value, so replacing the int 1 with the string "1"
        // counts as a change.
        if (slot == value) return;
        slot = std::move(value);
    } else {
        // The size before push_back is the position the new entry will get, so this line has to
        // come first.
        index_.emplace(std::string(key), entries_.size());
        entries_.push_back(Entry{std::string(key), std::move(value)});
    }
    dirty_ = true;
    changedSinceFailure_ = true;
}

void PreferencesStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool PreferencesStore::HasKey(std::string_view key) const {
    return index_.find(key) != index_.end();
}

void PreferencesStore::DeleteKey(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    std::size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    // Entries behind the gap have moved down by one, so their index positions must follow.
    // Deleting b from a, b, c moves c from 2 to 1. The cost grows with the number of entries after
    // the deleted one.
    for (std::size_t i = at; i < entries_.size(); ++i)
        index_.find(entries_[i].key)->second = i;
    dirty_ = true;
    changedSinceFailure_ = true;
}

void PreferencesStore::DeleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    index_.clear();
    dirty_ = true;
    changedSinceFailure_ = true;
}

std::vector<std::string> PreferencesStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& e : entries_)
        keys.push_back(e.key);
    return keys;
}

std::string PreferencesStore::Serialize() const {
    if (entries_.empty()) return "{}\n";
    std::string out = "{\n";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        out += "  ";
        out += Quoted(e.key);
        out += ": ";
        if (std::holds_alternative<int>(e.value))
            out += std::to_string(std::get<int>(e.value));
        else
            out += Quoted(std::get<std::string>(e.value));
        // JSON allows no comma after the last member.
        out += i + 1 < entries_.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

// Common exit for each failed flush. dirty_ stays set, so the values are tried again, and
// failureReported_ limits the error log to one line per streak.
bool PreferencesStore::FailFlush(const std::string& reason) {
    ++failedFlushes_;
    SaveStatus::ReportFailure(kFileName);
    if (!failureReported_)
        LogError("preferences: cannot save (" + reason +
                 "); settings are kept in memory and saving is retried");
    failureReported_ = true;
    return false;
}

bool PreferencesStore::Flush() {
    if (!dirty_) return true;
    // Without a folder there is nowhere to write, so the store just becomes clean.
    if (!folder_) {
        dirty_ = false;
        return true;
    }
    const std::string file(kFileName);
    std::string error;
    ++attemptCount_;
    // The damaged original must be set aside before WriteAtomic puts new content under the same
    // name. While that fails, no write is attempted.
    if (pendingAside_ != PendingAside::None) {
        auto aside = pendingAside_ == PendingAside::Move ? folder_->MoveAside(kFileName, &error)
                                                         : folder_->CopyAside(kFileName, &error);
        if (!aside) return FailFlush(error);
        setAsideAs_ = aside;
        pendingAside_ = PendingAside::None;
        LogInfo("preferences: the damaged " + file + " is now kept as " + *aside);
    }
    const std::string text = Serialize();
    // Load() would refuse a file above this limit, so writing one would lose the settings at the
    // next start.
    if (text.size() > kMaxFileBytes)
        return FailFlush("the store would be " + std::to_string(text.size()) + " bytes, above the limit of " +
                         std::to_string(kMaxFileBytes));
    if (!folder_->WriteAtomic(kFileName, text, &error)) return FailFlush(error);
    dirty_ = false;
    ++writeCount_;
    if (failedFlushes_ > 0)
        LogInfo("preferences: saved " + file + " again after " + std::to_string(failedFlushes_) +
                " failed attempt(s)");
    // Success ends the streak: the next failure is logged again and the back-off starts over.
    failedFlushes_ = 0;
    failureReported_ = false;
    retryGap_ = 0;
    SaveStatus::ReportSuccess(kFileName);
    return true;
}

// Meant to be called often; it reaches Flush() only once the wait is over. After a first failure
// at 10.0 the retry is due at 10.5, or at 10.25 if a value has changed since.
bool PreferencesStore::FlushIfDue(double now) {
    if (!dirty_) return true;
    if (retryGap_ > 0) {
        double due = failedAt_ + retryGap_;
        if (changedSinceFailure_) due = std::min(due, failedAt_ + kChangeRetrySeconds);
        if (now < due) return false;
    }
    // Cleared before the attempt, so only changes made after it can shorten the next wait.
    changedSinceFailure_ = false;
    if (Flush()) return true;
    failedAt_ = now;
    // Successive failures wait 0.5, 1, 2, 4, 8, 16 and then 30 seconds, where the cap replaces 32.
    retryGap_ = retryGap_ > 0 ? std::min(2 * retryGap_, kLastRetrySeconds) : kFirstRetrySeconds;
    return false;
}

} // namespace engine
