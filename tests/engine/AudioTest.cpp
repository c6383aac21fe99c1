/*
 * Checks how clips are loaded, how a sound's length is read from WAV and Ogg Vorbis headers alone,
 * and how levels and voices behave while sounds play. Helper functions build the sound files byte
 * by byte, so a case can be wrong in one chosen place. The AudioTest fixture gives each test an
 * engine, an open dummy device and a folder of its own; the decibel test at the end needs only an
 * engine.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OggHeader.h"
#include "engine/audio/WavHeader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/TestFolder.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSystem;
namespace fs = std::filesystem;

std::vector<float> Tone(double seconds, int rate) {
    // The count is seconds times rate, so 0.5 s at 22050 Hz gives 11025 samples.
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    }
    return samples;
}

// A 16-bit mono PCM WAV file of `frames` silent frames.
void WriteWav(const fs::path& path, int rate, std::uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    // Copies the number as it lies in memory, which matches WAV's little-endian fields on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = frames * 2;
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
}

class AudioTest : public ::testing::Test {
  protected:
    // A fatal failure here skips the test's body, so the tests can count on an open device.
    void SetUp() override { ASSERT_TRUE(AudioSystem::Open(true)); }
    // This also runs after a failed assertion, so a test that stops halfway still has its group
    // level reset and its device closed.
    void TearDown() override {
        AudioMixer::Group("Effects")->SetVolume(1.0f);
        AudioSystem::Close();
    }
    // The sound belongs to a run.
    engine::Engine m_Run;
    // Declared before m_Dir, whose initialiser asks it for the path.
    enginetest::TestFolder m_Folder;
    fs::path m_Dir = m_Folder.Path();
};

TEST_F(AudioTest, ClipsKnowTheirLengthFromFilesAndSamples) {
    const auto tone = Tone(0.5, 22050);
    const auto generated = AudioClip::FromPcm("tone", tone, 22050);
    ASSERT_NE(generated, nullptr);
    EXPECT_NEAR(generated->Length(), 0.5, 1e-6);
    ASSERT_NE(generated->Chunk(), nullptr);
    // Converted to the device format, the bytes still last half a second.
    const auto format = AudioSystem::OutputFormat();
    // alen is in bytes, and the divisor is the device's bytes per second. At 44100 Hz in 16-bit
    // stereo that would be 176400, so half a second would take 88200 bytes. The tolerance leaves
    // room for rounding when the rate is converted.
    EXPECT_NEAR(generated->Chunk()->alen /
                    (format.frequency * format.channels * SDL_AUDIO_BITSIZE(format.format) / 8.0),
                0.5, 0.01);

    // 22050 frames at 11025 per second last two seconds.
    WriteWav(m_Dir / "open.wav", 11025, 11025 * 2);
    const auto wav = AudioClip::LoadFile(m_Dir / "open.wav");
    ASSERT_NE(wav, nullptr);
    EXPECT_NEAR(wav->Length(), 2.0, 0.01);
    EXPECT_NE(wav->Chunk(), nullptr);
    // Loading the same path again gives the same clip object and not a second copy.
    EXPECT_EQ(AudioClip::LoadFile(m_Dir / "open.wav"), wav);

    // Without a device the length is still read, so gameplay can wait on it.
    AudioSystem::Close();
    WriteWav(m_Dir / "closed.wav", 8000, 4000);
    const auto silent = AudioClip::LoadFile(m_Dir / "closed.wav");
    ASSERT_NE(silent, nullptr);
    // Nothing is decoded without a device, so the clip has a length but no samples to play.
    EXPECT_EQ(silent->Chunk(), nullptr);
    EXPECT_NEAR(silent->Length(), 0.5, 1e-6);
    // A clip without samples is shared as well, as long as the device stays closed.
    EXPECT_EQ(AudioClip::LoadFile(m_Dir / "closed.wav"), silent);
    // Once a device is there, the same file is decoded for real.
    ASSERT_TRUE(AudioSystem::Open(true));
    const auto decoded = AudioClip::LoadFile(m_Dir / "closed.wav");
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded->Chunk(), nullptr);
    EXPECT_NEAR(decoded->Length(), 0.5, 0.01);
}

// A RIFF file of the given chunks ("fmt " bodies made by Fmt), each padded to an even size.
std::string Riff(const std::vector<std::pair<std::string, std::string>>& chunks,
                 const char* magic = "RIFF") {
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The outer size covers this word too, since it is part of the body.
    std::string body = "WAVE";
    for (const auto& [id, bytes] : chunks) {
        // The size field holds the length without padding: a chunk of 5 bytes says 5 though 6
        // follow. A reader has to skip the extra byte itself to find the next chunk.
        body += id + u32(static_cast<std::uint32_t>(bytes.size())) + bytes;
        if (bytes.size() % 2 == 1) {
            body += '\0';
        }
    }
    return magic + u32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    // Bytes per frame: two channels of 8 bits give 2. The compressed case, with 4 bits, comes to 0
    // in whole numbers.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    const std::uint32_t perSecond = rate * align;
    std::string bytes;
    bytes.append(reinterpret_cast<const char*>(&tag), 2);
    bytes.append(reinterpret_cast<const char*>(&channels), 2);
    bytes.append(reinterpret_cast<const char*>(&rate), 4);
    bytes.append(reinterpret_cast<const char*>(&perSecond), 4);
    bytes.append(reinterpret_cast<const char*>(&align), 2);
    bytes.append(reinterpret_cast<const char*>(&bits), 2);
    return bytes;
}

TEST_F(AudioTest, WavHeaderGivesTheLengthOfPlainPcmOnly) {
    // Takes 100 of the 800 sample bytes away while the header still claims them all.
    const std::string cutShort = [] {
        std::string file = Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", std::string(800, '\0')}});
        return file.substr(0, file.size() - 100);
    }();
    // A length is the number of whole frames divided by the rate. The stereo case has 22050 / 2 =
    // 11025 frames at 11025 Hz, so 1 s; the float case has 1000 / 4 = 250 frames at 1000 Hz, so
    // 0.25 s. The 201 bytes of 16-bit samples hold 100 whole frames, so 0.1 s.
    const struct {
        const char* name;
        std::string file;
        std::optional<double> length;
    } cases[] = {
        {"mono 16-bit", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", std::string(8000, '\0')}}),
         0.5},
        {"stereo 8-bit after an odd-sized chunk",
         Riff(
             {{"fmt ", Fmt(1, 2, 11025, 8)}, {"LIST", "abcde"}, {"data", std::string(22050, 'x')}}),
         1.0},
        {"float", Riff({{"fmt ", Fmt(3, 1, 1000, 32)}, {"data", std::string(1000, '\0')}}), 0.25},
        {"half a frame at the end counts for nothing",
         Riff({{"fmt ", Fmt(1, 1, 1000, 16)}, {"data", std::string(201, '\0')}}), 0.1},
        {"compressed", Riff({{"fmt ", Fmt(2, 1, 8000, 4)}, {"data", std::string(400, '\0')}}),
         std::nullopt},
        {"samples cut short", cutShort, std::nullopt},
        {"no format before the samples",
         Riff({{"data", std::string(400, '\0')}, {"fmt ", Fmt(1, 1, 8000, 16)}}), std::nullopt},
        {"big-endian container",
         Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", std::string(400, '\0')}}, "RIFX"),
         std::nullopt},
        {"not a sound", "RIFF garbage", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_Dir / "case.wav";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read. Opening it again for the next case empties it first.
        std::ofstream(file, std::ios::binary) << c.file;
        // Compares the optionals exactly: a refusal must be an empty optional, and a length of 0
        // would not pass for one.
        EXPECT_EQ(engine::WavHeader::Length(file), c.length);
    }
}

// One Ogg page of the stream `serial` holding `body` in a single segment (at most 255 bytes).
std::string OggPage(std::uint8_t flags, std::int64_t granule, std::uint32_t serial,
                    const std::string& body) {
    std::string page = "OggS";
    // The stream format's zero byte is added by itself, because inside the literal it would end
    // the string.
    page += '\0';
    // 0x02 marks the first page of a stream and 0x04 the last, so 0x06 is a stream of one page.
    page += static_cast<char>(flags);
    // The position, in samples, that the stream has reached at the end of this page; -1 means the
    // page gives none.
    page.append(reinterpret_cast<const char*>(&granule), 8);
    page.append(reinterpret_cast<const char*>(&serial), 4);
    page += std::string(8, '\0'); // sequence number and checksum
    // One segment, whose size is the next byte. That single byte is why the body can't be longer
    // than 255.
    page += '\1';
    page += static_cast<char>(body.size());
    return page + body;
}

// A Vorbis identification packet for a stereo stream at `rate`.
std::string VorbisId(std::uint32_t rate) {
    std::string packet = "\x01vorbis";
    // Four zero bytes for the format's own number, then two channels.
    packet += std::string(4, '\0') + '\2';
    packet.append(reinterpret_cast<const char*>(&rate), 4);
    return packet + std::string(15, '\0');
}

TEST_F(AudioTest, OggHeaderGivesTheLengthOfWholeVorbisStreams) {
    // The length is the last page's position divided by the rate in this first packet: 88200 /
    // 44100 = 2 s. The pages carry the serial 7, so that the case with an end page of serial 8
    // belongs to another stream.
    const std::string first = OggPage(0x02, 0, 7, VorbisId(44100));
    const std::string audio = OggPage(0, 44100, 7, std::string(200, 'a'));
    // Audio bytes that happen to hold a page's signature are not taken for the last page.
    const std::string lookalike = OggPage(0x04, 88200, 7, "OggS" + std::string(40, 'b'));
    const std::string last = OggPage(0x04, 88200, 7, std::string(100, 'c'));
    // The rows without a length each break one need: a complete last page, an end mark, the same
    // serial, a position, a Vorbis packet or a rate above 0.
    const struct {
        const char* name;
        std::string file;
        std::optional<double> length;
    } cases[] = {
        {"three pages", first + audio + last, 2.0},
        {"a signature inside the last page", first + audio + lookalike, 2.0},
        {"one page", OggPage(0x06, 22050, 7, VorbisId(44100)), 0.5},
        {"cut short", (first + audio + last).substr(0, (first + audio + last).size() - 10),
         std::nullopt},
        {"no end of stream", first + audio, std::nullopt},
        {"another stream's end", first + audio + OggPage(0x04, 88200, 8, "c"), std::nullopt},
        {"no position", first + OggPage(0x04, -1, 7, "c"), std::nullopt},
        {"not Vorbis", OggPage(0x02, 0, 7, "OpusHead" + std::string(20, '\0')) + last,
         std::nullopt},
        {"no rate", OggPage(0x02, 0, 7, VorbisId(0)) + last, std::nullopt},
        {"not a sound", "OggS garbage", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_Dir / "case.ogg";
        std::ofstream(file, std::ios::binary) << c.file;
        EXPECT_EQ(engine::OggHeader::Length(file), c.length);
    }
}

TEST_F(AudioTest, BadInputGivesNoClip) {
    engine::Log::SetEcho(false);
    std::ofstream(m_Dir / "noise.wav") << "RIFF garbage";
    // Three samples can't be split into whole stereo frames, which is what the two-channel call
    // below relies on. The call after it has a fitting count and fails for its rate of 0.
    const std::vector<float> odd(3, 0.0f);
    EXPECT_EQ(AudioClip::LoadFile(m_Dir / "missing.wav"), nullptr);
    EXPECT_EQ(AudioClip::LoadFile(m_Dir / "noise.wav"), nullptr);
    EXPECT_EQ(AudioClip::FromPcm("odd", odd, 8000, 2), nullptr);
    EXPECT_EQ(AudioClip::FromPcm("rate", odd, 0, 1), nullptr);
    engine::Log::SetEcho(true);
}

TEST_F(AudioTest, GroupLevelScalesPlayingSoundsAtOnce) {
    const auto tone = Tone(1.0, 22050);
    const auto clip = AudioClip::FromPcm("tone", tone, 22050);
    auto* effects = AudioMixer::Group("Effects");
    effects->SetVolume(0.5f);
    // Played as a loop, so the voice keeps its channel while the levels are changed.
    const auto voice = AudioSystem::Play(*clip, true, 1.0f, effects);
    ASSERT_GE(voice.channel, 0);
    // The voice's own level of 1 times the group's 0.5. The group is then changed with the sound
    // already playing, and the channel has to follow without a new Play.
    EXPECT_FLOAT_EQ(AudioSystem::ChannelLevel(voice.channel), 0.5f);

    effects->SetVolumeDb(-80.0f);
    EXPECT_NEAR(AudioSystem::ChannelLevel(voice.channel), 0, 1e-4f);
    effects->SetVolumeDb(0.0f);
    AudioSystem::SetVolume(voice, 0.25f);
    // The group is back at 0 dB, which is a factor of 1, so only the voice's 0.25 is left.
    EXPECT_FLOAT_EQ(AudioSystem::ChannelLevel(voice.channel), 0.25f);
    EXPECT_EQ(AudioMixer::Group("Music")->Volume(), 1.0f);
}

TEST_F(AudioTest, StoppingAnEndedVoiceLeavesTheChannelsNewSound) {
    const auto tone = Tone(1.0, 22050);
    const auto clip = AudioClip::FromPcm("tone", tone, 22050);
    const auto first = AudioSystem::Play(*clip, true, 1.0f, nullptr);
    AudioSystem::Stop(first);
    const auto second = AudioSystem::Play(*clip, true, 1.0f, nullptr);
    // The test needs the second sound on the channel the first one gave up; on another channel the
    // next Stop would prove nothing.
    ASSERT_EQ(second.channel, first.channel);
    // The old voice names the same channel number, so Stop has to tell the two sounds apart by
    // more than that number.
    AudioSystem::Stop(first);
    EXPECT_NE(Mix_Playing(second.channel), 0);
    AudioSystem::Stop(second);
    EXPECT_EQ(Mix_Playing(second.channel), 0);
}

TEST(AudioMixerGroup, DecibelsAndLinearAgree) {
    const engine::Engine run; // a level change reaches the run's playing sounds
    engine::AudioMixerGroup group("Test");
    // The factor is 10 to the power of db / 20, so -20 dB gives 0.1 and -6.0206 dB gives 0.5. From
    // -80 dB down, silence is expected.
    const struct {
        float db;
        float linear;
    } cases[] = {{0.0f, 1.0f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-80.0f, 0.0f}, {-200.0f, 0.0f}};
    for (const auto& c : cases) {
        group.SetVolumeDb(c.db);
        EXPECT_NEAR(group.Volume(), c.linear, 1e-4f) << c.db;
    }
    group.SetVolume(0.5f);
    // The way back: 20 times the base-10 logarithm of 0.5 is about -6.0206.
    EXPECT_NEAR(group.VolumeDb(), -6.0206f, 1e-3f);
    // A level above 1 is held at 1, so a group can lower its sounds but not raise them.
    group.SetVolume(3.0f);
    EXPECT_EQ(group.Volume(), 1.0f);
}

} // namespace
