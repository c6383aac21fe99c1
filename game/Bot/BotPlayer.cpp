/*
 * Each frame runs as a chain: the eyes fill the view, the pilot turns it into a move, and the move
 * goes out as tilt and taps through an input source installed in Awake and withdrawn on
 * destruction.
 */
#include "game/Bot/BotPlayer.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"

namespace Bot {

void BotPlayer::Awake() {
    engine::Input::SetSource(&m_Source);
}

BotPlayer::~BotPlayer() {
    GiveBackTheDevices();
}

void BotPlayer::OnDestroy() {
    GiveBackTheDevices();
}

// Reached from both OnDestroy and the destructor. The check makes the second call do nothing and
// leaves in place a source set by someone else since.
void BotPlayer::GiveBackTheDevices() {
    if (engine::Input::Source() == &m_Source) {
        engine::Input::SetSource(nullptr);
    }
}

void BotPlayer::Update() {
    if (!m_Eyes.Look(m_View)) {
        m_Source.SetTilt(0);
        return;
    }
    const BotPilot::Move move = m_Pilot.Decide(m_View);
    m_Source.SetTilt(move.tilt);
    const engine::Camera* camera = engine::Camera::Main();
    if (move.shootAtX && camera != nullptr) {
        const float cameraY = camera->GetTransform().Position().y;
        const engine::Vector3 screen = camera->WorldToScreenPoint({*move.shootAtX, cameraY, 0});
        m_Source.Tap({screen.x, static_cast<float>(engine::Screen::Height()) * TapHeight});
        ++m_Shots;
    }
}

} // namespace Bot
