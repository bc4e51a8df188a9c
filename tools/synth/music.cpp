// The two looping menu/game tracks and the level-complete piece.
#include "clips.h"

namespace synth {

namespace {

struct Song {
    double bpm;
    int beatsPerBar;
    int bars;
    double lead = 0.0; // seconds before beat 0 (a one-shot needs room for early notes; a loop wraps them)
    double beatSeconds() const { return 60.0 / bpm; }
    double secs(double beats) const { return beats * beatSeconds(); }
    long at(double beat) const { return seconds(lead + secs(beat)); }
    // Whole bars, and an even number of samples so the halved rate divides it exactly.
    std::size_t length() const {
        long n = seconds(secs(static_cast<double>(bars * beatsPerBar)));
        return static_cast<std::size_t>(n + (n & 1));
    }
};

struct Chord {
    double beat;
    double beats;
    std::vector<int> pad; // voicing, MIDI notes
    int bass;
};

struct Note {
    double beat;
    double beats;
    int note;
};

// A few milliseconds of human looseness, the same on every render.
long loosen(long t, Rng& rng, double ms = 6.0) {
    return t + seconds(rng.bipolar() * ms / 1000.0);
}
double vary(double v, Rng& rng, double amount = 0.06) {
    return std::clamp(v * (1.0 + amount * rng.bipolar()), 0.05, 1.0);
}

// Pad notes held from chord to chord are tied rather than struck again.
void playPad(Mix& mix, const Song& song, const std::vector<Chord>& chords, const PadSpec& spec,
             double velocity, double gain, double reverb, Rng& rng) {
    struct Held {
        int note;
        double start, end;
    };
    std::vector<Held> held;
    for (const Chord& c : chords) {
        for (int n : c.pad) {
            auto it = std::find_if(held.begin(), held.end(), [&](const Held& h) {
                return h.note == n && std::abs(h.end - c.beat) < 1e-9;
            });
            if (it != held.end())
                it->end = c.beat + c.beats;
            else
                held.push_back({n, c.beat, c.beat + c.beats});
        }
    }
    for (const Held& h : held) {
        Stereo note = pad(spec, midiHz(h.note), velocity, song.secs(h.end - h.start), rng);
        mix.place(note, song.at(h.start), 0.0, gain, reverb);
    }
}

void playBass(Mix& mix, const Song& song, const std::vector<Chord>& chords, double velocity, double gain,
              Rng& rng) {
    for (const Chord& c : chords) {
        Mono note = softBass(midiHz(c.bass), vary(velocity, rng), song.secs(c.beats) - 0.1);
        mix.place(note, loosen(song.at(c.beat), rng, 3.0), 0.0, gain, 0.04);
    }
}

void playLine(Mix& mix, const Song& song, const std::vector<Note>& line, const MalletSpec& spec,
              int transpose, double velocity, double pan, double gain, double reverb, double delay,
              Rng& rng) {
    for (const Note& n : line) {
        // Notes on the beat a little stronger than the ones between.
        bool onBeat = std::abs(n.beat - std::round(n.beat)) < 1e-9;
        double v = vary(velocity * (onBeat ? 1.0 : 0.85), rng);
        Mono note = mallet(spec, midiHz(n.note + transpose), v, song.secs(n.beats) + 0.35);
        mix.place(note, loosen(song.at(n.beat), rng), pan, gain, reverb, delay);
    }
}

// Soft rolled chord on the electric piano, lowest note first.
void rollChord(Mix& mix, const Song& song, const std::vector<int>& notes, double beat, double beats,
               double velocity, double gain, Rng& rng) {
    long t = song.at(beat);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Mono note = epiano(midiHz(notes[i]), vary(velocity * (i + 1 == notes.size() ? 1.0 : 0.85), rng),
                           song.secs(beats));
        double pan = -0.35 + 0.7 * static_cast<double>(i) / std::max<std::size_t>(1, notes.size() - 1);
        mix.place(note, loosen(t + seconds(0.018 * static_cast<double>(i)), rng, 3.0), pan, gain, 0.28, 0.05);
    }
}

// Harp arpeggio through the chord: the bass an octave up, the voicing, its top two an octave up.
void playHarp(Mix& mix, const Song& song, const std::vector<Chord>& chords,
              const std::vector<std::vector<int>>& patterns, int barsPerPattern, double velocity, double gain,
              Rng& rng) {
    for (const Chord& c : chords) {
        std::vector<int> tones{c.bass + 12};
        tones.insert(tones.end(), c.pad.begin(), c.pad.end());
        tones.push_back(c.pad[2] + 12);
        tones.push_back(c.pad[3] + 12);
        std::sort(tones.begin(), tones.end());
        for (double b = 0.0; b < c.beats - 1e-9; b += 0.5) {
            double beat = c.beat + b;
            int bar = static_cast<int>(beat / song.beatsPerBar);
            const std::vector<int>& pattern =
                patterns[static_cast<std::size_t>(bar / barsPerPattern) % patterns.size()];
            int step = static_cast<int>(std::lround((beat - bar * song.beatsPerBar) * 2.0));
            int tone =
                tones[static_cast<std::size_t>(pattern[static_cast<std::size_t>(step) % pattern.size()]) %
                      tones.size()];
            bool downbeat = step == 0;
            double v = vary(velocity * (downbeat ? 1.15 : (step % 2 == 0 ? 0.95 : 0.8)), rng);
            Mono note = pluck(midiHz(tone), v, 0.3, 2.6, song.secs(2.5), rng);
            double pan = std::clamp((tone - 62) / 20.0, -0.4, 0.4);
            mix.place(note, loosen(song.at(beat), rng, 5.0), pan, gain, 0.3, 0.06);
        }
    }
}

// The game plays music at a volume of 0.03 (-30.5 dB) and effects at full volume. Mastered this
// loud, the music at that volume sits about 8 dB under the interface sounds (see sfx.cpp).
constexpr double kMusicRmsDb = -11.0;
constexpr double kMusicKneeDb = -4.0;
constexpr double kMusicCeilingDb = -1.0;

Stereo finishLoop(Mix& mix, const FxSettings& fx) {
    Stereo wet = renderEffects(mix, fx);
    Stereo out = decimate2(wet, true);
    master(out, kMusicRmsDb, kMusicKneeDb, kMusicCeilingDb, true);
    return out;
}

} // namespace

