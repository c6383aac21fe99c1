// Settings of the engine's HTTP client; each request keeps the settings in force when it
// was sent.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace engine {

struct HttpSettings {
    // A PEM file of further trusted certificates (e.g. a local server's own certificate),
    // used in addition to the system's; empty for the system's only.
    std::string caFile;
    // Longest wait for the connection (including TLS) to be set up.
    std::chrono::milliseconds connectTimeout{10000};
    // Longest time a whole request may take, from sending to the last byte of the answer.
    std::chrono::milliseconds totalTimeout{30000};
    // Answers larger than this end as a connection error instead of filling the memory.
    std::size_t maxAnswerBytes = 16 * 1024 * 1024;
};

} // namespace engine
