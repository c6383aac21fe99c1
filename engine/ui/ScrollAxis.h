// The motion of scroll content along one axis: following a drag (with a rubber-band pull past
// the ends when elastic), gliding on after release with decaying velocity, and springing
// back inside the viewport. Positions are the content's offset in canvas units; the velocity
// is the content's speed in canvas units per second, measured while dragging.
#pragma once

namespace engine {

class ScrollAxis {
  public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    struct Settings {
        Movement movement = Movement::Elastic;
        float elasticity = 0.1f; // seconds the spring-back takes, roughly
        bool inertia = true;
        float decelerationRate = 0.135f; // velocity kept after one second of gliding
    };

    // Where the viewport and the content are: the content's low edge when the offset is 0,
    // its size, and its pivot fraction (where a content smaller than the view rests).
    struct Geometry {
        float viewMin = 0.0f;
        float viewSize = 0.0f;
        float contentMinAtZero = 0.0f;
        float contentSize = 0.0f;
        float contentPivot = 0.5f;
    };

    Settings settings;

    void SetGeometry(const Geometry& geometry) { m_Geometry = geometry; }
    const Geometry& GetGeometry() const { return m_Geometry; }

    float Position() const { return m_Position; }
    // Moves the content directly (stops no motion); the value is used as given.
    void SetPosition(float position) { m_Position = position; }
    float Velocity() const { return m_Velocity; }
    void SetVelocity(float velocity) { m_Velocity = velocity; }
    bool IsDragging() const { return m_Dragging; }

    // `pointer` is the pointer's coordinate on this axis, in canvas units.
    void BeginDrag(float pointer);
    void Drag(float pointer);
    void EndDrag() { m_Dragging = false; }
    void StopMovement() { m_Velocity = 0.0f; }

    // Advances one frame of `dt` seconds: spring-back and inertia when released, velocity
    // measurement while dragging.
    void Tick(float dt);

    // 0 with the content's low edge at the view's low edge, 1 with the high edges together.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float value);

    // How far the content must move (at `position`) to be back inside its allowed range.
    float OutOfBounds(float position) const;

  private:
    struct Bounds {
        float min;
        float size;
    };
    Bounds ContentBounds(float position) const;
    static float RubberDelta(float overStretching, float viewSize);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float dt);

    Geometry m_Geometry;
    float m_Position = 0.0f;
    float m_Velocity = 0.0f;
    float m_PreviousPosition = 0.0f;
    float m_PointerStart = 0.0f;
    float m_PositionStart = 0.0f;
    bool m_Dragging = false;
};

} // namespace engine
