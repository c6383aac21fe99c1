/*
 * Turns a frame's pointer and key input into calls on UI components. Tick lays out the active root
 * canvases, searches them front to back for the object under the pointer, gathers the handlers
 * from that object up to its root canvas, then deals with hover, press, drag, release, scroll,
 * Escape and the focused widget in that order. A press is state kept across frames: BeginPress
 * stores its widgets, canvas and start point, MovePress may turn it into a drag, and EndPress
 * finishes and clears it. Components are remembered as Refs and resolved through AsHandler, which
 * passes over disabled ones.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>

namespace engine {
namespace {

// The last drawn widget under `point` in the object's tree, or nullptr.
GameObject* HitIn(GameObject& object, Vector2 point) {
    if (!object.ActiveSelf()) {
        return nullptr;
    }
    const RectTransform* rect = object.GetComponent<RectTransform>();
    static const UiParts none;
    // Without a RectTransform the object itself cannot be hit, but its children are still
    // searched. The mask and graphics below are found only through rect, so using rect there needs
    // no further null check.
    const UiParts& parts = rect != nullptr ? rect->Parts() : none;
    if (parts.group != nullptr && parts.group->IsEnabled() && !parts.group->BlocksRaycasts()) {
        return nullptr;
    }
    const bool maskedOut =
        parts.mask != nullptr && parts.mask->IsEnabled() && !rect->Rect().Contains(point);
    if (!maskedOut) {
        // Later children draw over earlier ones, so the search runs backwards and the first hit
        // wins. A child may lie outside its parent's rect and still be hit, unless a mask cuts it
        // off.
        const auto& children = object.GetTransform().Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (GameObject* hit = HitIn((*child)->GetGameObject(), point)) {
                return hit;
            }
        }
    }
    // The object's own graphics come last because its children are drawn on top of them.
    for (const Graphic* graphic : parts.graphics) {
        if (graphic->IsActiveAndEnabled() && graphic->RaycastTarget() &&
            rect->Rect().Contains(point)) {
            return &object;
        }
    }
    return nullptr;
}

// Orders by sorting order, then by sequence number. Canvases with (order, sequence) of (0, 5), (1,
// 2) and (0, 3) are drawn as (0, 3), (0, 5), (1, 2).
bool DrawnBelow(const Canvas* a, const Canvas* b) {
    if (a->SortingOrder() != b->SortingOrder()) {
        return a->SortingOrder() < b->SortingOrder();
    }
    return a->Sequence() < b->Sequence();
}

} // namespace

// The list holds a canvas once however often it registers, but each call hands out a new, higher
// number.
std::uint64_t EventSystem::Register(Canvas& canvas) {
    if (std::find(m_Canvases.begin(), m_Canvases.end(), &canvas) == m_Canvases.end()) {
        m_Canvases.push_back(&canvas);
    }
    return ++m_NextSequence;
}

void EventSystem::Unregister(Canvas& canvas) {
    std::erase(m_Canvases, &canvas);
}

// Builds a new list on each call, so a canvas that registers or unregisters while a caller loops
// over the result does not invalidate that loop.
std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : m_Canvases) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) {
            canvases.push_back(canvas);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(), DrawnBelow);
    return canvases;
}

Selectable* EventSystem::Focused() const {
    return m_Focused.Get();
}

EventSystem::Hit EventSystem::Raycast(Vector2 screen) const {
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const Vector2 point = (*canvas)->ScreenToCanvas(screen);
        if (GameObject* object = HitIn((*canvas)->GetGameObject(), point)) {
            return {object, *canvas, point};
        }
    }
    return {};
}

// Gives nullptr for an empty Ref, for a component that is inactive or disabled by now, and for one
// that is no PointerHandler, so callers need only one check.
PointerHandler* EventSystem::AsHandler(const Ref<Component>& component) {
    Component* live = component.Get();
    return live != nullptr && live->IsActiveAndEnabled() ? dynamic_cast<PointerHandler*>(live)
                                                         : nullptr;
}

// Walks from the hit object up through its parents. Each role goes to the innermost component that
// accepts it, so the roles can land on different objects: a button that handles only presses,
// inside a list that handles drags, gives press = button and drag = list. A null object gives
// empty handlers.
EventSystem::Handlers EventSystem::HandlersFor(GameObject* object) {
    Handlers found;
    for (Transform* at = object ? &object->GetTransform() : nullptr; at != nullptr;
         at = at->Parent()) {
        for (const auto& component : at->GetGameObject().Components()) {
            auto* handler = dynamic_cast<PointerHandler*>(component.get());
            if (handler == nullptr || !component->IsActiveAndEnabled()) {
                continue;
            }
            found.all.emplace_back(component.get());
            if (!found.press && handler->HandlesPress()) {
                found.press = component.get();
            }
            if (!found.drag && handler->HandlesDrag()) {
                found.drag = component.get();
            }
            if (!found.scroll && handler->HandlesScroll()) {
                found.scroll = component.get();
            }
        }
        // The check follows the component loop, so handlers on the root canvas itself are still
        // collected before the walk stops.
        if (at->GetGameObject().GetComponent<Canvas>() != nullptr &&
            at->GetGameObject().GetComponent<Canvas>()->IsRootCanvas()) {
            break;
        }
    }
    return found;
}

void EventSystem::DrawAll(Renderer& renderer) {
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        canvas->Draw(renderer);
    }
}

// Positions are converted by the canvas the press began on, even after the pointer has moved over
// another one, so a drag keeps the same units throughout. Without a press canvas the event keeps
// its default values.
PointerEvent EventSystem::MakeEvent(Vector2 screen) const {
    PointerEvent event;
    event.canvas = m_PressCanvas.Get();
    if (event.canvas != nullptr) {
        event.position = event.canvas->ScreenToCanvas(screen);
        event.pressPosition = event.canvas->ScreenToCanvas(m_PressScreen);
        event.delta = event.canvas->ScreenToCanvas(screen - m_LastScreen);
    }
    return event;
}

void EventSystem::Tick() {
    // Layout comes first so that the raycast tests the rects of this frame.
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        UiLayout::Rebuild(canvas->GetGameObject());
    }
    const Vector2 screen = Input::PointerPosition();
    const Hit hit = Raycast(screen);
    const Handlers handlers = HandlersFor(hit.object);
    UpdateHover(handlers);
    if (Input::PointerPressedThisFrame()) {
        BeginPress(hit, handlers, screen);
        // A press on a widget is the widget's: gameplay does not see it.
        if (m_Press || m_Drag) {
            Input::ConsumePress();
        }
    }
    // Runs before the release is handled, so the last movement reaches the dragged widget before
    // OnEndDrag.
    if (m_Pressing) {
        MovePress(screen);
    }
    if (Input::PointerReleasedThisFrame() && m_Pressing) {
        // Read before EndPress, which clears both Refs. The raycast is repeated because the press
        // and drag callbacks above may have changed what lies under the pointer.
        const bool widgetPress = m_Press || m_Drag;
        EndPress(HandlersFor(Raycast(screen).object), screen);
        if (widgetPress) {
            Input::ConsumeRelease();
        }
    }
    if (const Vector2 wheel = Input::ScrollDeltaThisFrame(); wheel != Vector2{}) {
        if (PointerHandler* scroll = AsHandler(handlers.scroll)) {
            scroll->OnScroll(wheel);
        }
    }
    // Escape closes what is in front; gameplay (pausing on Escape) does not see it then.
    if (Input::KeyPressedThisFrame(SDLK_ESCAPE) && GoBack()) {
        Input::ConsumeKey(SDLK_ESCAPE);
    }
    // Focus is read afresh here because the callbacks above may have moved it.
    if (Selectable* focused = Focused(); focused != nullptr && focused->IsActiveAndEnabled()) {
        focused->OnFocusedFrame();
    }
}

// Searches front to back and stops at the first usable cancel button, so one Escape presses at
// most one button.
bool EventSystem::GoBack() {
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        for (Button* button : (*canvas)->GetGameObject().GetComponentsInChildren<Button>()) {
            if (button->IsCancel() && button->IsActiveAndEnabled() && button->IsInteractable()) {
                return button->Press();
            }
        }
    }
    return false;
}

// Compares the old and new handler lists, exits before enters. The lists include ancestors, so
// moving from a button onto the panel around it sends an exit to the button alone; the panel stays
// hovered. m_Hovered is replaced last because both loops compare against it.
void EventSystem::UpdateHover(const Handlers& handlers) {
    const auto contains = [](const std::vector<Ref<Component>>& list, const Component* item) {
        return std::any_of(list.begin(), list.end(),
                           [item](const Ref<Component>& ref) { return ref.Get() == item; });
    };
    for (const Ref<Component>& old : m_Hovered) {
        if (PointerHandler* handler = AsHandler(old);
            handler && !contains(handlers.all, old.Get())) {
            handler->OnPointerExit();
        }
    }
    for (const Ref<Component>& now : handlers.all) {
        if (PointerHandler* handler = AsHandler(now); handler && !contains(m_Hovered, now.Get())) {
            handler->OnPointerEnter();
        }
    }
    m_Hovered = handlers.all;
}

// A press on empty space or on something that cannot take focus clears the focus, which is how a
// click elsewhere ends an edit.
void EventSystem::FocusFromPress(const Handlers& handlers) {
    auto* selectable = dynamic_cast<Selectable*>(handlers.press.Get());
    SetFocus(selectable != nullptr && selectable->IsFocusable() && selectable->IsInteractable()
                 ? selectable
                 : nullptr);
}

// m_Pressing is set even when nothing was hit. The press state must be stored before MakeEvent
// reads it, and focus moves before OnPointerDown because InputField places its caret only when it
// already has the focus.
void EventSystem::BeginPress(const Hit& hit, const Handlers& handlers, Vector2 screen) {
    m_Pressing = true;
    m_Dragging = false;
    m_ClickEligible = true;
    m_PressScreen = screen;
    m_LastScreen = screen;
    m_PressCanvas = hit.canvas;
    m_Press = handlers.press;
    m_Drag = handlers.drag;
    FocusFromPress(handlers);
    if (PointerHandler* press = AsHandler(m_Press)) {
        press->OnPointerDown(MakeEvent(screen));
    }
}

// Starts a drag once the pointer is at least DragThreshold from the press point: from (100, 100)
// to (106, 108) is exactly 10 pixels and starts one. When the same component handles press and
// drag it stays eligible for a click, so its release can bring both a click and OnEndDrag.
void EventSystem::MovePress(Vector2 screen) {
    PointerHandler* drag = AsHandler(m_Drag);
    if (!m_Dragging && drag != nullptr && (screen - m_PressScreen).Magnitude() >= DragThreshold) {
        m_Dragging = true;
        // The drag takes over: the pressed widget lets go without a click.
        if (m_Press.Get() != m_Drag.Get()) {
            if (PointerHandler* press = AsHandler(m_Press)) {
                press->OnPointerUp(MakeEvent(screen));
            }
            m_ClickEligible = false;
        }
        // The drag starts where the press was, and this frame's move counts: a quick swipe
        // made within one long frame still moves what it drags.
        drag->OnBeginDrag(MakeEvent(m_PressScreen));
        drag->OnDrag(MakeEvent(screen));
    } else if (m_Dragging && drag != nullptr && screen != m_LastScreen) {
        drag->OnDrag(MakeEvent(screen));
    }
    m_LastScreen = screen;
}

// The handlers are those under the pointer at release. The pressed widget gets OnPointerUp
// wherever that is, but a click only if it is still the innermost press handler there. If a drag
// took over, MovePress has already sent the OnPointerUp.
void EventSystem::EndPress(const Handlers& handlers, Vector2 screen) {
    const PointerEvent event = MakeEvent(screen);
    PointerHandler* press = AsHandler(m_Press);
    if (press != nullptr && m_ClickEligible) {
        press->OnPointerUp(event);
        if (handlers.press.Get() == m_Press.Get()) {
            press->OnPointerClick(event);
        }
    }
    if (m_Dragging) {
        if (PointerHandler* drag = AsHandler(m_Drag)) {
            drag->OnEndDrag(event);
        }
    }
    // Cleared after the callbacks, so IsDragging() is still true during OnEndDrag.
    m_Pressing = false;
    m_Dragging = false;
    m_Press = nullptr;
    m_Drag = nullptr;
}

void EventSystem::SetFocus(Selectable* selectable) {
    Selectable* previous = Focused();
    if (previous == selectable) {
        return;
    }
    // Stored before the callbacks so that a field in OnBlur already sees itself as unfocused and
    // scrolls its text back to the start. OnBlur must precede OnFocus: between two input fields,
    // the reverse order would stop the SDL text input just started.
    m_Focused = selectable;
    if (previous != nullptr) {
        previous->OnBlur();
    }
    if (selectable != nullptr) {
        selectable->OnFocus();
    }
}

void EventSystem::FocusNext(bool backwards) {
    Selectable* focused = Focused();
    if (focused == nullptr) {
        return;
    }
    const RectTransform* rect = focused->GetComponent<RectTransform>();
    const Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
    if (canvas == nullptr) {
        return;
    }
    std::vector<Selectable*> order;
    for (Selectable* candidate : canvas->GetGameObject().GetComponentsInChildren<Selectable>()) {
        if (candidate->IsFocusable() && candidate->IsInteractable()) {
            order.push_back(candidate);
        }
    }
    // The focused widget may itself have been filtered out, and a lone widget has nowhere to go;
    // both leave the focus as it is. With A, B, C in order, forwards from C gives A and backwards
    // from A gives C.
    const auto at = std::find(order.begin(), order.end(), focused);
    if (at == order.end() || order.size() < 2) {
        return;
    }
    if (backwards) {
        SetFocus(at != order.begin() ? *std::prev(at) : order.back());
    } else {
        SetFocus(std::next(at) != order.end() ? *std::next(at) : order.front());
    }
}

} // namespace engine
