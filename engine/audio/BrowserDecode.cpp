/*
 * Decodes a sound file through Web Audio and hands the samples to C++ by polling. The constructor
 * passes the file's bytes to the page and keeps the number it gets back; the page files the result
 * under that number when the browser finishes. Take looks for the result, copies it out,
 * interleaves it and drops the page's copy. The destructor drops whatever was not taken.
 */
#include "engine/audio/BrowserDecode.h"

#include <emscripten.h>

#include <cstddef>

namespace engine {
namespace {

// clang-format off

// Decodes are numbered from 1; their results wait in Module.zarvoDecodes.done.
EM_JS(int, StartDecodeInPage, (const char* path, int rate), {
    var decodes = Module.zarvoDecodes = Module.zarvoDecodes || {next: 1, running: {}, done: {}};
    var bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (error) {
        // Numbering starts at 1, so 0 is free to mean that no decode was started.
        return 0;
    }
    if (typeof OfflineAudioContext === "undefined") {
        return 0;
    }
    var name = UTF8ToString(path);
    var id = decodes.next++;
    decodes.running[id] = true;
    var keep = function (result) {
        // A decode forgotten while running is no longer listed here, so its late result is dropped
        // instead of staying in done with nobody to remove it.
        if (decodes.running[id]) {
            delete decodes.running[id];
            decodes.done[id] = result;
        }
    };
    new OfflineAudioContext(2, 1, rate).decodeAudioData(bytes.buffer).then(
        function (buffer) { keep({buffer: buffer}); },
        function (error) {
            console.warn("audio: the browser cannot decode " + name + ": " + error);
            keep({error: String(error)});
        });
    return id;
});

// 0 while running; 1 with the frame and channel counts written; -1 when it failed.
EM_JS(int, DecodeStateInPage, (int id, int* frames, int* channels), {
    var result = Module.zarvoDecodes.done[id];
    if (!result) {
        // No entry in done reads as still running, so a forgotten number must not be asked about
        // again.
        return 0;
    }
    if (result.error !== undefined) {
        return -1;
    }
    HEAP32[frames >> 2] = result.buffer.length;
    HEAP32[channels >> 2] = Math.min(2, result.buffer.numberOfChannels);
    return 1;
});

// Copies the channels one after another (planar) into `samples`.
EM_JS(void, CopyDecodeInPage, (int id, float* samples, int channels), {
    var buffer = Module.zarvoDecodes.done[id].buffer;
    for (var c = 0; c < channels; c++) {
        // The heap view is indexed in floats, so the byte address is divided by 4. Channel c
        // starts c * length floats further on.
        HEAPF32.set(buffer.getChannelData(c), (samples >> 2) + c * buffer.length);
    }
});

EM_JS(void, ForgetDecodeInPage, (int id), {
    delete Module.zarvoDecodes.running[id];
    delete Module.zarvoDecodes.done[id];
});

// clang-format on

} // namespace

BrowserDecode::BrowserDecode(const std::filesystem::path& file, int sampleRate)
    : m_Id(StartDecodeInPage(file.c_str(), sampleRate)), m_Rate(sampleRate) {}

BrowserDecode::~BrowserDecode() {
    if (m_Id != 0) {
        ForgetDecodeInPage(m_Id);
    }
}

std::optional<BrowserDecode::Samples> BrowserDecode::Take(std::string& error) {
    error.clear();
    int frames = 0;
    int channels = 0;
    // A decode that never started counts as failed. A failed one keeps its number, so asking again
    // gives the same error.
    const int state = m_Id != 0 ? DecodeStateInPage(m_Id, &frames, &channels) : -1;
    if (state == 0) {
        return std::nullopt;
    }
    if (state < 0) {
        error = m_Id != 0 ? "the browser cannot decode it" : "the browser cannot start a decode";
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(frames);
    std::vector<float> planar(count * static_cast<std::size_t>(channels));
    CopyDecodeInPage(m_Id, planar.data(), channels);
    ForgetDecodeInPage(m_Id);
    // From here Started() is false and the destructor has nothing left to forget.
    m_Id = 0;
    Samples samples{std::vector<float>(planar.size()), channels, m_Rate};
    for (std::size_t frame = 0; frame < count; ++frame) {
        for (std::size_t c = 0; c < static_cast<std::size_t>(channels); ++c) {
            // With 3 stereo frames, planar holds L0 L1 L2 R0 R1 R2. Frame 1 of channel 1 is read
            // from 1 * 3 + 1 = 4 and written to 1 * 2 + 1 = 3.
            samples.interleaved[frame * channels + c] = planar[c * count + frame];
        }
    }
    return samples;
}

} // namespace engine
