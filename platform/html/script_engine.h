// One duktape heap for the scripts of one page (ES5), with the page's error
// log and a memory limit, so that a runaway script fails with an error
// instead of taking the process down.
//
// Every entry from C++ into script is protected: a script error ends that
// script with an entry in the error log and returns false; nothing throws
// into the caller. Duktape signals errors with longjmp, so the functions
// that scripts call (bindings) keep C++ objects that own memory out of the
// way of calls that can throw (see script_values.h).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace plat {

class ScriptEngine {
public:
    static constexpr size_t kMemoryLimit = 64u << 20;
    static constexpr size_t kKeptErrors = 32;

    // `host` is what bindings reach through Host(ctx).
    explicit ScriptEngine(void* host);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    duk_context* Context() const { return m_ctx; }
    static void* Host(duk_context* ctx);
    static ScriptEngine& Of(duk_context* ctx);

    // Runs program text in the global scope; `origin` names it in errors.
    bool Eval(std::u16string_view source, std::string_view origin);
    // Calls the function at `function` (an index of the value stack) with
    // `this` at `self` and the `argc` values on top of the stack as
    // arguments; leaves the result, or undefined after an error, in their
    // place (function, self and arguments are consumed). False on error.
    bool Call(int argc, std::string_view origin);

    // Pushes object[key] read protected (a getter of the script's that
    // throws gives undefined): for objects that scripts can change.
    static void SafeGetProperty(duk_context* ctx, int object, const char* key);
    // Sets object[key] to the value on top of the stack (and pops it),
    // protected: a frozen object keeps its value.
    static void SafePutProperty(duk_context* ctx, int object, const char* key);

    // The last errors, oldest first: "origin: message".
    const std::deque<std::u16string>& Errors() const { return m_errors; }
    void ReportError(std::string_view origin, std::u16string_view message);

    size_t MemoryInUse() const;

private:
    struct Allocator;
    void ReportTopError(std::string_view origin);

    Allocator* m_allocator;
    duk_context* m_ctx;
    std::deque<std::u16string> m_errors;
};

} // namespace plat
