// Text on the wire: UTF-16 units little-endian, ended by a NUL unit.
#pragma once

#include "search/wire_message.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The units of text (up to a NUL unit it may hold) and the terminator.
Piece EncodeWireText(std::u16string_view text);

// The text of a piece that is exactly one terminated text: an even length of
// at least one unit, the last unit NUL and no NUL before it.
std::optional<std::u16string> DecodeWireText(std::span<const uint8_t> bytes);

// The terminated text that starts at byte `offset` of a block (any offset,
// the units need no alignment), or nothing when the offset lies outside the
// block or no terminator follows inside it.
std::optional<std::u16string> WireTextAt(std::span<const uint8_t> block, uint32_t offset);
