// An attack-decay-sustain-release envelope evaluated at a time, for a note held for a length.
#pragma once

namespace engine {

class Envelope {
  public:
    // Times in seconds; `sustain` is the level (0 to 1) held after the decay.
    Envelope(float attack, float decay, float sustain, float release);

    // The level at `time` seconds after the note starts, for a note released at `held`.
    float At(float time, float held) const;
    // Seconds until the envelope has faded out for a note held for `held`.
    float Length(float held) const { return held + m_Release; }

  private:
    float HeldLevel(float time) const;

    float m_Attack, m_Decay, m_Sustain, m_Release;
};

} // namespace engine
