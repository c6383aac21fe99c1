/*
 * Holds a scene's objects in one flat list, with the hierarchy kept in their transforms. Creation
 * goes through Adopt, and Release hands an object out without destroying it. Both report a
 * structure change to the manager.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace engine {

Scene::Scene(SceneManager& manager, std::string name)
    : m_Manager(&manager), m_Name(std::move(name)) {}

Scene::~Scene() {
    // Children first, so no object outlives the parent it points at.
    while (!m_Objects.empty()) {
        m_Objects.pop_back();
    }
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    if (parent != nullptr && &parent->GetGameObject().GetScene() != this) {
        Log::Error("Object '" + name + "' not parented: the parent is in another scene");
        parent = nullptr;
    }
    // Settled before construction: a template and a live object cannot be parent and child.
    const bool isTemplate = parent != nullptr && parent->GetGameObject().IsTemplate();
    GameObject& object = Adopt(std::make_unique<GameObject>(*this, std::move(name), isTemplate));
    if (parent != nullptr) {
        object.GetTransform().SetParent(parent, false);
    }
    return object;
}

GameObject& Scene::CreateTemplate(std::string name, GameObject* owner) {
    GameObject& object = Adopt(std::make_unique<GameObject>(*this, std::move(name), true));
    // With an owner from another scene the template is still made, but it belongs to this scene
    // alone.
    if (owner != nullptr && &owner->GetScene() == this) {
        object.m_TemplateOwner = owner;
    }
    return object;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& object : m_Objects) {
        if (!object->IsTemplate() && object->GetTransform().Parent() == nullptr) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
    // An object released by another scene still points there until this line.
    object->m_Scene = this;
    m_Objects.push_back(std::move(object));
    m_Manager->NoteStructureChange();
    // The reference stays valid when the vector grows, as the object itself is on the heap.
    return *m_Objects.back();
}

std::unique_ptr<GameObject> Scene::Release(const GameObject& object) {
    auto found = std::find_if(m_Objects.begin(), m_Objects.end(),
                              [&](const auto& held) { return held.get() == &object; });
    if (found == m_Objects.end()) {
        return nullptr;
    }
    std::unique_ptr<GameObject> released = std::move(*found);
    // Erasing keeps the rest in order, which Roots relies on for creation order.
    m_Objects.erase(found);
    m_Manager->NoteStructureChange();
    return released;
}

} // namespace engine
