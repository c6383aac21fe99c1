// A perspective camera. It sits at its object's position and looks along +z at the game's
// plane z = 0. Screen points are pixels with the origin at the bottom left; their z is the
// depth in front of the camera.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"

#include <optional>
#include <vector>

namespace engine {

class Camera : public ComponentOf<Camera> {
  public:
    // Vertical field of view in degrees.
    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    // Width over height: the screen's, unless set.
    float Aspect() const;
    void SetAspect(float aspect) { m_Aspect = aspect; }
    void ResetAspect() { m_Aspect.reset(); }
    float NearClipPlane() const { return m_Near; }
    void SetNearClipPlane(float distance) { m_Near = distance; }
    float FarClipPlane() const { return m_Far; }
    void SetFarClipPlane(float distance) { m_Far = distance; }
    Color BackgroundColor() const { return m_Background; }
    void SetBackgroundColor(Color color) { m_Background = color; }

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(Vector2 screen) const;

    // The first active and enabled camera tagged "MainCamera", else the first active one.
    // Cheap enough to ask every step while a tagged camera is live.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;
    // A camera moved in fixed steps (following a body) is drawn between its last two places,
    // as bodies are: it notes where each step started and, after the steps, where it got to.
    void FixedUpdate() override;
    void Update() override;

  private:
    static std::vector<Camera*>& Live();

    // tan(fov / 2): half the view's height at depth 1.
    float HalfHeightAtUnitDepth() const;

    float m_FieldOfView = 60.0f;
    std::optional<float> m_Aspect;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    Color m_Background = Color::Black();
    Vector3 m_StepFrom;
    bool m_StepNoted = true;
};

} // namespace engine
