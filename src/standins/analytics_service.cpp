/*
 * Checks events, turns each accepted one into a line of JSON and appends the lines in order to a
 * file, queueing them in memory first. LogEvent builds the line and passes it to Enqueue, which
 * calls Flush if collection is on. Flush writes the whole queue as one text and clears it only
 * after every byte was taken, so a failed write leaves the queue for the next event to try again.
 * The queue and the installed pointer have no lock, so calls must come from one thread.
 */
#include "standins/analytics_service.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/plain_file.h"
#include "engine/platform/application.h"
#include "engine/storage/data_folder.h"

namespace standins {

// Sets the private followsDataPath_, for which the class has no setter; the friend declaration in
// the class exists for this.
struct AnalyticsServicePrivate {
    static std::unique_ptr<AnalyticsService> Make() {
        auto s = std::make_unique<AnalyticsService>(std::filesystem::path());
        s->followsDataPath_ = true;
        return s;
    }
};

namespace {

AnalyticsService* g_installed = nullptr;

std::unique_ptr<AnalyticsService>& PrivateService() {
    static std::unique_ptr<AnalyticsService> s = AnalyticsServicePrivate::Make();
    return s;
}

bool StartsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// At most max bytes, not cutting a UTF-8 sequence.
std::string CutUtf8(std::string_view s, std::size_t max) {
    if (s.size() <= max) return std::string(s);
    // s[n] is the first byte left out. While it is a continuation byte (10xxxxxx), the cut lies
    // inside a character, so n steps back to that character's lead byte. With max 100 and a
    // three-byte character at bytes 98 to 100, n goes from 100 to 98 and 98 bytes are kept.
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return std::string(s.substr(0, n));
}

double SecondsSinceLaunch() {
    auto* e = engine::Engine::Current();
    if (!e) return 0;
    // Rounds to milliseconds: 12.34567 becomes 12345.67, then 12346, then 12.346.
    return std::round(e->unscaledTime * 1000.0) / 1000.0;
}

// NotPlainFile is kept apart from Failed because only then does Flush move the entry aside and try
// a second time.
enum class AppendResult { Written, Failed, NotPlainFile };

// A process killed during its write can leave a last line without its end (the kernel stops a write
// between pages): that torn line is cut off, back to the end of the last whole line. True if a cut
// was made.
bool CutTornTail(int fd, off_t size) {
    char last = '\n';
    if (size <= 0 || ::pread(fd, &last, 1, size - 1) != 1 || last == '\n') return false;
    off_t end = size - 1; // the whole lines end before this offset
    char buf[4096];
    // Searches backwards in blocks for the last newline. With 10000 bytes, end is 9999 and the
    // first block starts at 5903; a newline at offset 7000 is i = 1097, and the file is cut to
    // 7001 bytes, which keeps that newline.
    while (end > 0) {
        const off_t from = end > off_t(sizeof buf) ? end - off_t(sizeof buf) : 0;
        const ssize_t got = ::pread(fd, buf, std::size_t(end - from), from);
        if (got <= 0) return false;
        for (ssize_t i = got - 1; i >= 0; --i)
            if (buf[i] == '\n') return ::ftruncate(fd, from + i + 1) == 0;
        end = from;
    }
    // No newline anywhere: the whole file is one torn line.
    return ::ftruncate(fd, 0) == 0;
}

// Appends the whole text with O_APPEND; the reason on failure. A write that fails part way is cut
// back off, so the file never ends in a torn line; with checkTail, a torn line a killed run left is
// cut off first. Only a regular file is written: a symbolic link is not followed, and a FIFO or
// device is refused without blocking.
AppendResult Append(const std::filesystem::path& file, const std::string& text, bool checkTail,
                    std::string* why) {
    // Read access is needed too, because CutTornTail reads through the same descriptor.
    const engine::PlainAppendFile plain = engine::OpenPlainForAppend(file, /*readToo=*/true);
    if (plain.fd < 0) {
        *why = plain.error ? std::strerror(plain.error) : "not a regular file";
        return plain.notPlain ? AppendResult::NotPlainFile : AppendResult::Failed;
    }
    const int fd = plain.fd;
    if (checkTail && CutTornTail(fd, plain.size))
        engine::LogWarning("analytics: cut off the torn last line of " + file.string() +
                           " that an interrupted run left");
    // Taken after the torn tail is cut, so that undoing a partial write goes back to the end of
    // the last whole line. It is -1 if the seek fails, and then nothing is undone.
    const off_t start = ::lseek(fd, 0, SEEK_END);
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            *why = std::strerror(errno);
            // Flush sends the whole queue again after a failure, so lines that did get through
            // must go or they would appear twice. The reason is copied from errno before this
            // call, which may change errno.
            if (done > 0 && start >= 0 && ::ftruncate(fd, start) != 0)
                *why += " (and the partial line stays)";
            ::close(fd);
            return AppendResult::Failed;
        }
        done += std::size_t(n);
    }
    ::close(fd); // every byte was written; a late close error would only duplicate lines on retry
    return AppendResult::Written;
}

} // namespace

AnalyticsService::AnalyticsService(std::filesystem::path folder) : folder_(std::move(folder)) {}

