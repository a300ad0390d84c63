// Pens: solid or null, of a width and colour. A pen of width 0 or 1 made by
// CreatePen is cosmetic: one pixel wide, and a line leaves out its last
// pixel. Wider pens are geometric: the stroke is the line widened by the
// pen's width around its centre, with round ends for CreatePen and the end
// style given to ExtCreatePen (square ends extend the line by half the width,
// flat ends stop at the end points). A Pen is a shared handle like Bitmap.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <memory>

namespace plat {

enum class PenCap { Round, Square, Flat };

struct LogPen {
    bool isNull = false;
    int width = 1;
    COLORREF color = 0;
    PenCap cap = PenCap::Round;
    bool geometric = false;
};

class Pen {
public:
    Pen() = default;

    // CreatePen(style, width, colour): PS_SOLID or PS_NULL; other styles
    // give an empty handle.
    static Pen CreatePen(int style, int width, COLORREF color);
    // ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_..., width, solid
    // colour): the geometric solid pens the system draws frames with.
    static Pen ExtCreatePen(int style, int width, COLORREF color);
    // BLACK_PEN, WHITE_PEN, NULL_PEN.
    static Pen Stock(int index);

    explicit operator bool() const { return m_pen != nullptr; }
    const LogPen& Get() const;

    void DeleteObject() { m_pen.reset(); }
    friend bool operator==(const Pen& a, const Pen& b) { return a.m_pen == b.m_pen; }

private:
    explicit Pen(std::shared_ptr<const LogPen> pen) : m_pen(std::move(pen)) { }
    std::shared_ptr<const LogPen> m_pen;
};

} // namespace plat
