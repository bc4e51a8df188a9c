// The clips the game plays. Each render function returns the finished clip at its file rate.
#pragma once

#include "mix.h"

#include <string>
#include <vector>

namespace synth {

struct Clip {
    std::string name; // the clip's name (its template field)
    std::string file; // file name under assets/sounds
    int rate;         // file sample rate
    int channels;     // 1 or 2
    Stereo (*render)();
};

const std::vector<Clip>& allClips();

// music.cpp
Stereo menuTrackGarden();    // MainMenuBG[0]: F major, 4/4, electric piano and celesta; loops
Stereo menuTrackLullaby();   // MainMenuBG[1]: D major, 3/4, harp and music box; loops
Stereo levelCompletePiece(); // LevelCompleteBG: short F major cadence, played once

// sfx.cpp
Stereo buttonTap();
Stereo closeButton();
Stereo keyTap();
Stereo bestTimeJingle();
Stereo levelCompleteJingle();

} // namespace synth
