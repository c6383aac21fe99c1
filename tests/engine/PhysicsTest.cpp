/*
 * Plays small scenes through the engine's frame loop and compares the outcome with hand-worked
 * numbers. The 2D tests build objects with Box, run a number of frames, then read what each
 * object's ContactLog gathered through its callbacks. The Raycast tests need few frames or none:
 * they place 3D boxes and cameras and query them directly. Two timings underlie the figures: 60
 * frames a second and 50 physics steps a second, so six frames hold about five steps of 0.02
 * seconds. The last test checks how the drawn pose is blended between those steps.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <cmath>

namespace enginetest {
namespace {

using engine::BoxCollider2D;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

// Keeps every contact its object hears of.
class ContactLog : public engine::ComponentOf<ContactLog> {
  public:
    // Each entry is a copy, but the pointers inside it still refer to live scene objects, so read
    // them before the scene goes.
    std::vector<engine::Collision2D> collisions;
    std::vector<std::string> triggeredBy;

    void OnCollisionEnter2D(const engine::Collision2D& collision) override {
        collisions.push_back(collision);
    }
    // Stores the name, not the collider, so the record can be compared as plain strings.
    void OnTriggerEnter2D(engine::Collider2D& other) override {
        triggeredBy.push_back(other.GetGameObject().Name());
    }
};

// Relies on each object it inspects carrying a ContactLog. Box adds one itself; objects built by
// hand must add their own before Log is called on them.
class Physics2DTest : public EngineTest {
  protected:
    // With body empty the object gets a collider and no Rigidbody2D, which makes it a fixed
    // obstacle such as the ground. Position is the centre of the box, so a resting height is the
    // sum of the two half heights.
    GameObject& Box(const std::string& name, Vector3 at, std::optional<Rigidbody2D::BodyType> body,
                    Vector2 size = {1.0f, 1.0f}) {
        GameObject& object = Active().CreateObject(name);
        object.GetTransform().SetPosition(at);
        object.AddComponent<BoxCollider2D>().SetSize(size);
        if (body) {
            object.AddComponent<Rigidbody2D>().SetType(*body);
        }
        object.AddComponent<ContactLog>();
        return object;
    }
    // Dereferences the lookup without a check, so the object must already have a ContactLog.
    static ContactLog& Log(GameObject& object) { return *object.GetComponent<ContactLog>(); }
    static float Y(GameObject& object) { return object.GetTransform().Position().y; }
};

TEST_F(Physics2DTest, FallingBoxLandsOnceAndBothSidesHearIt) {
    GameObject& ground = Box("Ground", {0, 0, 0}, std::nullopt, {10.0f, 1.0f});
    GameObject& box = Box("Box", {0, 3, 0}, Rigidbody2D::BodyType::Dynamic);
    // Two seconds. The fall of 1.5 units takes about 0.55 seconds, which leaves well over a second
    // of rest in which a repeated report would show up.
    TheEngine().RunFrames(120);

    // Half of the ground's height plus half of the box's, 0.5 + 0.5, puts the resting centre at
    // 1.0.
    EXPECT_NEAR(Y(box), 1.0f, 0.05f) << "resting on the ground";
    // Asserted rather than expected, because entry 0 is read from both logs below.
    ASSERT_EQ(Log(ground).collisions.size(), 1u);
    ASSERT_EQ(Log(box).collisions.size(), 1u);
    // A collision is told from the receiver's side: gameObject, collider and rigidbody belong to
    // the other party, while otherCollider is the receiver's own.
    const engine::Collision2D& onGround = Log(ground).collisions[0];
    EXPECT_EQ(onGround.gameObject, &box);
    EXPECT_EQ(onGround.collider, box.GetComponent<BoxCollider2D>());
    EXPECT_EQ(onGround.otherCollider, ground.GetComponent<BoxCollider2D>());
    EXPECT_EQ(onGround.rigidbody, box.GetComponent<Rigidbody2D>());
    // Falling 1.5 units gives about 5.4 units per second at the impact.
    EXPECT_LT(onGround.relativeVelocity.y, -4.5f) << "the other body comes down on the ground";
    // The velocity is the other body's minus the receiver's own, so the sign flips: the ground
    // sees the box at about -5.4, the box sees the ground at about +5.4.
    EXPECT_GT(Log(box).collisions[0].relativeVelocity.y, 4.5f);
    EXPECT_EQ(Log(box).collisions[0].gameObject, &ground);
}

TEST_F(Physics2DTest, TriggerIsReportedOnEnteringToBothSides) {
    GameObject& sensor = Box("Sensor", {0, 0, 0}, std::nullopt, {4.0f, 0.5f});
    sensor.GetComponent<BoxCollider2D>()->SetTrigger(true);
    GameObject& box = Box("Box", {0, 2, 0}, Rigidbody2D::BodyType::Dynamic);
    TheEngine().RunFrames(90);

    // In 1.5 seconds a free fall covers about 11 units, from 2 down to roughly -9, so the limit of
    // -2 leaves wide room while still ruling out a stop at the sensor.
    EXPECT_LT(Y(box), -2.0f) << "a trigger does not stop the body";
    EXPECT_EQ(Log(sensor).triggeredBy, std::vector<std::string>{"Box"});
    EXPECT_EQ(Log(box).triggeredBy, std::vector<std::string>{"Sensor"});
    EXPECT_TRUE(Log(box).collisions.empty());
}

TEST_F(Physics2DTest, DisabledColliderLetsABodyPassUpAndCatchesItComingDown) {
    GameObject& platform = Active().CreateObject("Platform");
    // A flat edge along y = 0, from x = -2 to 2, with no body of its own.
    platform.AddComponent<engine::EdgeCollider2D>().SetPoints({{-2.0f, 0.0f}, {2.0f, 0.0f}});
    platform.AddComponent<ContactLog>();
    GameObject& car = Box("Car", {0, -2, 0}, Rigidbody2D::BodyType::Dynamic, {0.5f, 0.5f});
    auto& collider = *car.GetComponent<BoxCollider2D>();
    // Must be off before the first step, since the car starts below the edge and flies straight at
    // it.
    collider.SetEnabled(false);
    car.GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 10.0f});

    TheEngine().RunFrames(30);
    // After half a second the car is near -2 + 5 - 1.2 = 1.8. The assertion stops the test here
    // otherwise, as switching the collider on below the edge would make the landing meaningless.
    ASSERT_GT(Y(car), 1.0f) << "passed up through the platform";
    collider.SetEnabled(true);
    TheEngine().RunFrames(120);

    // The car is 0.5 high, so its centre rests 0.25 above the edge.
    EXPECT_NEAR(Y(car), 0.25f, 0.05f) << "landed on the platform";
    // The landing is the single contact; the way up with the collider off left none.
    EXPECT_EQ(Log(platform).collisions.size(), 1u);
}

// A body moved by its transform (as the car is when it wraps around the view) and whose
// collider is switched on before the next step: the collider is where the body now is.
TEST_F(Physics2DTest, ColliderEnabledRightAfterAMoveSitsOnTheMovedBody) {
    GameObject& platform = Active().CreateObject("Platform");
    // Shifts the edge to x = 4 to 8, so a collider left behind at x = 0 would fall past it.
    platform.GetTransform().SetPosition({6.0f, 0.0f, 0.0f});
    platform.AddComponent<engine::EdgeCollider2D>().SetPoints({{-2.0f, 0.0f}, {2.0f, 0.0f}});
    GameObject& car = Box("Car", {0, 2, 0}, Rigidbody2D::BodyType::Dynamic, {0.5f, 0.5f});
    auto& collider = *car.GetComponent<BoxCollider2D>();
    collider.SetEnabled(false);
    TheEngine().RunFrames(1);
    // Move first, then enable, with no frame in between: nothing but the enabling itself can bring
    // the collider to the new place.
    car.GetTransform().SetPosition({6.0f, 1.0f, 0.0f});
    collider.SetEnabled(true);
    TheEngine().RunFrames(120);

    EXPECT_NEAR(Y(car), 0.25f, 0.05f) << "landed on the platform under its new place";
}

TEST_F(Physics2DTest, SettingTheTransformMovesTheBody) {
    // A kinematic body ignores gravity, so y can be compared exactly and x depends on the velocity
    // alone.
    GameObject& box = Box("Box", {0, 0, 0}, Rigidbody2D::BodyType::Kinematic);
    auto& body = *box.GetComponent<Rigidbody2D>();
    body.SetVelocity({1.0f, 0.0f});
    // Six frames are 0.1 seconds, about five steps, which moves the box 0.1 units to the right.
    TheEngine().RunFrames(6);
    box.GetTransform().SetPosition({-5.0f, 2.0f, 0.0f});
    TheEngine().RunFrames(6);

    // Counted from the new place: the second six frames add another 0.1. The tolerance of 0.03
    // allows for one step of 0.02 more or less.
    EXPECT_NEAR(body.Position().x, -5.0f + 0.1f, 0.03f);
    EXPECT_FLOAT_EQ(body.Position().y, 2.0f);
    EXPECT_FLOAT_EQ(Y(box), 2.0f);
    // Setting the transform changes the place and leaves the velocity as it was.
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f);
}

TEST_F(Physics2DTest, ClonedBodiesAndCollidersSimulateOnTheirOwn) {
    GameObject& ground = Box("Ground", {0, 0, 0}, std::nullopt, {20.0f, 1.0f});
    // The template sits at the origin, inside the ground, with a body of its own. It must be
    // neither simulated nor collided with, and only its clones take part.
    GameObject& original = Active().CreateTemplate("Crate");
    original.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
    original.AddComponent<Rigidbody2D>().SetGravityScale(2.0f);
    original.AddComponent<ContactLog>();
    GameObject& left = engine::Instantiate(original, {-3, 2, 0});
    GameObject& right = engine::Instantiate(original, {3, 4, 0});
    TheEngine().RunFrames(120);

    // Both rest at 0.5 + 0.25 = 0.75 although they start at different heights, so each clone has
    // its own body and the size copied from the template.
    EXPECT_NEAR(Y(left), 0.75f, 0.05f);
    EXPECT_NEAR(Y(right), 0.75f, 0.05f);
    EXPECT_FLOAT_EQ(original.GetTransform().Position().y, 0.0f) << "the template stays put";
    // One contact for each clone. A third would mean that the template had touched the ground.
    EXPECT_EQ(Log(ground).collisions.size(), 2u);
}

TEST_F(Physics2DTest, SameSeedGivesTheSameRun) {
    // Plays one whole simulation from a fresh engine and returns x, y and rotation of 12 boxes, 36
    // numbers in all. They are plain copies, so the first result does not depend on objects of an
    // engine that has since been restarted.
    auto run = [&](std::uint32_t seed) {
        engine::Engine::Options options;
        options.seed = seed;
        // Comes before any object is made or random number drawn, so that both start from the
        // seeded state.
        RestartEngine(options);
        Box("Ground", {0, 0, 0}, std::nullopt, {40.0f, 1.0f});
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 12; ++i) {
            // Braces evaluate their elements from left to right, so x is drawn before y with any
            // compiler. Two plain function arguments would have no fixed order, and the same seed
            // could then give different places.
            boxes.push_back(
                &Box("Box",
                     {engine::Random::Range(-8.0f, 8.0f), engine::Random::Range(2.0f, 12.0f), 0.0f},
                     Rigidbody2D::BodyType::Dynamic));
        }
        TheEngine().RunFrames(150);
        std::vector<float> places;
        for (GameObject* box : boxes) {
            places.push_back(box->GetTransform().Position().x);
            places.push_back(box->GetTransform().Position().y);
            places.push_back(box->GetTransform().Rotation());
        }
        return places;
    };
    const std::vector<float> first = run(11);
    // Compared without a tolerance: the run has to repeat to the last bit.
    EXPECT_EQ(run(11), first);
    // Shows that the seed really reaches the placement; without this a constant layout would pass
    // too.
    EXPECT_NE(run(12), first);
}

using Raycast = EngineTest;

TEST_F(Raycast, FindsTheNearestBoxOnTheMaskedLayers) {
    // The return type is spelled out because a deduced one would drop the reference and try to
    // copy the object.
    auto wall = [&](const char* name, float z, int layer) -> GameObject& {
        GameObject& object = Active().CreateObject(name);
        object.GetTransform().SetPosition({0.0f, 0.0f, z});
        object.SetLayer(layer);
        object.AddComponent<engine::BoxCollider>().SetSize({20.0f, 20.0f, 1.0f});
        return object;
    };
    wall("Near", 5.0f, 3);
    GameObject& far = wall("Far", 10.0f, 8);
    // Stands between Near and Far on Far's layer. If inactive objects were hit, the mask for layer
    // 8 would report this wall at 16.5 instead of Far at 19.5.
    GameObject& hidden = wall("Hidden", 7.0f, 8);
    hidden.SetActive(false);
    // The direction has length 2 on purpose: distances must come back in world units, 14.5 for the
    // first wall, and not as multiples of the direction, 7.25.
    const engine::Ray ray{{1.0f, 1.0f, -10.0f}, {0.0f, 0.0f, 2.0f}};

    struct Case {
        int mask;
        float maxDistance;
        // Null stands for a ray that hits nothing.
        const char* expected;
        float distance;
    };
    // Walls are 1 deep, so the front face of Near is at 4.5, which is 14.5 from the origin at z =
    // -10. Bit n of the mask selects layer n. The third case fails on distance, 10 being short of
    // 19.5, and the fourth on the mask, as no wall is on layer 2.
    for (const Case& c :
         {Case{engine::Physics::AllLayers, engine::Physics::Infinity, "Near", 14.5f},
          Case{1 << 8, engine::Physics::Infinity, "Far", 19.5f}, Case{1 << 8, 10.0f, nullptr, 0.0f},
          Case{1 << 2, 100.0f, nullptr, 0.0f}}) {
        SCOPED_TRACE(c.mask);
        engine::RaycastHit hit;
        const bool found = engine::Physics::Raycast(ray, c.maxDistance, c.mask, &hit);
        // Past this assertion a hit implies a non-null expected name, so the string comparison
        // below never sees a null pointer.
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->GetGameObject().Name(), c.expected);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            EXPECT_NEAR(hit.point.z, c.distance - 10.0f, 1e-4f);
            EXPECT_NEAR(hit.point.x, 1.0f, 1e-5f);
        }
    }
    EXPECT_EQ(far.GetComponent<engine::BoxCollider>()->GetGameObject().Layer(), 8);
}

TEST_F(Raycast, CameraScreenAndWorldPointsRoundTripAndMeetTheRayCast) {
    // Made first and left untagged, so creation order alone cannot explain why the other camera is
    // chosen.
    GameObject& other = Active().CreateObject("Other Camera");
    auto& otherCamera = other.AddComponent<engine::Camera>();
    GameObject& cameraObject = Active().CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({1.0f, 4.0f, -10.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetFieldOfView(60.0f);
    ASSERT_EQ(engine::Camera::Main(), &camera) << "the tagged camera wins";
    cameraObject.SetActive(false);
    // With the tagged camera's object inactive, the untagged one takes over. Disabling that
    // component as well leaves null, so callers of Main must expect it.
    EXPECT_EQ(engine::Camera::Main(), &otherCamera);
    otherCamera.SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    cameraObject.SetActive(true);
    EXPECT_EQ(engine::Camera::Main(), &camera);
    // Width over height of a 540 x 960 portrait screen.
    EXPECT_FLOAT_EQ(camera.Aspect(), 540.0f / 960.0f);

    // The third number is the depth in front of the camera: the middle pixel at depth 10, seen
    // from z = -10, lands on z = 0.
    const Vector3 centre = camera.ScreenToWorldPoint({270.0f, 480.0f, 10.0f});
    EXPECT_NEAR(centre.x, 1.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 4.0f, 1e-5f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-5f);
    // Screen y grows upwards, so 960 is the top edge. The field of view is vertical: half of 60
    // degrees at depth 10 gives 10 * tan(30°), about 5.77 above the camera.
    const Vector3 top = camera.ScreenToWorldPoint({540.0f, 960.0f, 10.0f});
    EXPECT_NEAR(top.y - 4.0f, 10.0f * std::tan(3.1415927f / 6.0f), 1e-4f);

    for (const Vector3 screen : {Vector3{0, 0, 10}, Vector3{100, 700, 5}, Vector3{540, 960, 30}}) {
        const Vector3 back = camera.WorldToScreenPoint(camera.ScreenToWorldPoint(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
        EXPECT_NEAR(back.z, screen.z, 1e-4f);
    }

    GameObject& backdrop = Active().CreateObject("Backdrop");
    // Being 0.2 thick, its front face lies at z = -0.1, which is 9.9 from the camera. That is the
    // depth used for the corner point below.
    backdrop.AddComponent<engine::BoxCollider>().SetSize({100.0f, 100.0f, 0.2f});
    const engine::Ray ray = camera.ScreenPointToRay({0.0f, 0.0f});
    engine::RaycastHit hit;
    // Mask 1 selects layer 0, where an object sits when no layer is set.
    ASSERT_TRUE(engine::Physics::Raycast(ray, engine::Physics::Infinity, 1, &hit));
    const Vector3 corner = camera.ScreenToWorldPoint({0.0f, 0.0f, 9.9f});
    EXPECT_NEAR(hit.point.x, corner.x, 1e-3f);
    EXPECT_NEAR(hit.point.y, corner.y, 1e-3f);
}

// Looks for the camera and the backdrop from its Awake, as a scene's controller does.
class ViewProbe : public engine::ComponentOf<ViewProbe> {
  public:
    engine::Camera* camera = nullptr;
    bool hit = false;
    // The answers are taken here and stored, because a query made after the scene is complete
    // would succeed whatever the order had been.
    void Awake() override {
        camera = engine::Camera::Main();
        engine::RaycastHit found;
        hit = engine::Physics::Raycast({{0, 0, -10}, {0, 0, 1}}, engine::Physics::Infinity,
                                       engine::Physics::AllLayers, &found);
    }
};

TEST_F(Raycast, AwakeSeesTheCameraAndBoxesBuiltAfterItInTheSameScene) {
    TheEngine().Scenes().Register("Game", [](engine::Scene& scene) {
        // Built before the camera and the background. The probe can find them only if Awake waits
        // until the whole builder has run.
        scene.CreateObject("Controller").AddComponent<ViewProbe>();
        GameObject& view = scene.CreateObject("Main Camera");
        view.SetTag("MainCamera");
        view.AddComponent<engine::Camera>();
        scene.CreateObject("Background").AddComponent<engine::BoxCollider>();
    });
    TheEngine().Scenes().LoadScene("Game");
    TheEngine().RunFrame();
    auto* probe = engine::FindObject("Controller")->GetComponent<ViewProbe>();
    EXPECT_EQ(probe->camera, engine::FindObject("Main Camera")->GetComponent<engine::Camera>());
    EXPECT_TRUE(probe->hit);
}

} // namespace
} // namespace enginetest

namespace enginetest {
namespace {

// 60 frames a second over 50 physics steps a second: without interpolation one frame in six
// would show the pose of the frame before.
TEST_F(Physics2DTest, BodiesAreDrawnBetweenTheirLastTwoStatesAndTeleportsAreNot) {
    GameObject& box = Box("Box", {0, 0, 0}, Rigidbody2D::BodyType::Kinematic);
    // A child without a body, to show that it is drawn along with its parent.
    GameObject& wheel = Active().CreateObject("Wheel", &box.GetTransform());
    wheel.GetTransform().SetLocalPosition({0.5f, 0.0f, 0.0f});
    box.GetComponent<Rigidbody2D>()->SetVelocity({1.0f, 0.0f});
    const auto drawnX = [&] { return box.GetTransform().DrawnPosition().x; };
    TheEngine().RunFrames(2); // the first step
    int repeatedPhysics = 0;
    float lastPhysics = box.GetTransform().Position().x;
    float lastDrawn = drawnX();
    for (int frame = 1; frame <= 60; ++frame) {
        TheEngine().RunFrame();
        const float physics = box.GetTransform().Position().x;
        // In the 60 frames of this loop there are 50 steps, so 10 frames pass without one and find
        // the same position.
        repeatedPhysics += physics == lastPhysics ? 1 : 0;
        // Strictly greater, including the frames without a step: the drawn box has to advance each
        // time.
        EXPECT_GT(drawnX(), lastDrawn) << "frame " << frame;
        // A step behind the clock, exactly: the share of the step the frame went past it.
        EXPECT_NEAR(drawnX(), engine::Time::TimeSinceStart() - engine::Time::FixedDeltaTime(),
                    1e-4f);
        // The child's drawn position is ahead of or behind its physics position by the same amount
        // as the parent's, so the wheel does not slide against the box.
        EXPECT_NEAR(wheel.GetTransform().DrawnPosition().x - wheel.GetTransform().Position().x,
                    drawnX() - physics, 1e-6f);
        lastPhysics = physics;
        lastDrawn = drawnX();
    }
    EXPECT_EQ(repeatedPhysics, 10) << "the physics state stands still in one frame of six";
    // At 1 unit a second the position is the number of steps times 0.02, with no blending in it.
    EXPECT_NEAR(box.GetTransform().Position().x,
                static_cast<float>(engine::Time::FixedStepCount()) * engine::Time::FixedDeltaTime(),
                1e-4f)
        << "gameplay reads the physics state";

    box.GetTransform().SetPosition({-5.0f, 0.0f, 0.0f}); // a teleport between frames
    // Holds at once, before another frame has run.
    EXPECT_FLOAT_EQ(drawnX(), -5.0f);
    for (int frame = 0; frame < 6; ++frame) {
        TheEngine().RunFrame();
        EXPECT_GE(drawnX(), -5.0f) << "never drawn on the way from where it was";
        // This bound catches blending with the old place: halfway from about 1 to -5 would be near
        // -2, far to the right of the physics position.
        EXPECT_LE(drawnX(), box.GetTransform().Position().x);
    }
}

} // namespace
} // namespace enginetest
