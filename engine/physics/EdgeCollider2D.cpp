#include "engine/physics/EdgeCollider2D.h"

#include <box2d/box2d.h>

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    m_Points = std::move(points);
    Rebuild();
}

void EdgeCollider2D::AddShapes(const ToBody& toBody) {
    // One two-sided segment per pair of points; Box2D's chains are one-sided.
    for (std::size_t i = 1; i < m_Points.size(); ++i) {
        const b2Vec2 from = toBody(m_Points[i - 1]);
        const b2Vec2 to = toBody(m_Points[i]);
        if (b2DistanceSquared(from, to) <= b2_linearSlop * b2_linearSlop) {
            continue;
        }
        b2EdgeShape shape;
        shape.SetTwoSided(from, to);
        AddShape(shape);
    }
}

} // namespace engine
