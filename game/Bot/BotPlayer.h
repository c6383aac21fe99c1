// A player of our own for the Game scene: it looks at the screen every frame, decides like a
// player would where to steer and what to shoot, and plays through the same input a person
// gives (a tilt reading and taps), by standing in for the devices while it lives.
#pragma once

#include "engine/input/InputSource.h"
#include "engine/scene/Component.h"
#include "game/Bot/BotEyes.h"
#include "game/Bot/BotPilot.h"

namespace Bot {

class BotPlayer : public engine::ComponentOf<BotPlayer> {
  public:
    BotPlayer() = default;
    ~BotPlayer() override;
    // A copy starts afresh: it has seen nothing yet.
    BotPlayer(const BotPlayer& other) : ComponentOf(other) {}
    BotPlayer& operator=(const BotPlayer&) = delete;

    // Taps are made this high up the screen, clear of the in-game buttons at the top.
    static constexpr float TapHeight = 0.4f;

    int ShotsFired() const { return m_Shots; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void GiveBackTheDevices();

    engine::InputSource m_Source;
    BotEyes m_Eyes;
    BotPilot m_Pilot;
    BotView m_View;
    int m_Shots = 0;
};

} // namespace Bot
