/*
 * Checks the life of scene objects and components: the order of their hooks, activation, deferred
 * destruction, scene loading, cloning of templates and lookups. Most tests build objects in the
 * active scene or in a registered builder, play frames and compare a shared journal in which
 * recorder components write lines such as "a.Awake". Order matters throughout, because destruction
 * and the replacement of a loaded scene take effect at the end of a frame, so tests look both
 * before and after RunFrame. Lookup results are compared by address, and in one test with a plain
 * walk of the scenes.
 */
#include "tests/engine/EngineFixture.h"

#include "engine/core/Ref.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <functional>

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Ref;
using Journal = std::vector<std::string>;

// Keeps the lines of one hook in their order. The dot is part of the match, so asking for "Update"
// finds "a.Update" but not "a.LateUpdate".
std::vector<std::string> Only(const Journal& journal, const std::string& hook) {
    std::vector<std::string> found;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.ends_with("." + hook); });
    return found;
}

// Runs a callback from one of its hooks.
class Hook : public engine::ComponentOf<Hook> {
  public:
    // Callbacks are assigned after AddComponent has returned. On an active object in a running
    // scene Awake has already run by then, so onAwake is of use only while a scene is being built,
    // when Awake is still to come.
    std::function<void(Hook&)> onAwake, onUpdate, onDestroy;

    void Awake() override { Run(onAwake); }
    void Update() override { Run(onUpdate); }
    void OnDestroy() override { Run(onDestroy); }

  private:
    void Run(const std::function<void(Hook&)>& callback) {
        // Calling an empty std::function throws, so hooks without a callback are skipped.
        if (callback) {
            callback(*this);
        }
    }
};

using SceneLifecycle = EngineTest;

TEST_F(SceneLifecycle, WholeSceneAwakesBeforeAnyStartAndStartsBeforeFirstUpdate) {
    TheEngine().Scenes().Register("Level", [&](engine::Scene& scene) {
        GameObject& a = scene.CreateObject("A");
        a.AddComponent<Recorder>(journal, "a");
        GameObject& b = scene.CreateObject("B");
        b.AddComponent<Recorder>(journal, "b");
        scene.CreateObject("C", &b.GetTransform()).AddComponent<Recorder>(journal, "c");
        GameObject& hidden = scene.CreateObject("Hidden");
        hidden.AddComponent<Recorder>(journal, "hidden");
        // Switched off before the build ends, so its component misses the Awake pass and has no
        // line in the first frame.
        hidden.SetActive(false);
        EXPECT_TRUE(journal.empty()) << "nothing runs while the scene is built";
    });
    ASSERT_TRUE(TheEngine().Scenes().LoadScene("Level"));
    TheEngine().RunFrame();

    // Awake and OnEnable come as a pair for one object after another, while Start, Update and
    // LateUpdate each go through all active objects before the next hook begins. Within a hook the
    // order is that of creation.
    const Journal firstFrame{"a.Awake",      "a.OnEnable",   "b.Awake",     "b.OnEnable",
                             "c.Awake",      "c.OnEnable",   "a.Start",     "b.Start",
                             "c.Start",      "a.Update",     "b.Update",    "c.Update",
                             "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"};
    EXPECT_EQ(journal, firstFrame);
    EXPECT_EQ(TheEngine().Scenes().ActiveSceneName(), "Level");

    journal.clear();
    // The lookup finds an inactive object too. Its first activation brings the postponed Awake,
    // followed by OnEnable.
    engine::FindObject("Hidden")->SetActive(true);
    EXPECT_EQ(journal, (Journal{"hidden.Awake", "hidden.OnEnable"}));
}

TEST_F(SceneLifecycle, ComponentAddedAtRunTimeAwakesAtOnceAndStartsNextFrame) {
    GameObject& object = Active().CreateObject("Runtime");
    // Plays a frame with the bare object first, so that the component is added to a scene that is
    // already running.
    TheEngine().RunFrame();
    object.AddComponent<Recorder>(journal, "r");
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
    TheEngine().RunFrame();
    EXPECT_EQ(Only(journal, "Start").size(), 1u);
    // Index 2 is the first line after the two written by AddComponent, so Start comes before the
    // component's first Update.
    EXPECT_EQ(journal[2], "r.Start");
}

