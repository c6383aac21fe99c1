#include "server/ClientKey.h"

#include <sodium.h>

namespace server {

bool ClientKey::Matches(std::string_view offered) const {
    // The length of the key is not a secret; its bytes are compared without early exit.
    if (m_Key.empty() || offered.size() != m_Key.size()) {
        return false;
    }
    return sodium_memcmp(m_Key.data(), offered.data(), m_Key.size()) == 0;
}

} // namespace server
