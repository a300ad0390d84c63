// Texts the catalogue control shows and hands to its host: names cut to the
// control's limits, and the hex text form in which the path, the tree's
// labels and some event arguments travel (each UTF-16 unit as four
// lower-case hexadecimal digits, "%04x", concatenated).
//
// Lengths count UTF-16 units. A cut never splits a character outside the
// basic plane: when the last unit kept would be the first half of a pair,
// that half goes too, so the text stays well-formed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest book and roll name the catalogue keeps for the position, in units.
inline constexpr size_t kCatalogNameLimit = 127;
// Longest name of a list entry: the longest label the tree shows. It keeps
// a list of many records that all name one long text small.
inline constexpr size_t kCatalogListNameLimit = 255;
// A path longer than this many units is cut to them and "..." appended.
inline constexpr size_t kCatalogPathLimit = 24;

// The first `limit` units of text (fewer when a pair would be split).
std::u16string CutUnits(std::u16string_view text, size_t limit);

// Four lower-case hexadecimal digits per unit.
std::u16string HexText(std::u16string_view text);

// The path text of a position path: cut to kCatalogPathLimit units with
// "..." appended when longer, then as hex text.
std::u16string BuildPathText(std::u16string_view path);
