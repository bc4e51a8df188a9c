/*
 * Renders single notes into freshly allocated sample buffers, one function per kind of sound:
 * summed decaying sines, phase modulation, a tuned feedback delay line and a wavetable. Each voice
 * works out its length from the gate and its decay times, runs a per-sample loop, and passes the
 * result through one short fade so it can be mixed anywhere without a click. Oscillator phases are
 * 32-bit integers whose full range is one cycle, so overflow is the intended wrap. The plucked and
 * pad voices draw from the caller's random generator, so the order of calls affects how later
 * notes sound.
 */
#include "voices.h"

namespace synth {

namespace {

// Linear fade over the last few milliseconds, so every note buffer ends exactly at zero.
void fadeTail(Mono& m, double secondsLong = 0.005) {
    long n = static_cast<long>(m.size());
    // Capping the fade at the buffer length handles very short notes; an empty buffer gives f = 0,
    // so the loop and its division never run.
    long f = std::min(n, seconds(secondsLong));
    for (long i = 0; i < f; ++i)
        m[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(f);
}

} // namespace

Mono mallet(const MalletSpec& spec, double hz, double velocity, double gate) {
    const SineTable& sine = SineTable::get();
    double maxTau = 0.0;
    for (const Partial& p : spec.partials)
        maxTau = std::max(maxTau, p.tau);
    long gateSamples = seconds(gate);
    // The note stops at whichever comes first, its natural decay or its release, each cut after
    // seven time constants (about 0.1% left). A celesta note gated at 0.4 s gets min(9.8, 0.4 +
    // 2.45) = 2.85 s.
    long n = std::min(seconds(7.0 * maxTau), gateSamples + seconds(7.0 * spec.releaseTau));
    Mono out(static_cast<std::size_t>(std::max(n, 1L)), 0.0f);
    double release = decayStep(spec.releaseTau);
    for (std::size_t k = 0; k < spec.partials.size(); ++k) {
        const Partial& p = spec.partials[k];
        double f = hz * p.ratio;
        // Partials near or above half the sample rate would fold back as false pitches, so they
        // are dropped; the buffer keeps its length even if none remain.
        if (f > 0.42 * kRate) continue;
        // Softer strokes excite the upper partials less, as with a real mallet.
        double level = velocity * p.amp * (k == 0 ? 1.0 : std::pow(velocity, 0.6));
        double step = decayStep(p.tau);
        uint32_t phase = 0;
        const uint32_t inc = SineTable::fixed(f / kRate);
        for (long i = 0; i < n; ++i) {
            out[i] += static_cast<float>(level) * sine.at(phase);
            phase += inc;
            // After the gate the release multiplies the partial's own decay instead of replacing
            // it, so the level continues without a jump and only falls faster.
            level *= i < gateSamples ? step : step * release;
        }
    }
    // At least one sample, because the attack length is a divisor below. The squared sine starts
    // at 0 and passes 0.5 halfway, with a flat slope at both ends.
    long attack = std::max(1L, seconds(spec.attack));
    for (long i = 0; i < std::min(attack, n); ++i) {
        double s = std::sin(0.5 * kPi * i / attack);
        out[i] *= static_cast<float>(s * s);
    }
    // Starting at the cosine's crest gives a gain of exactly 1 on the first sample; a depth of
    // 0.16 then dips to 0.84 half a cycle later.
    if (spec.tremoloDepth > 0.0) {
        // 1 - depth * (1 - cos) / 2, with the cosine read a quarter cycle ahead on the sine table.
        uint32_t phase = SineTable::fixed(0.25);
        const uint32_t inc = SineTable::fixed(spec.tremoloHz / kRate);
        const float depth = static_cast<float>(spec.tremoloDepth);
        for (long i = 0; i < n; ++i, phase += inc)
            out[i] *= 1.0f - depth * 0.5f * (1.0f - sine.at(phase));
    }
    fadeTail(out);
    return out;
}

// Each row holds a partial's frequency ratio, level and decay time. The fundamental must stay
// first, since mallet() exempts index 0 from the velocity-dependent weakening.
MalletSpec celesta() {
    return {
        {{1.0, 1.0, 1.4}, {2.0, 0.22, 0.45}, {3.0, 0.07, 0.22}, {4.02, 0.05, 0.11}}, 0.003, 0.35, 0.0, 0.0};
}

MalletSpec vibes() {
    return {{{1.0, 1.0, 2.2}, {4.0, 0.14, 0.45}, {10.0, 0.02, 0.1}}, 0.004, 0.5, 4.2, 0.16};
}

MalletSpec glockenspiel() {
    return {
        {{1.0, 1.0, 1.1}, {2.76, 0.28, 0.35}, {5.40, 0.1, 0.14}, {8.93, 0.04, 0.07}}, 0.0015, 0.4, 0.0, 0.0};
}

MalletSpec musicBox() {
    return {{{1.0, 1.0, 1.1}, {2.0, 0.26, 0.4}, {3.0, 0.08, 0.2}, {5.93, 0.06, 0.07}}, 0.002, 0.35, 0.0, 0.0};
}

Mono epiano(double hz, double velocity, double gate) {
    const SineTable& sine = SineTable::get();
    // Higher notes die sooner: 1.8 s at middle C, about 1.32 s an octave above.
    double tau = 1.8 * std::pow(261.63 / hz, 0.45);
    Envelope env(0.003, tau, 0.0, 0.28, gate);
    long n = std::min(env.length(), seconds(7.0 * tau));
    Mono out(static_cast<std::size_t>(n), 0.0f);
    // Modulation indices in cycles (index / 2 pi), decaying so the tone mellows as it rings.
    double body = (0.5 + 1.4 * velocity) / kTwoPi;
    double bodyFloor = 0.12 / kTwoPi;
    double bodyStep = decayStep(0.6);
    double tine = 1.1 * velocity / kTwoPi;
    double tineStep = decayStep(0.015);
    uint32_t pc = 0, pm = 0, pt = 0;
    // The body modulator is 0.07% sharp of the carrier, so their phase relation drifts slowly,
    // once around in about 5.5 s at middle C, and the tone keeps moving. The one at 14 times the
    // pitch gives the brief metallic strike.
    const uint32_t ic = SineTable::fixed(hz / kRate), im = SineTable::fixed(hz * 1.0007 / kRate),
                   it = SineTable::fixed(hz * 14.0 / kRate);
    const float v = static_cast<float>(velocity);
    for (long i = 0; i < n; ++i) {
        double mod = (bodyFloor + body) * sine.at(pm) + tine * sine.at(pt);
        // The modulation swings below zero, so this relies on negative cycles converting to a
        // wrapped 32-bit phase.
        out[i] = v * env.next() * sine.at(pc + SineTable::fixed(mod));
        pc += ic;
        pm += im;
        pt += it;
        body *= bodyStep;
        tine *= tineStep;
    }
    fadeTail(out);
    return out;
}

Mono pluck(double hz, double velocity, double brightness, double t60, double gate, Rng& rng) {
    const double period = kRate / hz;
    // One trip round the loop must last exactly one period: the whole-sample line, half a sample
    // from the two-point average, and the all-pass for the remainder. A period of 100.3 gives
    // delay 99, frac 0.8 and c = 0.11. Using the line alone would put high notes audibly out of
    // tune.
    long delay = std::max(2L, static_cast<long>(std::floor(period - 0.6)));
    double frac = period - 0.5 - static_cast<double>(delay); // all-pass tuning, in [0.1, 1.1)
    float c = static_cast<float>((1.0 - frac) / (1.0 + frac));
    std::vector<float> line(static_cast<std::size_t>(delay));

    // Excitation: noise, low-passed twice (softer and rounder for low brightness), without DC.
    OnePole lp1(300.0 + brightness * 5000.0), lp2(300.0 + brightness * 5000.0);
    double mean = 0.0;
    for (float& x : line) {
        x = lp2.lowpass(lp1.lowpass(static_cast<float>(rng.bipolar())));
        mean += x;
    }
    // The averaging filter passes a constant offset undiminished, so any left here would outlast
    // the tone.
    mean /= static_cast<double>(delay);
    float peak = 1e-9f;
    for (float& x : line) {
        x -= static_cast<float>(mean);
        peak = std::max(peak, std::abs(x));
    }
    for (float& x : line)
        x *= static_cast<float>(velocity) / peak;

    long gateSamples = seconds(gate);
    long n = std::min(seconds(t60), gateSamples + seconds(0.3));
    // The loop runs hz times a second, so t60 * hz passes multiply to 0.001, or -60 dB; at 440 Hz
    // and 2.6 s the factor is 0.994. After the gate, the damped factor does the same in 0.25 s.
    float loss = static_cast<float>(std::pow(10.0, -3.0 / (t60 * hz)));
    float damped = static_cast<float>(std::pow(10.0, -3.0 / (0.25 * hz)));
    Mono out(static_cast<std::size_t>(n), 0.0f);
    float prev = 0.0f, apIn = 0.0f, apOut = 0.0f;
    std::size_t idx = 0;
    OnePole tone(1800.0 + brightness * 5000.0);
    for (long i = 0; i < n; ++i) {
        float y = line[idx];
        // Averaging neighbouring samples removes a little treble on every pass, so the string
        // darkens as it rings.
        float avg = 0.5f * (y + prev) * (i < gateSamples ? loss : damped);
        prev = y;
        float ap = c * avg + apIn - c * apOut;
        apIn = avg;
        apOut = ap;
        line[idx] = ap;
        if (++idx == line.size()) idx = 0;
        // This filter sits outside the feedback loop and colours the output without changing
        // tuning or decay.
        out[i] = tone.lowpass(y);
    }
    // A two-millisecond rise keeps the pluck soft instead of clicky.
    long attack = std::min(n, seconds(0.002));
    for (long i = 0; i < attack; ++i)
        out[i] *= static_cast<float>(i) / static_cast<float>(attack);
    fadeTail(out, 0.02);
    return out;
}

Stereo pad(const PadSpec& spec, double hz, double velocity, double gate, Rng& rng) {
    constexpr int kTable = 2048;
    std::vector<float> table(kTable + 1);
    // Limiting the harmonics to about 9 kHz keeps the table free of aliasing: 220 Hz gets 40,
    // while low notes stop at 48.
    int harmonics = std::clamp(static_cast<int>(9000.0 / hz), 1, 48);
    // sin(2 pi k i / N) is entry (k i mod N) of one sine cycle, so the table needs no further sin calls.
    static const std::vector<double> cycle = [] {
        std::vector<double> c(kTable);
        for (int i = 0; i < kTable; ++i)
            c[i] = std::sin(kTwoPi * i / kTable);
        return c;
    }();
    std::vector<double> amp(static_cast<std::size_t>(harmonics) + 1);
    for (int k = 1; k <= harmonics; ++k)
        amp[k] = 1.0 / std::pow(k, spec.slope);
    float peak = 1e-9f;
    for (int i = 0; i < kTable; ++i) {
        double s = 0.0;
        for (int k = 1; k <= harmonics; ++k)
            s += amp[k] * cycle[(k * i) & (kTable - 1)];
        table[i] = static_cast<float>(s);
        peak = std::max(peak, std::abs(table[i]));
    }
    for (float& x : table)
        x /= peak;
    // The extra entry lets interpolation read table[j + 1] at the last index without a wrap test.
    table[kTable] = table[0];

    const double ratios[3] = {std::pow(2.0, -spec.detuneCents / 1200.0), 1.0,
                              std::pow(2.0, spec.detuneCents / 1200.0)};
    // The top 11 bits of the phase pick the entry and the low 21 bits are the fraction between
    // entries, so this must change together with kTable.
    constexpr int kFracBits = 32 - 11; // 2048-entry table
    uint32_t phase[3], inc[3];
    for (int o = 0; o < 3; ++o) {
        phase[o] = SineTable::fixed(rng.uniform());
        inc[o] = SineTable::fixed(hz * ratios[o] / kRate);
    }
    Envelope env(spec.attack, 3.0, 0.8, spec.releaseTau, gate);
    long n = env.length();
    Stereo out;
    out.resize(static_cast<std::size_t>(n));
    Svf fl, fr;
    double lfoHz = 1.0 / (5.0 + 3.0 * rng.uniform());
    double lfoPhase = rng.uniform();
    // Each channel sums one oscillator at full level and one at 0.6, so dividing by 1.6 keeps the
    // filter input within ±1 before the envelope.
    const float level = static_cast<float>(velocity) / 1.6f;
    for (long i = 0; i < n; ++i) {
        // The cutoff drifts 30% either way, 770 to 1430 Hz around 1100. It moves slowly enough to
        // update every 32 samples, and i = 0 sets both filters before their first use.
        if (i % 32 == 0) {
            double t = static_cast<double>(i) / kRate;
            double cut = spec.cutoff * (1.0 + 0.3 * std::sin(kTwoPi * (lfoPhase + lfoHz * t)));
            fl.set(cut, 0.6);
            fr.set(cut * 1.07, 0.6);
        }
        float o[3];
        for (int k = 0; k < 3; ++k) {
            uint32_t j = phase[k] >> kFracBits;
            float f = static_cast<float>(phase[k] & ((1u << kFracBits) - 1)) *
                      (1.0f / static_cast<float>(1u << kFracBits));
            o[k] = table[j] + f * (table[j + 1] - table[j]);
            phase[k] += inc[k];
        }
        float e = env.next() * level;
        // The flat oscillator goes left, the sharp one right and the centre one to both, giving
        // width around a shared middle.
        out.l[i] = e * fl.lowpass(o[0] + 0.6f * o[1]);
        out.r[i] = e * fr.lowpass(o[2] + 0.6f * o[1]);
    }
    fadeTail(out.l);
    fadeTail(out.r);
    return out;
}

Mono softBass(double hz, double velocity, double gate) {
    const SineTable& sine = SineTable::get();
    Envelope env(0.012, 2.5, 0.55, 0.25, gate);
    long n = env.length();
    Mono out(static_cast<std::size_t>(n), 0.0f);
    double harm = 1.0, harmStep = decayStep(0.35);
    uint32_t phase = 0;
    const uint32_t inc = SineTable::fixed(hz / kRate);
    for (long i = 0; i < n; ++i) {
        float h = static_cast<float>(harm);
        // Multiplying the wrapped phase by 2 or 3 still lands on the right point of the cycle, so
        // the harmonics stay locked to the fundamental. They fade with harm, leaving nearly a pure
        // sine.
        float y = sine.at(phase) + h * (0.35f * sine.at(2u * phase) + 0.12f * sine.at(3u * phase));
        out[i] = static_cast<float>(velocity) * env.next() * y;
        phase += inc;
        harm *= harmStep;
    }
    fadeTail(out);
    return out;
}

} // namespace synth
