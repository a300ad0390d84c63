// Brushes: solid colours, and the null brush that fills nothing. A Brush is
// a shared handle like Bitmap; an empty handle is the null brush.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <memory>

namespace plat {

struct LogBrush {
    bool isNull = false;
    COLORREF color = 0;
};

class Brush {
public:
    Brush() = default;

    // CreateSolidBrush.
    static Brush CreateSolidBrush(COLORREF color);
    // The stock brushes WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH,
    // BLACK_BRUSH and NULL_BRUSH; other indices give an empty handle.
    static Brush Stock(int index);

    explicit operator bool() const { return m_brush != nullptr; }
    // The null brush and the empty handle fill nothing.
    bool IsNull() const { return !m_brush || m_brush->isNull; }
    COLORREF Color() const { return m_brush ? m_brush->color : 0; }

    void DeleteObject() { m_brush.reset(); }
    friend bool operator==(const Brush& a, const Brush& b) { return a.m_brush == b.m_brush; }

private:
    explicit Brush(std::shared_ptr<const LogBrush> brush) : m_brush(std::move(brush)) { }
    std::shared_ptr<const LogBrush> m_brush;
};

} // namespace plat