TEST_F(SceneLifecycle, ActiveFlagsDriveEnableAndDisableThroughTheHierarchy) {
    GameObject& parent = Active().CreateObject("Parent");
    GameObject& child = Active().CreateObject("Child", &parent.GetTransform());
    auto& recorder = child.AddComponent<Recorder>(journal, "child");
    // Drops the Awake and OnEnable lines written when the recorder was added.
    journal.clear();

    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    // The child is already inactive through its parent, so switching off its own flag writes no
    // second OnDisable. It does keep the child off when the parent comes back on the next line.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"child.OnDisable"})) << "child itself is still off";
    // Now both flags are on, which gives one OnEnable. Toggling the component itself then adds one
    // more pair, four lines in all.
    child.SetActive(true);
    recorder.SetEnabled(false);
    recorder.SetEnabled(true);
    EXPECT_EQ(journal,
              (Journal{"child.OnDisable", "child.OnEnable", "child.OnDisable", "child.OnEnable"}));

    journal.clear();
    recorder.SetEnabled(false);
    TheEngine().RunFrame();
    // The journal is not empty, since SetEnabled wrote an OnDisable line, so only the Update lines
    // are checked.
    EXPECT_TRUE(Only(journal, "Update").empty()) << "a disabled component gets no frame calls";
}

TEST_F(SceneLifecycle, DestroyWaitsForTheEndOfTheFrameAndLeavesNoDanglingReference) {
    GameObject& victim = Active().CreateObject("Victim");
    victim.AddComponent<Recorder>(journal, "victim");
    GameObject& child = Active().CreateObject("Child", &victim.GetTransform());
    child.AddComponent<Recorder>(journal, "child");
    GameObject& killer = Active().CreateObject("Killer");
    // Refs can be asked whether their object is gone, while the plain references above dangle once
    // the frame has ended.
    Ref<GameObject> victimRef(victim);
    Ref<GameObject> childRef(child);
    bool seenDuringFrame = false;
    // The callback runs in the middle of the frame. It destroys its own object as well, which
    // works because the object and this std::function stay alive until the frame ends.
    killer.AddComponent<Hook>().onUpdate = [&](Hook& self) {
        if (victimRef) {
            engine::Destroy(*victimRef);
            // Between Destroy and the end of the frame the object is still reachable but already
            // marked, so both halves of this condition hold.
            seenDuringFrame = victimRef && victimRef->IsDestroyed();
            engine::Destroy(self.GetGameObject());
        }
    };
    TheEngine().RunFrame();

    EXPECT_TRUE(seenDuringFrame);
    EXPECT_TRUE(victimRef.IsGone());
    EXPECT_TRUE(childRef.IsGone());
    EXPECT_EQ(victimRef.Get(), nullptr);
    // The child was never destroyed by name. It goes with its parent, and its OnDestroy follows
    // the parent's.
    EXPECT_EQ(Only(journal, "OnDestroy"), (Journal{"victim.OnDestroy", "child.OnDestroy"}));
    // Destroy was called during Update, so the LateUpdate of the same frame already leaves out the
    // victim and its child.
    EXPECT_EQ(Only(journal, "LateUpdate"), Journal{}) << "no frame calls after Destroy";
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "child.OnDestroy");
    EXPECT_EQ(engine::FindObject("Killer"), nullptr);
    EXPECT_TRUE(Active().Roots().empty());
}

