// A headless engine with one 540x960 canvas (reference resolution equal to the screen, so
// canvas units are pixels) and a scripted pointer, for tests that play frames against
// widgets.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace uitest {

class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        engine::Log::SetEcho(false);
        engine::Log::Clear();
        m_Engine = std::make_unique<engine::Engine>(engine::Engine::Options{});
        engine::Input::SetSource(&input);
        canvasObject = &Scene().CreateObject("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvas = &canvasObject->AddComponent<engine::Canvas>();
        canvas->SetReferenceResolution({540, 960});
    }
    ~UiTest() override {
        m_Engine.reset();
        engine::Log::SetEcho(true);
    }

    engine::Scene& Scene() { return m_Engine->Scenes().ActiveScene(); }
    // Shuts the engine down early, while a derived fixture's fields that handlers write to
    // still exist (shutdown still disables components, and a focused field ends its edit).
    void EndEngine() { m_Engine.reset(); }

    // A child rectangle at (x, y) of the given size (canvas units, bottom-left corner).
    engine::GameObject& Box(const std::string& name, engine::GameObject& parent, float x, float y,
                            float width, float height) {
        engine::GameObject& object = Scene().CreateObject(name, &parent.GetTransform());
        const engine::UiRect parentRect =
            parent.GetComponent<engine::RectTransform>()->LayoutRect();
        engine::RectPlacement placement;
        placement.anchorMin = placement.anchorMax = {0, 0};
        placement.pivot = {0, 0};
        placement.sizeDelta = {width, height};
        placement.anchoredPosition = {x - parentRect.x, y - parentRect.y};
        object.AddComponent<engine::RectTransform>(placement);
        return object;
    }
    engine::UiImage& ImageBox(const std::string& name, engine::GameObject& parent, float x, float y,
                              float width, float height) {
        return Box(name, parent, x, y, width, height).AddComponent<engine::UiImage>();
    }

    // One frame with the queued input (and the device events handled since the last frame).
    void Frame() { m_Engine->RunFrame(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    void Tap(float x, float y) {
        input.Tap({x, y});
        Frames(3);
    }

    engine::InputSource input;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;

  private:
    std::unique_ptr<engine::Engine> m_Engine;
};

} // namespace uitest
