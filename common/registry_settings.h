// The settings that several deliverables share, kept in the registry store
// below HKEY_LOCAL_MACHINE\SOFTWARE\Tesmar\QVRO: where the reader and the
// search server lie, the installed edition, the external editor, the colour
// pattern and the fonts of the page and of the catalogue tree.
//
// One reader and one writer per value. Each opens its key, makes its one
// query or write and closes what it opened; none keeps a key open. Every
// function returns 1 on success and 0 on any failure, without saying which
// step failed.
//
// Every value is a string (REG_SZ), UTF-8; numbers are decimal text. A
// reader accepts a value only when it is a string that fits its limit in
// bytes, terminator included (so the root path is at most 259 bytes of
// text); otherwise, and when the key or value is missing, it returns 0 and
// leaves its output untouched. Writers need the keys (CreateRegistryKeys)
// and a writable store; on a read-only store they return 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Byte limits of the readers, terminator included.
inline constexpr uint32_t kRootPathBytes = 260;
inline constexpr uint32_t kFontNameBytes = 100;
inline constexpr uint32_t kNumberTextBytes = 32;
inline constexpr uint32_t kVersionTextBytes = 1024;

// The installed editions, as Version holds them.
inline constexpr const char* kEditionStandAlone = "StandAlone";
inline constexpr const char* kEditionNet = "Net";

// Creates (or opens) SOFTWARE, Tesmar, QVRO, then QVRO\SERVER,
// QVRO\BROWSER, QVRO\FONT, QVRO\VERSION and Tesmar\FONT, in this order;
// 1 only when all of them could be. Keys that exist are left as they are.
int32_t CreateRegistryKeys();

// RootPath of SERVER: the folder of the search server program.
int32_t ReadServerRootPath(std::string& path);
int32_t WriteServerRootPath(const char* path);

// RootPath of BROWSER: the installation folder of the reader. The controls
// read it into a buffer of at least kRootPathBytes bytes (0 for a smaller
// one), NUL-terminated.
int32_t ReadBrowserRootPath(std::string& path);
int32_t ReadBrowserRootPath(std::span<char> buffer);
int32_t WriteBrowserRootPath(const char* path);

// EditorPath of BROWSER: the absolute path of the external editor that the
// page view hands copied text and pictures to; none is set by default.
int32_t ReadEditorPath(std::string& path);
int32_t WriteEditorPath(const char* path);

// ColorPattern of BROWSER: the colour pattern 1 to 6.
int32_t ReadColorPattern(int32_t& pattern);
int32_t WriteColorPattern(int32_t pattern);

// CurrentFont and CurrentWS of FONT: the face name of the page font and its
// style (FontStyle). The face name goes into a buffer of at least
// kFontNameBytes bytes (0 for a smaller one), NUL-terminated.
int32_t ReadCurrentFont(std::span<char> buffer);
int32_t WriteCurrentFont(const char* face);
int32_t ReadCurrentWS(int32_t& style);
int32_t WriteCurrentWS(int32_t style);

// CatalogFont and CatalogWS of FONT: the catalogue tree's face and weight.
int32_t ReadCatalogFont(std::span<char> buffer);
int32_t WriteCatalogFont(const char* face);
int32_t ReadCatalogWS(int32_t& weight);
int32_t WriteCatalogWS(int32_t weight);

// Version of VERSION: the installed edition.
int32_t ReadEdition(std::string& edition);
int32_t WriteEdition(const char* edition);

// Version of Tesmar\FONT: a font version that nothing uses.
int32_t ReadFontVersion(std::string& version);
int32_t WriteFontVersion(const char* version);

// A page font style as CurrentWS holds it: the weight (400 regular, 700
// bold) in the low 16 bits, the italic flag (0 or 1) in the high 16 bits.
struct FontStyle {
    int32_t weight;
    int32_t italic;
};

constexpr FontStyle SplitFontStyle(int32_t style)
{
    uint32_t bits = static_cast<uint32_t>(style);
    return {static_cast<int32_t>(bits & 0xFFFF), static_cast<int32_t>(bits >> 16)};
}

constexpr int32_t JoinFontStyle(FontStyle style)
{
    return static_cast<int32_t>((static_cast<uint32_t>(style.italic) << 16) | (static_cast<uint32_t>(style.weight) & 0xFFFF));
}
