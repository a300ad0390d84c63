// The owned UTF-16 string of automation calls: a counted string that may hold
// any unit, NUL included, with a terminator after its last unit for callers
// that want a C string. A null string and an empty one are the same string,
// as automation callers treat them.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace plat {

class Bstr {
public:
    Bstr() = default;
    Bstr(std::u16string text) : m_text(std::move(text)) {}
    Bstr(std::u16string_view text) : m_text(text) {}
    // A C string up to its terminator; a null pointer gives the empty string.
    Bstr(const char16_t* text) : m_text(text ? std::u16string(text) : std::u16string()) {}
    Bstr(const char16_t* text, size_t length) : m_text(text, length) {}

    size_t Length() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    std::u16string_view View() const { return m_text; }
    const std::u16string& Str() const { return m_text; }
    // Never null; terminated after the last unit.
    const char16_t* c_str() const { return m_text.c_str(); }

    // Hands the text over, leaving this string empty.
    std::u16string Detach() { return std::exchange(m_text, std::u16string()); }

    friend bool operator==(const Bstr& a, const Bstr& b) = default;
    friend auto operator<=>(const Bstr& a, const Bstr& b) = default;

private:
    std::u16string m_text;
};

} // namespace plat