TEST_F(SceneLifecycle, DestroyedComponentLeavesItsObjectAndDestroysFromHandlersRunSamePass) {
    GameObject& holder = Active().CreateObject("Holder");
    auto& doomed = holder.AddComponent<Recorder>(journal, "doomed");
    GameObject& other = Active().CreateObject("Other");
    Ref<GameObject> otherRef(other);
    // Runs while the end-of-frame destruction is under way, and so adds a new object to a pass
    // that has already begun.
    holder.AddComponent<Hook>().onDestroy = [&](Hook&) { engine::Destroy(*otherRef); };

    engine::Destroy(doomed);
    engine::Destroy(*holder.GetComponent<Hook>());
    // One frame has to be enough for both components and for the object destroyed by the handler.
    TheEngine().RunFrame();

    EXPECT_EQ(holder.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(holder.GetComponent<Hook>(), nullptr);
    // Destroying components leaves their object in the scene, even when none of them remain.
    EXPECT_EQ(engine::FindObject("Holder"), &holder);
    EXPECT_TRUE(otherRef.IsGone());
    EXPECT_EQ(Only(journal, "Update"), Journal{}) << "no frame calls after Destroy";
}

TEST_F(SceneLifecycle, LoadingReplacesTheSceneButKeepsSurvivorsAndTheirTemplates) {
    engine::SceneManager& scenes = TheEngine().Scenes();
    scenes.Register("One", [&](engine::Scene& scene) {
        scene.CreateObject("Local").AddComponent<Recorder>(journal, "local");
        GameObject& keeper = scene.CreateObject("Keeper");
        keeper.AddComponent<Recorder>(journal, "keeper");
        // Assigned in time because Awake waits until the scene is built. The keeper thus asks to
        // be kept from its own Awake, while Early below is marked during the build; both ways have
        // to work.
        keeper.AddComponent<Hook>().onAwake = [](Hook& self) {
            engine::DontDestroyOnLoad(self.GetGameObject());
        };
        // A template made as a child of the keeper moves with it into the persistent scene.
        // SceneTemplate has no such parent and goes away with its scene.
        scene.CreateTemplate("Notice", &keeper).AddComponent<Recorder>(journal, "notice");
        scene.CreateTemplate("SceneTemplate");
        GameObject& early = scene.CreateObject("Early");
        early.AddComponent<Recorder>(journal, "early");
        engine::DontDestroyOnLoad(early);
    });
    scenes.Register("Two", [&](engine::Scene& scene) {
        scene.CreateObject("Fresh").AddComponent<Recorder>(journal, "fresh");
    });
    scenes.LoadScene("One");
    TheEngine().RunFrame();
    // Moving to the persistent scene during the build or in Awake must not lose an object its
    // Start or change the order.
    EXPECT_EQ(Only(journal, "Start"), (Journal{"local.Start", "keeper.Start", "early.Start"}))
        << "kept while being built, yet set up like the rest";
    Ref<GameObject> keeper(engine::FindObject("Keeper"));
    EXPECT_EQ(&keeper->GetScene(), &scenes.PersistentScene());

    // Only asks for the load. The old scene stays active for one more frame, which is why the
    // journal is cleared after this call and before RunFrame.
    scenes.LoadScene("Two");
    EXPECT_EQ(scenes.ActiveSceneName(), "One") << "loading waits for the end of the frame";
    journal.clear();
    TheEngine().RunFrame();

    EXPECT_EQ(scenes.ActiveSceneName(), "Two");
    EXPECT_TRUE(keeper);
    EXPECT_EQ(engine::FindObject("Local"), nullptr);
    // Only the local object dies, as the keeper and Early are in the persistent scene.
    EXPECT_EQ(Only(journal, "OnDestroy"), Journal{"local.OnDestroy"});
    // Survivors do not awake a second time, and the recorder on the Notice template does not awake
    // at all.
    EXPECT_EQ(Only(journal, "Awake"), Journal{"fresh.Awake"});
    const auto& kept = scenes.PersistentScene().Objects();
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
                            [](const auto& object) { return object->Name() == "Notice"; }));
    for (const auto& object : scenes.ActiveScene().Objects()) {
        EXPECT_NE(object->Name(), "SceneTemplate");
    }

    // An unknown name is refused at once with false and a logged error, with no frame needed.
    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    EXPECT_TRUE(
        engine::Log::Contains(engine::Log::Level::Error, "Scene 'Nowhere' is not registered"));
}

// A component with fields of the kinds a template carries.
class Platform : public engine::ComponentOf<Platform> {
  public:
    // A plain value, which the clone has to take over as it is.
    int jumpHeight = 0;
    // Points to a child inside the template, so in a clone it has to lead to the clone's own
    // child.
    Ref<engine::Transform> sprite;
    // Points to an object that is not part of the template, so a clone has to keep the same
    // target.
    Ref<GameObject> outside;
    // Refs inside a container, to check that they are moved to the clone as well as single fields.
    std::vector<Ref<Platform>> selves;
    // Stays 0 on the template and reaches 1 on the clone, which shows which of the two awoke.
    int awakeCount = 0;