// "Garden": F major, 72 BPM, 20 bars of 4/4 (66.7 s). Four bars of electric piano and vibraphone,
// then the celesta theme over eight bars, then its answer on vibraphone and celesta, ending on
// C9sus4, which resolves into the opening Fmaj9 when the loop starts again.
Stereo menuTrackGarden() {
    const Song song{72.0, 4, 20};
    Rng rng(0x6A7D3E01);
    Mix mix(song.length(), true);

    const std::vector<int> Fmaj9{57, 60, 64, 67}, Dm9{53, 57, 60, 64}, Bbmaj7{53, 58, 62, 69},
        C9sus4{53, 58, 62, 67}, C9{52, 58, 62, 67}, Am7{55, 60, 64, 69}, Gm9{53, 58, 62, 69},
        Fmaj7{53, 60, 64, 69}, Bbmaj9{53, 57, 60, 62}, Cadd9{52, 55, 60, 62};
    const std::vector<Chord> chords{
        {0, 4, Fmaj9, 41}, {4, 4, Dm9, 38},     {8, 4, Bbmaj7, 34},  {12, 4, C9sus4, 36}, {16, 4, Fmaj9, 41},
        {20, 4, Am7, 45},  {24, 4, Bbmaj7, 34}, {28, 3, C9sus4, 36}, {31, 1, C9, 36},     {32, 4, Fmaj9, 41},
        {36, 4, Dm9, 38},  {40, 4, Gm9, 43},    {44, 2, C9sus4, 36}, {46, 2, C9, 36},     {48, 4, Bbmaj7, 34},
        {52, 4, Am7, 45},  {56, 4, Gm9, 43},    {60, 4, Fmaj7, 45},  {64, 4, Bbmaj9, 34}, {68, 4, Cadd9, 36},
        {72, 4, Dm9, 38},  {76, 4, C9sus4, 36},
    };

    PadSpec padSpec;
    padSpec.cutoff = 1100.0;
    playPad(mix, song, chords, padSpec, 0.5, 0.42, 0.4, rng);
    playBass(mix, song, chords, 0.55, 0.5, rng);

    // Electric piano: one chord a bar in the intro, then a gentle syncopated comp.
    for (const Chord& c : chords) {
        bool intro = c.beat < 16;
        rollChord(mix, song, c.pad, c.beat, std::min(c.beats, intro ? 4.0 : 1.5), intro ? 0.36 : 0.38, 0.5,
                  rng);
        if (!intro && c.beats >= 4) {
            rollChord(mix, song, {c.pad[2], c.pad[3]}, c.beat + 1.5, 1.0, 0.24, 0.5, rng);
            rollChord(mix, song, c.pad, c.beat + 2.5, 1.5, 0.28, 0.5, rng);
        }
    }

    const std::vector<Note> intro{{0, 2, 81}, {2, 2, 79}, {4, 4, 77}, {8, 2, 74}, {10, 2, 77}, {12, 4, 79}};
    const std::vector<Note> theme{
        {16, 1, 72}, {17, 1, 77},   {18, 2, 81},     {20, 1.5, 79}, {21.5, 0.5, 76},
        {22, 2, 72}, {24, 1, 74},   {25, 1, 77},     {26, 1.5, 81}, {27.5, 0.5, 79},
        {28, 2, 79}, {30, 1, 77},   {31, 1, 76},     {32, 1, 77},   {33, 1, 81},
        {34, 2, 84}, {36, 1.5, 81}, {37.5, 0.5, 79}, {38, 2, 77},   {40, 1, 82},
        {41, 1, 81}, {42, 1, 79},   {43, 1, 77},     {44, 2, 79},   {46, 2, 76},
    };
    const std::vector<Note> answer{
        {48, 1, 74}, {49, 1, 77},   {50, 2, 81},     {52, 1, 79},     {53, 1, 76}, {54, 2, 72},
        {56, 1, 74}, {57, 1, 77},   {58, 1.5, 82},   {59.5, 0.5, 81}, {60, 2, 81}, {62, 1, 79},
        {63, 1, 77}, {64, 1.5, 74}, {65.5, 0.5, 76}, {66, 2, 77},     {68, 1, 76}, {69, 1, 79},
        {70, 2, 84}, {72, 2, 81},   {74, 1, 77},     {75, 1, 74},     {76, 3, 79},
    };
    playLine(mix, song, intro, vibes(), 0, 0.38, 0.25, 0.5, 0.3, 0.12, rng);
    playLine(mix, song, theme, celesta(), 0, 0.7, 0.15, 0.55, 0.3, 0.16, rng);
    playLine(mix, song, answer, vibes(), 0, 0.62, 0.15, 0.55, 0.3, 0.14, rng);
    playLine(mix, song, answer, celesta(), 12, 0.22, -0.2, 0.4, 0.3, 0.1, rng);

    FxSettings fx;
    fx.reverbT60 = 3.0;
    fx.delaySeconds = song.secs(0.75);
    fx.delayFeedback = 0.3;
    return finishLoop(mix, fx);
}

