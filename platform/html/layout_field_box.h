// The box of an INPUT, SELECT, TEXTAREA or OBJECT element in the layout: an
// inline block sized by CSS, whose content the container draws from the
// element's state (a text field's value, a checkbox's mark, the selected
// option). An OBJECT's box only holds the place where the control site puts
// the control's window.
#pragma once

#include <litehtml.h>

namespace plat {

class LayoutContainer;

class LayoutFieldBox final : public litehtml::html_tag {
public:
    LayoutFieldBox(const std::shared_ptr<litehtml::document>& doc, LayoutContainer& container);

    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;

private:
    LayoutContainer& m_container;
};

} // namespace plat
