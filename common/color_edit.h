// CColorEdit: an edit that draws black text on a background colour of its
// own, white until its owner sets another, whatever the skin behind it.
// The notes dialogs give it the colour of their skin and Setup's
// destination dialog RGB(243, 243, 242). It is a dialog edit attached by
// subclassing, and answers the colour question of its paints itself (the
// reflected WM_CTLCOLOR, edit.h), before its parent hears of it.
#pragma once

#include "platform/gdi/brush.h"
#include "platform/ui/edit.h"

class CColorEdit : public plat::CEdit {
public:
    CColorEdit() = default;
    ~CColorEdit() override = default;

    // Takes a brush of the colour in place of the one held and repaints
    // the whole edit, background included.
    void SetBackgroundColor(plat::COLORREF colour);
    plat::COLORREF BackgroundColor() const { return m_background; }

    const plat::MessageMap& GetMessageMap() const override;

private:
    const plat::Brush* OnCtlColor(plat::DC* dc, plat::UINT kind);

    plat::COLORREF m_background = plat::RGB(255, 255, 255);
    plat::COLORREF m_text = plat::RGB(0, 0, 0);
    plat::Brush m_brush = plat::Brush::CreateSolidBrush(m_background);
};
