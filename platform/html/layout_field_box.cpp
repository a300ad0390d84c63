/*
 * Draws a form field in two layers: litehtml paints the CSS box, then the container paints the
 * element's state over it.
 */
#include "platform/html/layout_field_box.h"

#include "platform/html/layout_container.h"

namespace plat {

LayoutFieldBox::LayoutFieldBox(const std::shared_ptr<litehtml::document>& doc, LayoutContainer& container)
    : litehtml::html_tag(doc)
    , m_container(container)
{
}

void LayoutFieldBox::draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip)
{
    litehtml::html_tag::draw(hdc, x, y, clip);
    HtmlElementPtr element = m_container.ElementOf(this);
    if (!element)
        return;
    // m_pos excludes the drawing offset; adding it places the content in hdc's coordinates.
    litehtml::position content = m_pos;
    content.x += x;
    content.y += y;
    m_container.DrawField(hdc, *element, content, get_font());
}

} // namespace plat
