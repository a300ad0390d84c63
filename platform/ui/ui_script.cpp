/*
 * Turns the text of an input script into a flat list of steps, and offers the same steps as
 * builder functions for code. Loading reads a file into memory and hands it to the parser, which
 * cuts it into lines; each line goes through a small word reader, and its command picks the
 * builder that makes the step. The first bad line ends the parse and drops the steps gathered so
 * far, so a caller gets a whole script or none. Nothing here runs a step.
 */
#include "platform/ui/ui_script.h"

#include "platform/text/ascii_case.h"
#include "platform/text/utf_conversion.h"
#include "platform/ui/virtual_keys.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace plat {

namespace ui_step {

namespace {

UiStep Mouse(UiStepKind kind, int x, int y, MouseButton button)
{
    UiStep s;
    s.kind = kind;
    s.pt = { x, y };
    s.button = button;
    return s;
}

} // namespace

UiStep Move(int x, int y) { return Mouse(UiStepKind::MouseMove, x, y, MouseButton::Left); }
UiStep Down(int x, int y, MouseButton button) { return Mouse(UiStepKind::MouseDown, x, y, button); }
UiStep Up(int x, int y, MouseButton button) { return Mouse(UiStepKind::MouseUp, x, y, button); }
UiStep Click(int x, int y, MouseButton button) { return Mouse(UiStepKind::Click, x, y, button); }
UiStep DoubleClick(int x, int y) { return Mouse(UiStepKind::DoubleClick, x, y, MouseButton::Left); }

namespace {

UiStep KeyStep(UiStepKind kind, std::vector<UINT> keys)
{
    UiStep s;
    s.kind = kind;
    s.keys = std::move(keys);
    return s;
}

} // namespace

UiStep KeyDown(UINT vk) { return KeyStep(UiStepKind::KeyDown, { vk }); }
UiStep KeyUp(UINT vk) { return KeyStep(UiStepKind::KeyUp, { vk }); }
UiStep Keys(std::vector<UINT> keys) { return KeyStep(UiStepKind::Keys, std::move(keys)); }

UiStep Type(std::u16string text)
{
    UiStep s;
    s.kind = UiStepKind::Type;
    s.text = std::move(text);
    return s;
}

UiStep Wait(int ms)
{
    UiStep s;
    s.kind = UiStepKind::Wait;
    s.ms = ms;
    return s;
}

UiStep Screenshot(std::filesystem::path path)
{
    UiStep s;
    s.kind = UiStepKind::Screenshot;
    s.path = std::move(path);
    return s;
}

UiStep Quit(int exitCode)
{
    UiStep s;
    s.kind = UiStepKind::Quit;
    s.exitCode = exitCode;
    return s;
}

UiStep Call(std::function<void()> call)
{
    UiStep s;
    s.kind = UiStepKind::Call;
    s.call = std::move(call);
    return s;
}

UiScript Drag(Point from, Point to)
{
    UiScript steps;
    steps.push_back(Down(from.x, from.y));
    // Integer division truncates each quarter, but i = 4 lands exactly on the target, so the
    // release comes where the last move ended. From (0,0) to (40,80) the moves are (10,20),
    // (20,40), (30,60) and (40,80). Multiplying before dividing keeps short drags from collapsing
    // to zero offsets.
    for (int i = 1; i <= 4; ++i)
        steps.push_back(Move(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
    steps.push_back(Up(to.x, to.y));
    return steps;
}

} // namespace ui_step

UINT KeyByName(std::string_view name)
{
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // Letters and digits have key codes equal to their upper-case ASCII values, so n and N
        // both give 0x4E.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return UINT(c);
        return 0;
    }
    // A lone F was taken as a letter above. At most two characters may follow and all must be
    // consumed as a number: F5 gives n = 5 and VK_F1 + 4, while F13 fails the range, falls through
    // to the table and ends as 0.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (error == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 12)
            return VK_F1 + UINT(n - 1);
    }
    struct Named {
        std::string_view name;
        UINT vk;
    };
    static constexpr Named kNames[] = {
        { "ENTER", VK_RETURN }, { "RETURN", VK_RETURN }, { "ESC", VK_ESCAPE }, { "ESCAPE", VK_ESCAPE },
        { "TAB", VK_TAB }, { "SPACE", VK_SPACE }, { "BACKSPACE", VK_BACK }, { "DELETE", VK_DELETE },
        { "DEL", VK_DELETE }, { "INSERT", VK_INSERT }, { "HOME", VK_HOME }, { "END", VK_END },
        { "PGUP", VK_PRIOR }, { "PAGEUP", VK_PRIOR }, { "PGDN", VK_NEXT }, { "PAGEDOWN", VK_NEXT },
        { "LEFT", VK_LEFT }, { "RIGHT", VK_RIGHT }, { "UP", VK_UP }, { "DOWN", VK_DOWN },
        { "SHIFT", VK_SHIFT }, { "CTRL", VK_CONTROL }, { "CONTROL", VK_CONTROL }, { "ALT", VK_MENU },
        { "BREAK", VK_CANCEL },
    };
    for (const Named& n : kNames)
        if (EqualsAsciiNoCase(n.name, name))
            return n.vk;
    return 0;
}

