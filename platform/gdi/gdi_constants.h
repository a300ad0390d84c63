// Numeric values that the drawing calls of the system pass and that keep the
// platform's values: raster-operation codes, binary raster operations,
// stretch modes, background modes, device capability indices, stock
// objects, font weights and character sets.
#pragma once

#include <cstdint>

namespace plat {

// Ternary raster operations (ROP3). Bits 16-23 are the truth table: for
// pattern P, source S and destination D the result bit is bit
// (P << 2 | S << 1 | D) of that byte. The low word is the platform's
// operation index and is not used.
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t SRCPAINT = 0x00EE0086;
constexpr std::uint32_t SRCAND = 0x008800C6;
constexpr std::uint32_t SRCINVERT = 0x00660046;
constexpr std::uint32_t SRCERASE = 0x00440328;
constexpr std::uint32_t NOTSRCCOPY = 0x00330008;
constexpr std::uint32_t NOTSRCERASE = 0x001100A6;
constexpr std::uint32_t MERGECOPY = 0x00C000CA;
constexpr std::uint32_t MERGEPAINT = 0x00BB0226;
constexpr std::uint32_t PATCOPY = 0x00F00021;
constexpr std::uint32_t PATPAINT = 0x00FB0A09;
constexpr std::uint32_t PATINVERT = 0x005A0049;
constexpr std::uint32_t DSTINVERT = 0x00550009;
constexpr std::uint32_t BLACKNESS = 0x00000042;
constexpr std::uint32_t WHITENESS = 0x00FF0062;
constexpr std::uint32_t DSTCOPY = 0x00AA0029;

// A quaternary operation for MaskBlt: where the mask bit is 1 the
// foreground ROP3 applies, where it is 0 the background ROP3 whose table is
// the high byte of the ROP4.
constexpr std::uint32_t MAKEROP4(std::uint32_t fore, std::uint32_t back)
{
    return ((back << 8) & 0xFF000000u) | fore;
}

// Binary raster operations of pens and brushes (SetROP2). Code - 1 is a
// 4-bit truth table: the result bit for pen P and destination D is bit
// (P << 1 | D) of it.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Stretch modes (SetStretchBltMode). BLACKONWHITE is a device context's
// initial mode.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;

// Background modes (SetBkMode). OPAQUE is the initial mode.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// The only map mode.
constexpr int MM_TEXT = 1;

// Device capability indices (GetDeviceCaps).
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;

// Pen styles (CreatePen, ExtCreatePen).
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_TYPE_MASK = 0x000F0000;

// Stock objects (GetStockObject).
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_PALETTE = 15;

// Font weights and character sets (CreateFont).
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
constexpr int FW_HEAVY = 900;
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int GB2312_CHARSET = 134;
constexpr int CHINESEBIG5_CHARSET = 136;

// DIB colour usage and compression.
constexpr int DIB_RGB_COLORS = 0;
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t CBM_INIT = 4;

// GDI_ERROR of the calls that return a count.
constexpr int GDI_ERROR = -1;

} // namespace plat
