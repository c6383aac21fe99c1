/*
 * Turns the box's size into one four-cornered polygon in the body's space, rebuilt whenever the
 * size is set.
 */
#include "engine/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    m_Size = {std::abs(size.x), std::abs(size.y)};
    Rebuild();
}

void BoxCollider2D::AddShapes(const ToBody& toBody) {
    const Vector2 half = m_Size * 0.5f;
    // Corners this close together make no valid Box2D polygon, so a box with a side near zero gets
    // no shape.
    if (half.x <= b2_linearSlop || half.y <= b2_linearSlop) {
        return;
    }
    const b2Vec2 corners[4] = {toBody({-half.x, -half.y}), toBody({half.x, -half.y}),
                               toBody({half.x, half.y}), toBody({-half.x, half.y})};
    b2PolygonShape shape;
    shape.Set(corners, 4);
    AddShape(shape);
}

} // namespace engine
