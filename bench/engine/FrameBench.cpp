// One engine frame with a game-like load: 200 kinematic platforms sliding from side to side
// and 100 dynamic crates bouncing on them, each object with its own behaviour component.
// The frame rate equals the physics rate, so every frame holds exactly one physics step.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Objects.h"

#include <benchmark/benchmark.h>

namespace {

using engine::Rigidbody2D;
using engine::Vector2;

constexpr float HalfWidth = 30.0f;

class Slider : public engine::ComponentOf<Slider> {
  public:
    void Start() override { m_Body = GetComponent<Rigidbody2D>(); }
    void Update() override {
        const float x = GetTransform().Position().x;
        const Vector2 velocity = m_Body->Velocity();
        if ((x > HalfWidth && velocity.x > 0.0f) || (x < -HalfWidth && velocity.x < 0.0f)) {
            m_Body->SetVelocity({-velocity.x, 0.0f});
        }
    }

  private:
    Rigidbody2D* m_Body = nullptr;
};

class Bouncer : public engine::ComponentOf<Bouncer> {
  public:
    void Start() override { m_Body = GetComponent<Rigidbody2D>(); }
    void FixedUpdate() override {
        if (GetTransform().Position().y < -5.0f) {
            GetTransform().SetPosition({engine::Random::Range(-HalfWidth, HalfWidth), 40.0f, 0.0f});
        }
    }
    void LateUpdate() override { m_Highest = std::max(m_Highest, GetTransform().Position().y); }
    void OnCollisionEnter2D(const engine::Collision2D& collision) override {
        if (collision.relativeVelocity.y > 0.0f) {
            m_Body->SetVelocity({m_Body->Velocity().x, 9.0f});
        }
    }

  private:
    Rigidbody2D* m_Body = nullptr;
    float m_Highest = 0.0f;
};

void BuildLevel(engine::Scene& scene) {
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& platform = scene.CreateObject("Platform");
        platform.GetTransform().SetPosition(
            {engine::Random::Range(-HalfWidth, HalfWidth), static_cast<float>(i % 40), 0.0f});
        platform.AddComponent<engine::BoxCollider2D>().SetSize({1.2f, 0.3f});
        auto& body = platform.AddComponent<Rigidbody2D>();
        body.SetType(Rigidbody2D::BodyType::Kinematic);
        body.SetVelocity({engine::Random::Range(-2.0f, 2.0f), 0.0f});
        platform.AddComponent<Slider>();
    }
    for (int i = 0; i < 100; ++i) {
        engine::GameObject& crate = scene.CreateObject("Crate");
        crate.GetTransform().SetPosition({engine::Random::Range(-HalfWidth, HalfWidth),
                                          engine::Random::Range(0.0f, 40.0f), 0.0f});
        crate.AddComponent<engine::BoxCollider2D>().SetSize({0.5f, 0.5f});
        crate.AddComponent<Rigidbody2D>().SetFixedRotation(true);
        crate.AddComponent<Bouncer>();
    }
}

void Frame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine::Options options;
    options.seed = 42;
    engine::Engine engine(options);
    engine::Time::SetTargetFrameRate(50);
    engine.Scenes().Register("Bench", BuildLevel);
    engine.Scenes().LoadScene("Bench");
    // Past the first frames, when everything is created and started.
    engine.RunFrames(120);
    for (auto _ : state) {
        engine.RunFrame();
    }
    state.counters["bodies"] = 300;
}

BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