namespace {

// A cursor over one script line. The words it returns are views into the caller's text, so they
// are valid only as long as that text.
class Line {
public:
    explicit Line(std::string_view text) : m_text(text) { }

    std::string_view Word()
    {
        SkipBlanks();
        std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ' ' && m_text[m_pos] != '\t')
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    // Word stops on the blank after the command and this drops just that one, so with two blanks
    // after type the second becomes part of the typed text. The cursor moves to the end, leaving
    // nothing for AtEnd to find.
    std::string_view Rest()
    {
        if (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos; // one separator; the rest is taken as written
        std::string_view rest = m_text.substr(m_pos);
        m_pos = m_text.size();
        return rest;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos >= m_text.size();
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The word must be a number from its first to its last character: 12x, an overflow or a leading
// plus all fail. The bounds are inclusive, and out is written only on success.
bool ParseInt(std::string_view word, int low, int high, int* out)
{
    if (word.empty())
        return false;
    int value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return false;
    *out = value;
    return true;
}

bool ParsePoint(Line& line, Point* p)
{
    // The && fixes the order, so x takes the first word and y the second; a missing word arrives
    // empty and fails in ParseInt.
    return ParseInt(line.Word(), -kMaxUiScriptCoordinate, kMaxUiScriptCoordinate, &p->x)
        && ParseInt(line.Word(), -kMaxUiScriptCoordinate, kMaxUiScriptCoordinate, &p->y);
}

// Takes names off the front, one per plus sign: CTRL+n yields VK_CONTROL, then 'N'. On failure the
// vector may hold the names read so far, so use it only after true.
bool ParseKeys(std::string_view word, std::vector<UINT>* keys)
{
    keys->clear();
    while (!word.empty()) {
        std::size_t plus = word.find('+');
        std::string_view name = word.substr(0, plus);
        UINT vk = KeyByName(name);
        if (!vk)
            return false;
        keys->push_back(vk);
        if (plus == std::string_view::npos)
            break;
        word.remove_prefix(plus + 1);
        if (word.empty())
            return false;
    }
    return !keys->empty() && keys->size() <= 8;
}

// One line into steps; an error text when it is not a step.
std::string ParseLine(std::string_view text, int number, UiScript& script)
{
    Line line(text);
    std::string_view command = line.Word();
    // A # starts a comment only as the first character of the first word; after a complete click
    // it is reported as unexpected text.
    if (command.empty() || command[0] == '#')
        return {};
    // Going through here gives each step its script line; all six steps of a drag carry the same
    // number.
    auto add = [&](UiStep step) {
        step.line = number;
        script.push_back(std::move(step));
    };
    auto mouse = [&](UiStep (*make)(int, int, MouseButton), MouseButton button) -> std::string {
        Point p;
        if (!ParsePoint(line, &p))
            return "expected two coordinates";
        add(make(p.x, p.y, button));
        return {};
    };
    std::string error;
    if (command == "move") {
        Point p;
        if (!ParsePoint(line, &p))
            return "expected two coordinates";
        add(ui_step::Move(p.x, p.y));
    } else if (command == "down" || command == "rdown") {
        error = mouse(&ui_step::Down, command == "down" ? MouseButton::Left : MouseButton::Right);
    } else if (command == "up" || command == "rup") {
        error = mouse(&ui_step::Up, command == "up" ? MouseButton::Left : MouseButton::Right);
    } else if (command == "click" || command == "rclick") {
        error = mouse(&ui_step::Click, command == "click" ? MouseButton::Left : MouseButton::Right);
    } else if (command == "dblclick") {
        Point p;
        if (!ParsePoint(line, &p))
            return "expected two coordinates";
        add(ui_step::DoubleClick(p.x, p.y));
    } else if (command == "drag") {
        Point from, to;
        if (!ParsePoint(line, &from) || !ParsePoint(line, &to))
            return "expected four coordinates";
        for (UiStep& s : ui_step::Drag(from, to))
            add(std::move(s));
    } else if (command == "key" || command == "keydown" || command == "keyup") {
        std::vector<UINT> keys;
        if (!ParseKeys(line.Word(), &keys))
            return "unknown key name";
        if (command == "key") {
            add(ui_step::Keys(std::move(keys)));
        } else {
            if (keys.size() != 1)
                return "one key expected";
            add(command == "keydown" ? ui_step::KeyDown(keys[0]) : ui_step::KeyUp(keys[0]));
        }
    } else if (command == "type") {
        std::string_view rest = line.Rest();
        if (!IsWellFormedUtf8(rest))
            return "text is not UTF-8";
        add(ui_step::Type(Utf8ToUtf16(rest)));
        return {};
    } else if (command == "wait") {
        int ms = 0;
        if (!ParseInt(line.Word(), 0, kMaxUiScriptWaitMs, &ms))
            return "expected milliseconds from 0 to 3600000";
        add(ui_step::Wait(ms));
    } else if (command == "screenshot") {
        std::string_view rest = line.Rest();
        if (rest.empty())
            return "expected a file name";
        add(ui_step::Screenshot(std::filesystem::path(std::string(rest))));
        return {};
    } else if (command == "quit") {
        int code = 0;
        std::string_view word = line.Word();
        if (!word.empty() && !ParseInt(word, -2147483647, 2147483647, &code))
            return "expected an exit code";
        add(ui_step::Quit(code));
    } else {
        return "unknown command";
    }
    if (!error.empty())
        return error;
    // By now the step is already in the script; returning an error is enough, because the caller
    // throws the whole script away.
    if (!line.AtEnd())
        return "unexpected text after the step";
    return {};
}

} // namespace

std::optional<UiScript> ParseUiScript(std::string_view text, UiScriptError* error)
{
    auto fail = [&](int line, std::string message) -> std::optional<UiScript> {
        if (error)
            *error = { line, std::move(message) };
        return std::nullopt;
    };
    if (text.size() > kMaxUiScriptBytes)
        return fail(0, "script larger than 1 MiB");
    UiScript script;
    int number = 0;
    while (!text.empty()) {
        ++number;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; then the whole remainder is consumed, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Stripped before the length check and the parse, since a carriage return is no blank to
        // Line and would stick to the last word.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kMaxUiScriptLine)
            return fail(number, "line longer than 4096 bytes");
        std::string problem = ParseLine(line, number, script);
        if (!problem.empty())
            return fail(number, problem);
    }
    return script;
}

std::optional<UiScript> LoadUiScript(const std::filesystem::path& path, UiScriptError* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = { 0, "cannot read " + path.string() };
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    // The final short read sets the stream's fail state but still delivers bytes, so gcount has to
    // be checked as well or the tail of the file would be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, std::size_t(in.gcount()));
        if (text.size() > kMaxUiScriptBytes) {
            if (error)
                *error = { 0, "script larger than 1 MiB" };
            return std::nullopt;
        }
    }
    // The steps own their text and paths, so nothing points into the local buffer after the
    // return.
    return ParseUiScript(text, error);
}

} // namespace plat
