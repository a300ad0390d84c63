// The process-wide registry of handle tokens. Where the system hands an
// object's address to a page, a script or another module as a number (decimal
// text or a 32-bit long), it hands a token instead: the receiver looks the
// token up with the type it expects and gets the object, or nothing when the
// token is unknown, released, or of another type. Raw addresses never cross.
//
// A token is a positive 32-bit integer (never 0, at most 2^31 - 1). Its low
// bits pick a slot, its high bits carry the slot's generation: releasing an
// object bumps the generation, so the old token goes stale and can never
// reach the next object that takes the slot. A slot whose generations are
// used up is retired rather than reused.
//
// The registry is thread-safe and lives in the shared platform library, so
// a host and the control modules it loads see the same one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plat {

using HandleToken = int32_t;

// What kind of object a token stands for; each module that registers objects
// names its kinds with a four-letter tag: HandleTypeTag("PREC").
enum class HandleType : uint32_t {};

constexpr HandleType HandleTypeTag(const char (&tag)[5])
{
    return static_cast<HandleType>(static_cast<uint32_t>(static_cast<unsigned char>(tag[0]))
                                   | static_cast<uint32_t>(static_cast<unsigned char>(tag[1])) << 8
                                   | static_cast<uint32_t>(static_cast<unsigned char>(tag[2])) << 16
                                   | static_cast<uint32_t>(static_cast<unsigned char>(tag[3])) << 24);
}

struct HandleTarget {
    void* object;
    size_t size; // bytes the registering side vouches for at object
};

// Registers an object and returns its new token; 0 when object is null or
// every slot is taken. The registry does not own the object: its owner
// releases the token before the object goes away.
HandleToken RegisterHandle(HandleType type, void* object, size_t size);

// The object of a live token of the expected type; nothing for 0, unknown,
// stale or otherwise typed tokens.
std::optional<HandleTarget> LookupHandle(HandleToken token, HandleType expected);

// The object as a T, when the token is live, of the expected type and was
// registered with at least sizeof(T) bytes; else null.
template<typename T>
T* LookupHandleAs(HandleToken token, HandleType expected)
{
    std::optional<HandleTarget> target = LookupHandle(token, expected);
    return target && target->size >= sizeof(T) ? static_cast<T*>(target->object) : nullptr;
}

// Ends a live token of the expected type; false (and nothing changes) for
// any other token.
bool ReleaseHandle(HandleToken token, HandleType expected);

// The token written as decimal text: digits only (no sign, no spaces, no
// other characters), not 0, at most 2^31 - 1. Anything else gives nothing.
std::optional<HandleToken> ParseHandleToken(std::string_view text);

} // namespace plat
