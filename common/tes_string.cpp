/*
 * Implements a NUL-terminated UTF-16 string on one heap block. Constructors that take an argument
 * delegate to the default one first, so a valid empty text exists before anything is stored.
 * Assignments, appends and substrings then go through Store, which has Reserve grow the block if
 * needed, copies the units and writes the terminator. No length is cached, so an append first
 * scans the text already there. The trims, SetAt and MakeUpper work in place and never reallocate.
 */
#include "common/tes_string.h"

#include "platform/msgbox/message_box.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page_conversion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace {

int64_t LengthOf(const char16_t* text)
{
    if (!text)
        return 0;
    int64_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// Nothing can be done without storage: the user is told, and the process
// ends at once without running static destructors that might need memory.
[[noreturn]] void OutOfMemory()
{
    plat::PlatformMessageBox(nullptr, kTesStringOutOfMemoryText, nullptr, plat::MB_OK);
    // std::_Exit need not flush open streams, so pending output is written out first.
    std::fflush(stdout);
    std::_Exit(kTesStringOutOfMemoryExit);
}

std::unique_ptr<char16_t[]> Allocate(int64_t units)
{
    // The count is 64-bit so that it can be checked before it is narrowed. The limit applies to
    // the rounded capacity: a request for INT32_MAX units rounds up to 2147483648, one too many.
    if (units <= 0 || units > INT32_MAX)
        OutOfMemory();
    // With nothrow a failed allocation gives null and reaches OutOfMemory instead of throwing.
    std::unique_ptr<char16_t[]> storage(new (std::nothrow) char16_t[static_cast<size_t>(units)]);
    if (!storage)
        OutOfMemory();
    return storage;
}

} // namespace

CTesString::CTesString()
    : m_buffer(Allocate(kTesStringInitialCapacity))
    , m_capacity(kTesStringInitialCapacity)
{
    m_buffer[0] = 0;
}

CTesString::CTesString(const CTesString& other)
    : CTesString()
{
    *this = other;
}

CTesString::CTesString(const char* text)
    : CTesString()
{
    if (!text)
        return;
    // A conversion that yields no value is stored as the empty text.
    std::u16string converted = plat::ActiveCodePageToUtf16(text, plat::OnInvalid::Replace).value_or(u"");
    Store(0, converted.data(), static_cast<int64_t>(converted.size()));
}

CTesString::CTesString(char16_t unit)
    : CTesString()
{
    *this = unit;
}

CTesString::CTesString(const char16_t* text)
    : CTesString()
{
    *this = text;
}

int32_t CTesString::GetLength() const
{
    return static_cast<int32_t>(LengthOf(m_buffer.get()));
}

void CTesString::SetAt(int32_t index, char16_t unit)
{
    if (index >= 0 && index < GetLength())
        m_buffer[index] = unit;
}

CTesString& CTesString::operator=(const CTesString& other)
{
    Store(0, other.m_buffer.get(), other.GetLength());
    return *this;
}

CTesString& CTesString::operator=(const char16_t* text)
{
    Store(0, text, LengthOf(text));
    return *this;
}

CTesString& CTesString::operator=(char16_t unit)
{
    Store(0, &unit, 1);
    return *this;
}

CTesString& CTesString::operator+=(const CTesString& other)
{
    // Both lengths are taken before Store writes anything, so "s += s" appends the original text
    // exactly once.
    Store(GetLength(), other.m_buffer.get(), other.GetLength());
    return *this;
}

CTesString& CTesString::operator+=(const char16_t* text)
{
    Store(GetLength(), text, LengthOf(text));
    return *this;
}

CTesString& CTesString::operator+=(char16_t unit)
{
    Store(GetLength(), &unit, 1);
    return *this;
}

CTesString operator+(const CTesString& a, const CTesString& b)
{
    CTesString joined(a);
    joined += b;
    return joined;
}

CTesString operator+(const CTesString& a, char16_t unit)
{
    CTesString joined(a);
    joined += unit;
    return joined;
}

CTesString operator+(char16_t unit, const CTesString& b)
{
    CTesString joined(unit);
    joined += b;
    return joined;
}

CTesString operator+(const CTesString& a, const char16_t* text)
{
    CTesString joined(a);
    joined += text;
    return joined;
}

CTesString operator+(const char16_t* text, const CTesString& b)
{
    CTesString joined(text);
    joined += b;
    return joined;
}

