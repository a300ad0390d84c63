// The growable UTF-16 string in which the reader keeps every text that
// crosses to the HTML pages, the search server and the notes printer.
//
// The storage is always NUL-terminated and the text is the units before the
// first 0; the length is counted on demand, never stored. Every object
// starts with storage for 8192 units, so texts of up to 8191 units never
// reallocate; beyond that the storage grows in steps of 65536 units and
// never shrinks. Copies are deep.
//
// No operation returns an error: when storage cannot be had (memory is out,
// or more than a signed 32-bit count of units is asked for) the platform's
// message box says so and the process ends with kTesStringOutOfMemoryExit.
#pragma once

#include "platform/com/bstr.h"

#include <cstdint>
#include <memory>

inline constexpr int32_t kTesStringInitialCapacity = 8192;
inline constexpr int32_t kTesStringGrowthStep = 65536;
inline constexpr const char16_t* kTesStringOutOfMemoryText = u"Fail to allocate memory in the CTesString";
inline constexpr int kTesStringOutOfMemoryExit = 1;

class CTesString {
public:
    CTesString();
    CTesString(const CTesString& other);
    // 8-bit text in the active code page; bytes the code page does not
    // define become U+FFFD. A null text is the empty string.
    explicit CTesString(const char* text);
    explicit CTesString(char16_t unit);
    // A null text is the empty string (the same for every operation below
    // that takes a text).
    CTesString(const char16_t* text);
    ~CTesString() = default;

    int32_t GetLength() const;
    bool IsEmpty() const { return m_buffer[0] == 0; }
    void Empty() { m_buffer[0] = 0; }
    int32_t GetCapacity() const { return m_capacity; }

    // The index is not checked: the caller keeps it between 0 and the length.
    char16_t GetAt(int32_t index) const { return m_buffer[index]; }
    char16_t operator[](int32_t index) const { return m_buffer[index]; }
    // Does nothing unless 0 <= index < length.
    void SetAt(int32_t index, char16_t unit);

    // Valid until the next operation that may grow the string.
    operator const char16_t*() const { return m_buffer.get(); }

    CTesString& operator=(const CTesString& other);
    CTesString& operator=(const char16_t* text);
    CTesString& operator=(char16_t unit);

    CTesString& operator+=(const CTesString& other);
    CTesString& operator+=(const char16_t* text);
    CTesString& operator+=(char16_t unit);

    friend CTesString operator+(const CTesString& a, const CTesString& b);
    friend CTesString operator+(const CTesString& a, char16_t unit);
    friend CTesString operator+(char16_t unit, const CTesString& b);
    friend CTesString operator+(const CTesString& a, const char16_t* text);
    friend CTesString operator+(const char16_t* text, const CTesString& b);

    // Ordinal comparison unit by unit: negative, 0 or positive.
    int Compare(const char16_t* text) const;
    // The same with ASCII letters folded, as the platform folds names.
    int CompareNoCase(const char16_t* text) const;

    // Substrings: a negative start counts as 0, a start beyond the length
    // gives the empty string, a negative count 0, a count past the end is cut.
    CTesString Mid(int32_t start, int32_t count) const;
    CTesString Mid(int32_t start) const;
    CTesString Left(int32_t count) const;
    CTesString Right(int32_t count) const;

    // Remove leading or trailing U+0020 only (U+3000 and tabs stay).
    void TrimLeft();
    void TrimRight();

    // Index of the first unit equal to `unit`, -1 when there is none; the
    // unit 0 finds the terminator, so it gives the length.
    int32_t Find(char16_t unit) const;

    // The writable storage; with a count other than -1 it first grows to
    // hold that many units. The text ends at its first 0 unit.
    char16_t* GetBuffer(int32_t units = -1);
    void ReleaseBuffer(int32_t length = -1) { (void)length; }

    // Upper-cases ASCII letters in place, as the platform folds case.
    void MakeUpper();

    // A new automation string holding a copy of the text up to its first 0
    // unit; the caller owns it. Values go to the HTML document this way.
    plat::Bstr AllocSysString() const;

private:
    // Makes the storage hold at least `units` units, keeping its first
    // `kept` units; returns the storage it replaced (null when it did not
    // grow), for the caller to free once it is done reading from it.
    std::unique_ptr<char16_t[]> Reserve(int64_t units, int64_t kept);
    // Replaces the text by (or, at `offset`, appends) `count` units of
    // `text`, which may lie inside this string's own storage.
    void Store(int64_t offset, const char16_t* text, int64_t count);

    std::unique_ptr<char16_t[]> m_buffer;
    int32_t m_capacity = 0;
};