    void Awake() override { ++awakeCount; }
};

TEST_F(SceneLifecycle, CloningCopiesChildrenAndFieldsAndMovesInnerReferences) {
    GameObject& outside = Active().CreateObject("Level");
    GameObject& original = Active().CreateTemplate("Platform");
    original.SetTag("CrackablePlatform");
    engine::Transform& spriteChild =
        Active().CreateObject("Sprite", &original.GetTransform()).GetTransform();
    spriteChild.SetLocalPosition({0.0f, 0.5f, 0.0f});
    // The child was made with CreateObject, yet counts as a template because its parent is one.
    EXPECT_TRUE(spriteChild.GetGameObject().IsTemplate());
    auto& platform = original.AddComponent<Platform>();
    platform.jumpHeight = 4;
    platform.sprite = spriteChild;
    platform.outside = outside;
    // The platform refers to itself, so the clone's entry must refer to the clone.
    platform.selves.emplace_back(platform);

    GameObject& clone =
        engine::Instantiate(original, {2.0f, 3.0f, 0.0f}, 90.0f, &outside.GetTransform());
    auto* copy = clone.GetComponent<Platform>();
    // Asserted, because the checks below follow this pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(platform.awakeCount, 0) << "a template's components never awake";
    EXPECT_EQ(copy->awakeCount, 1);
    EXPECT_EQ(copy->jumpHeight, 4);
    EXPECT_EQ(clone.Tag(), "CrackablePlatform");
    EXPECT_FALSE(clone.IsTemplate());
    EXPECT_TRUE(clone.ActiveInHierarchy());
    EXPECT_EQ(clone.GetTransform().Parent(), &outside.GetTransform());

    ASSERT_EQ(clone.GetTransform().ChildCount(), 1);
    engine::Transform* cloneSprite = clone.GetTransform().Find("Sprite");
    // The Ref is compared with the child found by name under the clone, which is a different
    // object from the template's child.
    EXPECT_EQ(copy->sprite.Get(), cloneSprite);
    EXPECT_EQ(copy->outside.Get(), &outside);
    EXPECT_EQ(copy->selves.at(0).Get(), copy);
    // Moving the references must change the clone alone; otherwise the next clone would start from
    // wrong ones.
    EXPECT_EQ(platform.sprite.Get(), &spriteChild) << "the template keeps its own references";
    // The local offset (0, 0.5) turned by 90 degrees is (-0.5, 0). Added to the clone's place (2,
    // 3) it gives (1.5, 3). The tolerance allows for rounding in the rotation.
    const engine::Vector3 spriteAt = cloneSprite->Position();
    EXPECT_NEAR(spriteAt.x, 1.5f, 1e-5f) << "the child sits rotated with its parent";
    EXPECT_NEAR(spriteAt.y, 3.0f, 1e-5f);

    EXPECT_EQ(engine::FindObjectsOfType<Platform>().size(), 1u) << "templates are not found";
    EXPECT_EQ(engine::FindObjectsOfType<Platform>()[0], copy);
}

TEST_F(SceneLifecycle, FindsObjectsByPathPreferringActiveOnes) {
    // Made first and under the same name, so a search that simply took the first match would
    // return this inactive object.
    GameObject& hiddenRoot = Active().CreateObject("Canvas");
    hiddenRoot.SetActive(false);
    GameObject& root = Active().CreateObject("Canvas");
    GameObject& area = Active().CreateObject("SafeArea", &root.GetTransform());
    GameObject& button = Active().CreateObject("PauseButton", &area.GetTransform());
    auto& recorder = button.AddComponent<Platform>();

    EXPECT_EQ(engine::FindObject("Canvas"), &root);
    EXPECT_EQ(engine::FindObject("Canvas/SafeArea/PauseButton"), &button);
    // A path has to name each level, so leaving out SafeArea finds nothing.
    EXPECT_EQ(engine::FindObject("Canvas/PauseButton"), nullptr);
    EXPECT_EQ(engine::FindObject("Nothing"), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Platform>(), &recorder);
    // The search upwards begins with the object itself, which is where the component sits.
    EXPECT_EQ(button.GetComponentInParent<Platform>(), &recorder);
    // The button's own flag stays on, but it is now inactive through its parent, so lookups skip
    // it unless they are told to include inactive objects.
    area.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Platform>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Platform>(true), &recorder);
    EXPECT_TRUE(engine::FindObjectsOfType<Platform>().empty());
    EXPECT_EQ(engine::FindObjectsOfType<Platform>(true).size(), 1u);
}

