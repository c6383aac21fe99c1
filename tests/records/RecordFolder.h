// A test fixture with a run of the engine keeping its files in a fresh folder, and known record
// settings (pass phrase "abcdefgh", salt 00..0f, module "M"), restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Paths.h"
#include "game/Utils/ClientSettings.h"

class RecordFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Unique per run: other checkouts on the machine may run the same tests at once.
        std::string root = (std::filesystem::temp_directory_path() / "zarvo-records-XXXXXX");
        ASSERT_NE(::mkdtemp(root.data()), nullptr);
        m_Root = root;
        engine::Engine::Options options;
        options.dataFolder = m_Root;
        m_Run.emplace(options);
        Utils::ClientSettings::Use(Settings());
    }

    void TearDown() override {
        Utils::ClientSettings::Use(std::nullopt);
        m_Run.reset();
        std::filesystem::remove_all(m_Root);
    }

    static Utils::ClientSettings Settings() {
        Utils::ClientSettings settings;
        settings.recordPass = "abcdefgh";
        for (int i = 0; i < 16; ++i) {
            settings.recordSalt[i] = static_cast<std::uint8_t>(i);
        }
        settings.recordModuleName = "M";
        return settings;
    }

    static std::filesystem::path Folder() { return engine::Paths::PersistentDataPath(); }

    static std::vector<std::uint8_t> Contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static std::vector<std::string> FileNames() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path m_Root;
    std::optional<engine::Engine> m_Run;
};
