/*
 * Runs page script in one duktape heap whose memory goes through a counting allocator, and turns
 * script failures into entries of a bounded log. The allocator is also the heap's user data, which
 * is how Host and Of get from a bare context back to C++ objects. Eval and Call run code
 * protected; a failure leaves the error value on top of the stack, ReportTopError turns it into
 * text under a second protected call, and ReportError stores it.
 */
#include "platform/html/script_engine.h"

#include "platform/html/script_values.h"
#include "platform/text/utf_conversion.h"

#include <duktape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

// Every block carries its size in front of it, so that the heap can be
// held to its limit.
struct ScriptEngine::Allocator {
    // The size prefix takes a full alignment unit, so the address handed out stays as aligned as
    // the one malloc gave.
    static constexpr size_t kHeader = alignof(std::max_align_t);

    // Counts requested bytes without the headers and never exceeds limit, so limit - used cannot
    // wrap.
    size_t used = 0;
    size_t limit = kMemoryLimit;
    void* host = nullptr;
    ScriptEngine* engine = nullptr;

    static size_t& SizeOf(void* block) { return *static_cast<size_t*>(static_cast<void*>(static_cast<char*>(block) - kHeader)); }

    static void* Alloc(void* udata, duk_size_t size)
    {
        auto* self = static_cast<Allocator*>(udata);
        // Compared by subtraction because used + size could overflow. With 60 MiB of 64 in use, a
        // request for 5 MiB is refused; on null duktape collects garbage and retries before it
        // raises an error.
        if (size > self->limit - self->used)
            return nullptr;
        char* block = static_cast<char*>(std::malloc(size + kHeader));
        if (!block)
            return nullptr;
        self->used += size;
        *reinterpret_cast<size_t*>(block) = size;
        return block + kHeader;
    }

    static void Free(void* udata, void* ptr)
    {
        if (!ptr)
            return;
        auto* self = static_cast<Allocator*>(udata);
        self->used -= SizeOf(ptr);
        std::free(static_cast<char*>(ptr) - kHeader);
    }

    static void* Realloc(void* udata, void* ptr, duk_size_t size)
    {
        // Duktape expects the C contract: a null block means allocate, size zero means free.
        if (!ptr)
            return Alloc(udata, size);
        if (size == 0) {
            Free(udata, ptr);
            return nullptr;
        }
        auto* self = static_cast<Allocator*>(udata);
        size_t old = SizeOf(ptr);
        // Only the growth is charged: with 60 MiB in use, growing a block from 3 to 8 MiB needs 5
        // and is refused, while the old block stays valid and counted.
        if (size > old && size - old > self->limit - self->used)
            return nullptr;
        char* block = static_cast<char*>(std::realloc(static_cast<char*>(ptr) - kHeader, size + kHeader));
        if (!block)
            return nullptr;
        self->used = self->used - old + size;
        *reinterpret_cast<size_t*>(block) = size;
        return block + kHeader;
    }

    // Only reached on a misuse of the heap from C, which no script input can
    // cause: nothing can be recovered then.
    static void Fatal(void*, const char* message)
    {
        // Duktape requires that this handler does not return, hence the abort.
        std::fprintf(stderr, "script engine: fatal error: %s\n", message ? message : "");
        std::abort();
    }
};

ScriptEngine::ScriptEngine(void* host)
    : m_allocator(new Allocator())
{
    m_allocator->host = host;
    m_allocator->engine = this;
    m_ctx = duk_create_heap(&Allocator::Alloc, &Allocator::Realloc, &Allocator::Free, m_allocator, &Allocator::Fatal);
    if (!m_ctx) {
        std::fprintf(stderr, "script engine: cannot create a heap\n");
        std::abort();
    }
}

ScriptEngine::~ScriptEngine()
{
    // Destroying the heap frees its blocks through Allocator::Free, so the allocator has to
    // outlive it.
    duk_destroy_heap(m_ctx);
    delete m_allocator;
}

void* ScriptEngine::Host(duk_context* ctx)
{
    // The user data comes back as the pointer given to duk_create_heap, which works for any
    // context of that heap.
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return static_cast<Allocator*>(functions.udata)->host;
}

ScriptEngine& ScriptEngine::Of(duk_context* ctx)
{
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return *static_cast<Allocator*>(functions.udata)->engine;
}

