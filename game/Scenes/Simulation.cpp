/*
 * Opens an app of its own, loads the game scene and steps it frame by frame until the car is gone
 * or the game time is up. After a frame two observers read the scene: ReachWatch keeps the
 * platforms' heights and counts gaps too wide to jump, and WatchCar follows the car's vertical
 * speed for bounces and its wreck. Run gathers their figures with the generator's counters while
 * the app is still open, and ToJson turns the finished Result into text.
 */
#include "game/Scenes/Simulation.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/ScreenCapture.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/SceneManager.h"
#include "game/Bot/BotPlayer.h"
#include "game/Gameplay/Booster.h"
#include "game/Gameplay/CrackingPlatform.h"
#include "game/Gameplay/DynamicBoosts.h"
#include "game/Gameplay/Enemy.h"
#include "game/Gameplay/GameController.h"
#include "game/Gameplay/LevelGenerator.h"
#include "game/Gameplay/Platform.h"
#include "game/Player/PlayerController.h"
#include "game/Scenes/GameApp.h"
#include "game/Scenes/GameScene.h"
#include "game/Themes/SkinManager.h"
#include "game/Utils/GameSettings.h"

namespace Scenes {

namespace {

// Counts the gaps between carrying platforms that the one below cannot bridge. Platforms are
// kept by height until they are well below the view, so the memory does not grow with the game.
class ReachWatch {
  public:
    // Reading the scene is kept apart from settling: Settle runs on every call, because the view
    // can move on while no object is made or destroyed.
    void Look(std::size_t liveObjects) {
        // Platforms and boosters come only with new objects: the scene is read again only when
        // the generator made some or the number of objects changed.
        std::array<std::size_t, 4> seen{liveObjects, 0, 0, 0};
        // The object count alone would miss a swap: one object gone and one platform made in the
        // same frame leaves it at, say, 40, but the platform counter goes from 12 to 13. Without a
        // generator only the object count decides.
        if (const Gameplay::LevelGenerator* generator = Gameplay::LevelGenerator::instance) {
            seen = {liveObjects, static_cast<std::size_t>(generator->PlatformsCreated()),
                    static_cast<std::size_t>(generator->RescuePlatforms()),
                    static_cast<std::size_t>(generator->BoostersCreated())};
        }
        // m_Seen is empty before the first call, so the first look reads the scene whatever the
        // counts are.
        if (!m_Seen || seen != *m_Seen) {
            m_Seen = seen;
            Read();
        }
        Settle();
    }

    // Adds the pairs still held, whose lower platform Settle has not dropped yet. The total stays
    // after the map is cleared, so a second call returns the same number.
    int Finish() {
        for (auto below = m_Platforms.begin(); below != m_Platforms.end(); ++below) {
            if (std::next(below) != m_Platforms.end()) {
                Count(*below, *std::next(below));
            }
        }
        m_Platforms.clear();
        return m_Gaps;
    }

  private:
    void Read() {
        // emplace leaves an existing entry alone, so a later read does not put the plain jump
        // height back over a booster's. Cracking platforms are left out, and the gap is measured
        // between the platforms around them.
        for (Gameplay::Platform* platform : engine::FindObjectsOfType<Gameplay::Platform>()) {
            if (platform->GetGameObject().GetComponent<Gameplay::CrackingPlatform>() == nullptr) {
                m_Platforms.emplace(platform->GetTransform().Position().y, platform->JumpHeight());
            }
        }
        // A booster waiting on its platform decides how high the car gets from there.
        for (Gameplay::Booster* booster : engine::FindObjectsOfType<Gameplay::Booster>()) {
            const auto* carried = dynamic_cast<Gameplay::DynamicBoosts*>(booster);
            // The cast gives null for boosters of other kinds, which count as waiting; an
            // activated one no longer lends its height to a platform.
            if (carried != nullptr && carried->IsActivated()) {
                continue;
            }
            // Finds the lowest platform from half a unit beneath the booster upwards, then refuses
            // one above it. A booster at 10.3 searches from 9.8 and takes a platform at 10.0; if
            // the next one were at 12.0, nothing would change.
            auto platform = m_Platforms.lower_bound(booster->GetTransform().Position().y - 0.5f);
            if (platform != m_Platforms.end() &&
                platform->first <= booster->GetTransform().Position().y) {
                platform->second = static_cast<float>(booster->HeightBoost());
            }
        }
    }

