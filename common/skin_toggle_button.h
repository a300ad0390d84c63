// CSkinToggleButton: a latching button drawn from up to four pictures
// (normal, hover, checked, disabled) whose checked state its owner sets:
// on/off switches and groups that behave like radio buttons. Clicks are the
// platform button's own; the owner's click handler decides what a click
// means and calls SetChecked. It follows the pointer as CSkinButton does
// (skin_button_base.h).
//
// Picture: the normal one, in state 2 the hover one when it exists; while
// checked the checked one when it exists; while the window is disabled the
// disabled one when it exists.
#pragma once

#include "common/skin_button_base.h"

class CSkinToggleButton : public CSkinButtonBase {
public:
    CSkinToggleButton() = default;

    // (LoadBitmapFiles takes the checked picture third.)
    // Stores the flag; repaints only when it changed.
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }

private:
    const plat::Bitmap& ChooseImage() const override;

    bool m_checked = false;
};
