// Interface sounds and the two level-complete jingles.
#include "clips.h"

namespace synth {

namespace {

Stereo toStereo(Mono m) {
    Stereo s;
    s.r = m;
    s.l = std::move(m);
    return s;
}

// Finishes a dry one-shot: a short fade so the last sample is zero, then its peak level.
Stereo finishDry(Mono m, double peakDb) {
    Stereo s = toStereo(std::move(m));
    fadeOut(s, 0.01);
    normalisePeak(s, peakDb);
    return s;
}

Stereo finishJingle(Mix& mix, double peakDb) {
    FxSettings fx;
    fx.reverbT60 = 1.8;
    fx.predelay = 0.015;
    fx.delaySeconds = 0.18;
    fx.delayFeedback = 0.25;
    fx.tail = 2.0;
    Stereo s = renderEffects(mix, fx);
    trimTail(s, -48.0, 0.3);
    fadeOut(s, 0.6);
    normalisePeak(s, peakDb);
    return s;
}

} // namespace

// Button tap: a soft rounded "pop", a sine sliding quickly down from 1.15 kHz to 520 Hz.
Stereo buttonTap() {
    const SineTable& sine = SineTable::get();
    Rng rng(0xB077'0001);
    long n = seconds(0.11);
    Mono out(static_cast<std::size_t>(n));
    OnePole click(2500.0);
    double phase = 0.0;
    for (long i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 520.0 + 630.0 * std::exp(-t / 0.012);
        double rise = std::min(1.0, t / 0.0008);
        double amp = std::sin(0.5 * kPi * rise) * std::exp(-t / 0.022);
        double tone = sine(phase) + 0.12 * std::exp(-t / 0.008) * sine(2.0 * phase);
        double noise = 0.12 * std::exp(-t / 0.002) * click.lowpass(static_cast<float>(rng.bipolar()));
        out[i] = static_cast<float>(amp * tone + noise * rise);
        phase += hz / kRate;
    }
    return finishDry(std::move(out), -20.0);
}

// Close: two soft notes falling a fifth (G5, C5) over a faint downward breath of noise.
Stereo closeButton() {
    Rng rng(0xC105'0001);
    MalletSpec soft{{{1.0, 1.0, 0.07}, {2.0, 0.12, 0.03}}, 0.002, 0.05, 0.0, 0.0};
    MalletSpec softer{{{1.0, 1.0, 0.1}, {2.0, 0.1, 0.04}}, 0.002, 0.06, 0.0, 0.0};
    Mono first = mallet(soft, midiHz(79), 0.8, 0.2);
    Mono second = mallet(softer, midiHz(72), 0.75, 0.3);
    long n = seconds(0.34);
    Mono out(static_cast<std::size_t>(n), 0.0f);
    long offset = seconds(0.065);
    for (std::size_t i = 0; i < first.size() && i < out.size(); ++i)
        out[i] += first[i];
    for (std::size_t i = 0; i < second.size() && i + static_cast<std::size_t>(offset) < out.size(); ++i)
        out[i + static_cast<std::size_t>(offset)] += second[i];
    Svf breath;
    for (long i = 0; i < seconds(0.2); ++i) {
        double t = static_cast<double>(i) / kRate;
        if (i % 16 == 0) breath.set(2600.0 * std::exp(-t / 0.08) + 500.0, 0.9);
        double env = std::sin(kPi * t / 0.2);
        out[i] += static_cast<float>(0.05 * env * env) * breath.lowpass(static_cast<float>(rng.bipolar()));
    }
    return finishDry(std::move(out), -21.0);
}

// Key tap: one short wooden "tock" (E5, marimba-like partials, very short decay).
Stereo keyTap() {
    MalletSpec wood{{{1.0, 1.0, 0.05}, {3.93, 0.22, 0.012}, {9.2, 0.05, 0.004}, {0.5, 0.18, 0.025}},
                    0.0012,
                    0.05,
                    0.0,
                    0.0};
    Mono m = mallet(wood, midiHz(76), 0.9, 0.2);
    m.resize(std::min<std::size_t>(m.size(), static_cast<std::size_t>(seconds(0.2))));
    return finishDry(std::move(m), -21.0);
}

// Level complete: celesta rising through F major (C F A C) onto a warm F chord.
Stereo levelCompleteJingle() {
    Rng rng(0x1C01'0001);
    Mix mix(static_cast<std::size_t>(seconds(1.8)), false);
    const int run[] = {72, 77, 81, 84};
    for (int i = 0; i < 4; ++i) {
        double v = 0.6 + 0.08 * i;
        Mono note = mallet(celesta(), midiHz(run[i]), v, i == 3 ? 1.2 : 0.4);
        mix.place(note, seconds(0.1 * i), -0.3 + 0.2 * i, 0.6, 0.3, 0.1);
    }
    mix.place(mallet(glockenspiel(), midiHz(89), 0.3, 1.0), seconds(0.3), 0.35, 0.35, 0.3, 0.15);
    const int chord[] = {65, 69, 72};
    for (int i = 0; i < 3; ++i)
        mix.place(epiano(midiHz(chord[i]), 0.35, 1.0), seconds(0.3 + 0.015 * i), -0.3 + 0.3 * i, 0.45, 0.25);
    PadSpec swell;
    swell.attack = 0.3;
    swell.releaseTau = 0.4;
    swell.cutoff = 1500.0;
    for (int n : {53, 60, 64, 69})
        mix.place(pad(swell, midiHz(n), 0.3, 0.9, rng), seconds(0.05), 0.0, 0.4, 0.3);
    mix.place(softBass(midiHz(41), 0.4, 1.0), seconds(0.3), 0.0, 0.45, 0.05);
    return finishJingle(mix, -12.0);
}

// New best time: a faster run over two octaves, a twinkle of glockenspiel on top and a fuller
// Fmaj7 chord, crowned by a high F.
Stereo bestTimeJingle() {
    Rng rng(0xBE57'0001);
    Mix mix(static_cast<std::size_t>(seconds(2.6)), false);
    const int run[] = {72, 77, 81, 84, 89};
    for (int i = 0; i < 5; ++i) {
        Mono note = mallet(celesta(), midiHz(run[i]), 0.6 + 0.06 * i, i == 4 ? 1.4 : 0.35);
        mix.place(note, seconds(0.075 * i), -0.4 + 0.2 * i, 0.6, 0.3, 0.12);
    }
    const int twinkle[] = {93, 96, 93, 98, 96};
    for (int i = 0; i < 5; ++i)
        mix.place(mallet(glockenspiel(), midiHz(twinkle[i]), 0.26 - 0.02 * i, 0.5), seconds(0.45 + 0.08 * i),
                  (i % 2 == 0 ? 0.45 : -0.45), 0.35, 0.35, 0.2);
    const int chord[] = {65, 69, 72, 76};
    for (int i = 0; i < 4; ++i)
        mix.place(epiano(midiHz(chord[i]), 0.38, 1.6), seconds(0.3 + 0.015 * i), -0.35 + 0.23 * i, 0.45,
                  0.25);
    mix.place(mallet(celesta(), midiHz(89), 0.55, 1.2), seconds(0.95), 0.1, 0.5, 0.35, 0.15);
    PadSpec swell;
    swell.attack = 0.35;
    swell.releaseTau = 0.5;
    swell.cutoff = 1700.0;
    for (int n : {53, 57, 60, 64, 67})
        mix.place(pad(swell, midiHz(n), 0.3, 1.5, rng), seconds(0.05), 0.0, 0.4, 0.3);
    mix.place(softBass(midiHz(41), 0.45, 1.6), seconds(0.3), 0.0, 0.45, 0.05);
    return finishJingle(mix, -12.0);
}

} // namespace synth
