// Base of everything a Ref can point at (scene objects, transforms, components): it carries
// a token that expires when the object is freed, so references can tell "gone" safely.
#pragma once

#include <memory>

namespace engine {

class Trackable {
  public:
    Trackable() : m_Alive(std::make_shared<char>(0)) {}
    // A copy is a new object with a token of its own.
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }

    std::weak_ptr<const char> AliveToken() const { return m_Alive; }

  protected:
    ~Trackable() = default;

  private:
    std::shared_ptr<char> m_Alive;
};

} // namespace engine