// An interface that two component classes carry at different places in their layout.
struct Labelled {
    virtual ~Labelled() = default;
    virtual std::string Label() const = 0;
};
// Here the interface is the first base, and in LabelLater it is the second. The way from the
// component to its Labelled part therefore differs between the two classes and cannot be shared by
// lookups.
class LabelFirst : public Labelled, public engine::ComponentOf<LabelFirst> {
  public:
    std::string Label() const override { return "first"; }
};
class LabelLater : public engine::ComponentOf<LabelLater>, public Labelled {
  public:
    std::string Label() const override { return "later"; }
};

TEST_F(SceneLifecycle, LookupByInterfaceFindsThePartOfEachClass) {
    GameObject& a = Active().CreateObject("A");
    // A component without the interface comes first, so the lookup has to pass over it to reach
    // the labelled one.
    a.AddComponent<Platform>();
    auto& later = a.AddComponent<LabelLater>();
    GameObject& b = Active().CreateObject("B");
    auto& first = b.AddComponent<LabelFirst>();
    GameObject& c = Active().CreateObject("C");
    auto& laterAgain = c.AddComponent<LabelLater>();
    // Asked twice: the second answer comes from what the first lookup learnt.
    for (int round = 0; round < 2; ++round) {
        // The static_cast gives the address of the interface part. A pointer that was merely
        // reinterpreted from the component would differ from it in one of the two classes.
        EXPECT_EQ(a.GetComponent<Labelled>(), static_cast<Labelled*>(&later));
        EXPECT_EQ(b.GetComponent<Labelled>(), static_cast<Labelled*>(&first));
        EXPECT_EQ(c.GetComponent<Labelled>(), static_cast<Labelled*>(&laterAgain));
        EXPECT_EQ(a.GetComponent<Labelled>()->Label(), "later");
        EXPECT_EQ(b.GetComponent<Labelled>()->Label(), "first");
        EXPECT_EQ(b.GetComponent<Platform>(), nullptr);
        EXPECT_EQ(a.GetComponent<LabelFirst>(), nullptr);
        // Each component is an engine::Component, so asking for the base returns the first one in
        // the list.
        EXPECT_EQ(a.GetComponent<engine::Component>(), a.Components()[0].get());
        EXPECT_EQ(engine::FindObjectsOfType<Labelled>(),
                  (std::vector<Labelled*>{&later, &first, &laterAgain}));
    }
}

// What FindObjectsOfType must find, by a plain walk of both open scenes.
template <class T> std::vector<T*> WalkForType(engine::SceneManager& scenes, bool includeInactive) {
    std::vector<T*> found;
    // The active scene comes before the persistent one. The results are compared as vectors, so
    // this order is part of what is checked.
    for (engine::Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()}) {
        for (const auto& object : scene->Objects()) {
            // An object marked by Destroy stays listed until the frame ends, so it is left out by
            // its flag. A marked component has no such check here and counts for as long as its
            // object lists it.
            if (object->IsTemplate() || object->IsDestroyed() ||
                (!includeInactive && !object->ActiveInHierarchy())) {
                continue;
            }
            for (const auto& component : object->Components()) {
                // The dynamic_cast asks the real type afresh each time, independent of anything a
                // lookup may remember.
                if (auto* typed = dynamic_cast<T*>(component.get())) {
                    found.push_back(typed);
                }
            }
        }
    }
    return found;
}

