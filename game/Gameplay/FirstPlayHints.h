// Short hints over the first games, until the player has shot once and bounced on a spring
// once: how to steer, that a click or tap shoots, and what a spring or a siren in view does.
// They sit over the play area and never pause the game; the settings screen brings them back.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
class UiImage;
} // namespace engine

namespace Gameplay {

class FirstPlayHints : public engine::ComponentOf<FirstPlayHints> {
  public:
    // How long the steering hint stays unless the player steers first.
    static constexpr float SteerSeconds = 4;
    static constexpr const char* SteerHint = "Tilt, or press \u2190 \u2192 or A / D, to steer";
    static constexpr const char* ShootHint = "Click or tap to shoot";
    static constexpr const char* SpringHint = "Land on a spring to fly high";
    static constexpr const char* SirenHint = "Grab a siren: it lifts you and clears enemies";

    FirstPlayHints(engine::UiImage* panel, engine::Text* text);

    void Start() override;
    void Update() override;

    // The hint shown now, or the empty text.
    const std::string& Shown() const { return m_Shown; }

  private:
    void Learn();
    std::string Choose() const;
    void Show(const std::string& hint);

    engine::Ref<engine::UiImage> m_Panel;
    engine::Ref<engine::Text> m_Text;
    float m_Playing = 0; // seconds of unpaused play
    bool m_Steered = false;
    int m_ShotsSeen = 0, m_BoostsSeen = 0;
    std::string m_Shown = "-";
};

} // namespace Gameplay