// "Lullaby": D major, 90 BPM, 32 bars of 3/4 (64 s). Harp arpeggios and pad throughout; a vibraphone
// line in bars 5-8, then the music-box melody for 24 bars, ending on Asus4 back into Dmaj9.
Stereo menuTrackLullaby() {
    const Song song{90.0, 3, 32};
    Rng rng(0x1A11AB01);
    Mix mix(song.length(), true);

    const std::vector<int> Dmaj9{54, 57, 61, 64}, Gmaj9{54, 57, 59, 62}, Bm11{54, 57, 62, 64},
        Asus4{52, 57, 62, 64}, A{52, 57, 61, 64}, Em9{55, 59, 62, 66}, Em7{52, 55, 59, 62},
        Fsm7{52, 57, 61, 66}, A6{54, 57, 61, 64};
    std::vector<Chord> chords;
    auto bar = [&](int index, const std::vector<int>& pad, int bass, double beats = 3.0,
                   double offset = 0.0) {
        chords.push_back({index * 3.0 + offset, beats, pad, bass});
    };
    // Phrase 1: introduction.
    bar(0, Dmaj9, 38), bar(1, Gmaj9, 43), bar(2, Bm11, 35), bar(3, Asus4, 45);
    bar(4, Dmaj9, 38), bar(5, Gmaj9, 43), bar(6, Em9, 40), bar(7, Asus4, 45, 2.0), bar(7, A, 45, 1.0, 2.0);
    // Phrase 2: melody.
    bar(8, Dmaj9, 38), bar(9, Fsm7, 42), bar(10, Gmaj9, 43), bar(11, A, 45);
    bar(12, Bm11, 35), bar(13, Fsm7, 42), bar(14, Gmaj9, 43), bar(15, Asus4, 45);
    // Phrase 3: the answer, moving to the subdominant.
    bar(16, Gmaj9, 43), bar(17, A6, 45), bar(18, Fsm7, 42), bar(19, Bm11, 35);
    bar(20, Em7, 40), bar(21, A, 45), bar(22, Dmaj9, 42), bar(23, Gmaj9, 43);
    // Phrase 4: the return, closing on Asus4.
    bar(24, Em9, 40), bar(25, Fsm7, 42), bar(26, Gmaj9, 43), bar(27, A, 45);
    bar(28, Bm11, 35), bar(29, Gmaj9, 43), bar(30, Em9, 40), bar(31, Asus4, 45);

    PadSpec padSpec;
    padSpec.cutoff = 950.0;
    padSpec.attack = 2.0;
    padSpec.releaseTau = 1.4;
    playPad(mix, song, chords, padSpec, 0.5, 0.45, 0.45, rng);
    playBass(mix, song, chords, 0.5, 0.45, rng);
    playHarp(mix, song, chords,
             {{0, 2, 3, 4, 3, 2}, {0, 2, 4, 5, 4, 3}, {0, 1, 3, 4, 5, 3}, {0, 2, 4, 6, 5, 3}}, 8, 0.5, 0.5,
             rng);

    const std::vector<Note> intro{{12, 3, 81}, {15, 3, 83}, {18, 3, 79}, {21, 3, 76}};
    const std::vector<Note> melody{
        {24, 2, 78}, {26, 1, 81},   {27, 2, 81},     {29, 1, 76}, {30, 1, 78}, {31, 1, 79}, {32, 1, 83},
        {33, 3, 81}, {36, 1.5, 86}, {37.5, 0.5, 85}, {38, 1, 83}, {39, 2, 81}, {41, 1, 78}, {42, 1, 79},
        {43, 1, 83}, {44, 1, 86},   {45, 3, 81},     {48, 2, 83}, {50, 1, 81}, {51, 2, 78}, {53, 1, 76},
        {54, 1, 81}, {55, 2, 85},   {57, 2, 83},     {59, 1, 78}, {60, 1, 79}, {61, 1, 83}, {62, 1, 86},
        {63, 2, 85}, {65, 1, 83},   {66, 3, 81},     {69, 2, 78}, {71, 1, 79}, {72, 2, 83}, {74, 1, 79},
        {75, 2, 81}, {77, 1, 76},   {78, 1, 74},     {79, 1, 78}, {80, 1, 83}, {81, 2, 81}, {83, 1, 85},
        {84, 2, 86}, {86, 1, 83},   {87, 1, 81},     {88, 2, 78}, {90, 1, 76}, {91, 1, 78}, {92, 1, 79},
        {93, 3, 76},
    };
    playLine(mix, song, intro, vibes(), 0, 0.42, -0.2, 0.5, 0.32, 0.12, rng);
    playLine(mix, song, melody, musicBox(), 0, 0.66, 0.15, 0.55, 0.32, 0.16, rng);

    FxSettings fx;
    fx.reverbT60 = 3.5;
    fx.reverbDampHz = 4000.0;
    fx.delaySeconds = song.secs(0.75);
    fx.delayFeedback = 0.3;
    return finishLoop(mix, fx);
}

