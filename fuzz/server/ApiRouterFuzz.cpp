// Feeds arbitrary requests to the API router on an in-memory database:
//   build/fuzz/fuzz/server_api_fuzz -max_total_time=60
// The first byte picks the method, the bytes up to the first newline are the target, the
// rest is the body. Every answer must be a JSON object with a status, whatever came in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sodium.h>

#include "game/Utils/NetworkinManager/NetworkBeans/BeanJson.h"
#include "game/Utils/NetworkinManager/NetworkBeans/ResponseHead.h"
#include "server/ApiRouter.h"
#include "server/GameService.h"
#include "server/ServerLog.h"
#include "server/Storage.h"

namespace {

using namespace server;

struct Fixture {
    std::unique_ptr<Storage> storage = Storage::Open("sqlite::memory:");
    Metrics metrics;
    GameService service{*storage, Settings(), Clock::System()};
    ApiRouter router{service, *storage, metrics};

    static ServiceSettings Settings() {
        ServiceSettings settings;
        settings.passwordHash = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
        settings.clientKey = ClientKey("fuzz-client-key-0123456789abcdef");
        return settings;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    if (size == 0) {
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto newline = input.find('\n');
    ApiRequest request;
    request.method = data[0] % 2 ? "POST" : "GET";
    request.target = "/api/zarvocar/" + input.substr(0, newline);
    request.body = newline == std::string::npos ? "" : input.substr(newline + 1);
    request.address = "fuzz";
    const ApiAnswer answer = fixture.router.Handle(request);
    using Utils::NetworkinManager::NetworkBeans::BeanJson;
    using Utils::NetworkinManager::NetworkBeans::ResponseHead;
    const auto head = BeanJson::Decode<ResponseHead>(std::string(answer.Body()));
    if (!head || !head->status || answer.httpStatus < 200 || answer.httpStatus > 599) {
        std::abort();
    }
    // What the network threads answer on their own must be what a worker would answer.
    const auto quick = fixture.router.QuickAnswer(request.method, request.target);
    if (quick && quick->Body() != fixture.router.Handle(request).Body()) {
        std::abort();
    }
    return 0;
}
