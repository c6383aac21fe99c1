#include "TestFolder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSystem;
namespace fs = std::filesystem;

std::vector<float> Tone(double seconds, int rate) {
    std::vector<float> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    }
    return samples;
}

// A 16-bit mono PCM WAV file of `frames` silent frames.
void WriteWav(const fs::path& path, int rate, std::uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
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
    void SetUp() override { ASSERT_TRUE(AudioSystem::Open(true)); }
    void TearDown() override {
        AudioMixer::Group("Effects")->SetVolume(1.0f);
        AudioSystem::Close();
    }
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
    EXPECT_NEAR(generated->Chunk()->alen /
                    (format.frequency * format.channels * SDL_AUDIO_BITSIZE(format.format) / 8.0),
                0.5, 0.01);

    WriteWav(m_Dir / "open.wav", 11025, 11025 * 2);
    const auto wav = AudioClip::LoadFile(m_Dir / "open.wav");
    ASSERT_NE(wav, nullptr);
    EXPECT_NEAR(wav->Length(), 2.0, 0.01);
    EXPECT_EQ(AudioClip::LoadFile(m_Dir / "open.wav"), wav);

    // Without a device the length is still read, so gameplay can wait on it.
    AudioSystem::Close();
    WriteWav(m_Dir / "closed.wav", 8000, 4000);
    const auto silent = AudioClip::LoadFile(m_Dir / "closed.wav");
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->Chunk(), nullptr);
    EXPECT_NEAR(silent->Length(), 0.5, 1e-6);
    EXPECT_EQ(AudioClip::LoadFile(m_Dir / "closed.wav"), silent);
    // Once a device is there, the same file is decoded for real.
    ASSERT_TRUE(AudioSystem::Open(true));
    const auto decoded = AudioClip::LoadFile(m_Dir / "closed.wav");
    ASSERT_NE(decoded, nullptr);
    EXPECT_NE(decoded->Chunk(), nullptr);
    EXPECT_NEAR(decoded->Length(), 0.5, 0.01);
}

TEST_F(AudioTest, BadInputGivesNoClip) {
    engine::Log::SetEcho(false);
    std::ofstream(m_Dir / "noise.wav") << "RIFF garbage";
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
    const auto voice = AudioSystem::Play(*clip, true, 1.0f, effects);
    ASSERT_GE(voice.channel, 0);
    EXPECT_EQ(Mix_Volume(voice.channel, -1), MIX_MAX_VOLUME / 2);

    effects->SetVolumeDb(-80.0f);
    EXPECT_EQ(Mix_Volume(voice.channel, -1), 0);
    effects->SetVolumeDb(0.0f);
    AudioSystem::SetVolume(voice, 0.25f);
    EXPECT_EQ(Mix_Volume(voice.channel, -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(AudioMixer::Group("Music")->Volume(), 1.0f);
}

TEST_F(AudioTest, StoppingAnEndedVoiceLeavesTheChannelsNewSound) {
    const auto tone = Tone(1.0, 22050);
    const auto clip = AudioClip::FromPcm("tone", tone, 22050);
    const auto first = AudioSystem::Play(*clip, true, 1.0f, nullptr);
    AudioSystem::Stop(first);
    const auto second = AudioSystem::Play(*clip, true, 1.0f, nullptr);
    ASSERT_EQ(second.channel, first.channel);
    AudioSystem::Stop(first);
    EXPECT_NE(Mix_Playing(second.channel), 0);
    AudioSystem::Stop(second);
    EXPECT_EQ(Mix_Playing(second.channel), 0);
}

TEST(AudioMixerGroup, DecibelsAndLinearAgree) {
    engine::AudioMixerGroup group("Test");
    const struct {
        float db;
        float linear;
    } cases[] = {{0.0f, 1.0f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-80.0f, 0.0f}, {-200.0f, 0.0f}};
    for (const auto& c : cases) {
        group.SetVolumeDb(c.db);
        EXPECT_NEAR(group.Volume(), c.linear, 1e-4f) << c.db;
    }
    group.SetVolume(0.5f);
    EXPECT_NEAR(group.VolumeDb(), -6.0206f, 1e-3f);
    group.SetVolume(3.0f);
    EXPECT_EQ(group.Volume(), 1.0f);
}

} // namespace