int CTesString::Compare(const char16_t* text) const
{
    return std::u16string_view(m_buffer.get()).compare(text ? text : u"");
}

int CTesString::CompareNoCase(const char16_t* text) const
{
    return plat::CompareAsciiNoCase(std::u16string_view(m_buffer.get()), text ? text : u"");
}

CTesString CTesString::Mid(int32_t start, int32_t count) const
{
    int32_t length = GetLength();
    // Raising the start leaves the count alone: Mid(-5, 3) of "abcdef" gives "abc".
    if (start < 0)
        start = 0;
    CTesString part;
    if (start > length)
        return part;
    if (count < 0)
        count = 0;
    // Written without start + count, which would overflow for the INT32_MAX that the one-argument
    // Mid passes.
    if (count > length - start)
        count = length - start;
    part.Store(0, m_buffer.get() + start, count);
    return part;
}

CTesString CTesString::Mid(int32_t start) const
{
    return Mid(start, INT32_MAX);
}

CTesString CTesString::Left(int32_t count) const
{
    return Mid(0, count);
}

CTesString CTesString::Right(int32_t count) const
{
    int32_t length = GetLength();
    int32_t kept = count < length ? count : length;
    // Must come before the subtraction below, which would overflow for INT32_MIN.
    if (kept < 0)
        return CTesString();
    return Mid(length - kept, kept);
}

void CTesString::TrimLeft()
{
    int32_t spaces = 0;
    while (m_buffer[spaces] == u' ')
        ++spaces;
    // The + 1 moves the terminator along with the text. The two ranges may overlap, which memmove
    // allows.
    if (spaces > 0)
        std::memmove(m_buffer.get(), m_buffer.get() + spaces, (LengthOf(m_buffer.get() + spaces) + 1) * sizeof(char16_t));
}

void CTesString::TrimRight()
{
    int32_t end = GetLength();
    while (end > 0 && m_buffer[end - 1] == u' ')
        --end;
    m_buffer[end] = 0;
}

int32_t CTesString::Find(char16_t unit) const
{
    for (int32_t i = 0;; ++i) {
        // Tested before the terminator check, so a search for 0 succeeds at the end of the text.
        if (m_buffer[i] == unit)
            return i;
        if (m_buffer[i] == 0)
            return -1;
    }
}

char16_t* CTesString::GetBuffer(int32_t units)
{
    // The requested count has to include room for the terminator. The + 1 carries the current
    // terminator into a new block, whose units are uninitialised.
    if (units != -1)
        Reserve(units, LengthOf(m_buffer.get()) + 1);
    return m_buffer.get();
}

plat::Bstr CTesString::AllocSysString() const
{
    return plat::Bstr(m_buffer.get(), static_cast<size_t>(GetLength()));
}

void CTesString::MakeUpper()
{
    for (char16_t* unit = m_buffer.get(); *unit != 0; ++unit)
        *unit = plat::AsciiToUpper(*unit);
}

std::unique_ptr<char16_t[]> CTesString::Reserve(int64_t units, int64_t kept)
{
    if (units <= m_capacity)
        return nullptr;
    // The quotient is raised by one even for an exact multiple: 65535 units give 65536, but 65536
    // give 131072.
    int64_t capacity = (units / kTesStringGrowthStep + 1) * kTesStringGrowthStep;
    std::unique_ptr<char16_t[]> storage = Allocate(capacity);
    std::memcpy(storage.get(), m_buffer.get(), kept * sizeof(char16_t));
    m_capacity = static_cast<int32_t>(capacity);
    std::swap(m_buffer, storage);
    return storage;
}

// The offset is 0 or the current length, and Reserve keeps just that many units, so an assignment
// that grows the block does not copy the text it replaces.
void CTesString::Store(int64_t offset, const char16_t* text, int64_t count)
{
    // The text may lie in the storage that growing replaces ("s += s"), so
    // the old storage lives until the units are copied.
    std::unique_ptr<char16_t[]> old = Reserve(offset + count + 1, offset);
    // A null text comes with a count of 0 and is not read. Assigning from the string's own tail
    // makes the ranges overlap, hence memmove.
    if (count > 0)
        std::memmove(m_buffer.get() + offset, text, count * sizeof(char16_t));
    m_buffer[offset + count] = 0;
}
