// The web root: files with their types, caching rules and precompressed copies, and every
// way out of the folder refused.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "server/DevCertificate.h"
#include "server/StaticFiles.h"
#include "tests/server/TestClient.h"
#include "tests/server/TestServer.h"

namespace {

namespace fs = std::filesystem;
using server::StaticFiles;

// Creates missing parent folders and writes without newline translation. The stream is a
// temporary, so the file is flushed and closed before the function returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Compares names exactly, including case, and returns the first match. A missing header gives an
// empty string, which the tests use to check that a header was not sent.
std::string Header(const server::ApiAnswer& answer, const std::string& name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name) {
            return value;
        }
    }
    return "";
}

// A web root inside a test folder, with a secret beside it that no path may reach.
class StaticFilesTest : public ::testing::Test {
  protected:
    // Every file has its own text, so a body shows which one was served: the plain, br and gz
    // copies differ, and so do "run web.txt" and "run+web.txt". The two links lead out of the root
    // from inside it. The sibling "web2" begins with the root's own name, so a check that merely
    // compared path prefixes as text would let it through.
    StaticFilesTest() {
        WriteFile(Root() / "index.html", "<!doctype html>page");
        WriteFile(Root() / "zarvo.0123abcd.wasm", "wasm bytes");
        WriteFile(Root() / "zarvo.0123abcd.wasm.br", "brotli bytes");
        WriteFile(Root() / "zarvo.0123abcd.wasm.gz", "gzip bytes");
        WriteFile(Root() / "scripts" / "run web.txt", "wait 1");
        WriteFile(Root() / "scripts" / "run+web.txt", "wait 2");
        WriteFile(Root() / ".hidden", "hidden");
        WriteFile(m_Folder.Path() / "secret.txt", "secret");
        fs::create_symlink(m_Folder.Path() / "secret.txt", Root() / "link.txt");
        fs::create_directory_symlink(m_Folder.Path(), Root() / "up");
        WriteFile(m_Folder.Path() / "web2" / "x.txt", "sibling");
    }
    fs::path Root() const { return m_Folder.Path() / "web"; }
    // Asks the class directly, with no HTTP client in between that could tidy the path first.
    server::ApiAnswer Get(const std::string& path, const std::string& encodings = "") {
        return StaticFiles(Root()).Answer("GET", path, encodings);
    }

    TempFolder m_Folder;
};

