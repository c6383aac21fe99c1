// The bot's eyes: fills a BotView from the active scene, keeping only what lies inside the
// camera's view. Speeds come from how far things moved since the last look.
#pragma once

#include <unordered_map>

#include "game/Bot/BotView.h"

namespace Bot {

class BotEyes {
  public:
    // False while there is no game to look at (no controller, no car).
    bool Look(BotView& view);

  private:
    // Notes where `object` is now and fills in how fast it is seen moving.
    void Track(const engine::GameObject& object, SeenThing& seen, double time);

    using Positions = std::unordered_map<const engine::GameObject*, engine::Vector2>;
    Positions m_Old, m_New, m_Current;
    double m_OldTime = -1, m_NewTime = -1;
};

} // namespace Bot
