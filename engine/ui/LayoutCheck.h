// Finds what a player sees as a broken screen, over every canvas that is shown: a text that
// does not fit its box (too wide, too tall, or a word split between lines), a widget partly
// off the screen or out of the safe area, two controls that overlap, and a control whose middle
// another widget covers (a click there would not reach it). Backdrops and shields that cover
// the whole screen are allowed past its edges and may cover controls (a modal dialog).
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

class LayoutCheck {
  public:
    struct Problem {
        std::string widget; // object names from the top of the scene, joined by "/"
        std::string what;
    };

    // Lays out every shown canvas and checks it.
    static std::vector<Problem> Run();

    static std::string PathOf(const GameObject& object);
};

} // namespace engine