TEST_F(StaticFilesTest, ServesFilesWithTheirTypeAndCachingRule) {
    // "/" stands for index.html. Its name stays the same when its content changes, so browsers
    // must ask again before reusing it; the hashed name below may be kept for 31536000 seconds,
    // which is 365 days.
    const server::ApiAnswer page = Get("/");
    EXPECT_EQ(page.httpStatus, 200);
    EXPECT_EQ(page.body, "<!doctype html>page");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(Header(page, "Cache-Control"), "no-cache");

    const server::ApiAnswer wasm = Get("/zarvo.0123abcd.wasm");
    EXPECT_EQ(wasm.body, "wasm bytes");
    EXPECT_EQ(wasm.contentType, "application/wasm");
    EXPECT_EQ(Header(wasm, "Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(Header(wasm, "Content-Encoding"), "");

    EXPECT_EQ(Get("/scripts/run%20web.txt").body, "wait 1");
    EXPECT_EQ(Get("/scripts/run+web.txt").body, "wait 2") << "a '+' in a path is itself";
    // %2B decodes to '+', so this is the same file as the line above, while %20 gives the name
    // with a space.
    EXPECT_EQ(Get("/scripts/run%2Bweb.txt").body, "wait 2");
    EXPECT_EQ(Get("/scripts/").httpStatus, 404); // a folder without an index.html
    EXPECT_EQ(StaticFiles(Root()).Answer("POST", "/index.html", "").httpStatus, 405);
}

TEST_F(StaticFilesTest, PrecompressedCopiesOnlyWhereTheBrowserTakesThem) {
    struct Case {
        const char* acceptEncoding;
        const char* encoding;
        const char* body;
    };
    // Brotli wins when both are accepted. "br;q=0" rules it out, so gzip is used even at q=0.5.
    // "identity" and an empty header get the plain file.
    for (const Case& c :
         {Case{"gzip, deflate, br", "br", "brotli bytes"}, Case{"gzip", "gzip", "gzip bytes"},
          Case{"br;q=0, gzip;q=0.5", "gzip", "gzip bytes"}, Case{"identity", "", "wasm bytes"},
          Case{"", "", "wasm bytes"}}) {
        const server::ApiAnswer answer = Get("/zarvo.0123abcd.wasm", c.acceptEncoding);
        EXPECT_EQ(Header(answer, "Content-Encoding"), c.encoding) << c.acceptEncoding;
        EXPECT_EQ(answer.body, c.body) << c.acceptEncoding;
        // The type remains that of the file asked for, not of the .br or .gz copy. Vary is
        // expected even on the plain answer, so that a shared cache does not hand one browser's
        // encoding to another.
        EXPECT_EQ(answer.contentType, "application/wasm");
        EXPECT_EQ(Header(answer, "Vary"), "Accept-Encoding");
    }
}

TEST_F(StaticFilesTest, NoPathLeadsOutOfTheFolder) {
    // Covers ".." written plainly and as %2e, separators as %2f and %5c, both links, the sibling
    // folder, a hidden file, an encoded zero byte, broken escapes, a path without its leading
    // slash and an absolute path. All get the same 404 as the last entry, which simply does not
    // exist, so the status does not tell a refused path from a missing one.
    for (const char* path :
         {"/../secret.txt", "/scripts/../../secret.txt", "/%2e%2e/secret.txt",
          "/%2E%2E%2Fsecret.txt", "/..%2fsecret.txt", "/..%5csecret.txt", "/link.txt",
          "/up/secret.txt", "/../web2/x.txt", "/.hidden", "/index.html%00.txt", "/%zz", "/%2",
          "index.html", "//etc/passwd", "/missing.js"}) {
        const server::ApiAnswer answer = Get(path);
        EXPECT_EQ(answer.httpStatus, 404) << path;
        EXPECT_EQ(answer.body.find("secret"), std::string::npos) << path;
    }
}

TEST(StaticFilesNames, HashedNamesAreCachedForGood) {
    // Eight and sixteen hex digits between dots both count. Seven, as in "0123abc", are too few,
    // and eight characters with a 'z' among them are not hex.
    EXPECT_TRUE(StaticFiles::IsHashedName("zarvo.0123abcd.js"));
    EXPECT_TRUE(StaticFiles::IsHashedName("zarvo.0123456789abcdef.data"));
    EXPECT_FALSE(StaticFiles::IsHashedName("index.html"));
    EXPECT_FALSE(StaticFiles::IsHashedName("zarvo.js"));
    EXPECT_FALSE(StaticFiles::IsHashedName("zarvo.0123abc.js"));    // too short
    EXPECT_FALSE(StaticFiles::IsHashedName("deadbeefcafe"));        // no dots around it
    EXPECT_FALSE(StaticFiles::IsHashedName("zarvo.0123abcz.wasm")); // not hex
}

TEST(StaticFilesSetUp, AMissingFolderIsAnError) {
    // The constructor itself throws, so a wrong folder shows up before any request is answered.
    EXPECT_THROW(StaticFiles("/nonexistent/zarvo-web-root"), std::runtime_error);
}

// libcurl hands over the data in pieces, so they are appended. Returning any other number than the
// bytes received would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Over HTTP: the headers reach the browser, the API still answers beside the files, and a
// raw "../" (not cleaned up by the client) is refused.
TEST_F(StaticFilesTest, TheServerAnswersWithTheFilesBesideTheApi) {
    ManualClock clock;
    TestServer test("sqlite:" + m_Folder.File("db.sqlite"), clock);
    const StaticFiles files(Root());
    test.Router().ServeFiles(&files);
    const auto fetch = [&](const std::string& path, long& status, std::string& headers) {
        CURL* curl = curl_easy_init();
        std::string body;
        // Set as a plain header, because CURLOPT_ACCEPT_ENCODING would make libcurl unpack the
        // body, and "gzip bytes" is not real gzip data.
        curl_slist* list = curl_slist_append(nullptr, "Accept-Encoding: gzip");
        curl_easy_setopt(curl, CURLOPT_URL, (test.Origin() + path).c_str());
        // Without this libcurl would resolve "/../" itself and send "/secret.txt".
        curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
        EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(list);
        curl_easy_cleanup(curl);
        return body;
    };
    long status = 0;
    std::string headers;
    EXPECT_EQ(fetch("/zarvo.0123abcd.wasm", status, headers), "gzip bytes");
    EXPECT_EQ(status, 200);
    EXPECT_NE(headers.find("Content-Type: application/wasm"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Content-Encoding: gzip"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Cache-Control: public, max-age=31536000, immutable"), std::string::npos)
        << headers;
    // Collect only appends, so headers from the last answer would otherwise satisfy the next
    // check.
    headers.clear();
    // The query is for the page's own use and must not become part of the file name.
    EXPECT_EQ(fetch("/index.html?script=scripts/run%20web.txt", status, headers),
              "<!doctype html>page");
    headers.clear();
    EXPECT_EQ(fetch("/../secret.txt", status, headers).find("secret\n"), std::string::npos);
    EXPECT_EQ(status, 404);
    headers.clear();
    fetch("/api/zarvocar/checkLogin?login=nobody", status, headers);
    EXPECT_EQ(status, 200);
    EXPECT_NE(headers.find("application/json"), std::string::npos);
}

// An answer is written with its head when it is small, apart from it when not: files on both
// sides of that size, and far past it, arrive whole one after another on one connection.
TEST_F(StaticFilesTest, LargeFilesArriveWholeOverPlainHttpAndTls) {
    std::vector<std::string> contents;
    // The sizes are 16184, 16385 and 307200 bytes.
    for (const std::size_t size : {16 * 1024 - 200, 16 * 1024 + 1, 300 * 1024}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The pattern repeats every 251 bytes, which does not divide a power-of-two block, so
            // a lost, doubled or swapped block changes the content.
            bytes[i] = static_cast<char>(i * 7 % 251);
        }
        // The name takes the index this content is about to get, big0.bin to big2.bin, so the
        // write comes before the push that moves the bytes away.
        WriteFile(Root() / ("big" + std::to_string(contents.size()) + ".bin"), bytes);
        contents.push_back(std::move(bytes));
    }
    // Declared outside the loop so that it outlives both servers, which are given its address.
    const StaticFiles files(Root());
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "tls" : "plain");
        server::HttpSettings http;
        std::string certificate;
        if (tls) {
            const auto made = server::DevCertificate::Ensure(m_Folder.File("tls"));
            // The client gets the server's own certificate as its CA file, so the TLS round
            // verifies the server instead of turning the check off.
            http.certificateFile = certificate = made.certificate;
            http.keyFile = made.key;
        }
        ManualClock clock;
        TestServer test("sqlite:" + m_Folder.File("db.sqlite"), clock, {}, http);
        test.Router().ServeFiles(&files);
        std::string origin = test.Origin();
        if (tls) {
            // Replaces the four letters "http" at the front; the host and port stay as they are.
            origin.replace(0, 4, "https");
        }
        // One client fetches all three files, so bytes left over from one answer would spoil the
        // next.
        TestClient client(origin, certificate);
        for (std::size_t i = 0; i < contents.size(); ++i) {
            const HttpResult got = client.Get("/big" + std::to_string(i) + ".bin");
            EXPECT_EQ(got.status, 200) << i;
            // Compared inside EXPECT_TRUE so that a failure prints the size rather than up to 300
            // KB of content.
            EXPECT_TRUE(got.body == contents[i]) << i << ": " << got.body.size() << " bytes";
        }
    }
}

} // namespace
