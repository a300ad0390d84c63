/*
 * Builds solid and stock brushes as shared handles to immutable records.
 */
#include "platform/gdi/brush.h"

#include "platform/gdi/gdi_constants.h"

namespace plat {

Brush Brush::CreateSolidBrush(COLORREF color)
{
    // The top byte is dropped, so colours that differ there alone are stored alike.
    return Brush(std::make_shared<const LogBrush>(LogBrush { false, color & 0x00FFFFFFu }));
}

Brush Brush::Stock(int index)
{
    static const Brush stock[] = {
        CreateSolidBrush(RGB(255, 255, 255)),
        CreateSolidBrush(RGB(192, 192, 192)),
        CreateSolidBrush(RGB(128, 128, 128)),
        CreateSolidBrush(RGB(64, 64, 64)),
        CreateSolidBrush(RGB(0, 0, 0)),
        Brush(std::make_shared<const LogBrush>(LogBrush { true, 0 })),
    };
    // The index subscripts the table directly, so the table's order must follow the constants.
    if (index < WHITE_BRUSH || index > NULL_BRUSH)
        return {};
    return stock[index];
}

} // namespace plat
