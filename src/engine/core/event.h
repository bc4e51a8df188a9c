#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Subscription;

// Multicast event. Listeners run in the order they were added; a listener added during a raise is
// not called in that raise; one removed during a raise is not called after its removal.
template <class... Args> class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Id Add(Handler handler) {
        Id id = ++nextId_;
        slots_.push_back({id, std::move(handler), true});
        return id;
    }
    void Remove(Id id) {
        for (auto& s : slots_)
            if (s.id == id) s.live = false;
        if (depth_ == 0) Compact();
    }
    // Scoped form: the listener goes away with the returned token. The token may outlive the event
    // (an event owned by an object torn down first): dropping it then does nothing.
    [[nodiscard]] Subscription Subscribe(Handler handler);

    void Raise(Args... args) {
        ++depth_;
        const size_t count = slots_.size();
        for (size_t i = 0; i < count; ++i) {
            if (!slots_[i].live) continue;
            Handler h = slots_[i].fn; // the slot vector may grow during the call
            h(args...);
        }
        if (--depth_ == 0) Compact();
    }
    bool HasListeners() const {
        for (auto& s : slots_)
            if (s.live) return true;
        return false;
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& s : slots_)
            n += s.live;
        return n;
    }
    void Clear() {
        for (auto& s : slots_)
            s.live = false;
        if (depth_ == 0) Compact();
    }

  private:
    struct Slot {
        Id id;
        Handler fn;
        bool live;
    };
    void Compact() {
        std::erase_if(slots_, [](const Slot& s) { return !s.live; });
    }
    std::vector<Slot> slots_;
    Id nextId_ = 0;
    int depth_ = 0;
    // Expires with the event: how a token knows whether its event is still there.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// Removes its listener when destroyed or reset; movable, not copyable.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    Subscription(Subscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (remove_) {
            auto r = std::move(remove_);
            remove_ = nullptr;
            r();
        }
    }
    bool Active() const { return bool(remove_); }

  private:
    std::function<void()> remove_;
};

template <class... Args> Subscription Event<Args...>::Subscribe(Handler handler) {
    Id id = Add(std::move(handler));
    return Subscription([this, id, alive = std::weak_ptr<const bool>(alive_)] {
        if (!alive.expired()) Remove(id);
    });
}

// A bag of subscriptions a component drops when it is disabled.
class Subscriptions {
  public:
    void operator+=(Subscription s) { items_.push_back(std::move(s)); }
    void Clear() { items_.clear(); }
    bool Empty() const { return items_.empty(); }

  private:
    std::vector<Subscription> items_;
};

} // namespace engine
