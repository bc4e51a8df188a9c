#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce
};
// "OutBack" -> Ease::OutBack; unknown names read as Linear.
Ease EaseFromName(const std::string& name);
// Eased progress for t in [0, 1].
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

class TweenManager;

// One running animation, from its start value to its end value. Reached through a shared handle;
// the manager keeps it until it completes, is killed, or its target object is destroyed.
class Tween {
  public:
    Tween& SetDelay(double seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    // loops: total number of plays (-1 forever); Yoyo plays every other loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops;
        loopType_ = type;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    Tween& SetUpdate(bool ignoreTimeScale) {
        realTime_ = ignoreTimeScale;
        return *this;
    }
    // Stops the tween; with complete=true it jumps to its end state and runs its completion.
    void Kill(bool complete = false);
    bool IsActive() const { return !killed_ && !finished_; }
    bool IsPlaying() const { return IsActive() && elapsed_ >= delay_; }
    double Duration() const { return duration_; }

  private:
    friend class TweenManager;
    friend class Sequence;
    // Advances by dt; returns true when finished.
    bool Advance(double dt);
    void Begin();
    void Apply(float eased);
    bool TargetAlive() const;

    Ref<GameObject> target_;
    bool hasTarget_ = false;
    std::function<void()> begin_;      // captures the start value
    std::function<void(float)> apply_; // writes the value for eased progress 0..1
    double duration_ = 0;
    double delay_ = 0;
    double elapsed_ = 0; // includes delay
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    bool begun_ = false;
    bool killed_ = false;
    bool finished_ = false;
    bool inSequence_ = false;
    std::function<void()> onComplete_;
};
using TweenPtr = std::shared_ptr<Tween>;

// Tweens and callbacks placed on one timeline.
class Sequence {
  public:
    Sequence& Append(TweenPtr t);
    Sequence& Join(TweenPtr t); // starts with the previously appended item
    Sequence& Insert(double at, TweenPtr t);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& SetLoops(int loops) {
        loops_ = loops;
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    Sequence& SetUpdate(bool ignoreTimeScale) {
        realTime_ = ignoreTimeScale;
        return *this;
    }
    void Kill(bool complete = false);
    bool IsActive() const { return !killed_ && !finished_; }
    double Duration() const { return end_; }

  private:
    friend class TweenManager;
    bool Advance(double dt);
    struct Item {
        double at;
        TweenPtr tween;
        std::function<void()> callback;
        bool done = false;
    };
    void ResetLoop();
    std::vector<Item> items_;
    double end_ = 0;
    double lastStart_ = 0;
    double elapsed_ = 0;
    int loops_ = 1;
    int loopIndex_ = 0;
    bool realTime_ = false;
    bool killed_ = false;
    bool finished_ = false;
    std::function<void()> onComplete_;
};
using SequencePtr = std::shared_ptr<Sequence>;

class TweenManager {
  public:
    // A float tween: begin() is read when the tween starts (after its delay).
    TweenPtr To(GameObject* target, std::function<float()> get, std::function<void(float)> set, float to,
                double duration);
    TweenPtr ToColor(GameObject* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                     double duration);
    TweenPtr ToVec2(GameObject* target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                    double duration);
    TweenPtr ToVec3(GameObject* target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                    double duration);
    // A pure delay that calls back (DOVirtual.DelayedCall).
    TweenPtr DelayedCall(double delay, std::function<void()> fn, bool ignoreTimeScale = false);
    SequencePtr NewSequence();

    // Common transform tweens.
    TweenPtr Scale(GameObject* o, Vec3 to, double duration);
    TweenPtr AnchorPos(GameObject* o, Vec2 to, double duration);
    TweenPtr AnchorPosX(GameObject* o, float to, double duration);
    TweenPtr AnchorPosY(GameObject* o, float to, double duration);
    TweenPtr Move(GameObject* o, Vec3 worldTo, double duration);
    TweenPtr Rotate(GameObject* o, float degrees, double duration);

    void Update(double dt, double unscaledDt);
    // Kills every tween on that target object.
    int KillAll(GameObject* target, bool complete = false);
    void KillEverything();
    size_t ActiveCount() const;
    // Pre-sizes the pools; more tweens than this still run, with one warning.
    void SetCapacity(int tweeners, int sequences);

  private:
    TweenPtr Add(TweenPtr t);
    std::vector<TweenPtr> tweens_;
    std::vector<SequencePtr> sequences_;
    size_t capacity_ = 200, seqCapacity_ = 50;
    bool warnedCapacity_ = false;
    bool updating_ = false;
};

} // namespace engine
