/*
 * Turns the JSON text of a theme into a ThemeData and stops at the first field that is missing, of
 * the wrong type or out of range. LoadFile reads the bytes and hands them to Parse, which wraps
 * the parsed document in a Node and gives it to ReadTheme. From there the Read functions descend
 * field by field, and each step makes a Node with a longer path, so a failure can name its place.
 * Node::Fail throws ThemeError, which Parse turns into a failed Result. Names that refer to
 * another table are checked once that table is read. ReferencedFiles walks a finished ThemeData to
 * list its files.
 */
#include "game/Themes/ThemeLoader.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Themes {

namespace {

using Json = nlohmann::json;

// Carries the dotted path of the value that failed up to Parse.
struct ThemeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One JSON value together with the dotted path it was reached by, for error messages.
class Node {
  public:
    // Keeps a reference to `value`, so the parsed document must outlive every Node made from it;
    // the path is the Node's own copy.
    Node(const Json& value, std::string path) : m_Value(value), m_Path(std::move(path)) {}

    // Being noreturn, it lets callers end a function with Fail and no return value. A Node without
    // a path is reported as "theme".
    [[noreturn]] void Fail(const std::string& what) const {
        throw ThemeError((m_Path.empty() ? std::string("theme") : m_Path) + ": " + what);
    }

    // A key whose value is null counts as absent, so writing null has the same effect as leaving
    // the key out. It also answers false for a value that is not an object, instead of failing.
    bool Has(const char* key) const {
        return m_Value.is_object() && m_Value.contains(key) && !m_Value.at(key).is_null();
    }

    // For required fields: the child must exist and not be null.
    Node operator[](const char* key) const {
        if (!m_Value.is_object()) {
            Fail("must be an object");
        }
        if (!Has(key)) {
            // There is no child value to point at, so a temporary Node borrows the parent's value
            // just to carry the child's path. A car without a size then reads "car.size: is
            // missing", not "car: is missing".
            Node(m_Value, Child(key)).Fail("is missing");
        }
        return Node(m_Value.at(key), Child(key));
    }

    // An empty list gives an empty vector; readers that need at least one entry check that
    // themselves. Entries get indexed paths such as "boosters[0]".
    std::vector<Node> Items() const {
        if (!m_Value.is_array()) {
            Fail("must be a list");
        }
        std::vector<Node> items;
        for (std::size_t i = 0; i < m_Value.size(); ++i) {
            items.emplace_back(m_Value[i], m_Path + "[" + std::to_string(i) + "]");
        }
        return items;
    }

    // For objects whose keys are chosen by the theme's author, such as "platforms", where the key
    // is data and is returned beside the value.
    std::vector<std::pair<std::string, Node>> Members() const {
        if (!m_Value.is_object()) {
            Fail("must be an object");
        }
        std::vector<std::pair<std::string, Node>> members;
        for (const auto& [key, value] : m_Value.items()) {
            members.emplace_back(key, Node(value, Child(key.c_str())));
        }
        return members;
    }

    std::string Text() const {
        if (!m_Value.is_string()) {
            Fail("must be a text");
        }
        return m_Value.get<std::string>();
    }

    // Whole numbers pass too, so a field may be written 5 or 5.0.
    float Number() const {
        if (!m_Value.is_number()) {
            Fail("must be a number");
        }
        const double value = m_Value.get<double>();
        if (!std::isfinite(value)) {
            Fail("must be a finite number");
        }
        return static_cast<float>(value);
    }

    // The parser keeps 3.0 as a floating value, so it is refused here although it has no fraction;
    // it must be written 3.
    int Integer() const {
        if (!m_Value.is_number_integer()) {
            Fail("must be a whole number");
        }
        const auto value = m_Value.get<long long>();
        // Both ends are allowed. Tighter limits, such as at least one life, are left to the
        // callers.
        if (value < -1'000'000 || value > 1'000'000) {
            Fail("is out of range");
        }
        return static_cast<int>(value);
    }

