/*
 * Answers and records the message boxes of the whole process. The box functions turn their text
 * into UTF-16 strings and hand over to Show, which takes a queued or scripted answer, else asks
 * the presenter, else uses the default for the button type. Answer sources and records live in one
 * state object behind one mutex, which is released while a presenter runs. A box is recorded only
 * once it has its answer.
 */
#include "platform/msgbox/message_box.h"

#include "platform/text/ascii_case.h"
#include "platform/text/decimal.h"
#include "platform/text/utf_conversion.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>

namespace plat {

namespace {

constexpr const char* kScriptVariable = "QVRO_MSGBOX_SCRIPT";

struct ScriptFile {
    std::string path; // the file the answers below came from
    std::vector<int32_t> answers;
    size_t next = 0;
};

struct MessageBoxState {
    std::mutex mutex;
    std::vector<MessageBoxCall> recorded;
    std::deque<int32_t> queued;
    ScriptFile script;
    MessageBoxPresenter presenter;
};

MessageBoxState& State()
{
    static MessageBoxState* state = new MessageBoxState; // outlives every static caller
    return *state;
}

std::optional<int32_t> ParseAnswer(std::string_view word)
{
    static const struct {
        const char* name;
        int32_t answer;
    } names[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                 {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};
    for (const auto& entry : names)
        if (EqualsAsciiNoCase(word, entry.name))
            return entry.answer;
    if (std::optional<uint32_t> number = ParsePlainDecimal(word, INT32_MAX))
        return static_cast<int32_t>(*number);
    return std::nullopt;
}

std::string_view Trimmed(std::string_view line)
{
    const char* space = " \t\r\n";
    size_t first = line.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    // At least one character is not a space here, so the second search cannot fail: "  7 \r" gives
    // first 2, last 2 and length 1.
    return line.substr(first, line.find_last_not_of(space) - first + 1);
}

ScriptFile LoadScript(const std::string& path)
{
    ScriptFile script{path, {}, 0};
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the message-box script \"%s\"\n", kScriptVariable, path.c_str());
        // The path is kept although nothing was read, so later boxes match it and the failure is
        // reported once, not per box.
        return script;
    }
    std::string line;
    // Skipped lines count too, so the reported number is the line's place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view word = Trimmed(line);
        if (word.empty() || word.front() == '#')
            continue;
        if (std::optional<int32_t> answer = ParseAnswer(word))
            script.answers.push_back(*answer);
        else
            std::fprintf(stderr, "%s: line %d of \"%s\" is not an answer: \"%.*s\"\n", kScriptVariable, number,
                         path.c_str(), static_cast<int>(word.size()), word.data());
    }
    return script;
}

// The next scripted answer, from the queue or the script file; the caller
// holds the state's lock.
std::optional<int32_t> TakeScriptedAnswer(MessageBoxState& state)
{
    if (!state.queued.empty()) {
        int32_t answer = state.queued.front();
        state.queued.pop_front();
        return answer;
    }
    // Read afresh for each box that no queued answer serves, so a change of the variable takes
    // effect without a restart.
    const char* path = std::getenv(kScriptVariable);
    if (!path || !*path) {
        state.script = ScriptFile{}; // set again later, the file starts over
        return std::nullopt;
    }
    // Only the path is compared: the same path keeps its position, and edits to a file already
    // loaded are not seen.
    if (state.script.path != path)
        state.script = LoadScript(path);
    if (state.script.next >= state.script.answers.size())
        return std::nullopt;
    return state.script.answers[state.script.next++];
}

std::u16string TextOf(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

void Echo(const MessageBoxCall& call)
{
    std::fprintf(stderr, "message box (%s, flags %u) \"%s\": %s -> %d\n",
                 call.kind == MessageBoxKind::Product ? "product" : "platform", call.flags,
                 Utf16ToUtf8(call.caption).c_str(), Utf16ToUtf8(call.text).c_str(), call.answer);
}

int32_t Show(MessageBoxKind kind, HWND owner, std::u16string text, std::u16string caption, uint32_t flags)
{
    MessageBoxState& state = State();
    MessageBoxCall call{kind, owner, std::move(text), std::move(caption), flags, 0};
    std::optional<int32_t> answer;
    // Stays empty when a scripted answer was found, so such a box is echoed below even with a
    // presenter installed.
    MessageBoxPresenter presenter;
    {
        std::lock_guard lock(state.mutex);
        answer = TakeScriptedAnswer(state);
        // Copied so that it can be called after the lock is released; the mutex is not recursive,
        // and a box opened by the presenter locks it again.
        if (!answer)
            presenter = state.presenter;
    }
    if (!answer && presenter)
        answer = presenter(call);
    call.answer = answer ? *answer : DefaultMessageBoxAnswer(flags);
    if (!presenter)
        Echo(call);
    // Boxes are listed in the order they were answered, so one opened from a presenter comes
    // before the box that caused it.
    std::lock_guard lock(state.mutex);
    state.recorded.push_back(call);
    return call.answer;
}

} // namespace

int32_t DefaultMessageBoxAnswer(uint32_t flags)
{
    // The mask drops icon, default button and modality: 4356 is 0x1104, which leaves 4, MB_YESNO,
    // and so No.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

int32_t ProductMessageBox(HWND owner, const char16_t* text, const char16_t* caption, uint32_t flags)
{
    return Show(MessageBoxKind::Product, owner, TextOf(text), TextOf(caption), flags);
}

int32_t PlatformMessageBox(HWND owner, const char16_t* text, const char16_t* caption, uint32_t flags)
{
    return Show(MessageBoxKind::Platform, owner, TextOf(text), TextOf(caption), flags);
}

int32_t PlatformMessageBox(HWND owner, const char* text, const char* caption, uint32_t flags)
{
    return Show(MessageBoxKind::Platform, owner, text ? Utf8ToUtf16(text) : std::u16string(),
                caption ? Utf8ToUtf16(caption) : std::u16string(), flags);
}

std::vector<MessageBoxCall> RecordedMessageBoxes()
{
    std::lock_guard lock(State().mutex);
    return State().recorded;
}

void ClearRecordedMessageBoxes()
{
    std::lock_guard lock(State().mutex);
    State().recorded.clear();
}

void QueueMessageBoxAnswer(int32_t answer)
{
    std::lock_guard lock(State().mutex);
    State().queued.push_back(answer);
}

void ClearMessageBoxAnswers()
{
    // Only the queue is emptied; the script file keeps its position.
    std::lock_guard lock(State().mutex);
    State().queued.clear();
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    // A box that has already copied the old presenter may still call it after this returns.
    std::lock_guard lock(State().mutex);
    State().presenter = std::move(presenter);
}

} // namespace plat
