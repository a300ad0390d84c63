// CSkinButton: a push button drawn from up to four pictures (normal, hover,
// pressed, disabled) that follows the mouse (skin_button_base.h): the hover
// picture once the pointer rests on it, the pressed one from a left press.
// Every dialog of the reader and the installers uses it.
//
// Picture: the normal one; in state 3 the pressed one and in state 2 the
// hover one when it exists; while the window is disabled the disabled one
// when it exists, whatever the state. States: 1 after construction, losing
// the focus and a rest off the button; 2 a rest on it and a left release;
// 3 a left press. A hidden button ignores presses and releases.
#pragma once

#include "common/skin_button_base.h"

class CSkinButton : public CSkinButtonBase {
public:
    CSkinButton() = default;

    // LoadBitmapFiles from the module's bitmap resources by number (0: none).
    int LoadBitmaps(unsigned normal, unsigned hover = 0, unsigned pressed = 0, unsigned disabled = 0);

    // 1 normal, 2 hover, 3 pressed (other values are ignored); redraws at
    // once. The main window gives a menu button its normal picture back
    // this way when the button's menu has closed.
    void SetState(int state);

    const plat::MessageMap& GetMessageMap() const override;

private:
    const plat::Bitmap& ChooseImage() const override;

    void OnLButtonDown(plat::UINT flags, plat::Point point);
    void OnLButtonUp(plat::UINT flags, plat::Point point);
    void OnLButtonDblClk(plat::UINT flags, plat::Point point);
    void OnKillFocus(plat::HWND next);
};
