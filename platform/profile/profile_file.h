// INI settings files, shaped after the platform's profile-file calls that
// the system's code makes, so that code maps onto them call for call.
//
// Text: callers pass and get UTF-16; the file itself is kept in the active
// ANSI code page (code_page.h), as the original 8-bit profile calls kept it,
// so a file written by an installation of either code page reads the same
// way. A name or value that the code page cannot hold is not written.
// Syntax and matching are those of ProfileDocument (profile_document.h).
//
// Every call reads the file anew. A file larger than kMaxProfileFileBytes,
// or one that cannot be read, reads as empty and is never written over, so
// nothing in it is lost. Writers replace the file by renaming a complete new
// one over it and keep its permission bits.
//
// Read-only: a file, or the folder of a new file, that is not writable for
// the process or has no write permission bit at all (which holds even for
// the superuser) makes every writer fail. A writer never creates folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace plat {

inline constexpr std::uintmax_t kMaxProfileFileBytes = 1u << 20;

// Copies the key's value, or default_value when the file, the section or
// the key is missing, into buffer, which holds size units: at most size - 1
// units and a NUL (a value that does not fit is cut, never between the two
// halves of a surrogate pair). Returns the units copied, without the NUL;
// with size 0 nothing is copied and the result is 0.
uint32_t GetPrivateProfileString(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view default_value, char16_t* buffer, uint32_t size,
                                 const std::filesystem::path& file);

// The key's value as a decimal number: an optional sign and the digits up to
// the first other character, 0 when there are none, held to the int32 range.
// default_value when the file, the section or the key is missing.
int32_t GetPrivateProfileInt(std::u16string_view section, std::u16string_view key, int32_t default_value,
                             const std::filesystem::path& file);

// Sets the key to the value, creating the file, the section or the key when
// missing. False when the file is read-only, cannot be read or written,
// or the names or value cannot be written (ProfileDocument::Set).
bool WritePrivateProfileString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                               const std::filesystem::path& file);

} // namespace plat
