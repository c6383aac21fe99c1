/*
 * Builds clips from files or float samples and supplies the chunk the mixer plays. LoadFile
 * prefers to learn only the length, leaving the chunk empty until Chunk is called with a device
 * open; a file neither header reader accepts is decoded at once, or measured through SDL when
 * there is no device. Loaded clips are shared through the current run's table. Chunk is const but
 * fills in mutable members, so the decoding state changes behind a const clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioState.h"
#include "engine/audio/AudioSystem.h"
#ifdef __EMSCRIPTEN__
#include "engine/audio/BrowserDecode.h"
#endif
#include "engine/audio/OggHeader.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

#include <SDL.h>

#include <optional>
#include <vector>

namespace engine {
namespace {

// Derives seconds from the byte count, so the chunk must already be in the output format. For
// 16-bit stereo at 44100 Hz a second takes 44100 * 2 * 2 = 176400 bytes, and a chunk of 88200
// bytes lasts 0.5 s.
double ChunkLength(const Mix_Chunk& chunk) {
    const AudioSystem::Format format = AudioSystem::OutputFormat();
    const double bytesPerSecond = static_cast<double>(format.frequency) * format.channels *
                                  (SDL_AUDIO_BITSIZE(format.format) / 8);
    return static_cast<double>(chunk.alen) / bytesPerSecond;
}

// Without a device the mixer cannot decode, but a WAV's length can still be read.
bool WavLength(const std::filesystem::path& path, double& length) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes) == nullptr) {
        return false;
    }
    SDL_FreeWAV(buffer);
    const double bytesPerSecond =
        static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    // A spec that gives no bytes per second yields length 0 instead of a division by zero.
    length = bytesPerSecond > 0.0 ? bytes / bytesPerSecond : 0.0;
    return true;
}

// Converts float samples to the mixer's format; the chunk owns the converted bytes.
Mix_Chunk* ChunkFromPcm(std::span<const float> samples, int sampleRate, int channels) {
    const AudioSystem::Format out = AudioSystem::OutputFormat();
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(channels), sampleRate, out.format,
                          static_cast<Uint8>(out.channels), out.frequency) < 0) {
        return nullptr;
    }
    cvt.len = static_cast<int>(samples.size_bytes());
    // SDL converts in place, and intermediate steps can be larger than the input, so the buffer is
    // len_mult times its size.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * cvt.len_mult));
    if (cvt.buf == nullptr) {
        return nullptr;
    }
    SDL_memcpy(cvt.buf, samples.data(), samples.size_bytes());
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // When the formats already match, the conversion is skipped and len_cvt is not filled in, so
    // the size is the input's own.
    const Uint32 length = static_cast<Uint32>(cvt.needed != 0 ? cvt.len_cvt : cvt.len);
    // Wraps the buffer without copying it. On failure the buffer is therefore still ours to free;
    // on success the flag set below passes it to the chunk.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, length);
    if (chunk == nullptr) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    chunk->allocated = 1; // Mix_FreeChunk frees the bytes too
    return chunk;
}

} // namespace

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, double length,
                     std::filesystem::path source)
    : m_Name(std::move(name)), m_Source(std::move(source)), m_Chunk(chunk), m_Length(length) {}

AudioClip::~AudioClip() {
    // Safe after the mixer closed too; while it is open this halts channels playing the clip.
    if (m_Chunk != nullptr) {
        Mix_FreeChunk(m_Chunk);
    }
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view relativePath) {
    return LoadFile(AssetsPath(relativePath));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
    auto& loaded = CurrentAudio().clips;
    // A clip loaded while there was no device is decoded once there is one.
    if (const auto found = loaded.find(path); found != loaded.end()) {
        return found->second;
    }
    std::shared_ptr<AudioClip> clip;
    const std::string name = path.filename().string();
    // A length from either reader is enough to make the clip, so a file with a readable header but
    // damaged sound data loads here and fails only in Chunk.
    std::optional<double> length = WavHeader::Length(path);
    if (!length) {
        length = OggHeader::Length(path);
    }
    if (length) {
        clip.reset(new AudioClip(name, nullptr, *length, path));
    } else if (AudioSystem::IsOpen()) {
        if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str()); chunk != nullptr) {
            clip.reset(new AudioClip(name, chunk, ChunkLength(*chunk), path));
        }
    } else if (double seconds = 0.0; WavLength(path, seconds)) {
        clip.reset(new AudioClip(name, nullptr, seconds, path));
    }
    // A failure is not entered in the table, so a later call tries the file again.
    if (!clip) {
        Log::Error("AudioClip: cannot load " + path.string() + ": " + SDL_GetError());
        return nullptr;
    }
    loaded[path] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::span<const float> samples,
                                              int sampleRate, int channels) {
    if (sampleRate <= 0 || (channels != 1 && channels != 2) || samples.size() % channels != 0) {
        Log::Error("AudioClip: bad samples for " + name);
        return nullptr;
    }
    // The span counts single floats, not frames: 88200 stereo samples are 44100 frames, which at
    // 44100 Hz is 1 second.
    const double length = static_cast<double>(samples.size() / channels) / sampleRate;
    Mix_Chunk* chunk = nullptr;
    if (AudioSystem::IsOpen() && !samples.empty()) {
        chunk = ChunkFromPcm(samples, sampleRate, channels);
        if (chunk == nullptr) {
            Log::Error("AudioClip: cannot convert " + name + ": " + SDL_GetError());
            return nullptr;
        }
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), chunk, length, {}));
}

Mix_Chunk* AudioClip::Chunk() const {
    // Having no device is not a failure, so a later call tries again once one is open. A failed
    // decode is remembered, which keeps repeated calls from reading the file and logging the error
    // each time.
    if (m_Chunk == nullptr && !m_Source.empty() && !m_DecodeFailed && AudioSystem::IsOpen()) {
#ifdef __EMSCRIPTEN__
        // True ends the call even without a chunk: the browser may still be working, or its
        // samples could not be converted.
        if (DecodeInTheBrowser()) {
            return m_Chunk;
        }
#endif
        m_Chunk = Mix_LoadWAV(m_Source.c_str());
        if (m_Chunk == nullptr) {
            m_DecodeFailed = true;
            Log::Error("AudioClip: cannot decode " + m_Source.string() + ": " + SDL_GetError());
        }
    }
    return m_Chunk;
}

bool AudioClip::IsDecoding() const {
#ifdef __EMSCRIPTEN__
    return m_Decode != nullptr;
#else
    return false;
#endif
}

#ifdef __EMSCRIPTEN__
// A whole piece of music takes a browser's main thread several hundred milliseconds to decode
// here: the browser's own decoder does it away from the frames.
bool AudioClip::DecodeInTheBrowser() const {
    if (m_DecodeHere || m_Source.extension() != ".ogg") {
        return false;
    }
    // The first call only starts the job and returns with no chunk; later calls ask for its
    // result.
    if (!m_Decode) {
        m_Decode = std::make_unique<BrowserDecode>(m_Source, AudioSystem::OutputFormat().frequency);
        m_DecodeHere = !m_Decode->Started();
        if (m_DecodeHere) {
            m_Decode.reset();
        }
        return !m_DecodeHere;
    }
    std::string error;
    const std::optional<BrowserDecode::Samples> samples = m_Decode->Take(error);
    // Neither samples nor an error text means the job is still running; an error text without
    // samples means it failed.
    if (!samples && error.empty()) {
        return true;
    }
    // Ends IsDecoding, whether the job succeeded or not.
    m_Decode.reset();
    if (!samples) {
        Log::Error("AudioClip: " + m_Source.string() + ": " + error + "; decoding it here");
        m_DecodeHere = true;
        return false;
    }
    m_Chunk = ChunkFromPcm(samples->interleaved, samples->sampleRate, samples->channels);
    if (m_Chunk == nullptr) {
        // Marks the file as failed for good instead of setting m_DecodeHere, so it is not decoded
        // a second time by the mixer.
        m_DecodeFailed = true;
        Log::Error("AudioClip: cannot convert " + m_Source.string() + ": " + SDL_GetError());
    }
    return true;
}
#endif

} // namespace engine
