/*
 * Turns the theme files into template objects and the Skin records that refer to them.
 * CreateSkinManager makes the holder object first, because the templates are created as owned by
 * it; BuildAll then loads and checks the theme files in SkinNames order, and Build runs one
 * TemplateBuild per theme. Record drives that build: pictures and music, then the bullet and the
 * car that refers to it, then platforms, boosters and enemies, with shared helpers adding
 * renderers, sounds, colliders and animators. The SkinManager component takes the records only
 * once all themes are built, so a failure leaves no manager behind.
 */
#include "game/Themes/ThemeBuilder.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Assets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Scene.h"
#include "game/Gameplay/Bullet.h"
#include "game/Gameplay/CrackingPlatform.h"
#include "game/Gameplay/DynamicBoosts.h"
#include "game/Gameplay/Enemy.h"
#include "game/Gameplay/MovingPlatform.h"
#include "game/Gameplay/OneTouchPlatform.h"
#include "game/Gameplay/Platform.h"
#include "game/Gameplay/StaticBoost.h"
#include "game/Player/PlayerController.h"
#include "game/Themes/SkinManager.h"
#include "game/Themes/ThemeAssets.h"
#include "game/Themes/ThemeLoader.h"

namespace Themes {

namespace {

// Sorting orders of the world's layers.
constexpr int PlatformOrder = 0;
constexpr int BoosterOrder = 1;
constexpr int EnemyOrder = 2;
constexpr int BulletOrder = 5;
// The car's Broken child uses this order too, so the wreck is layered just as the car is.
constexpr int CarOrder = 10;

engine::Vector2 ToVector(Vec2 v) {
    return {v[0], v[1]};
}

engine::Color ToColor(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// One theme's build: the scene and owner the templates go to.
class TemplateBuild {
  public:
    // Holds references only, so the theme, scene and owner must outlive the build.
    // ThemeBuilder::Build keeps it to a single expression, and the returned record refers to the
    // templates, not to this object.
    TemplateBuild(const ThemeData& theme, engine::Scene& scene, engine::GameObject& owner)
        : m_Theme(theme), m_Scene(scene), m_Owner(owner) {}

    Skin Record() {
        Skin skin;
        skin.name = m_Theme.name;
        skin.skin = m_Theme.skin;
        skin.playerName = m_Theme.playerName;
        // The proportions of the pictures that are not sized in the data.
        skin.cameraBackground = ThemeAssets::LoadSprite(m_Theme.cameraBackground, {5.4f, 19.2f});
        skin.staticBottomBackground =
            ThemeAssets::LoadSprite(m_Theme.staticBottomBackground, {5.4f, 2.4f});
        skin.playerPortrait = ThemeAssets::LoadSprite(m_Theme.playerPortrait, {2, 2});
        skin.skinSelectorBackground =
            ThemeAssets::LoadSprite(m_Theme.skinSelectorBackground, {3, 4.4f});
        skin.pauseButton = ThemeAssets::LoadSprite(m_Theme.pauseButton, {1, 1});
        skin.scoreIcon = ThemeAssets::LoadSprite(m_Theme.scoreIcon, {2.6f, 0.9f});
        skin.scoreTextColor = ToColor(m_Theme.scoreTextColor);
        skin.backgroundMusic = ThemeAssets::LoadClip(m_Theme.backgroundMusic);
        // The bullet template has to exist before the car, whose authored data refers to it.
        skin.playerCharacter = Car(Bullet());
        std::map<std::string, Gameplay::Platform*> platforms;
        // Each platform is built once under its key before any key is looked up. The static
        // platform and the weighted entries then refer to these templates, so two entries with the
        // same key share one template.
        for (const auto& [key, data] : m_Theme.platforms) {
            platforms[key] = &Platform(key, data);
        }
        // A key that is not among the theme's platforms makes at() throw std::out_of_range; the
        // same holds for the keys of otherPlatforms below.
        skin.staticPlatform = platforms.at(m_Theme.staticPlatform);
        for (const PlatformChance& chance : m_Theme.otherPlatforms) {
            // Entries keep the order and the chances of the data; their sum is not checked here.
            skin.otherPlatforms.push_back(
                {chance.chanceOfAppearance, platforms.at(chance.platform)});
        }
        for (const BoosterData& data : m_Theme.boosters) {
            skin.boosters.push_back(Booster(data));
        }
        for (const EnemyData& data : m_Theme.enemies) {
            skin.enemies.push_back(Enemy(data));
        }
        return skin;
    }

  private:
    engine::GameObject& Template(const std::string& name) {
        // The theme's name in front tells the same part of different themes apart, since BuildAll
        // puts them all in one scene.
        return m_Scene.CreateTemplate(m_Theme.name + " " + name, &m_Owner);
    }

    engine::SpriteRenderer& Renderer(engine::GameObject& object, const SpriteData& sprite,
                                     Vec2 size, int order) {
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(ThemeAssets::LoadSprite(sprite, size));
        renderer.SetSize(ToVector(size));
        renderer.SetSortingOrder(order);
        return renderer;
    }

    engine::AudioSource& Sound(engine::GameObject& object, const std::string& clip, bool loop) {
        auto& source = object.AddComponent<engine::AudioSource>();
        // An empty or missing clip gives a null clip here, but the source is still added and
        // routed to its group. Platform relies on this when it passes an empty name.
        source.SetClip(ThemeAssets::LoadClip(clip));
        source.SetLoop(loop);
        source.SetOutputGroup(engine::AudioMixer::Group("Effects"));
        return source;
    }

    engine::BoxCollider2D& Box(engine::GameObject& object, const BoxData& box, bool trigger) {
        auto& collider = object.AddComponent<engine::BoxCollider2D>();
        collider.SetOffset(ToVector(box.offset));
        collider.SetSize(ToVector(box.size));
        collider.SetTrigger(trigger);
        return collider;
    }

    // A clip of the animation's frames, sized like the object's sprite; `endEvent`, when given,
    // is called as the clip ends.
    std::shared_ptr<engine::AnimationClip> Clip(const std::string& name,
                                                const AnimationData& animation, Vec2 size,
                                                const std::string& endEvent) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = name;
        clip->length = animation.Length();
        clip->loop = animation.loop;
        // Frame i starts at i * frameSeconds: three frames of 0.1 s start at 0, 0.1 and 0.2, and
        // as the length is 0.3 the last one gets its full time too.
        for (std::size_t i = 0; i < animation.frames.size(); ++i) {
            clip->sprites.push_back({static_cast<float>(i) * animation.frameSeconds,
                                     ThemeAssets::LoadSprite(animation.frames[i], size)});
        }
        // The fade has two keys, the first alpha value at 0 and the second at the clip's length,
        // so it spans the whole animation whatever the number of frames.
        if (animation.alpha) {
            clip->tracks[engine::AnimatedProperty::Alpha] = engine::AnimationCurve{
                {{0, (*animation.alpha)[0]}, {clip->length, (*animation.alpha)[1]}}};
        }
        // Set at the clip's length, the event is due only after the last frame has had its time.
        // Clips with no follow-up, such as the wreck's and the enemies', pass an empty name.
        if (!endEvent.empty()) {
            clip->events.push_back({clip->length, endEvent});
        }
        return clip;
    }

    // A controller that rests in `rest` until `parameter` (a trigger or a bool) sends it to
    // `state`, which plays `clip`.
    static std::shared_ptr<engine::AnimatorController>
    Controller(const std::string& parameter, engine::AnimatorController::Parameter::Type type,
               const std::string& rest, const std::string& state,
               std::shared_ptr<engine::AnimationClip> clip) {
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->parameters.push_back({parameter, type, false});
        controller->states.push_back({rest, nullptr, 1.0f});
        controller->states.push_back({state, std::move(clip), 1.0f});
        // The only transition leads from rest to state and none leads back, so a cracked platform
        // or a wrecked car does not return to rest through this controller.
        controller->transitions.push_back({rest, state, {{parameter, true}}, false, 1.0f});
        return controller;
    }

    // An animator that idles until `trigger` plays `animation` once; its end calls `endEvent`.
    void TriggeredAnimation(engine::GameObject& object, const std::string& trigger,
                            const AnimationData& animation, Vec2 size,
                            const std::string& endEvent) {
        // The trigger's name also serves as the name of the state and of the clip.
        object.AddComponent<engine::Animator>(
            Controller(trigger, engine::AnimatorController::Parameter::Type::Trigger, "Idle",
                       trigger, Clip(trigger, animation, size, endEvent)));
    }

    Gameplay::Bullet& Bullet() {
        const BulletData& data = m_Theme.bullet;
        engine::GameObject& object = Template("Bullet");
        object.SetTag("Bullet");
        auto& body = object.AddComponent<engine::Rigidbody2D>();
        // Gravity must not bend a bullet's flight. Its box is a trigger, so it reports overlaps
        // without pushing what it meets.
        body.SetGravityScale(0);
        Renderer(object, data.sprite, data.size, BulletOrder);
        Box(object, {{0, 0}, data.size}, true);
        return object.AddComponent<Gameplay::Bullet>(engine::Ref<engine::Rigidbody2D>(body),
                                                     data.startSpeed, data.damage);
    }

    Player::PlayerController& Car(Gameplay::Bullet& bullet) {
        const CarData& data = m_Theme.car;
        engine::GameObject& car = Template("Car");
        car.SetTag("Player");
        // Children inherit this scale, so the data gives sizes and anchor positions unscaled: at a
        // scale of 0.6, a 1.5 by 1 sprite appears as 0.9 by 0.6. The wreck below therefore takes
        // the same data.size as the car.
        car.GetTransform().SetLocalScale({Player::PlayerController::Scale,
                                          Player::PlayerController::Scale,
                                          Player::PlayerController::Scale});
        auto& body = car.AddComponent<engine::Rigidbody2D>();
        // Contacts may stop or move the car but must not tip it over.
        body.SetFixedRotation(true);
        Player::PlayerController::Authored authored;
        authored.movementSpeed = data.movementSpeed;
        authored.timeBetweenShots = data.timeBetweenShots;
        // The solid box takes part in collisions, the trigger box only reports overlaps. They are
        // handed over as separate fields so that the controller can address each one.
        authored.collider = Box(car, data.collider, false);
        authored.triggerCollider = Box(car, data.trigger, true);
        authored.spriteRenderer = Renderer(car, data.flyingUp, data.size, CarOrder);
        authored.flyingUpSprite = ThemeAssets::LoadSprite(data.flyingUp, data.size);
        authored.fallingDownSprite = ThemeAssets::LoadSprite(data.fallingDown, data.size);
        Sound(car, data.engineClip, true);

        engine::GameObject& anchor = m_Scene.CreateObject("BoostAnchor", &car.GetTransform());
        anchor.GetTransform().SetLocalPosition(ToVector(data.boostAnchor));
        authored.smallBoostParent = anchor.GetTransform();
        engine::GameObject& launcher = m_Scene.CreateObject("BulletLauncher", &car.GetTransform());
        launcher.GetTransform().SetLocalPosition(ToVector(data.bulletLauncher));
        authored.bulletLauncher = launcher.GetTransform();
        authored.bulletTemplate = bullet;
        // The shot needs a source of its own, because the one on the car itself loops the engine
        // clip.
        engine::GameObject& shot = m_Scene.CreateObject("ShotSound", &car.GetTransform());
        authored.shootAudioSource = Sound(shot, data.shotClip, false);
        authored.kickWithEnemyClip = ThemeAssets::LoadClip(data.crashClip);

        engine::GameObject& broken = m_Scene.CreateObject("Broken", &car.GetTransform());
        // Inactive from the start, so the wreck is not drawn over an intact car.
        broken.SetActive(false);
        auto& look = broken.AddComponent<engine::SpriteRenderer>();
        look.SetSize(ToVector(data.size));
        look.SetSortingOrder(CarOrder);
        // The wreck's first frame is there before its animation starts: the car is never
        // undrawn for a frame.
        if (!data.broken.frames.empty()) {
            look.SetSprite(ThemeAssets::LoadSprite(data.broken.frames.front(), data.size));
        }
        authored.brokenAnimator = broken.AddComponent<engine::Animator>(
            Controller("Broken", engine::AnimatorController::Parameter::Type::Bool, "Intact",
                       "Wrecked", Clip("Broken", data.broken, data.size, "")));
        // Added last, since authored refers to the colliders, renderer, child transforms and
        // animator created above.
        return car.AddComponent<Player::PlayerController>(std::move(authored));
    }

    Gameplay::Platform& Platform(const std::string& key, const PlatformData& data) {
        engine::GameObject& object = Template("Platform " + key);
        Renderer(object, data.sprite, data.size, PlatformOrder);
        Sound(object, "", false); // routes the platform's effects
        // Without a collider in the data the solid part is as large as the sprite, at offset 0, 0.
        const BoxData solid = data.collider.value_or(BoxData{{0, 0}, data.size});
        switch (data.kind) {
        case PlatformKind::Static:
            Box(object, solid, false);
            break;
        case PlatformKind::Moving:
            Box(object, solid, false);
            object.AddComponent<Gameplay::MovingPlatform>(data.movementSpeed);
            break;
        case PlatformKind::Cracking:
            object.SetTag("CrackablePlatform");
            Box(object, solid, true); // the car passes through and cracks it on the way
            object.AddComponent<Gameplay::CrackingPlatform>(ThemeAssets::LoadClip(data.crackClip));
            // The crack animation is optional in the data type but required here: a cracking
            // platform must come with one.
            TriggeredAnimation(object, "PlatformCracked", *data.crack, data.size,
                               "CrackAnimationEnded");
            break;
        case PlatformKind::OneTouch: {
            // Only the top edge of the solid part becomes a collider. For a size of 1.2 by 0.3 at
            // offset 0, 0, top is 0.15 and half is 0.6, so the edge runs from (-0.6, 0.15) to
            // (0.6, 0.15).
            const float top = solid.offset[1] + solid.size[1] * 0.5f;
            const float half = solid.size[0] * 0.5f;
            object.AddComponent<engine::EdgeCollider2D>().SetPoints(
                {{solid.offset[0] - half, top}, {solid.offset[0] + half, top}});
            object.AddComponent<Gameplay::OneTouchPlatform>(data.disappearSpeed);
            // Without this animation the platform gets no Animator, and its disappearing is left
            // to OneTouchPlatform and its speed.
            if (data.touched) {
                TriggeredAnimation(object, "PlatformTouched", *data.touched, data.size,
                                   "AnimationEnded");
            }
            break;
        }
        }
        // Every kind ends here, so each template carries a Platform component besides what its
        // case added.
        return object.AddComponent<Gameplay::Platform>(data.jumpHeight,
                                                       ThemeAssets::LoadClip(data.bounceClip));
    }

    // A spring pad is solid, so a falling car bounces from it; a siren hangs in place on a
    // kinematic body and gives the car a trigger contact, so the car takes it on the way.
    Gameplay::Booster& Booster(const BoosterData& data) {
        const bool spring = data.kind == BoosterKind::Spring;
        engine::GameObject& object = Template(spring ? "Spring" : "Siren");
        // A siren first shows its first frame, so its data must have at least one.
        const SpriteData& look = spring ? data.sprite : data.frames.front();
        // A booster stands on the point it is placed at: its pivot is its bottom edge, and its
        // collider sits where it is drawn.
        Renderer(object, look, data.size, BoosterOrder).SetPivot({0.5f, 0.0f});
        // With the pivot at the bottom edge, the box has to be raised by half its height: a 0.6 by
        // 0.4 booster gets the offset 0, 0.2 and covers heights 0 to 0.4.
        const BoxData box{{0, data.size[1] * 0.5f}, data.size};
        Sound(object, data.loopClip, !spring);
        if (spring) {
            Box(object, box, false);
            return object.AddComponent<Gameplay::StaticBoost>(
                data.heightBoost, data.withRandomXPos, ThemeAssets::LoadClip(data.activationClip),
                ThemeAssets::LoadSprite(data.compressed, data.size));
        }
        object.SetTag("DynamicBooster");
        object.AddComponent<engine::Rigidbody2D>().SetType(
            engine::Rigidbody2D::BodyType::Kinematic);
        Box(object, box, true);
        // A siren has no Animator; DynamicBoosts receives the frames and their timing instead. The
        // list includes the first frame, although the renderer already shows it.
        std::vector<std::shared_ptr<engine::Sprite>> frames;
        for (const SpriteData& frame : data.frames) {
            frames.push_back(ThemeAssets::LoadSprite(frame, data.size));
        }
        return object.AddComponent<Gameplay::DynamicBoosts>(data.heightBoost, data.withRandomXPos,
                                                            Gameplay::DynamicBoostsType::Siren,
                                                            data.frameSeconds, std::move(frames));
    }

    // The enemy's animator starts in the plain look; "IsSpider" or "IsFat" switch it to the
    // other looks, "IsDead" to the dead look of the one shown.
    std::shared_ptr<engine::AnimatorController> EnemyController(Vec2 size) {
        using Type = engine::AnimatorController::Parameter::Type;
        auto controller = std::make_shared<engine::AnimatorController>();
        // All three parameters are declared even if the theme lacks a look, so the set is the same
        // for every enemy.
        for (const char* parameter : {"IsSpider", "IsFat", "IsDead"}) {
            controller->parameters.push_back({parameter, Type::Bool, false});
        }
        for (const char* look : {"plain", "spider", "fat"}) {
            const auto found = m_Theme.enemyLooks.find(look);
            if (found == m_Theme.enemyLooks.end()) {
                // A look the theme does not define gets no states and no transitions.
                continue;
            }
            // Each look has a dead state of its own, such as "spider dead", so an enemy dies in
            // the look it was shown in.
            const std::string dead = std::string(look) + " dead";
            controller->states.push_back({look, Clip(look, found->second.walk, size, ""), 1.0f});
            controller->states.push_back({dead, Clip(dead, found->second.dead, size, ""), 1.0f});
            controller->transitions.push_back({look, dead, {{"IsDead", true}}, false, 1.0f});
        }
        // These transitions wait until the loop above has added all states, because both ends must
        // exist: one to a look the theme lacks would name an absent state.
        if (controller->FindState("plain") != nullptr) {
            for (const auto& [look, parameter] :
                 {std::pair{"spider", "IsSpider"}, {"fat", "IsFat"}}) {
                if (controller->FindState(look) != nullptr) {
                    controller->transitions.push_back(
                        {"plain", look, {{parameter, true}}, false, 1.0f});
                }
            }
        }
        return controller;
    }

    Gameplay::Enemy& Enemy(const EnemyData& data) {
        engine::GameObject& object = Template("Enemy");
        object.SetTag("Enemy");
        // The sprite matches the look the enemy's data calls for, not just the plain one. That
        // look must be in the theme, or at() throws, and its walk needs at least one frame.
        Renderer(object, m_Theme.enemyLooks.at(LookName(data)).walk.frames.front(), data.size,
                 EnemyOrder);
        Box(object, {{0, 0}, data.size}, true);
        Sound(object, m_Theme.enemyClips.presence, true);
        // Built for each enemy rather than once per theme, because the clips' sprites are loaded
        // for this enemy's size.
        object.AddComponent<engine::Animator>(EnemyController(data.size));
        Gameplay::Enemy::Authored authored;
        authored.numberOfLifes = data.lives;
        authored.fallSpeed = data.fallSpeed;
        authored.horizontalMovementSpeed = data.horizontalSpeed;
        authored.isSpider = data.isSpider;
        authored.jumpKillHeight = data.jumpKillHeight;
        authored.takeDamageClip = ThemeAssets::LoadClip(m_Theme.enemyClips.damage);
        authored.dieClip = ThemeAssets::LoadClip(m_Theme.enemyClips.death);
        return object.AddComponent<Gameplay::Enemy>(authored);
    }

    // Lives are tested before isSpider: 2 lives with isSpider set give "fat", 1 life with it gives
    // "spider".
    static const char* LookName(const EnemyData& data) {
        if (data.lives > 1) {
            return "fat";
        }
        return data.isSpider ? "spider" : "plain";
    }

    const ThemeData& m_Theme;
    engine::Scene& m_Scene;
    engine::GameObject& m_Owner;
};

} // namespace

Skin ThemeBuilder::Build(const ThemeData& theme, engine::Scene& scene, engine::GameObject& owner) {
    return TemplateBuild(theme, scene, owner).Record();
}

base::Result<std::vector<Skin>> ThemeBuilder::BuildAll(engine::Scene& scene,
                                                       engine::GameObject& owner) {
    std::vector<Skin> skins;
    // The order matters: SkinManager uses a theme's value as an index into this vector, so
    // SkinNames must list the themes in the order of their values.
    for (const auto name : SkinNames) {
        const auto skin = *SkinFromName(name);
        const auto loaded = ThemeLoader::LoadFile(engine::AssetsPath(ThemeLoader::ThemeFile(skin)));
        if (!loaded) {
            // The first failure ends the loading. Templates of themes already built stay with the
            // owner, so the caller has to dispose of it.
            return loaded.Why();
        }
        // The file was chosen by theme, so one holding another theme's content would still load.
        // This check rejects it and keeps each record's skin in line with its position.
        if (loaded->skin != skin) {
            return base::Failed(ThemeLoader::ThemeFile(skin) + ": \"skin\" must be \"" +
                                std::string(name) + "\"");
        }
        skins.push_back(Build(*loaded, scene, owner));
    }
    return skins;
}

base::Result<void> ThemeBuilder::CreateSkinManager(engine::Scene& scene) {
    engine::GameObject& holder = scene.CreateObject("SkinManager");
    base::Result<std::vector<Skin>> built = BuildAll(scene, holder);
    if (!built) {
        // Templates built before the failure belong to the holder and go with it.
        engine::Destroy(holder);
        return built.Why();
    }
    holder.AddComponent<SkinManager>(std::move(*built));
    return {};
}

} // namespace Themes
