/*
 * Turns creation arguments into an immutable LogPen behind a shared pointer. Both factories clean
 * up the values first, so readers of Get see a width of at least 1 and a colour without its high
 * byte.
 */
#include "platform/gdi/pen.h"

#include "platform/gdi/gdi_constants.h"

namespace plat {

Pen Pen::CreatePen(int style, int width, COLORREF color)
{
    if (style != PS_SOLID && style != PS_NULL)
        return {};
    LogPen pen;
    pen.isNull = style == PS_NULL;
    pen.width = width < 1 ? 1 : width;
    pen.color = color & 0x00FFFFFFu;
    pen.cap = PenCap::Round;
    // Tested on the adjusted width: -5, 0 and 1 all end as one-pixel cosmetic pens, and 2 is the
    // first geometric width.
    pen.geometric = pen.width > 1;
    return Pen(std::make_shared<const LogPen>(pen));
}

Pen Pen::ExtCreatePen(int style, int width, COLORREF color)
{
    int kind = style & PS_STYLE_MASK;
    if ((kind != PS_SOLID && kind != PS_NULL) || (style & PS_TYPE_MASK) != PS_GEOMETRIC)
        return {};
    LogPen pen;
    pen.isNull = kind == PS_NULL;
    pen.width = width < 1 ? 1 : width;
    pen.color = color & 0x00FFFFFFu;
    switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE:
        pen.cap = PenCap::Square;
        break;
    case PS_ENDCAP_FLAT:
        pen.cap = PenCap::Flat;
        break;
    // Also takes end-cap bits that match neither case above.
    default:
        pen.cap = PenCap::Round;
        break;
    }
    pen.geometric = true;
    return Pen(std::make_shared<const LogPen>(pen));
}

Pen Pen::Stock(int index)
{
    static const Pen white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    static const Pen black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    static const Pen none = CreatePen(PS_NULL, 1, 0);
    switch (index) {
    case WHITE_PEN:
        return white;
    case BLACK_PEN:
        return black;
    case NULL_PEN:
        return none;
    default:
        return {};
    }
}

const LogPen& Pen::Get() const
{
    // An empty handle reads as a null pen, so callers need not test it first.
    static const LogPen none { true, 1, 0, PenCap::Round, false };
    return m_pen ? *m_pen : none;
}

} // namespace plat