    // Judges a pair only when its upper platform is more than 10 units below the view, since until
    // then a read can still add a platform between the two or raise the lower one's reach. With
    // the view's bottom at 50 the limit is 40: of platforms at 30, 36 and 45, the pair 30 and 36
    // is counted and 30 dropped, while 36 stays as the lower end of the next pair.
    void Settle() {
        const float settled = Gameplay::GameController::BottomLeftCorner().y - 10;
        while (m_Platforms.size() > 1 && std::next(m_Platforms.begin())->first < settled) {
            Count(*m_Platforms.begin(), *std::next(m_Platforms.begin()));
            m_Platforms.erase(m_Platforms.begin());
        }
    }

    void Count(const std::pair<const float, float>& below,
               const std::pair<const float, float>& above) {
        // The small margin keeps float rounding from making a gap of an exact fit: from 10 with a
        // reach of 3, a platform at 13 is within reach and one at 13.5 is not.
        if (above.first - below.first > below.second + 1e-4f) {
            ++m_Gaps;
        }
    }

    // Height of each platform to how far up it can throw the car; the map's order makes neighbours
    // in it neighbours in the level.
    std::map<float, float> m_Platforms;
    std::optional<std::array<std::size_t, 4>> m_Seen;
    int m_Gaps = 0;
};

// Counts the bounces (a fall turned into a rise) and notes when an enemy wrecked the car.
void WatchCar(Player::PlayerController& car, float& lastVelocityY, Simulation::Result& result) {
    const double now = engine::Time::TimeSinceStart();
    // Only the first frame after the wreck is noted, as wreckedAt is negative until then.
    // Returning here also keeps the wreck's fall out of the bounce count.
    if (!car.IsAlive()) {
        if (result.wreckedAt < 0) {
            result.wreckedAt = now;
            result.wreckedAtHeight = car.GetTransform().Position().y;
        }
        return;
    }
    const float velocityY = car.Rb() != nullptr ? car.Rb()->Velocity().y : 0.0f;
    // The sign has to flip between two calls: -4 then 9 is a bounce, 9 then 7 is not. The speed
    // starts at 0, so the first call never counts one.
    if (lastVelocityY < 0 && velocityY > 0) {
        ++result.bounces;
        if (result.firstBounceAt < 0) {
            result.firstBounceAt = now;
        }
    }
    lastVelocityY = velocityY;
}

} // namespace

Simulation::Result Simulation::Run(const Options& options) {
    const auto start = std::chrono::steady_clock::now();
    Result result;
    result.seed = options.seed;
    result.theme = std::string(Themes::SkinName(options.theme));
    result.layout = options.web ? "web" : "mobile";
    // A folder of its own, so a simulation never touches the player's preferences.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("zarvo-sim-" + std::to_string(options.seed) + "-" +
                                          std::to_string(start.time_since_epoch().count()));
    {
        // The app lives in this block only, so it is closed before its folder is deleted and
        // before the wall time is taken.
        engine::App::Options appOptions;
        appOptions.width = options.web ? 1280 : 540;
        appOptions.height = options.web ? 720 : 960;
        appOptions.audio = false; // nobody listens (sounds are still timed)
        appOptions.seed = options.seed;
        appOptions.frameRate = FrameRate;
        appOptions.dataFolder = folder;
        const std::unique_ptr<engine::App> app = engine::App::Open(appOptions);
        // An empty error is the sign of success; otherwise the run is skipped and the result keeps
        // its default figures.
        result.error = app ? GameApp::Prepare(app->GetEngine()).Error() : "cannot start SDL";
        if (result.error.empty()) {
            engine::Engine& engine = app->GetEngine();
            Themes::SkinManager::instance->selectedSkin = options.theme;
            engine.Scenes().LoadScene(GameScene::Name);
            ReachWatch reach;
            // The kill counter belongs to the class, not to this run, so only the difference
            // counts: 7 before and 9 after make 2.
            const int killedBefore = Gameplay::Enemy::KilledCount;
            bool wrecked = false;
            bool botPlays = false;
            float lastVelocityY = 0;
            // Measured in game time: 60 seconds at 300 frames each are about 18000 passes, however
            // long they take.
            while (engine::Time::TimeSinceStart() < options.seconds) {
                engine.RunFrame();
                ++result.frames;
                const Gameplay::GameController* controller = Gameplay::GameController::instance;
                if (controller == nullptr) {
                    continue;
                }
                if (options.bot && !botPlays) {
                    engine.Scenes()
                        .ActiveScene()
                        .CreateObject("Bot")
                        .AddComponent<Bot::BotPlayer>();
                    botPlays = true;
                }
                const std::size_t liveObjects = engine.Scenes().ActiveScene().Objects().size();
                reach.Look(liveObjects);
                result.maxLiveObjects = std::max(result.maxLiveObjects, liveObjects);
                result.maxHeight = controller->maxPlayerHeight;
                result.score = controller->userScore;
                // Once the car is gone it cannot be asked how it ended, so the answer comes from
                // `wrecked`, kept from the frame before. The height and score above are taken
                // first, so the last frame still counts.
                if (!controller->player) {
                    result.endedBy = wrecked ? "enemy" : "fall";
                    break;
                }
                WatchCar(*controller->player, lastVelocityY, result);
                wrecked = !controller->player->IsAlive();
            }
            if (result.endedBy.empty()) {
                result.endedBy = "time";
            }
            if (const Gameplay::LevelGenerator* generator = Gameplay::LevelGenerator::instance) {
                result.platformsCreated = generator->PlatformsCreated();
                result.rescuePlatforms = generator->RescuePlatforms();
                result.boostersCreated = generator->BoostersCreated();
                result.enemiesCreated = generator->EnemiesCreated();
            }
            result.enemiesKilled = Gameplay::Enemy::KilledCount - killedBefore;
            result.unreachableGaps = reach.Finish();
            result.simulatedSeconds = engine::Time::TimeSinceStart();
            if (!options.screenshot.empty()) {
                engine::ScreenCapture::CaptureToPng(options.screenshot);
            }
        }
    }
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // cost the run its result.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    result.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// The ordered type keeps the keys as they are inserted here, and dump without an indent stays on
// one line. The "error" key is present only for a run that could not start.
std::string Simulation::ToJson(const Result& result) {
    nlohmann::ordered_json line;
    line["seed"] = result.seed;
    line["theme"] = result.theme;
    line["layout"] = result.layout;
    line["frames"] = result.frames;
    line["simulatedSeconds"] = result.simulatedSeconds;
    line["maxHeight"] = result.maxHeight;
    line["score"] = result.score;
    line["platformsCreated"] = result.platformsCreated;
    line["rescuePlatforms"] = result.rescuePlatforms;
    line["boostersCreated"] = result.boostersCreated;
    line["enemiesCreated"] = result.enemiesCreated;
    line["enemiesKilled"] = result.enemiesKilled;
    line["maxLiveObjects"] = result.maxLiveObjects;
    line["unreachableGaps"] = result.unreachableGaps;
    line["endedBy"] = result.endedBy;
    line["bounces"] = result.bounces;
    line["firstBounceAt"] = result.firstBounceAt;
    line["wreckedAt"] = result.wreckedAt;
    line["wreckedAtHeight"] = result.wreckedAtHeight;
    line["wallMs"] = result.wallMs;
    if (!result.error.empty()) {
        line["error"] = result.error;
    }
    return line.dump();
}

} // namespace Scenes
