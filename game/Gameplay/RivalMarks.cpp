/*
 * Shows leaderboard scores as marks at the matching heights of the world. Start creates a fixed
 * pool of hidden marks and takes the board from the cache or a request; Use turns it into a sorted
 * list of rivals and the player's best. In each LateUpdate, Choose picks the marks around the
 * current score, those that fit in the view are placed in pool slots, and the remaining slots are
 * hidden.
 */
#include "game/Gameplay/RivalMarks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/Gameplay/GameController.h"
#include "game/Utils/GameSettings.h"
#include "game/Utils/NetworkinManager/GameNetworkManager.h"
#include "game/Utils/UserManager.h"
#include "game/Utils/UserPrefsManager.h"

namespace Gameplay {

namespace {

constexpr engine::Color RivalTag{1.0f, 0.98f, 0.93f, 0.85f};
constexpr engine::Color OwnTag{1.0f, 0.8f, 0.25f, 0.95f};
constexpr engine::Color FlashTag{1.0f, 1.0f, 0.85f, 1.0f};

bool SameLogin(const std::string& a, const std::string& b) {
    // With both ends given, std::equal returns false for different lengths. The casts are needed
    // because std::tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string SignedInLogin() {
    const auto user = Utils::UserManager::GetUserData();
    return user && user->login ? *user->login : "";
}

// A t of 0 gives a and a t of 1 gives b, alpha included.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

} // namespace

RivalMarks::RivalMarks(engine::GameObject* markTemplate, float topClear)
    : m_Template(markTemplate), m_TopClear(topClear) {}

void RivalMarks::Start() {
    // The best kept on the device stands until a board with the player's own row replaces it;
    // negative values count as no best.
    m_OwnBest = std::max(0, Utils::UserPrefsManager::GetBestResult(
                                Utils::GameSettings::GetPlatformName(), SignedInLogin()));
    if (m_Template) {
        // Seven slots: three rivals on each side of the score and the player's best, which is the
        // most that Choose can return.
        for (int i = 0; i < 2 * MarksAhead + 1; ++i) {
            engine::GameObject& mark = engine::Instantiate(*m_Template, {}, 0, &GetTransform());
            mark.SetName("Mark" + std::to_string(i + 1));
            mark.SetActive(false);
            m_Slots.emplace_back(mark.GetComponent<engine::RectTransform>());
        }
    }
    if (const auto* board = Utils::LeaderboardCache::Find(Utils::GameSettings::GetPlatformName())) {
        Use(*board);
    } else {
        Fetch();
    }
}

// Only a signed-in player's game asks the server: a game is granted to one, and runs without
// an account (simulations, tests) stay off the network.
void RivalMarks::Fetch() {
    if (!Utils::UserManager::GetUserAuthData()) {
        return;
    }
    const std::string platform = Utils::GameSettings::GetPlatformName();
    // The answer may arrive after this component is gone, so the callback holds a Ref and tests
    // it. The board is stored in the cache either way.
    engine::Ref<RivalMarks> self(this);
    StartRoutine(Utils::NetworkinManager::GameNetworkManager::GetLeaderboard(
        platform, [self, platform](Utils::NetworkinManager::ResponseType type,
                                   const std::string& message, const auto& response) {
            if (type != Utils::NetworkinManager::ResponseType::Success || !response ||
                !response->data || !response->data->leaderboard) {
                engine::Log::Info("Rival marks: no leaderboard (" + message + ")");
                return;
            }
            Utils::LeaderboardCache::Store(platform, *response->data->leaderboard);
            if (self) {
                self->Use(*response->data->leaderboard);
            }
        }));
}

void RivalMarks::Use(const Utils::LeaderboardCache::Entries& entries) {
    const std::string own = SignedInLogin();
    m_Rivals.clear();
    for (const auto& entry : entries) {
        const std::string login = entry.sLogin.value_or("");
        // Without a login no row counts as the player's, so an entry with an empty login is not
        // mistaken for it. The player's row never joins the rivals.
        if (!own.empty() && SameLogin(login, own)) {
            m_OwnBest = entry.iPoints; // the server's word over the device's
        } else if (entry.iPoints > 0) {
            m_Rivals.push_back({login, entry.iPoints, false});
        }
    }
    // Choose runs binary searches on this list, so it must be in rising order. Rivals with equal
    // points keep their order on the board.
    std::stable_sort(m_Rivals.begin(), m_Rivals.end(),
                     [](const Mark& a, const Mark& b) { return a.points < b.points; });
}

// The rivals nearest the score on either side, and the player's best, lowest first.
std::vector<RivalMarks::Mark> RivalMarks::Choose(int score) const {
    // Finds the first rival with more points than the score; one with exactly the score counts as
    // passed. For rivals at 100, 200 and so on up to 800 and a score of 450 this is 500, and the
    // range taken runs from 200 to 700.
    const auto above = std::upper_bound(m_Rivals.begin(), m_Rivals.end(), score,
                                        [](int s, const Mark& mark) { return s < mark.points; });
    // Both steps are cut to what the list holds, so the range stays valid near its ends and for an
    // empty list.
    const auto from = above - std::min<std::ptrdiff_t>(MarksAhead, above - m_Rivals.begin());
    const auto to = above + std::min<std::ptrdiff_t>(MarksAhead, m_Rivals.end() - above);
    std::vector<Mark> chosen(from, to);
    if (m_OwnBest > 0) {
        const auto at =
            std::upper_bound(chosen.begin(), chosen.end(), m_OwnBest,
                             [](int points, const Mark& mark) { return points < mark.points; });
        // Inserted at its sorted place, after a rival with equal points, so the result stays
        // lowest first.
        chosen.insert(at, {OwnBestText, m_OwnBest, true});
    }
    return chosen;
}

void RivalMarks::LateUpdate() {
    const GameController* game = GameController::instance;
    // Both values are divisors below, so nothing is updated until they are above 0.
    if (game == nullptr || GameController::ScreenHeight() <= 0 ||
        game->heightScoreMultiplier <= 0) {
        return;
    }
    // Runs before the marks are placed, so that their colour uses this frame's flash time.
    Flash(game->userScore);
    const float bottom = GameController::BottomLeftCorner().y;
    const float edge = EdgeShare(0);
    const float top = 1 - EdgeShare(m_TopClear);
    m_Shown.clear();
    std::size_t slot = 0;
    for (const Mark& mark : Choose(game->userScore)) {
        // Turns points back into a world height, then into a share of the view. With 500 points, a
        // multiplier of 10, the bottom at 45 and a view 10 high, the height is 50 and the share
        // 0.5.
        const float height = static_cast<float>(mark.points) / game->heightScoreMultiplier;
        const float share = (height - bottom) / GameController::ScreenHeight();
        if (share < edge || share > top || slot >= m_Slots.size()) {
            continue;
        }
        // The slot advances only for marks that are shown, so the used slots are always the first
        // ones and the loop below can hide the rest.
        Place(slot++, mark, share);
        m_Shown.push_back(mark);
    }
    for (; slot < m_Slots.size(); ++slot) {
        if (m_Slots[slot]) {
            m_Slots[slot]->GetGameObject().SetActive(false);
        }
    }
}

// Half a mark's height and `clear` more, as a share of the screen's height: a mark shows
// only once all of it is on the screen.
float RivalMarks::EdgeShare(float clear) const {
    const auto* area = GetGameObject().GetComponent<engine::RectTransform>();
    const engine::RectTransform* mark = m_Slots.empty() ? nullptr : m_Slots.front().Get();
    if (area == nullptr || mark == nullptr || area->Rect().height <= 0) {
        return 0;
    }
    // For a mark 40 high, a clearance of 100 and an area 1000 high this is (20 + 100) / 1000 =
    // 0.12, so the upper limit for the mark's centre is 0.88.
    return (0.5f * mark->SizeDelta().y + clear) / area->Rect().height;
}

void RivalMarks::Place(std::size_t slot, const Mark& mark, float viewShare) {
    engine::RectTransform* rect = m_Slots[slot].Get();
    if (rect == nullptr) {
        return;
    }
    // Both anchors sit on one point of the right edge, so the share alone sets the height,
    // whatever the size of the area.
    rect->SetAnchors({1, viewShare}, {1, viewShare});
    rect->SetAnchoredPosition({0, 0});
    rect->GetGameObject().SetActive(true);
    if (engine::Transform* text = rect->GetTransform().Find("Tag/Text")) {
        auto* label = text->GetGameObject().GetComponent<engine::Text>();
        if (label != nullptr && label->GetText() != mark.login) {
            label->SetText(mark.login);
        }
    }
    if (engine::Transform* tag = rect->GetTransform().Find("Tag")) {
        if (auto* image = tag->GetGameObject().GetComponent<engine::UiImage>()) {
            // Half a sine wave over the flash: 0 at the start, 1 when half of the time is left,
            // and 0 again at the end, so the colour returns without a jump.
            const float t = mark.own ? std::sin(3.1415927f * m_FlashLeft / FlashSeconds) : 0;
            image->SetColor(mark.own ? Mix(OwnTag, FlashTag, t) : RivalTag);
        }
    }
}

// Once a game, as the score first goes past the player's best.
void RivalMarks::Flash(int score) {
    // Counted down before the check below, so a flash that starts in this frame keeps its full
    // length.
    if (m_FlashLeft > 0) {
        m_FlashLeft = std::max(0.0f, m_FlashLeft - engine::Time::DeltaTime());
    }
    // Needs a best above 0 and a score strictly past it. m_Passed is not reset here, so a best
    // that changes later causes no second flash.
    if (!m_Passed && m_OwnBest > 0 && score > m_OwnBest) {
        m_Passed = true;
        m_FlashLeft = FlashSeconds;
    }
}

} // namespace Gameplay
