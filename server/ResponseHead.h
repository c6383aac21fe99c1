// The status line and header fields of an answer as one block of text, ready to be sent
// ahead of the body: built once per answer instead of a field container and a serializer.
#pragma once

#include <string>

#include "server/ApiRouter.h"

namespace server {

class ResponseHead {
  public:
    // Writes into `head` (whose room is kept from one answer to the next) the head for
    // HTTP/1.0 when `version` is 10, else HTTP/1.1; `keepAlive`: the connection stays open.
    // Fields keep this order: Server, Content-Type, Allow, the answer's own, Connection,
    // Content-Length.
    static void Write(const ApiAnswer& answer, unsigned version, bool keepAlive, std::string& head);
};

} // namespace server
