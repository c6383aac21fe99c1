// Decodes a compressed sound file (Ogg Vorbis) with the browser's own decoder, Web Audio's,
// which works away from the page's main thread: a long piece of music is decoded without
// holding up a frame. The samples come back at the asked rate. Browser builds only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class BrowserDecode {
  public:
    struct Samples {
        std::vector<float> interleaved; // -1..1
        int channels = 0;
        int sampleRate = 0;
    };

    // Starts decoding a file of the page's file system; false when the browser cannot.
    BrowserDecode(const std::filesystem::path& file, int sampleRate);
    // A decode still under way is forgotten.
    ~BrowserDecode();
    BrowserDecode(const BrowserDecode&) = delete;
    BrowserDecode& operator=(const BrowserDecode&) = delete;

    bool Started() const { return m_Id != 0; }
    // Nothing (and `error` empty) while the browser decodes; then the samples once, or nothing
    // with the browser's reason in `error`.
    std::optional<Samples> Take(std::string& error);

  private:
    int m_Id = 0;
    int m_Rate = 0;
};

} // namespace engine
