// Feeds arbitrary bodies to the JSON decoders of every wire record. Besides never crashing,
// a decoded record must encode to a body that decodes and encodes to the same text, and the
// body's printable form for the log must be UTF-8 without a control character.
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
#include "game/Utils/Utf8Text.h"

namespace {

using namespace Utils::NetworkinManager::NetworkBeans;

template <class T> void Check(std::string_view body) {
    const auto decoded = BeanJson::Decode<T>(body);
    if (!decoded) {
        if (decoded.Error().empty()) {
            __builtin_trap();
        }
        return;
    }
    const std::string encoded = BeanJson::Encode(*decoded);
    const auto again = BeanJson::Decode<T>(encoded);
    if (!again || BeanJson::Encode(*again) != encoded) {
        __builtin_trap();
    }
}

void CheckPrintable(std::string_view body) {
    const std::string printable = Utils::Utf8Text::Printable(body);
    if (!Utils::Utf8Text::IsValid(printable)) {
        __builtin_trap();
    }
    for (const char c : printable) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            __builtin_trap();
        }
    }
    if (printable.find("\xc2\x80") != std::string::npos) { // U+0080, the first C1 control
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
    CheckPrintable(body);
    return 0;
}
