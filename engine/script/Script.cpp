/*
 * Turns script text into a list of commands, one per line. Parse trims each line, skips blanks and
 * comments, reads the command name and looks up its kind, then hands the rest to ParseArguments,
 * which takes the arguments off through a LineParser. The tokenizer, the LineParser and
 * ParseArguments write to one shared error string, to which Parse adds the line number. The first
 * bad line ends the parse, so a caller gets a whole script or an error.
 */
#include "engine/script/Script.h"

#include "engine/core/FloatChars.h"
#include "engine/input/Input.h"

#include "engine/platform/AtomicFile.h"

#include <charconv>
#include <cmath>
#include <map>

#include <SDL_keyboard.h>

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

// The keys are views of string literals, which live as long as the program, so the map may hold
// them without copies.
const std::map<std::string_view, Kind>& Kinds() {
    static const std::map<std::string_view, Kind> kinds{
        {"wait", Kind::Wait},
        {"click", Kind::Click},
        {"type", Kind::Type},
        {"tilt", Kind::Tilt},
        {"tap", Kind::Tap},
        {"expect-text", Kind::ExpectText},
        {"expect-active", Kind::ExpectActive},
        {"wait-text", Kind::WaitText},
        {"wait-active", Kind::WaitActive},
        {"drag", Kind::Drag},
        {"expect-sound", Kind::ExpectSound},
        {"expect-sprite", Kind::ExpectSprite},
        {"expect-layout", Kind::ExpectLayout},
        {"tap-on", Kind::TapOn},
        {"focus", Kind::Focus},
        {"expect-count", Kind::ExpectCount},
        {"key", Kind::Key},
        {"screenshot", Kind::Screenshot},
        {"quit", Kind::Quit},
    };
    return kinds;
}

// Reads one word or quoted string from the front of `rest`; false on a bad quote.
bool NextToken(std::string_view& rest, std::string& token, std::string& error) {
    const size_t start = rest.find_first_not_of(" \t");
    rest.remove_prefix(start == std::string_view::npos ? rest.size() : start);
    token.clear();
    // At the end of the line this gives an empty token and still returns true; LineParser::Token
    // turns that into a "missing" error.
    if (rest.empty() || rest.front() != '"') {
        const size_t end = rest.find_first_of(" \t");
        token = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        return true;
    }
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
            token += rest[++i];
        } else if (rest[i] == '"') {
            rest.remove_prefix(i + 1);
            // A blank or the end of the line must follow the closing quote, so "Play"now is
            // refused rather than split in two.
            if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') {
                error = "text after a closing quote";
                return false;
            }
            return true;
        } else {
            token += rest[i];
        }
    }
    error = "a quote is not closed";
    return false;
}

// Stripping '\r' as well lets files with Windows line ends parse, since Parse splits at '\n'
// alone.
std::string_view Trim(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        return {};
    }
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// The number has to fill the whole token and be finite: "1.5" passes, while "1.5s" and an empty
// token fail.
bool ToNumber(const std::string& token, float& value) {
    const char* end = token.data() + token.size();
    const auto result = FloatChars::Parse(token.data(), end, value);
    return !token.empty() && result.ec == std::errc{} && result.ptr == end && std::isfinite(value);
}

// Takes arguments off one line, mostly from the front; LastNumber takes from the back. The views
// and the error reference are borrowed from Parse, so a parser must not outlive the line it reads.
class LineParser {
  public:
    LineParser(std::string_view rest, std::string& error) : m_Rest(rest), m_Error(error) {}

