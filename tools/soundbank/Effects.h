// The game's sound effects, synthesised per theme from tones and filtered noise. Loops
// (engine, siren, enemy presence) repeat without a click.
#pragma once

#include "engine/audio/synth/AudioBuffer.h"

namespace soundbank {

class Effects {
  public:
    enum class Kind {
        Engine,    // loop: the car's motor
        Shot,      // the car fires
        Crash,     // an enemy wrecks the car
        Bounce,    // the car lands on a platform
        Crack,     // a cracking platform breaks
        Spring,    // a spring pad throws the car
        Siren,     // loop: a carried siren booster
        EnemyLoop, // loop: an enemy is around
        EnemyHit,  // an enemy is hit or squashed
        EnemyDeath // an enemy is killed
    };

    static bool Loops(Kind kind);
    // The effect in the style of `theme` (0 Pies, 1 Barriers, 2 Geometric, 3 Woods), mono.
    static engine::AudioBuffer Render(Kind kind, int theme, int sampleRate);

    // The sad little fanfare when a game is over (the same in every theme).
    static engine::AudioBuffer GameOver(int sampleRate);
    // A soft tick for buttons and switches.
    static engine::AudioBuffer Click(int sampleRate);
};

} // namespace soundbank