size_t ScriptEngine::MemoryInUse() const
{
    return m_allocator->used;
}

bool ScriptEngine::Eval(std::u16string_view source, std::string_view origin)
{
    PushUtf16(m_ctx, source);
    duk_push_lstring(m_ctx, origin.data(), origin.size());
    // Consumes source and file name and leaves either a function or an error, so one pop balances
    // the stack. A syntax error is reported before any of the program has run.
    if (duk_pcompile(m_ctx, DUK_COMPILE_EVAL) != 0) {
        ReportTopError(origin);
        duk_pop(m_ctx);
        return false;
    }
    bool ok = duk_pcall(m_ctx, 0) == 0;
    if (!ok)
        ReportTopError(origin);
    duk_pop(m_ctx);
    return ok;
}

bool ScriptEngine::Call(int argc, std::string_view origin)
{
    if (duk_pcall_method(m_ctx, argc) == 0)
        return true;
    ReportTopError(origin);
    duk_pop(m_ctx);
    // Takes the place of the error, so that the caller finds exactly one value to pop in both
    // cases.
    duk_push_undefined(m_ctx);
    return false;
}

namespace {

// [error] -> [text]; run protected, as getters and toString of a thrown
// value are script. A safe call runs in the caller's frame: its argument
// is the top of the stack, not index 0.
duk_ret_t FormatError(duk_context* ctx, void*)
{
    duk_idx_t error = duk_get_top_index(ctx);
    // Conversion to text happens in place, and the original value is still needed for its
    // lineNumber.
    duk_dup(ctx, error);
    const char* text = duk_to_string(ctx, -1);
    bool placed = text && std::strstr(text, "(line ");
    if (!placed && duk_is_object(ctx, error)) {
        duk_get_prop_string(ctx, error, "lineNumber");
        if (duk_is_number(ctx, -1)) {
            duk_push_sprintf(ctx, " (line %d)", duk_get_int(ctx, -1));
            duk_remove(ctx, -2);
            duk_concat(ctx, 2);
        } else {
            duk_pop(ctx);
        }
    }
    return 1;
}

// [object] -> [object[key]]
duk_ret_t GetProperty(duk_context* ctx, void* key)
{
    duk_get_prop_string(ctx, -1, static_cast<const char*>(key));
    return 1;
}

// [object value] -> []
duk_ret_t PutProperty(duk_context* ctx, void* key)
{
    duk_put_prop_string(ctx, -2, static_cast<const char*>(key));
    return 0;
}

} // namespace

void ScriptEngine::ReportTopError(std::string_view origin)
{
    // The safe call consumes its argument, while the callers still expect to pop the error
    // themselves.
    duk_dup(m_ctx, -1);
    if (duk_safe_call(m_ctx, &FormatError, nullptr, 1, 1) != 0) {
        duk_pop(m_ctx);
        duk_push_string(m_ctx, "an error that cannot be shown");
    }
    std::u16string message = ReadUtf16(m_ctx, -1);
    duk_pop(m_ctx);
    ReportError(origin, message);
}

void ScriptEngine::SafePutProperty(duk_context* ctx, int object, const char* key)
{
    // A negative index would point elsewhere after the next push, so it is made absolute first.
    // The copy and the swap then give the order object, value that PutProperty needs.
    object = duk_normalize_index(ctx, object);
    duk_dup(ctx, object);
    duk_swap_top(ctx, -2);
    // One result slot is requested though PutProperty returns none: it holds undefined on success
    // and the error on failure, and the pop drops either.
    duk_safe_call(ctx, &PutProperty, const_cast<char*>(key), 2, 1);
    duk_pop(ctx);
}

void ScriptEngine::SafeGetProperty(duk_context* ctx, int object, const char* key)
{
    duk_dup(ctx, object);
    if (duk_safe_call(ctx, &GetProperty, const_cast<char*>(key), 1, 1) != 0) {
        duk_pop(ctx);
        duk_push_undefined(ctx);
    }
}

void ScriptEngine::ReportError(std::string_view origin, std::u16string_view message)
{
    std::u16string entry = Utf8ToUtf16(origin);
    entry += u": ";
    entry += message;
    m_errors.push_back(std::move(entry));
    // The 33rd error pushes out the first.
    while (m_errors.size() > kKeptErrors)
        m_errors.pop_front();
}

} // namespace plat
