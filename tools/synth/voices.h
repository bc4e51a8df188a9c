// Instrument voices. Each renders one note into its own buffer, starting and ending at silence;
// the mix places the buffer on the timeline (see mix.h).
#pragma once

#include "dsp.h"

#include <vector>

namespace synth {

using Mono = std::vector<float>;

struct Stereo {
    Mono l, r;
    std::size_t size() const { return l.size(); }
    void resize(std::size_t n) {
        l.resize(n, 0.0f);
        r.resize(n, 0.0f);
    }
};

// Struck bar or bell: a few sine partials, each with its own decay.
struct Partial {
    double ratio;
    double amp;
    double tau; // seconds
};
struct MalletSpec {
    std::vector<Partial> partials;
    double attack = 0.002;   // seconds
    double releaseTau = 0.3; // damping after the gate
    double tremoloHz = 0.0;
    double tremoloDepth = 0.0;
};
Mono mallet(const MalletSpec& spec, double hz, double velocity, double gate);

// Presets used by the clips.
MalletSpec celesta();      // round, slightly glassy; melodies
MalletSpec vibes();        // soft vibraphone with a slow tremolo; counter-lines
MalletSpec glockenspiel(); // bright sparkle for the jingles
MalletSpec musicBox();     // small tuned comb: the lullaby's melody

// Two-modulator FM electric piano: warm body that darkens as it rings, a soft tine "ding".
Mono epiano(double hz, double velocity, double gate);

// Karplus-Strong plucked string with a low-passed noise excitation: a soft harp.
Mono pluck(double hz, double velocity, double brightness, double t60, double gate, Rng& rng);

// Three detuned band-limited oscillators through a slowly moving low-pass, spread in stereo.
struct PadSpec {
    double attack = 1.5;
    double releaseTau = 1.2;
    double cutoff = 1400.0;
    double detuneCents = 7.0;
    double slope = 1.3; // harmonic amplitudes fall as 1 / k^slope
};
Stereo pad(const PadSpec& spec, double hz, double velocity, double gate, Rng& rng);

// Round sine bass with a touch of harmonics at the start of the note.
Mono softBass(double hz, double velocity, double gate);

} // namespace synth