AnalyticsService::~AnalyticsService() {
    // Only the installed instance clears the pointer; destroying another one leaves it alone.
    if (g_installed == this) g_installed = nullptr;
}

AnalyticsService& AnalyticsService::DefaultInstance() {
    return g_installed ? *g_installed : *PrivateService();
}

void AnalyticsService::Install(AnalyticsService* service) {
    g_installed = service;
    // Replacing the private instance destroys the old one with its waiting events, and references
    // to it from DefaultInstance become invalid. The new one starts with collection off.
    if (!service) PrivateService() = AnalyticsServicePrivate::Make();
}

bool AnalyticsService::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alpha(name.front())) return false;
    for (char c : name)
        if (!alpha(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    // The prefixes are matched with case and underscore: "ga_start" is refused, "gallery" and
    // "GA_start" pass.
    return !StartsWith(name, "firebase_") && !StartsWith(name, "google_") && !StartsWith(name, "ga_");
}

std::filesystem::path AnalyticsService::Folder() const {
    // The data path is asked for on each call, so the private instance begins writing once the
    // path is no longer empty.
    return followsDataPath_ ? engine::Application::persistentDataPath() : folder_;
}

std::filesystem::path AnalyticsService::FilePath() const {
    auto f = Folder();
    // Joining the name to an empty folder would give a relative path in the working directory, so
    // empty stays empty.
    return f.empty() ? f : f / kFileName;
}

void AnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    engine::LogInfo(enabled ? "analytics: collection on" : "analytics: collection off");
    if (enabled_) Flush();
}

void AnalyticsService::LogEvent(std::string_view name) {
    LogEvent(name, {});
}

void AnalyticsService::LogEvent(std::string_view name, const AnalyticsParams& params) {
    if (!IsValidName(name)) {
        ++dropped_;
        engine::LogWarning("analytics: dropped event with an invalid name \"" + CutUtf8(name, 60) +
                           "\" (1-40 letters, digits, underscores, starting with a letter)");
        return;
    }
    // The ordered type keeps keys as inserted: t, event, params, and the parameters in the order
    // given.
    nlohmann::ordered_json line;
    line["t"] = SecondsSinceLaunch();
    line["event"] = std::string(name);
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) {
        if (!IsValidName(key)) {
            engine::LogWarning("analytics: event " + std::string(name) +
                               ": dropped parameter with an invalid name \"" + CutUtf8(key, 60) + "\"");
            continue;
        }
        // A name already present does not count against the limit: with 25 kept, a 26th name is
        // dropped, but a repeat of one of the 25 still replaces its value.
        if (!p.contains(key) && p.size() >= kMaxParams) {
            engine::LogWarning("analytics: event " + std::string(name) + ": more than " +
                               std::to_string(kMaxParams) + " parameters; dropped " + key);
            continue;
        }
        if (auto* s = std::get_if<std::string>(&value))
            p[key] = CutUtf8(*s, kMaxTextValueBytes);
        else if (auto* i = std::get_if<std::int64_t>(&value))
            p[key] = *i;
        else {
            double d = std::get<double>(value);
            // JSON has no NaN or infinity, so such values are written as 0.0 and the parameter
            // stays a number.
            p[key] = std::isfinite(d) ? nlohmann::ordered_json(d) : nlohmann::ordered_json(0.0);
        }
    }
    line["params"] = std::move(p);
    // Invalid UTF-8 in a text value is written as U+FFFD rather than failing the event.
    Enqueue(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

void AnalyticsService::LogScreenView(std::string_view screenName, std::string_view screenClass) {
    LogEvent(kScreenViewEvent, {{std::string(kScreenNameParam), std::string(screenName)},
                                {std::string(kScreenClassParam), std::string(screenClass)}});
}

void AnalyticsService::Enqueue(std::string line) {
    pending_.push_back(std::move(line));
    // Each call adds one line, so removing one is enough to get back to the limit.
    if (pending_.size() > kMaxRetainedEvents) {
        pending_.pop_front();
        ++dropped_;
        if (!overflowing_)
            engine::LogWarning("analytics: more than " + std::to_string(kMaxRetainedEvents) +
                               " events waiting; dropping the oldest");
        overflowing_ = true;
    }
    if (enabled_) Flush();
}

void AnalyticsService::Flush() {
    if (pending_.empty()) return;
    const auto file = FilePath();
    if (file.empty()) return; // in memory only
    std::string text;
    for (const auto& l : pending_)
        text += l;
    std::string why;
    // The tail is checked on each attempt until one append succeeds, since a failed attempt may
    // not have reached the check.
    AppendResult result = Append(file, text, !tailChecked_, &why);
    if (result == AppendResult::NotPlainFile &&
        engine::DataFolder(file.parent_path()).SetAsideIfNotPlain(kFileName))
        result = Append(file, text, !tailChecked_, &why);
    if (result != AppendResult::Written) {
        if (!failing_)
            engine::LogWarning("analytics: cannot write " + file.string() + ": " + why +
                               "; events kept in memory");
        failing_ = true;
        return;
    }
    if (failing_) engine::LogInfo("analytics: writing " + file.string() + " again");
    tailChecked_ = true;
    failing_ = false;
    overflowing_ = false;
    // Must come before the queue is cleared, as it counts the lines just written.
    written_ += pending_.size();
    pending_.clear();
}

} // namespace standins
