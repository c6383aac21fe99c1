#include "engine/render/WorldPass.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

struct Item {
    const SpriteRenderer* sprite;
    float depth;
    SDL_FRect target;
    float rotation;
    bool flipX;
};

bool IsOnScreen(const SDL_FRect& rect, const Renderer& renderer) {
    // The circle around the rectangle, so turned sprites are never cut early.
    const float radius = 0.5f * std::hypot(rect.w, rect.h);
    const float cx = rect.x + rect.w / 2.0f;
    const float cy = rect.y + rect.h / 2.0f;
    return cx + radius >= 0.0f && cy + radius >= 0.0f &&
           cx - radius <= static_cast<float>(renderer.Width()) &&
           cy - radius <= static_cast<float>(renderer.Height());
}

// Where a sprite lands on screen; false when it is behind, too near or too far for the camera.
bool Project(const Camera& camera, const SpriteRenderer& sprite, const Renderer& renderer,
             Item& item) {
    const Transform& transform = sprite.GetTransform();
    // Between the last two physics states, for the sprite and the camera alike (the camera
    // only moves, so drawing it further back is drawing the world further on).
    const Vector3 centre = transform.DrawnPosition() - camera.GetTransform().DrawOffset();
    const Vector3 screen = camera.WorldToScreenPoint(centre);
    if (screen.z < camera.NearClipPlane() || screen.z > camera.FarClipPlane()) {
        return false;
    }
    const float pixelsPerUnit =
        std::abs(camera.WorldToScreenPoint(centre + Vector3{1.0f, 0.0f, 0.0f}).x - screen.x);
    const Vector2 size = sprite.WorldSize() * pixelsPerUnit;
    const float top = static_cast<float>(renderer.Height()) - screen.y;
    const Vector2 pivot = sprite.Pivot();
    item.target = {screen.x - size.x * pivot.x, top - size.y * (1.0f - pivot.y), size.x, size.y};
    item.depth = screen.z;
    // A negative scale mirrors; mirrored on y is mirrored on x and turned half a turn.
    const Vector3 scale = transform.LossyScale();
    item.flipX = (sprite.FlipX() != (scale.x < 0.0f)) != (scale.y < 0.0f);
    item.rotation = transform.Rotation() + (scale.y < 0.0f ? 180.0f : 0.0f);
    item.sprite = &sprite;
    return IsOnScreen(item.target, renderer);
}

} // namespace

void WorldPass::Draw(Renderer& renderer, const SceneManager& scenes) {
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return;
    }
    std::vector<Item> items;
    for (const SpriteRenderer* sprite : scenes.FindObjectsOfType<SpriteRenderer>(false)) {
        Item item;
        if (sprite->IsActiveAndEnabled() && sprite->GetSprite() &&
            Project(*camera, *sprite, renderer, item)) {
            items.push_back(item);
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.sprite->SortingOrder() != b.sprite->SortingOrder()) {
            return a.sprite->SortingOrder() < b.sprite->SortingOrder();
        }
        return a.depth > b.depth;
    });
    for (const Item& item : items) {
        renderer.DrawSprite(*item.sprite->GetSprite(), item.target, item.sprite->Color(),
                            item.rotation, item.flipX);
    }
}

} // namespace engine
