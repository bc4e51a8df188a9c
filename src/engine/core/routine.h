#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// What a routine is waiting for before it resumes.
struct WaitSpec {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until } kind = Kind::None;
    double seconds = 0;  // for the two timed kinds: duration asked for
    double deadline = 0; // filled in by the scheduler when the wait starts
    bool started = false;
    std::function<bool()> condition; // for Until
};

// co_await WaitForSeconds{1.5};  game time (scaled)
struct WaitForSeconds {
    double seconds;
};
// co_await WaitForSecondsRealtime{0.5};  real time, unaffected by time scale
struct WaitForSecondsRealtime {
    double seconds;
};
// co_await NextFrame{};  resume in the next frame's routine pass
struct NextFrame {};
// co_await WaitForEndOfFrame{};  resume after this frame has been drawn
struct WaitForEndOfFrame {};
// WaitUntil w{[&]{ return ready; }}; co_await w;  checked once per frame
struct WaitUntil {
    std::function<bool()> condition;
};

// A routine that waits and resumes: a C++20 coroutine returning Routine.
// Routines can await other routines; the inner one runs to its end first.
class Routine {
  public:
    struct promise_type {
        WaitSpec wait;
        std::coroutine_handle<promise_type> child; // an awaited inner routine
        std::exception_ptr error;

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        // A stopped or destroyed routine takes the inner routine it awaits with it, so the
        // inner routine's locals are destroyed too.
        ~promise_type() {
            if (child) child.destroy();
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            return Set(WaitSpec::Kind::GameSeconds, w.seconds);
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            return Set(WaitSpec::Kind::RealSeconds, w.seconds);
        }
        std::suspend_always await_transform(NextFrame) { return Set(WaitSpec::Kind::NextFrame, 0); }
        std::suspend_always await_transform(WaitForEndOfFrame) { return Set(WaitSpec::Kind::EndOfFrame, 0); }
        // Takes a named WaitUntil only: GCC 12 destroys temporaries of a co_await operand twice
        // (a lambda capturing a string crashes), so `WaitUntil w{...}; co_await w;` is the form.
        std::suspend_always await_transform(WaitUntil& w) {
            wait = WaitSpec{};
            wait.kind = WaitSpec::Kind::Until;
            wait.condition = std::move(w.condition);
            return {};
        }
        std::suspend_always await_transform(WaitUntil&& w) = delete;
        std::suspend_always await_transform(Routine&& inner) {
            wait = WaitSpec{};
            child = inner.Release();
            return {};
        }

      private:
        std::suspend_always Set(WaitSpec::Kind kind, double seconds) {
            wait = WaitSpec{};
            wait.kind = kind;
            wait.seconds = seconds;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return bool(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle Release() { return std::exchange(h_, {}); }
    Handle Get() const { return h_; }

  private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

} // namespace engine
