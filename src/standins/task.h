#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.h"

namespace standins {

// The result type of an operation that completes without a value.
struct Unit {};

// The pending result of an asynchronous service operation, in the shape of the client libraries'
// tasks: it completes once, either with a result or with an error text (faulted). Completion and
// every continuation happen on the main thread, during a frame (the services complete their
// tasks through standins::RunLater). A routine waits for one with
//   engine::WaitUntil w{[task] { return task.IsCompleted(); }}; co_await w;
// Copies share one state. A default-constructed task never completes.
template <class T> class Task {
  public:
    Task() : s_(std::make_shared<State>()) {}

    bool IsCompleted() const { return s_->completed; }
    bool IsFaulted() const { return s_->completed && s_->faulted; }
    bool IsCompletedSuccessfully() const { return s_->completed && !s_->faulted; }
    // The result; a value-initialised T until completion and for a faulted task.
    const T& Result() const { return s_->result; }
    // The error text of a faulted task, else empty.
    const std::string& Error() const { return s_->error; }

    // Runs fn with this task when it completes, in the order the continuations were added; at once
    // when the task has already completed.
    void ContinueWithOnMainThread(std::function<void(const Task&)> fn) const {
        if (!fn) return;
        if (s_->completed) {
            fn(*this);
            return;
        }
        s_->continuations.push_back(std::move(fn));
    }

  private:
    template <class U> friend class TaskCompletionSource;
    struct State {
        bool completed = false;
        bool faulted = false;
        T result{};
        std::string error;
        std::vector<std::function<void(const Task&)>> continuations;
    };
    explicit Task(std::shared_ptr<State> s) : s_(std::move(s)) {}
    void Finish() const {
        auto conts = std::move(s_->continuations);
        s_->continuations.clear();
        for (auto& fn : conts)
            fn(*this);
    }
    std::shared_ptr<State> s_;
};

// The producer side of a Task: a service keeps one and completes it once; later calls are ignored.
template <class T> class TaskCompletionSource {
  public:
    Task<T> GetTask() const { return task_; }
    bool SetResult(T value) {
        if (task_.s_->completed) return false;
        task_.s_->completed = true;
        task_.s_->result = std::move(value);
        task_.Finish();
        return true;
    }
    bool SetError(std::string error) {
        if (task_.s_->completed) return false;
        task_.s_->completed = true;
        task_.s_->faulted = true;
        task_.s_->error = std::move(error);
        task_.Finish();
        return true;
    }

  private:
    Task<T> task_;
};

// A wait condition for a routine: true once the task has completed.
template <class T> engine::WaitUntil UntilCompleted(Task<T> task) {
    return engine::WaitUntil{[task] { return task.IsCompleted(); }};
}

} // namespace standins
