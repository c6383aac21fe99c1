/*
 * Keeps the gravity vector in a file-level variable, so it reads back without an engine, and
 * forwards each change to the current engine's world.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {
namespace {

Vector2 g_Gravity = Physics2D::DefaultGravity;

} // namespace

Vector2 Physics2D::Gravity() {
    return g_Gravity;
}

void Physics2D::SetGravity(Vector2 gravity) {
    g_Gravity = gravity;
    if (Engine* engine = Engine::TryCurrent()) {
        engine->Physics().World().SetGravity({gravity.x, gravity.y});
    }
}

} // namespace engine
