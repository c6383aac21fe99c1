// The answer's head is written by hand; Beast's own response, built from the same answer,
// is the reference it must match byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/write.hpp>

#include "server/ResponseHead.h"

using namespace server;

namespace {

// Builds the expected head with Beast. The fields are set in the order they must appear, because
// the comparison is byte for byte and Beast writes them in the order they were added.
std::string BeastHead(const ApiAnswer& answer, unsigned version, bool keepAlive) {
    namespace http = boost::beast::http;
    http::response<http::span_body<const char>> response;
    response.result(static_cast<unsigned>(answer.httpStatus));
    response.version(version);
    response.set(http::field::server, "zarvo-server");
    response.set(http::field::content_type, answer.contentType);
    if (!answer.allow.empty()) {
        response.set(http::field::allow, answer.allow);
    }
    for (const auto& [name, value] : answer.headers) {
        response.set(name, value);
    }
    // Depends on the version set above: HTTP/1.1 keeps connections open by default, so only false
    // adds a Connection field, "close"; in HTTP/1.0 only true adds one, "keep-alive".
    response.keep_alive(keepAlive);
    const std::string_view body = answer.Body();
    response.body() = {body.data(), body.size()};
    // Takes Content-Length from the size of the body, so the body must be set first.
    response.prepare_payload();
    std::ostringstream out;
    // base() is the header part alone, so the body stays out of the text.
    out << response.base();
    return out.str();
}

struct Case {
    const char* name;
    ApiAnswer answer;
};

TEST(ResponseHead, MatchesBeastsResponseForEveryVersionAndConnection) {
    ApiAnswer ok;
    ok.body = R"({"message":"Signed in"})";
    ApiAnswer shared;
    // The length in the head must come from sharedBody here, as body is left empty.
    shared.sharedBody = std::make_shared<const std::string>(4000, 'x');
    ApiAnswer notAllowed;
    notAllowed.httpStatus = 405;
    notAllowed.allow = "POST";
    notAllowed.body = "{}";
    ApiAnswer file;
    file.contentType = "text/html; charset=utf-8";
    file.headers = {
        {"Cache-Control", "no-cache"}, {"Vary", "Accept-Encoding"}, {"Content-Encoding", "br"}};
    file.body = "<html></html>";
    ApiAnswer empty;
    empty.httpStatus = 503;
    ApiAnswer notModified;
    notModified.httpStatus = 304;
    ApiAnswer odd;
    // Beast has no reason phrase for 599, so this checks the text used for a status it does not
    // know.
    odd.httpStatus = 599;
    odd.body = "?";
    const Case cases[] = {
        {"ok", ok},           {"shared body", shared}, {"405", notAllowed},    {"file", file},
        {"empty 503", empty}, {"304", notModified},    {"unknown status", odd}};
    for (const Case& c : cases) {
        // Beast writes versions as two digits, 10 for HTTP/1.0 and 11 for HTTP/1.1. With both
        // keep-alive values each case is compared four times.
        for (const unsigned version : {10u, 11u}) {
            for (const bool keepAlive : {true, false}) {
                // Starts with old text to show that Write replaces what the string held rather
                // than adding to it.
                std::string head = "left from the last answer";
                ResponseHead::Write(c.answer, version, keepAlive, head);
                EXPECT_EQ(head, BeastHead(c.answer, version, keepAlive))
                    << c.name << ", HTTP/1." << version % 10 << ", keep-alive " << keepAlive;
            }
        }
    }
}

} // namespace