    // The argument's description goes into the error text. A quoted empty string counts as missing
    // here, although Text accepts one.
    bool Token(std::string& token, const char* what) {
        if (!NextToken(m_Rest, token, m_Error)) {
            return false;
        }
        if (token.empty()) {
            m_Error = std::string("missing ") + what;
            return false;
        }
        return true;
    }
    bool Number(float& value, const char* what) {
        std::string token;
        if (!Token(token, what)) {
            return false;
        }
        if (!ToNumber(token, value)) {
            m_Error = std::string(what) + " must be a number, not \"" + token + "\"";
            return false;
        }
        return true;
    }
    // The rest of the line: a quoted string, or the words as written.
    bool Text(std::string& text) {
        // Inner spaces stay as written, but outer ones are trimmed unless the text is quoted. A
        // line with nothing left gives an empty text, not an error.
        const std::string_view rest = Trim(m_Rest);
        if (!rest.empty() && rest.front() == '"') {
            m_Rest = rest;
            return NextToken(m_Rest, text, m_Error) && End();
        }
        text = rest;
        m_Rest = {};
        return true;
    }
    // A number at the very end of the line, taken off it first.
    bool LastNumber(float& value, const char* what) {
        // Working from the end lets the text before it contain spaces and digits: from "Score 10
        // 5" it takes 5 and leaves "Score 10".
        const std::string_view rest = Trim(m_Rest);
        const size_t space = rest.find_last_of(" \t");
        const std::string token(space == std::string_view::npos ? rest : rest.substr(space + 1));
        // A lone word that begins with a quote is the text itself, so the number is reported as
        // missing.
        if (token.empty() || (space == std::string_view::npos && token.front() == '"')) {
            m_Error = std::string("missing ") + what;
            return false;
        }
        if (!ToNumber(token, value) || value < 0.0f) {
            m_Error = std::string(what) + " must be a number of seconds, not \"" + token + "\"";
            return false;
        }
        m_Rest = space == std::string_view::npos ? std::string_view{} : rest.substr(0, space);
        return true;
    }
    bool End() {
        if (!Trim(m_Rest).empty()) {
            m_Error = "unexpected \"" + std::string(Trim(m_Rest)) + "\" at the end";
            return false;
        }
        return true;
    }

  private:
    std::string_view m_Rest;
    std::string& m_Error;
};

// "ctrl+shift+tab": the modifiers written before the last key name, and that key.
bool ParseKey(const std::string& combination, ScriptCommand& command, std::string& error) {
    static const std::map<std::string_view, unsigned> modifiers{{"ctrl", Input::Command},
                                                                {"cmd", Input::Command},
                                                                {"shift", Input::Shift},
                                                                {"alt", Input::Alt}};
    std::string_view rest = combination;
    // A '+' at the very end is not a separator, so "ctrl++" reads as ctrl and the key "+". In
    // "a+b" the part before the plus is looked up as a modifier and refused.
    for (size_t plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
        const auto modifier = modifiers.find(rest.substr(0, plus));
        if (modifier == modifiers.end()) {
            error = "unknown modifier \"" + std::string(rest.substr(0, plus)) + "\"";
            return false;
        }
        command.modifiers |= modifier->second;
        rest.remove_prefix(plus + 1);
    }
    // SDL expects a null-terminated name, which a view into the combination does not promise,
    // hence the string.
    command.key = SDL_GetKeyFromName(std::string(rest).c_str());
    if (command.key == SDLK_UNKNOWN) {
        error = "unknown key \"" + std::string(rest) + "\"";
        return false;
    }
    return true;
}

