// Feeds arbitrary bodies to the JSON decoders of every wire record. Besides never crashing,
// a decoded record must encode to a body that decodes and encodes to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Utils/NetworkinManager/NetworkBeans/AuthorizationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"
#include "game/Utils/NetworkinManager/NetworkBeans/EndGameBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/LeaderboardResponse.h"
#include "game/Utils/NetworkinManager/NetworkBeans/RegistrationBean.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseBean.h"

namespace {

using namespace Utils::NetworkinManager::NetworkBeans;

template <class T> void Check(std::string_view body) {
    const auto decoded = BeanJson::Decode<T>(body);
    if (!decoded) {
        if (decoded.error.empty()) {
            __builtin_trap();
        }
        return;
    }
    const std::string encoded = BeanJson::Encode(*decoded.value);
    const auto again = BeanJson::Decode<T>(encoded);
    if (!again || BeanJson::Encode(*again.value) != encoded) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    Check<ResponseHead>(body);
    Check<ResponseBean>(body);
    Check<LeaderboardResponse>(body);
    Check<AuthorizationBean>(body);
    Check<EndGameBean>(body);
    Check<RegistrationBean>(body);
    return 0;
}