TEST_F(SceneLifecycle, FoundObjectsFollowEveryChangeOfTheScene) {
    engine::SceneManager& scenes = TheEngine().Scenes();
    scenes.Register(
        "Next", [](engine::Scene& scene) { scene.CreateObject("Fresh").AddComponent<Platform>(); });
    GameObject& root = Active().CreateObject("Root");
    GameObject& child = Active().CreateObject("Child", &root.GetTransform());
    GameObject& other = Active().CreateObject("Other");
    GameObject& templ = Active().CreateTemplate("Template");
    templ.AddComponent<Platform>();
    // Filled by the step that makes the clone and used by the step after it, so those two must
    // keep their order.
    GameObject* made = nullptr;
    // The changes build on one another in a single scene. Active platforms go 1, 2, then 1 with
    // Root off, 2 with Child moved out, 1 when it is back, 2 with Root on and 3 with the clone.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"component added", [&] { child.AddComponent<Platform>(); }},
        {"object made", [&] { Active().CreateObject("Made").AddComponent<Platform>(); }},
        {"parent deactivated", [&] { root.SetActive(false); }},
        {"moved out from under it", [&] { child.GetTransform().SetParent(nullptr); }},
        {"moved back", [&] { child.GetTransform().SetParent(&root.GetTransform()); }},
        {"parent active again", [&] { root.SetActive(true); }},
        {"clone made",
         [&] {
             // The pointer is good until the first end-of-frame step after the clone's
             // destruction.
             made = &engine::Instantiate(templ, {0.0f, 0.0f, 0.0f});
         }},
        {"object destroyed", [&] { engine::Destroy(*made); }},
        {"end of frame", [&] { TheEngine().RunFrame(); }},
        {"component destroyed", [&] { engine::Destroy(*child.GetComponent<Platform>()); }},
        {"end of frame", [&] { TheEngine().RunFrame(); }},
        {"kept across loads",
         [&] {
             // This object is kept, so after the load its platform has to be found in the
             // persistent scene.
             other.AddComponent<Platform>();
             engine::DontDestroyOnLoad(other);
         }},
        {"scene loaded",
         [&] {
             // The load takes effect in the frame that follows, so both belong to this one change.
             scenes.LoadScene("Next");
             TheEngine().RunFrame();
         }},
    };
    for (const auto& c : changes) {
        // Asked before the change too, so that a stale answer would be at hand.
        engine::FindObjectsOfType<Platform>();
        // Both variants are asked, since the answers with and without inactive objects differ and
        // either could go stale.
        engine::FindObjectsOfType<Platform>(true);
        c.make();
        // Adds the name of the change to the message of a failed check until this round of the
        // loop ends.
        SCOPED_TRACE(c.change);
        EXPECT_EQ(engine::FindObjectsOfType<Platform>(), WalkForType<Platform>(scenes, false));
        EXPECT_EQ(engine::FindObjectsOfType<Platform>(true), WalkForType<Platform>(scenes, true));
    }
    // Child lost its component and Made went with the old scene, which leaves Other and Fresh.
    EXPECT_EQ(engine::FindObjectsOfType<Platform>().size(), 2u) << "the kept one and the fresh one";
}

TEST_F(SceneLifecycle, ParentingUnderOwnChildIsRefused) {
    GameObject& parent = Active().CreateObject("Parent");
    GameObject& child = Active().CreateObject("Child", &parent.GetTransform());
    // Accepting this would make a loop in the hierarchy. The call returns false and leaves both
    // parent links as they were.
    EXPECT_FALSE(parent.GetTransform().SetParent(&child.GetTransform()));
    EXPECT_EQ(child.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
}

TEST_F(SceneLifecycle, AppPauseReachesActiveComponentsOncePerChange) {
    Active().CreateObject("Listener").AddComponent<Recorder>(journal, "l");
    GameObject& off = Active().CreateObject("Off");
    off.AddComponent<Recorder>(journal, "off");
    off.SetActive(false);
    // Removes the lines from adding the recorders and from switching one off, so only pause calls
    // remain.
    journal.clear();
    TheEngine().SetPaused(true);
    // Repeats the current state and must not bring a second Pause.
    TheEngine().SetPaused(true);
    TheEngine().SetPaused(false);
    EXPECT_EQ(journal, (Journal{"l.Pause", "l.Resume"}));
}

} // namespace
} // namespace enginetest