    bool Flag() const {
        if (!m_Value.is_boolean()) {
            Fail("must be true or false");
        }
        return m_Value.get<bool>();
    }

  private:
    // Without a parent path the key stands alone, so paths start "car.size" and not ".car.size".
    std::string Child(const char* key) const { return m_Path.empty() ? key : m_Path + "." + key; }

    // Refers into the document held by Parse; nothing read from a Node may keep hold of it after
    // Parse returns.
    const Json& m_Value;
    std::string m_Path;
};

// Optional fields keep the default already in `out` when absent.
template <class T, class Read> void Optional(const Node& node, const char* key, T& out, Read read) {
    if (node.Has(key)) {
        // Only absence keeps the default. A field that is present but wrong still fails the whole
        // theme through `read`, with the field's own path in the message.
        out = read(node[key]);
    }
}

// Zero passes, which suits speeds and delays that may be switched off.
float NonNegative(const Node& node) {
    const float value = node.Number();
    if (value < 0) {
        node.Fail("must not be negative");
    }
    return value;
}

// Unlike NonNegative this refuses zero; it reads the frame times and the disappear speed.
float Positive(const Node& node) {
    const float value = node.Number();
    if (value <= 0) {
        node.Fail("must be greater than 0");
    }
    return value;
}

// Accepts exactly two numbers of either sign, since offsets and anchors may be negative. A bad
// number is reported under its own index, a wrong count under the list.
Vec2 ReadVec2(const Node& node) {
    const auto items = node.Items();
    if (items.size() != 2) {
        node.Fail("must be a list of two numbers");
    }
    return {items[0].Number(), items[1].Number()};
}

Vec2 ReadSize(const Node& node) {
    const Vec2 size = ReadVec2(node);
    if (size[0] <= 0 || size[1] <= 0) {
        node.Fail("must be two numbers greater than 0");
    }
    return size;
}

// Takes two hex digits per channel and divides by 255: "#ff8000" gives 255/255 = 1, 128/255 =
// about 0.5 and 0, with alpha 1 because no fourth pair is present.
Color ReadColor(const Node& node) {
    const std::string text = node.Text();
    const bool hexLength = text.size() == 7 || text.size() == 9;
    // The length is tested first, so an empty text never reaches text[0]. The digit search starts
    // at 1 to skip the '#', and it must pass before std::stoi runs, which would throw its own
    // exception on a non-digit.
    if (!hexLength || text[0] != '#' ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        node.Fail("must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    auto channel = [&](std::size_t at) {
        return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    // The pairs start at 1, 3 and 5; position 7 exists only in the nine-character form.
    return Color{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

// Subfolders written with '/' are accepted. Two dots are refused anywhere in the name, so even
// "a..b.png" fails.
std::string ReadFileName(const Node& node) {
    const std::string name = node.Text();
    const std::filesystem::path path(name);
    const bool escapes = path.is_absolute() || name.find("..") != std::string::npos ||
                         name.find('\\') != std::string::npos;
    if (name.empty() || escapes) {
        node.Fail("must be a file name inside the assets folder");
    }
    return name;
}

// Only the image is required; shape and colour keep the defaults of SpriteData.
SpriteData ReadSprite(const Node& node) {
    SpriteData sprite;
    sprite.image = ReadFileName(node["image"]);
    Optional(node, "shape", sprite.shape, [](const Node& shape) {
        const std::string text = shape.Text();
        if (text != "rect" && text != "roundrect" && text != "ellipse") {
            // Fails on `shape` rather than on the sprite, so the message points at the field with
            // the unknown word.
            shape.Fail("must be \"rect\", \"roundrect\" or \"ellipse\"");
        }
        return text;
    });
    Optional(node, "color", sprite.color, ReadColor);
    return sprite;
}

// Refuses an empty list, so an animation or siren that was read here has a first frame to show.
std::vector<SpriteData> ReadFrames(const Node& node) {
    std::vector<SpriteData> frames;
    for (const Node& item : node.Items()) {
        frames.push_back(ReadSprite(item));
    }
    if (frames.empty()) {
        node.Fail("must hold at least one frame");
    }
    return frames;
}

AnimationData ReadAnimation(const Node& node) {
    AnimationData animation;
    animation.frames = ReadFrames(node["frames"]);
    Optional(node, "frameSeconds", animation.frameSeconds, Positive);
    Optional(node, "loop", animation.loop, [](const Node& n) { return n.Flag(); });
    if (node.Has("alpha")) {
        const Node alpha = node["alpha"];
        const Vec2 range = ReadVec2(alpha);
        // Each number is checked alone and their order is free, so [1, 0] is as valid as [0, 1].
        if (range[0] < 0 || range[0] > 1 || range[1] < 0 || range[1] > 1) {
            alpha.Fail("must be two numbers from 0 to 1");
        }
        animation.alpha = range;
    }
    return animation;
}

BoxData ReadBox(const Node& node) {
    BoxData box;
    Optional(node, "offset", box.offset, ReadVec2);
    box.size = ReadSize(node["size"]);
    return box;
}

// A missing clip becomes an empty string, which AddClip later takes to mean no sound. A clip that
// is given must still pass ReadFileName.
std::string ReadClip(const Node& node, const char* key) {
    return node.Has(key) ? ReadFileName(node[key]) : std::string();
}

// Both boxes, both sprites and the "broken" animation are required; speeds, anchors and clips may
// be left out.
CarData ReadCar(const Node& node) {
    CarData car;
    car.size = ReadSize(node["size"]);
    car.flyingUp = ReadSprite(node["flyingUp"]);
    car.fallingDown = ReadSprite(node["fallingDown"]);
    car.collider = ReadBox(node["collider"]);
    car.trigger = ReadBox(node["trigger"]);
    Optional(node, "movementSpeed", car.movementSpeed, NonNegative);
    Optional(node, "timeBetweenShots", car.timeBetweenShots, NonNegative);
    Optional(node, "boostAnchor", car.boostAnchor, ReadVec2);
    Optional(node, "bulletLauncher", car.bulletLauncher, ReadVec2);
    car.engineClip = ReadClip(node, "engineClip");
    car.shotClip = ReadClip(node, "shotClip");
    car.crashClip = ReadClip(node, "crashClip");
    car.broken = ReadAnimation(node["broken"]);
    return car;
}

BulletData ReadBullet(const Node& node) {
    BulletData bullet;
    bullet.size = ReadSize(node["size"]);
    bullet.sprite = ReadSprite(node["sprite"]);
    Optional(node, "startSpeed", bullet.startSpeed, NonNegative);
    Optional(node, "damage", bullet.damage, [](const Node& n) {
        const int damage = n.Integer();
        // Integer lets zero and negative values through, so the lower limit is checked here.
        if (damage < 1) {
            n.Fail("must be at least 1");
        }
        return damage;
    });
    return bullet;
}

// The words are matched exactly, including case. No return follows the last line because Fail does
// not come back.
PlatformKind ReadPlatformKind(const Node& node) {
    const std::string kind = node.Text();
    if (kind == "static") {
        return PlatformKind::Static;
    }
    if (kind == "moving") {
        return PlatformKind::Moving;
    }
    if (kind == "cracking") {
        return PlatformKind::Cracking;
    }
    if (kind == "oneTouch") {
        return PlatformKind::OneTouch;
    }
    node.Fail("must be \"static\", \"moving\", \"cracking\" or \"oneTouch\"");
}

// The kind is read first because it decides which animations are looked at further down. Speeds
// and clips are read for every kind.
PlatformData ReadPlatform(const Node& node) {
    PlatformData platform;
    platform.kind = ReadPlatformKind(node["kind"]);
    platform.size = ReadSize(node["size"]);
    platform.sprite = ReadSprite(node["sprite"]);
    Optional(node, "jumpHeight", platform.jumpHeight, NonNegative);
    platform.bounceClip = ReadClip(node, "bounceClip");
    Optional(node, "movementSpeed", platform.movementSpeed, NonNegative);
    platform.crackClip = ReadClip(node, "crackClip");
    // "crack" is required for this kind and ignored for the others, where it is neither checked
    // nor loaded.
    if (platform.kind == PlatformKind::Cracking) {
        platform.crack = ReadAnimation(node["crack"]); // it is removed when this ends
    }
    Optional(node, "disappearSpeed", platform.disappearSpeed, Positive);
    // Optional even for a one-touch platform; on other kinds a "touched" entry is skipped without
    // an error.
    if (platform.kind == PlatformKind::OneTouch && node.Has("touched")) {
        platform.touched = ReadAnimation(node["touched"]);
    }
    if (node.Has("collider")) {
        platform.collider = ReadBox(node["collider"]);
    }
    return platform;
}

// A spring needs "sprite" and "compressed", a siren needs "frames". Fields belonging to the other
// kind are not read, so they stay at their defaults, and ReferencedFiles relies on the kind to
// tell which are filled.
BoosterData ReadBooster(const Node& node) {
    BoosterData booster;
    const Node kind = node["kind"];
    if (kind.Text() == "spring") {
        booster.kind = BoosterKind::Spring;
        booster.sprite = ReadSprite(node["sprite"]);
        booster.compressed = ReadSprite(node["compressed"]);
    } else if (kind.Text() == "siren") {
        booster.kind = BoosterKind::Siren;
        booster.frames = ReadFrames(node["frames"]);
        Optional(node, "frameSeconds", booster.frameSeconds, Positive);
    } else {
        kind.Fail("must be \"spring\" or \"siren\"");
    }
    booster.size = ReadSize(node["size"]);
    booster.heightBoost = node["heightBoost"].Integer();
    // Zero is accepted: a booster may give no extra height.
    if (booster.heightBoost < 0) {
        node["heightBoost"].Fail("must not be negative");
    }
    Optional(node, "withRandomXPos", booster.withRandomXPos,
             [](const Node& n) { return n.Flag(); });
    booster.activationClip = ReadClip(node, "activationClip");
    booster.loopClip = ReadClip(node, "loopClip");
    return booster;
}

EnemyData ReadEnemy(const Node& node) {
    EnemyData enemy;
    enemy.lives = node["lives"].Integer();
    if (enemy.lives < 1) {
        node["lives"].Fail("must be at least 1");
    }
    Optional(node, "isSpider", enemy.isSpider, [](const Node& n) { return n.Flag(); });
    enemy.size = ReadSize(node["size"]);
    // Read with plain Number, so a negative speed is allowed here, unlike the fall speed below.
    Optional(node, "horizontalSpeed", enemy.horizontalSpeed,
             [](const Node& n) { return n.Number(); });
    Optional(node, "fallSpeed", enemy.fallSpeed, NonNegative);
    Optional(node, "jumpKillHeight", enemy.jumpKillHeight, NonNegative);
    return enemy;
}

// The look an enemy's animation controller shows: fat above one life, else spider or plain.
const char* LookOf(const EnemyData& enemy) {
    // Lives are tested before isSpider, so a spider with 2 lives needs the "fat" look and not
    // "spider".
    if (enemy.lives > 1) {
        return "fat";
    }
    return enemy.isSpider ? "spider" : "plain";
}

// T appears only in the result, so callers must name it, as in ReadNonEmptyList<EnemyData>.
template <class T, class Read> std::vector<T> ReadNonEmptyList(const Node& node, Read read) {
    std::vector<T> list;
    for (const Node& item : node.Items()) {
        list.push_back(read(item));
    }
    if (list.empty()) {
        node.Fail("must hold at least one entry");
    }
    return list;
}

// The platform table must be filled first, since staticPlatform and otherPlatforms name its
// entries. An empty table is not refused by itself, but staticPlatform then finds no match and
// fails.
void ReadPlatforms(const Node& root, ThemeData& theme) {
    for (const auto& [key, node] : root["platforms"].Members()) {
        theme.platforms.emplace(key, ReadPlatform(node));
    }
    const Node plain = root["staticPlatform"];
    theme.staticPlatform = plain.Text();
    const auto found = theme.platforms.find(theme.staticPlatform);
    if (found == theme.platforms.end()) {
        plain.Fail("names no entry of \"platforms\"");
    }
    // The name alone is not enough: an entry that exists but moves, cracks or vanishes is refused
    // as the static platform.
    if (found->second.kind != PlatformKind::Static) {
        plain.Fail("must name a platform of kind \"static\"");
    }
    // The list must be present but may be empty.
    for (const Node& item : root["otherPlatforms"].Items()) {
        PlatformChance chance;
        const Node name = item["platform"];
        chance.platform = name.Text();
        if (!theme.platforms.contains(chance.platform)) {
            name.Fail("names no entry of \"platforms\"");
        }
        chance.chanceOfAppearance = item["chanceOfAppearance"].Integer();
        theme.otherPlatforms.push_back(chance);
    }
}

void ReadEnemies(const Node& root, ThemeData& theme) {
    theme.enemies = ReadNonEmptyList<EnemyData>(root["enemies"], ReadEnemy);
    for (const auto& [key, node] : root["enemyLooks"].Members()) {
        // Both animations are required for each look, even one that no enemy uses.
        theme.enemyLooks.emplace(
            key, EnemyLook{ReadAnimation(node["walk"]), ReadAnimation(node["dead"])});
    }
    for (const EnemyData& enemy : theme.enemies) {
        // Runs after both tables are read and requires just the looks the enemies need. With one
        // plain enemy and one of 3 lives, "plain" and "fat" must exist while "spider" may be
        // missing.
        if (!theme.enemyLooks.contains(LookOf(enemy))) {
            root["enemyLooks"].Fail(std::string("has no \"") + LookOf(enemy) + "\" look");
        }
    }
    // The "enemyClips" object itself is required, though each clip inside it may be left out.
    const Node clips = root["enemyClips"];
    theme.enemyClips = {ReadClip(clips, "presence"), ReadClip(clips, "damage"),
                        ReadClip(clips, "death")};
}

// Fields are read in this order, so when several are wrong the earliest one here is the one
// reported.
ThemeData ReadTheme(const Node& root) {
    ThemeData theme;
    theme.name = root["name"].Text();
    const Node skin = root["skin"];
    const auto value = SkinFromName(skin.Text());
    if (!value) {
        skin.Fail("must be \"Pies\", \"Barriers\", \"Geometric\" or \"Woods\"");
    }
    theme.skin = *value;
    theme.playerName = root["playerName"].Text();
    theme.playerPortrait = ReadSprite(root["playerPortrait"]);
    theme.skinSelectorBackground = ReadSprite(root["skinSelectorBackground"]);
    theme.cameraBackground = ReadSprite(root["cameraBackground"]);
    theme.staticBottomBackground = ReadSprite(root["staticBottomBackground"]);
    theme.pauseButton = ReadSprite(root["pauseButton"]);
    theme.scoreIcon = ReadSprite(root["scoreIcon"]);
    theme.scoreTextColor = ReadColor(root["scoreTextColor"]);
    theme.backgroundMusic = ReadClip(root, "backgroundMusic");
    theme.car = ReadCar(root["car"]);
    theme.bullet = ReadBullet(root["bullet"]);
    ReadPlatforms(root, theme);
    theme.boosters = ReadNonEmptyList<BoosterData>(root["boosters"], ReadBooster);
    ReadEnemies(root, theme);
    return theme;
}

void AddSprite(std::vector<std::string>& out, const SpriteData& sprite) {
    out.push_back(sprite.image);
}

void AddAnimation(std::vector<std::string>& out, const AnimationData& animation) {
    for (const SpriteData& frame : animation.frames) {
        AddSprite(out, frame);
    }
}

void AddClip(std::vector<std::string>& out, const std::string& clip) {
    // An empty name means the theme has no such sound, and listing it would ask for a file without
    // a name.
    if (!clip.empty()) {
        out.push_back(clip);
    }
}

} // namespace

std::string ThemeLoader::ThemeFile(AvailableSkins skin) {
    return "themes/" + std::string(SkinName(skin)) + ".json";
}

base::Result<ThemeData> ThemeLoader::Parse(std::string_view text, std::string_view source) {
    const std::string prefix = std::string(source) + ": ";
    // A text of exactly MaxFileBytes still passes.
    if (text.size() > MaxFileBytes) {
        return base::Failed(prefix + "file is larger than 1 MiB");
    }
    // The last argument turns the parser's exceptions off; malformed text comes back as a
    // discarded value, tested below.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return base::Failed(prefix + "not valid JSON");
    }
    try {
        // `root` stays alive until ReadTheme has returned, as the Nodes require; the ThemeData
        // holds its own strings.
        return ReadTheme(Node(root, ""));
    } catch (const ThemeError& error) {
        // Joins source, path and reason, for example "Pies.json: car.size: is missing".
        return base::Failed(prefix + error.what());
    }
}

base::Result<ThemeData> ThemeLoader::LoadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk, so the size Parse checks is that of the
    // file.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return base::Failed(path.string() + ": cannot be opened");
    }
    std::ostringstream text;
    // An empty file leaves `text` empty, and Parse then refuses it as not valid JSON.
    text << file.rdbuf();
    return Parse(text.str(), path.filename().string());
}

// Collects names with repeats first and removes the repeats at the end, so the Add helpers need
// not look for earlier mentions.
std::vector<std::string> ThemeLoader::ReferencedFiles(const ThemeData& theme) {
    std::vector<std::string> files;
    for (const SpriteData* sprite :
         {&theme.playerPortrait, &theme.skinSelectorBackground, &theme.cameraBackground,
          &theme.staticBottomBackground, &theme.pauseButton, &theme.scoreIcon, &theme.car.flyingUp,
          &theme.car.fallingDown, &theme.bullet.sprite}) {
        AddSprite(files, *sprite);
    }
    AddAnimation(files, theme.car.broken);
    for (const auto& [key, platform] : theme.platforms) {
        AddSprite(files, platform.sprite);
        for (const auto* animation : {&platform.crack, &platform.touched}) {
            // Unset unless ReadPlatform filled it for the matching kind.
            if (*animation) {
                AddAnimation(files, **animation);
            }
        }
        AddClip(files, platform.bounceClip);
        AddClip(files, platform.crackClip);
    }
    for (const BoosterData& booster : theme.boosters) {
        // A siren's sprite and compressed were never read and hold no file name, so they must not
        // be listed. Frames need no such test, as a spring's list is empty.
        if (booster.kind == BoosterKind::Spring) {
            AddSprite(files, booster.sprite);
            AddSprite(files, booster.compressed);
        }
        for (const SpriteData& frame : booster.frames) {
            AddSprite(files, frame);
        }
        AddClip(files, booster.activationClip);
        AddClip(files, booster.loopClip);
    }
    for (const auto& [key, look] : theme.enemyLooks) {
        AddAnimation(files, look.walk);
        AddAnimation(files, look.dead);
    }
    for (const std::string* clip :
         {&theme.backgroundMusic, &theme.car.engineClip, &theme.car.shotClip, &theme.car.crashClip,
          &theme.enemyClips.presence, &theme.enemyClips.damage, &theme.enemyClips.death}) {
        AddClip(files, *clip);
    }
    std::set<std::string> seen;
    // insert reports false for a name already in `seen`, so later copies go and the first stays:
    // a, b, a becomes a, b. The set is captured by reference because the algorithm may copy the
    // predicate.
    std::erase_if(files, [&](const std::string& file) { return !seen.insert(file).second; });
    return files;
}

} // namespace Themes