// Each case reads its arguments in the order they stand on the line; the && chains stop at the
// first failure, so the error set there is the one reported. Cases finish with End, or with Text
// taking the remainder, so surplus words are not silently dropped.
bool ParseArguments(ScriptCommand& command, LineParser& line, std::string& error) {
    std::string word;
    switch (command.kind) {
    case Kind::Wait:
        if (!line.Number(command.number, "seconds")) {
            return false;
        }
        if (command.number < 0.0f) {
            error = "seconds must not be negative";
            return false;
        }
        return line.End();
    case Kind::Tilt:
        return line.Number(command.number, "tilt value") && line.End();
    case Kind::Tap:
        return line.Number(command.point.x, "x") && line.Number(command.point.y, "y") && line.End();
    case Kind::Drag:
        // Five numbers in a row: start x and y, end x and y, then the duration in seconds.
        if (!line.Number(command.point.x, "x") || !line.Number(command.point.y, "y") ||
            !line.Number(command.to.x, "x") || !line.Number(command.to.y, "y") ||
            !line.Number(command.number, "seconds")) {
            return false;
        }
        if (command.number < 0.0f) {
            error = "seconds must not be negative";
            return false;
        }
        return line.End();
    case Kind::ExpectSound:
        if (!line.Token(command.path, "mixer group") || !line.Token(word, "playing or silent")) {
            return false;
        }
        if (word != "playing" && word != "silent") {
            error = "expected playing or silent, not \"" + word + "\"";
            return false;
        }
        command.active = word == "playing";
        return line.End();
    case Kind::Click:
    case Kind::TapOn:
        return line.Token(command.path, "object path") && line.End();
    case Kind::Focus:
        if (!line.Token(word, "lost or gained")) {
            return false;
        }
        if (word != "lost" && word != "gained") {
            error = "expected lost or gained, not \"" + word + "\"";
            return false;
        }
        command.active = word == "gained";
        return line.End();
    case Kind::ExpectCount:
        if (!line.Token(command.path, "tag") || !line.Number(command.number, "count")) {
            return false;
        }
        // The count is kept as a float, so 3 and 3.0 are both accepted while 2.5 and -1 are
        // refused.
        if (command.number < 0.0f || command.number != std::floor(command.number)) {
            error = "the count must be a whole number";
            return false;
        }
        return line.End();
    case Kind::ExpectSprite:
        return line.Token(command.path, "object path") && line.Token(command.text, "file name") &&
               line.End();
    case Kind::Type:
    case Kind::ExpectText:
        return line.Token(command.path, "object path") && line.Text(command.text);
    case Kind::WaitText:
        // The limit has to come off the end before Text runs, because Text takes all that remains
        // and would swallow it.
        return line.Token(command.path, "object path") &&
               line.LastNumber(command.number, "time limit") && line.Text(command.text);
    case Kind::WaitActive:
    case Kind::ExpectActive:
        // Both kinds share the path and the true or false word; only the waiting one has a limit.
        // In "Menu true 5" the path is read first, then 5 from the end, which leaves "true" for
        // the last token.
        if (!line.Token(command.path, "object path") ||
            (command.kind == Kind::WaitActive && !line.LastNumber(command.number, "time limit")) ||
            !line.Token(word, "true or false")) {
            return false;
        }
        if (word != "true" && word != "false") {
            error = "expected true or false, not \"" + word + "\"";
            return false;
        }
        command.active = word == "true";
        return line.End();
    case Kind::Key:
        // ParseKey works on the single token, so a combination has to be written without spaces or
        // be quoted.
        return line.Token(word, "key") && ParseKey(word, command, error) && line.End();
    case Kind::Screenshot:
        return line.Token(command.path, "file name") && line.End();
    case Kind::ExpectLayout:
    case Kind::Quit:
        return line.End();
    }
    return false;
}

} // namespace

base::Result<Script> Script::Parse(std::string_view text) {
    Script script;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The last line may lack a line break; the whole remainder is then dropped, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines and comments are skipped, so the numbers in errors match the
        // file.
        ++number;
        const std::string_view content = Trim(raw);
        // A '#' starts a comment only as the first character of the trimmed line; later on it is
        // ordinary text.
        if (content.empty() || content.front() == '#') {
            continue;
        }
        std::string lineError;
        std::string_view rest = content;
        std::string name;
        NextToken(rest, name, lineError);
        const auto kind = Kinds().find(name);
        ScriptCommand command;
        command.line = number;
        // The parser starts after the name, because NextToken has already moved rest past it.
        LineParser line(rest, lineError);
        if (kind == Kinds().end()) {
            lineError = "unknown command \"" + name + "\"";
        } else {
            command.kind = kind->second;
            if (ParseArguments(command, line, lineError)) {
                script.m_Commands.push_back(std::move(command));
                continue;
            }
        }
        return base::Failed("line " + std::to_string(number) + ": " + lineError);
    }
    return script;
}

base::Result<Script> Script::Load(const std::filesystem::path& file) {
    const base::Result<std::string> text = AtomicFile::Read(file);
    if (!text) {
        return text.Why();
    }
    base::Result<Script> script = Parse(*text);
    if (!script) {
        return base::Failed(file.string() + ": " + script.Error());
    }
    return script;
}

} // namespace engine
