// Routes the pointer and the keyboard to the UI; one per run, owned by the engine. Once per
// frame, before any Start or Update, the engine ticks it: it finds the top-most widget under
// the pointer (canvases by sort order, then the last drawn widget first), tells handlers about
// enter/exit, press, release, click and drag, and gives typed keys to the focused field. A
// press or release a widget takes is not seen by gameplay input that frame. It also draws
// every canvas, in sort order, in the UI pass its host adds to the renderer.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEvent.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class Component;
class GameObject;
class PointerHandler;
class Renderer;
class Selectable;

class EventSystem {
  public:
    // Pixels the pointer must move while pressed before a drag starts.
    static constexpr float DragThreshold = 10.0f;

    // The current run's event system.
    static EventSystem& Current();

    EventSystem() = default;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // Enabled canvases register themselves.
    std::uint64_t Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // Root canvases that are active, bottom (drawn first) to top.
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    // The UI phase of the frame: reads this frame's input and sends the events.
    void Tick();
    // Draws every active root canvas, bottom to top: the UI pass a host adds to its renderer.
    void DrawAll(Renderer& renderer);

    struct Hit {
        GameObject* object = nullptr;
        Canvas* canvas = nullptr;
        Vector2 point; // in the canvas's units
        explicit operator bool() const { return object != nullptr; }
    };
    // The top-most widget under a screen point (pixels, origin bottom-left).
    Hit Raycast(Vector2 screen) const;

    Selectable* Focused() const;
    // Moves the keyboard focus; the field losing it ends its edit.
    void SetFocus(Selectable* selectable);
    // Focus to the next focusable widget after the focused one on its canvas (Tab), or the one
    // before it (Shift+Tab); either wraps round.
    void FocusNext(bool backwards = false);

    bool IsDragging() const { return m_Dragging; }

    // Escape's back step: clicks the cancel button (Button::SetCancel) shown on the front-most
    // canvas that has one. Returns whether there was one.
    bool GoBack();

    // Every click on an interactable widget that gives click feedback (Selectable::AnyClick).
    Event<>& AnyClick() { return m_AnyClick; }

  private:
    struct Handlers {
        Ref<Component> press;
        Ref<Component> drag;
        Ref<Component> scroll;
        std::vector<Ref<Component>> all;
    };
    static Handlers HandlersFor(GameObject* object);
    static PointerHandler* AsHandler(const Ref<Component>& component);

    void UpdateHover(const Handlers& handlers);
    void BeginPress(const Hit& hit, const Handlers& handlers, Vector2 screen);
    void MovePress(Vector2 screen);
    void EndPress(const Handlers& handlers, Vector2 screen);
    void FocusFromPress(const Handlers& handlers);
    PointerEvent MakeEvent(Vector2 screen) const;

    Event<> m_AnyClick;
    std::vector<Canvas*> m_Canvases;
    std::uint64_t m_NextSequence = 0;
    std::vector<Ref<Component>> m_Hovered;
    Ref<Component> m_Press;
    Ref<Component> m_Drag;
    Ref<Canvas> m_PressCanvas;
    Ref<Selectable> m_Focused;
    Vector2 m_PressScreen;
    Vector2 m_LastScreen;
    bool m_Pressing = false;
    bool m_Dragging = false;
    bool m_ClickEligible = false;
};

} // namespace engine
