// The cell word of a point on a text page: what the host is told about the
// spot where a new note is to go.
//
//   bits 0-15   UTF-16 code of the character in the cell
//   bits 16-22  row
//   bit 23      the character is small text in the left half of the cell
//   bits 24-30  column
//   bit 31      the character is main text
//
// 0 when the point lies on a rule line, outside the text area or on an
// empty cell.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <cstdint>

class CPageTextParser;

inline constexpr uint32_t kCellWordSmallLeft = 1u << 23;
inline constexpr uint32_t kCellWordMain = 1u << 31;

uint32_t CellWordAt(const CPageTextParser& parser, plat::Point client);