// Played once when a puzzle is solved: F major, 100 BPM, I - IVmaj9 - V(sus) - Imaj9, ringing out.
Stereo levelCompletePiece() {
    const Song song{100.0, 4, 4, 0.03};
    Rng rng(0x7E7E1C01);
    Mix mix(song.length(), false);

    const std::vector<Chord> chords{
        {0, 4, {53, 60, 64, 69}, 41},  {4, 4, {53, 57, 60, 62}, 34},  {8, 2, {53, 58, 62, 67}, 36},
        {10, 2, {52, 55, 60, 62}, 36}, {12, 4, {57, 60, 64, 67}, 41},
    };
    PadSpec padSpec;
    padSpec.attack = 0.8;
    padSpec.releaseTau = 0.9;
    padSpec.cutoff = 1300.0;
    playPad(mix, song, chords, padSpec, 0.5, 0.42, 0.4, rng);
    playBass(mix, song, chords, 0.55, 0.5, rng);
    for (std::size_t i = 0; i + 1 < chords.size(); ++i)
        playHarp(mix, song, {chords[i]}, {{0, 2, 3, 4, 5, 6, 5, 3}}, 1, 0.45, 0.45, rng);
    // Last chord: an upward strum on the harp and the electric piano.
    const std::vector<int> strum{41, 53, 57, 60, 64, 67, 72};
    for (std::size_t i = 0; i < strum.size(); ++i) {
        Mono note = pluck(midiHz(strum[i]), 0.55, 0.35, 2.6, 2.4, rng);
        mix.place(note, song.at(12.0) + seconds(0.045 * static_cast<double>(i)),
                  -0.5 + static_cast<double>(i) / 6.0, 0.45, 0.3, 0.05);
    }
    rollChord(mix, song, {57, 60, 64, 67}, 12.0, 4.0, 0.4, 0.5, rng);

    const std::vector<Note> melody{
        {0, 0.5, 72}, {0.5, 0.5, 77}, {1, 1, 81},  {2, 0.5, 79}, {2.5, 0.5, 81}, {3, 1, 84},
        {4, 1.5, 86}, {5.5, 0.5, 84}, {6, 1, 81},  {7, 1, 77},   {8, 1.5, 79},   {9.5, 0.5, 77},
        {10, 1, 76},  {11, 1, 79},    {12, 4, 81}, {12, 4, 77},
    };
    playLine(mix, song, melody, celesta(), 0, 0.7, 0.15, 0.55, 0.3, 0.14, rng);
    playLine(mix, song, {{12.5, 3, 89}}, glockenspiel(), 0, 0.28, 0.3, 0.4, 0.35, 0.2, rng);

    FxSettings fx;
    fx.reverbT60 = 2.8;
    fx.delaySeconds = song.secs(0.75);
    fx.delayFeedback = 0.28;
    fx.tail = 3.0;
    Stereo wet = renderEffects(mix, fx);
    trimTail(wet, -34.0, 0.8);
    fadeOut(wet, 2.5);
    Stereo out = decimate2(wet, false);
    master(out, kMusicRmsDb, kMusicKneeDb, kMusicCeilingDb, false);
    return out;
}

} // namespace synth
