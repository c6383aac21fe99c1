// One engine frame with a game-like load: 200 platforms sliding from side to side and 100
// dynamic crates bouncing on them, each object with its own behaviour component. The frame
// rate equals the physics rate, so every frame holds exactly one physics step.
//   Frame: the platforms are colliders moved through their transforms, as the game's moving
//          platforms are.
//   FrameKinematicPlatforms: the platforms are kinematic bodies moving at a velocity, which
//          costs Box2D more (each moving kinematic body is an island of its own).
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

// Solid contacts heard by the crates, to show the load is real.
int g_Contacts = 0;

// Slides its object between the sides, by velocity when it has a body, else by transform.
class Slider : public engine::ComponentOf<Slider> {
  public:
    explicit Slider(float speed) : m_Speed(speed) {}
    void Start() override {
        m_Body = GetComponent<Rigidbody2D>();
        if (m_Body != nullptr) {
            m_Body->SetVelocity({m_Speed, 0.0f});
        }
    }
    void Update() override {
        engine::Transform& transform = GetTransform();
        const engine::Vector3 position = transform.Position();
        if ((position.x > HalfWidth && m_Speed > 0.0f) ||
            (position.x < -HalfWidth && m_Speed < 0.0f)) {
            m_Speed = -m_Speed;
            if (m_Body != nullptr) {
                m_Body->SetVelocity({m_Speed, 0.0f});
            }
        }
        if (m_Body == nullptr) {
            transform.SetPosition(
                {position.x + m_Speed * engine::Time::DeltaTime(), position.y, position.z});
        }
    }

  private:
    float m_Speed;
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
        ++g_Contacts;
        if (collision.relativeVelocity.y > 0.0f) {
            m_Body->SetVelocity({m_Body->Velocity().x, 9.0f});
        }
    }

  private:
    Rigidbody2D* m_Body = nullptr;
    float m_Highest = 0.0f;
};

void BuildLevel(engine::Scene& scene, bool kinematicPlatforms) {
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& platform = scene.CreateObject("Platform");
        platform.GetTransform().SetPosition(
            {engine::Random::Range(-HalfWidth, HalfWidth), static_cast<float>(i % 40), 0.0f});
        platform.AddComponent<engine::BoxCollider2D>().SetSize({1.2f, 0.3f});
        if (kinematicPlatforms) {
            platform.AddComponent<Rigidbody2D>().SetType(Rigidbody2D::BodyType::Kinematic);
        }
        platform.AddComponent<Slider>(engine::Random::Range(-2.0f, 2.0f));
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

void RunFrames(benchmark::State& state, bool kinematicPlatforms) {
    engine::Log::SetEcho(false);
    engine::Engine::Options options;
    options.seed = 42;
    engine::Engine engine(options);
    engine::Time::SetTargetFrameRate(50);
    engine.Scenes().Register("Bench",
                             [=](engine::Scene& scene) { BuildLevel(scene, kinematicPlatforms); });
    engine.Scenes().LoadScene("Bench");
    // Past the first frames, when everything is created and started.
    engine.RunFrames(120);
    g_Contacts = 0;
    for (auto _ : state) {
        engine.RunFrame();
    }
    state.counters["bodies"] = 300;
    state.counters["contacts/frame"] =
        static_cast<double>(g_Contacts) / static_cast<double>(state.iterations());
}

void Frame(benchmark::State& state) {
    RunFrames(state, false);
}

void FrameKinematicPlatforms(benchmark::State& state) {
    RunFrames(state, true);
}

BENCHMARK(Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameKinematicPlatforms)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
