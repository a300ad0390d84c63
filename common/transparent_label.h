// CTransparentLabel: a dialog static that draws its text straight over
// the parent's skin background (no ground of its own), in the paint
// context's default font, at the left and centred vertically, shortened
// with U+2026 when too wide (label_ellipsis.h). After each text change
// the parent repaints its background under the label first, so that the
// former text does not show through.
#pragma once

#include "platform/ui/static_control.h"

#include <string>
#include <string_view>

inline constexpr std::size_t kLabelMaxText = 499;

class CTransparentLabel : public plat::CStatic {
public:
    CTransparentLabel() = default;
    ~CTransparentLabel() override = default;

    // Keeps at most 499 units of the text and repaints.
    void SetText(std::u16string_view text);
    const std::u16string& GetText() const { return m_text; }

    const plat::MessageMap& GetMessageMap() const override;

private:
    void OnPaint();

    std::u16string m_text;
    bool m_repaintParent = true;
};
