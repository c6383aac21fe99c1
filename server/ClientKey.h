// The key every game client sends with its game calls. It is compared in constant time and
// has no way to be printed, so it cannot end up in a log by accident.
#pragma once

#include <string>
#include <string_view>

namespace server {

class ClientKey {
  public:
    ClientKey() = default;
    explicit ClientKey(std::string key) : m_Key(std::move(key)) {}

    bool Configured() const { return !m_Key.empty(); }
    // True when `offered` is the configured key; false when no key is configured.
    bool Matches(std::string_view offered) const;

  private:
    std::string m_Key;
};

} // namespace server
