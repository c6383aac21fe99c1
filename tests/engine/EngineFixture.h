// A headless engine for each test, with the log kept quiet and cleared, and a shared list
// in which test components write what happened to them.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace enginetest {

class EngineTest : public ::testing::Test {
  protected:
    // Outlives the engine, whose shutdown still reports OnDisable and OnDestroy.
    std::vector<std::string> journal;

    EngineTest() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        m_Engine = std::make_unique<engine::Engine>(engine::Engine::Options{});
    }
    ~EngineTest() override {
        m_Engine.reset();
        engine::Log::SetEcho(true);
    }

    engine::Engine& TheEngine() { return *m_Engine; }
    // A fresh engine, as a new process would have.
    void RestartEngine(engine::Engine::Options options = {}) {
        m_Engine.reset();
        m_Engine = std::make_unique<engine::Engine>(std::move(options));
    }

    engine::Scene& Active() { return m_Engine->Scenes().ActiveScene(); }

  private:
    std::unique_ptr<engine::Engine> m_Engine;
};

// Writes "<label>.<Hook>" into a shared journal for each hook it gets.
class Recorder : public engine::ComponentOf<Recorder> {
  public:
    Recorder(std::vector<std::string>& journal, std::string label)
        : m_Journal(&journal), m_Label(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

    const std::string& Label() const { return m_Label; }

  private:
    void Note(const char* hook) { m_Journal->push_back(m_Label + "." + hook); }

    std::vector<std::string>* m_Journal;
    std::string m_Label;
};

} // namespace enginetest
