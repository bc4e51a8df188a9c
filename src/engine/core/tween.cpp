/*
 * Animates values by calling setters with eased progress as time advances. TweenManager creates
 * tweens and sequences, keeps them in two lists and advances them from Update with scaled or real
 * time. A Tween turns its elapsed time into a position within a loop, passes that through Evaluate
 * and hands the result to apply_. A Sequence places tweens and callbacks on its own timeline; once
 * a tween is inserted, the sequence drives it and the manager drops it. During Update entries are
 * only flagged, and removal waits until the pass is over, so callbacks can start or kill tweens.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"

// tweeny's header uses fixed-width types without including their header.
#include <tweeny/easing.h>

namespace engine {

namespace {
const std::map<std::string, Ease>& EaseNames() {
    static const std::map<std::string, Ease> names = {
        {"Linear", Ease::Linear},          {"InSine", Ease::InSine},
        {"OutSine", Ease::OutSine},        {"InOutSine", Ease::InOutSine},
        {"InQuad", Ease::InQuad},          {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},    {"InCubic", Ease::InCubic},
        {"OutCubic", Ease::OutCubic},      {"InOutCubic", Ease::InOutCubic},
        {"InQuart", Ease::InQuart},        {"OutQuart", Ease::OutQuart},
        {"InOutQuart", Ease::InOutQuart},  {"InExpo", Ease::InExpo},
        {"OutExpo", Ease::OutExpo},        {"InOutExpo", Ease::InOutExpo},
        {"InBack", Ease::InBack},          {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},    {"InElastic", Ease::InElastic},
        {"OutElastic", Ease::OutElastic},  {"InOutElastic", Ease::InOutElastic},
        {"InBounce", Ease::InBounce},      {"OutBounce", Ease::OutBounce},
        {"InOutBounce", Ease::InOutBounce}};
    return names;
}
} // namespace

Ease EaseFromName(const std::string& name) {
    auto it = EaseNames().find(name);
    // An unknown name falls back to Linear without any message.
    return it == EaseNames().end() ? Ease::Linear : it->second;
}

// The input is clamped to 0..1 but the output is not: the Back and Elastic curves swing past the
// ends, so setters must cope with values slightly below the start or beyond the target.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    using E = tweeny::easing;
    // tweeny's easings interpolate between two values; we ask for 0..1.
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return E::sinusoidalIn.run(t, 0.f, 1.f);
    case Ease::OutSine:
        return E::sinusoidalOut.run(t, 0.f, 1.f);
    case Ease::InOutSine:
        return E::sinusoidalInOut.run(t, 0.f, 1.f);
    case Ease::InQuad:
        return E::quadraticIn.run(t, 0.f, 1.f);
    case Ease::OutQuad:
        return E::quadraticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuad:
        return E::quadraticInOut.run(t, 0.f, 1.f);
    case Ease::InCubic:
        return E::cubicIn.run(t, 0.f, 1.f);
    case Ease::OutCubic:
        return E::cubicOut.run(t, 0.f, 1.f);
    case Ease::InOutCubic:
        return E::cubicInOut.run(t, 0.f, 1.f);
    case Ease::InQuart:
        return E::quarticIn.run(t, 0.f, 1.f);
    case Ease::OutQuart:
        return E::quarticOut.run(t, 0.f, 1.f);
    case Ease::InOutQuart:
        return E::quarticInOut.run(t, 0.f, 1.f);
    case Ease::InExpo:
        return E::exponentialIn.run(t, 0.f, 1.f);
    case Ease::OutExpo:
        return E::exponentialOut.run(t, 0.f, 1.f);
    case Ease::InOutExpo:
        return E::exponentialInOut.run(t, 0.f, 1.f);
    case Ease::InBack:
        return E::backIn.run(t, 0.f, 1.f);
    case Ease::OutBack:
        return E::backOut.run(t, 0.f, 1.f);
    case Ease::InOutBack:
        return E::backInOut.run(t, 0.f, 1.f);
    case Ease::InElastic:
        return E::elasticIn.run(t, 0.f, 1.f);
    case Ease::OutElastic:
        return E::elasticOut.run(t, 0.f, 1.f);
    case Ease::InOutElastic:
        return E::elasticInOut.run(t, 0.f, 1.f);
    case Ease::InBounce:
        return E::bounceIn.run(t, 0.f, 1.f);
    case Ease::OutBounce:
        return E::bounceOut.run(t, 0.f, 1.f);
    case Ease::InOutBounce:
        return E::bounceInOut.run(t, 0.f, 1.f);
    }
    // Reached only for an Ease value without a case above; it then behaves as Linear.
    return t;
}

// ---- Tween ----

bool Tween::TargetAlive() const {
    // A tween created without a target counts as alive for good, so only finishing or a kill ends
    // it.
    return !hasTarget_ || target_.Alive();
}

void Tween::Begin() {
    begun_ = true;
    if (begin_) begin_();
}

void Tween::Apply(float eased) {
    if (apply_) apply_(eased);
}

// With complete set, the tween jumps to its final value and runs onComplete_; otherwise it stops
// where it is. If the target is gone, neither the setter nor the callback runs.
void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete && TargetAlive()) {
        // A tween killed during its delay has not read its start value yet, and apply_ needs it.
        if (!begun_) Begin();
        // An even number of Yoyo passes ends back at the start: with 2 loops the value goes out
        // and returns, so the final progress is 0.
        bool backwards = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
        Apply(backwards ? 0.f : 1.f);
        // Flagged before the callback, so code called from there already sees this tween as
        // killed.
        killed_ = true;
        if (onComplete_) onComplete_();
        return;
    }
    killed_ = true;
}

// Moves the tween on by dt and returns true once it needs no more updates, which a Sequence uses
// to mark the item done.
bool Tween::Advance(double dt) {
    if (!IsActive()) return true;
    // Checked before Begin and Apply because the getters and setters may hold a raw pointer to the
    // target.
    if (!TargetAlive()) {
        killed_ = true;
        return true;
    }
    elapsed_ += dt;
    if (elapsed_ < delay_) return false;
    if (!begun_) Begin();
    // Time beyond the delay is kept: with a delay of 0.3 and 0.35 elapsed, the tween is already
    // 0.05 seconds in.
    double t = elapsed_ - delay_;
    // Handled apart to avoid dividing by zero below. The end value is applied once, whatever the
    // loop count; DelayedCall relies on this path.
    if (duration_ <= 0) {
        Apply(Evaluate(ease_, 1.f));
        finished_ = true;
    } else {
        double loopsDone = t / duration_;
        // A negative loop count repeats without end, so total is not used in that case.
        bool forever = loops_ < 0;
        double total = forever ? 0 : double(loops_);
        if (!forever && loopsDone >= total) {
            int last = loops_ - 1;
            // Passes count from 0 and the odd ones run backwards under Yoyo, so the last of 2
            // passes ends at 0 and the last of 3 at 1.
            bool backwards = loopType_ == LoopType::Yoyo && last % 2 == 1;
            Apply(Evaluate(ease_, backwards ? 0.f : 1.f));
            finished_ = true;
        } else {
            // The whole part is the pass number and the fraction is the progress within it. With a
            // duration of 2 and t = 2.5, loopsDone is 1.25: pass 1, progress 0.25, which Yoyo
            // turns into 0.75.
            long index = long(loopsDone);
            float local = float(loopsDone - double(index));
            if (loopType_ == LoopType::Yoyo && index % 2 == 1) local = 1.f - local;
            Apply(Evaluate(ease_, local));
        }
    }
    if (finished_ && onComplete_) {
        // A copy is called, so the callback may replace onComplete_ without destroying the
        // function that is running.
        auto fn = onComplete_;
        fn();
    }
    return finished_;
}

// ---- Sequence ----

Sequence& Sequence::Insert(double at, TweenPtr t) {
    // Makes Update skip the tween and drop it from the manager's list; otherwise it would be
    // advanced twice per frame.
    t->inSequence_ = true;
    // Must be computed before t is moved away. At 1, with a delay of 0.5 and 3 loops of 2 seconds,
    // the end is 7.5. An endless tween counts as a single pass here.
    double end = at + t->delay_ + t->duration_ * std::max(1, t->loops_);
    items_.push_back({at, std::move(t), nullptr});
    end_ = std::max(end_, end);
    return *this;
}

Sequence& Sequence::Append(TweenPtr t) {
    // Saved before Insert pushes end_ forward, so that a following Join starts together with this
    // tween. Append 0.5 seconds, Join 0.8, and the next Append starts at 0.8.
    lastStart_ = end_;
    return Insert(end_, std::move(t));
}

Sequence& Sequence::Join(TweenPtr t) {
    return Insert(lastStart_, std::move(t));
}

Sequence& Sequence::AppendInterval(double seconds) {
    // lastStart_ stays as it is, so a Join after an interval still lines up with the last appended
    // tween.
    end_ += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Takes no time on the timeline: the next Append starts at the same moment.
    items_.push_back({end_, nullptr, std::move(fn)});
    return *this;
}

void Sequence::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) {
        // Runs the remaining timeline in one step, so pending callbacks fire and tweens reach
        // their ends. The extra second carries it beyond the last loop: 3 loops of 2 seconds
        // advance by 7.
        Advance(end_ * std::max(1, loops_) + 1);
    }
    killed_ = true;
}

void Sequence::ResetLoop() {
    for (auto& it : items_) {
        it.done = false;
        if (it.tween) {
            it.tween->elapsed_ = 0;
            it.tween->finished_ = false;
            // Makes each tween read its start value again in the new pass. A killed tween stays
            // killed, since that flag is not reset.
            it.tween->begun_ = false;
        }
    }
}

bool Sequence::Advance(double dt) {
    if (!IsActive()) return true;
    elapsed_ += dt;
    for (;;) {
        for (auto& it : items_) {
            if (it.done || elapsed_ < it.at) continue;
            if (it.callback) {
                // Marked before the call, so a callback that completes this sequence through Kill
                // does not run itself again.
                it.done = true;
                it.callback();
                continue;
            }
            double local = elapsed_ - it.at;
            // The tween gets the difference between its place on the timeline and the time it has
            // already counted. For an item at 1, with the sequence at 1.5 and the tween at 0.2,
            // the step is 0.3.
            double step = local - it.tween->elapsed_;
            if (it.tween->Advance(step)) it.done = true;
        }
        if (elapsed_ < end_) return false;
        ++loopIndex_;
        if (loops_ >= 0 && loopIndex_ >= loops_) break;
        // The overshoot carries into the next pass, which is processed in the same call: with a
        // length of 2, 2.3 continues at 0.3. A large dt can therefore run several passes.
        elapsed_ -= end_;
        ResetLoop();
        // A sequence of zero length would spin here forever, so it finishes after one pass even
        // when set to loop endlessly.
        if (end_ <= 0) break;
    }
    finished_ = true;
    if (onComplete_) {
        auto fn = onComplete_;
        fn();
    }
    return true;
}

// ---- Manager ----

TweenPtr TweenManager::Add(TweenPtr t) {
    // The capacity is only a threshold for a warning, not a limit. The warning flag is shared with
    // NewSequence, so one message is logged in total.
    if (tweens_.size() >= capacity_ && !warnedCapacity_) {
        warnedCapacity_ = true;
        LogWarning("tweens: more than " + std::to_string(capacity_) + " tweens at once; the pool grows");
    }
    tweens_.push_back(t);
    return t;
}

TweenPtr TweenManager::To(GameObject* target, std::function<float()> get, std::function<void(float)> set,
                          float to, double duration) {
    auto t = std::make_shared<Tween>();
    if (target) {
        t->target_ = target->SelfRef();
        t->hasTarget_ = true;
    }
    // Shared between the two lambdas: begin_ writes the start value and apply_ reads it. It is
    // read when the tween begins, not when it is created, so a delayed tween starts from the value
    // current at that time.
    auto from = std::make_shared<float>(0.f);
    t->begin_ = [from, get] { *from = get(); };
    // From 2 to 6 at e = 0.25 sets 3.
    t->apply_ = [from, to, set](float e) { set(*from + (to - *from) * e); };
    t->duration_ = duration;
    return Add(t);
}

TweenPtr TweenManager::ToColor(GameObject* target, std::function<Color()> get, std::function<void(Color)> set,
                               Color to, double duration) {
    auto t = std::make_shared<Tween>();
    if (target) {
        t->target_ = target->SelfRef();
        t->hasTarget_ = true;
    }
    auto from = std::make_shared<Color>();
    t->begin_ = [from, get] { *from = get(); };
    // Lerp clamps each channel, so an overshooting ease cannot wrap a colour byte.
    t->apply_ = [from, to, set](float e) { set(Color::Lerp(*from, to, e)); };
    t->duration_ = duration;
    return Add(t);
}

TweenPtr TweenManager::ToVec2(GameObject* target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                              Vec2 to, double duration) {
    auto t = std::make_shared<Tween>();
    if (target) {
        t->target_ = target->SelfRef();
        t->hasTarget_ = true;
    }
    auto from = std::make_shared<Vec2>();
    t->begin_ = [from, get] { *from = get(); };
    t->apply_ = [from, to, set](float e) { set(*from + (to - *from) * e); };
    t->duration_ = duration;
    return Add(t);
}

TweenPtr TweenManager::ToVec3(GameObject* target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                              Vec3 to, double duration) {
    auto t = std::make_shared<Tween>();
    if (target) {
        t->target_ = target->SelfRef();
        t->hasTarget_ = true;
    }
    auto from = std::make_shared<Vec3>();
    t->begin_ = [from, get] { *from = get(); };
    t->apply_ = [from, to, set](float e) { set(*from + (to - *from) * e); };
    t->duration_ = duration;
    return Add(t);
}

TweenPtr TweenManager::DelayedCall(double delay, std::function<void()> fn, bool ignoreTimeScale) {
    auto t = std::make_shared<Tween>();
    t->delay_ = delay;
    t->duration_ = 0;
    // The call travels as the completion callback of a tween with no setter, so overwriting
    // onComplete_ would lose it. Without a target, KillAll does not find it.
    t->onComplete_ = std::move(fn);
    t->realTime_ = ignoreTimeScale;
    return Add(t);
}

SequencePtr TweenManager::NewSequence() {
    auto s = std::make_shared<Sequence>();
    if (sequences_.size() >= seqCapacity_ && !warnedCapacity_) {
        warnedCapacity_ = true;
        LogWarning("tweens: more than " + std::to_string(seqCapacity_) +
                   " sequences at once; the pool grows");
    }
    sequences_.push_back(s);
    return s;
}

// This and the shortcuts below capture the raw object pointer, so o must not be null. Passing o as
// the target as well stops the tween before it touches a destroyed object.
TweenPtr TweenManager::Scale(GameObject* o, Vec3 to, double duration) {
    return ToVec3(
        o, [o] { return o->rect().localScale; }, [o](Vec3 v) { o->rect().localScale = v; }, to, duration);
}
TweenPtr TweenManager::AnchorPos(GameObject* o, Vec2 to, double duration) {
    return ToVec2(
        o, [o] { return o->rect().anchoredPosition; }, [o](Vec2 v) { o->rect().anchoredPosition = v; }, to,
        duration);
}
TweenPtr TweenManager::AnchorPosX(GameObject* o, float to, double duration) {
    return To(
        o, [o] { return o->rect().anchoredPosition.x; }, [o](float v) { o->rect().anchoredPosition.x = v; },
        to, duration);
}
TweenPtr TweenManager::AnchorPosY(GameObject* o, float to, double duration) {
    return To(
        o, [o] { return o->rect().anchoredPosition.y; }, [o](float v) { o->rect().anchoredPosition.y = v; },
        to, duration);
}
TweenPtr TweenManager::Move(GameObject* o, Vec3 worldTo, double duration) {
    return ToVec3(
        o, [o] { return o->WorldPosition(); }, [o](Vec3 v) { o->SetWorldPosition(v); }, worldTo, duration);
}
TweenPtr TweenManager::Rotate(GameObject* o, float degrees, double duration) {
    return To(
        o, [o] { return o->rect().localRotation; }, [o](float v) { o->rect().localRotation = v; }, degrees,
        duration);
}

void TweenManager::Update(double dt, double unscaledDt) {
    updating_ = true;
    // New tweens made during this pass start counting next frame.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer keeps the tween alive and usable if a callback adds another one
        // and the vector reallocates. Indexing is used for the same reason.
        auto t = tweens_[i];
        if (t->inSequence_) continue;
        t->Advance(t->realTime_ ? unscaledDt : dt);
    }
    size_t m = sequences_.size();
    for (size_t i = 0; i < m; ++i) {
        auto s = sequences_[i];
        s->Advance(s->realTime_ ? unscaledDt : dt);
    }
    updating_ = false;
    // Inserted tweens leave this list even while active, because their sequence holds them from
    // then on.
    std::erase_if(tweens_, [](const TweenPtr& t) { return !t->IsActive() || t->inSequence_; });
    std::erase_if(sequences_, [](const SequencePtr& s) { return !s->IsActive(); });
}

int TweenManager::KillAll(GameObject* target, bool complete) {
    int n = 0;
    for (auto& t : tweens_) {
        if (t->IsActive() && t->hasTarget_ && t->target_.Get() == target) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

// Stops everything where it stands, without final values or completion callbacks. Called from
// within Update, it only sets the flags, since clearing the lists would break the running loops;
// Update removes the entries afterwards.
void TweenManager::KillEverything() {
    for (auto& t : tweens_)
        t->killed_ = true;
    for (auto& s : sequences_)
        s->killed_ = true;
    if (!updating_) {
        tweens_.clear();
        sequences_.clear();
    }
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto& t : tweens_)
        n += t->IsActive() && !t->inSequence_;
    for (auto& s : sequences_)
        n += s->IsActive();
    return n;
}

void TweenManager::SetCapacity(int tweeners, int sequences) {
    // At least 1, so a zero or negative argument does not turn into a huge unsigned size.
    capacity_ = size_t(std::max(1, tweeners));
    seqCapacity_ = size_t(std::max(1, sequences));
    tweens_.reserve(capacity_);
    sequences_.reserve(seqCapacity_);
}

} // namespace engine
