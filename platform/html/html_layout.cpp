/*
 * Turns a document object model into a litehtml layout and answers painting, hit tests and element
 * rectangles from it. Update builds markup from the document, gives the container the page and
 * view size, lets litehtml create and render its boxes, then records which element each box came
 * from. The queries read that one stored result and never rebuild it, so a caller asks IsFresh
 * first and calls Update when the answer is no. Before the first Update they paint nothing or
 * return null, no rectangle or an empty size.
 */
#include "platform/html/html_layout.h"

#include "platform/html/layout_container.h"
#include "platform/html/layout_source.h"

#include <litehtml.h>

#include <algorithm>
#include <unordered_map>

namespace plat {

// One finished layout with the key it was made for: document, version and size. The weak pointer
// keeps a layout from holding its document alive.
struct HtmlLayout::Built {
    std::weak_ptr<HtmlDocument> document;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    LayoutSource source;
    litehtml::document::ptr layout;
    // The box of each element, by the element's place in source.nodes.
    std::unordered_map<const HtmlElement*, litehtml::element::ptr> boxes;
};

namespace {

// Uses its own stack instead of recursion. Children are pushed last to first, so boxes come off in
// document order, and emplace keeps the first box when two name the same element.
void CollectBoxes(const litehtml::element::ptr& box, const LayoutSource& source,
    std::unordered_map<const HtmlElement*, litehtml::element::ptr>& boxes)
{
    std::vector<litehtml::element::ptr> stack{box};
    while (!stack.empty()) {
        litehtml::element::ptr current = stack.back();
        stack.pop_back();
        if (const char* node = current->get_attr(kLayoutNodeAttribute)) {
            char* end = nullptr;
            unsigned long index = std::strtoul(node, &end, 10);
            // The whole attribute must be a number within source.nodes: "12x" stops at the x and
            // is ignored, and so is an empty value, where end stays at node.
            if (end != node && *end == 0 && index < source.nodes.size()) {
                if (HtmlElementPtr element = source.nodes[index].lock())
                    boxes.emplace(element.get(), current);
            }
        }
        for (size_t i = current->get_children_count(); i-- > 0;) {
            if (litehtml::element::ptr child = current->get_child(int(i)))
                stack.push_back(child);
        }
    }
}

} // namespace

HtmlLayout::HtmlLayout(std::filesystem::path installationFolder)
    : m_installationFolder(std::move(installationFolder))
    , m_container(std::make_unique<LayoutContainer>(m_installationFolder))
{
}

HtmlLayout::~HtmlLayout()
{
    // The layout's boxes use the container while they go.
    m_built.reset();
}

bool HtmlLayout::IsFresh(const HtmlDocument& document, int width, int height) const
{
    // A document that is gone locks to null, so a new one at the same address does not pass for
    // it.
    return m_built && m_built->document.lock().get() == &document && m_built->version == document.Version()
        && m_built->width == width && m_built->height == height;
}

void HtmlLayout::Update(const std::shared_ptr<HtmlDocument>& document, const std::string& pageFolder, int width,
    int height)
{
    auto built = std::make_unique<Built>();
    built->document = document;
    built->version = document->Version();
    built->width = width;
    built->height = height;
    built->source = BuildLayoutSource(*document);
    // The container gets the address of the node list inside Built. Built lives on the heap, so
    // the address still holds after the pointer moves to m_built.
    m_container->SetPage(pageFolder, &built->source.nodes);
    m_container->SetViewSize(width, height);
    // The old layout goes before the container serves the new one.
    m_built.reset();
    built->layout = litehtml::document::createFromUTF8(built->source.markup.c_str(), m_container.get(),
        &m_container->Context());
    if (built->layout) {
        // A width of 0 or less is laid out as 1 pixel, while Built keeps the width asked for, so
        // that IsFresh still matches it.
        built->layout->render(std::max(width, 1));
        if (built->layout->root())
            CollectBoxes(built->layout->root(), built->source, built->boxes);
    }
    m_built = std::move(built);
    ++m_generation;
}

void HtmlLayout::Paint(DC& dc) const
{
    if (m_built && m_built->layout)
        m_container->Paint(*m_built->layout, dc);
}

HtmlElementPtr HtmlLayout::ElementAt(int x, int y) const
{
    if (!m_built || !m_built->layout || !m_built->layout->root())
        return nullptr;
    // The right and bottom edges lie outside: at width 640 the last valid x is 639.
    if (x < 0 || y < 0 || x >= m_built->width || y >= m_built->height)
        return nullptr;
    litehtml::element::ptr box = m_built->layout->root()->get_element_by_point(x, y, x, y);
    return box ? m_container->ElementOf(box.get()) : nullptr;
}

std::optional<Rect> HtmlLayout::ElementRect(const HtmlElement& element) const
{
    if (!m_built)
        return std::nullopt;
    auto found = m_built->boxes.find(&element);
    if (found == m_built->boxes.end())
        return std::nullopt;
    const litehtml::element::ptr& box = found->second;
    if (!box->is_visible() || box->get_display() == litehtml::display_none)
        return std::nullopt;
    // A box under a display:none ancestor may have another display value itself, so the whole
    // chain of parents is checked.
    for (litehtml::element::ptr up = box->parent(); up; up = up->parent()) {
        if (up->get_display() == litehtml::display_none)
            return std::nullopt;
    }
    litehtml::position content = box->get_placement();
    if (box->get_display() == litehtml::display_inline) {
        // An inline element's boxes count from the origin its placement
        // gives, less its own position.
        litehtml::position::vector boxes;
        box->get_inline_boxes(boxes);
        int dx = content.x - box->get_position().x;
        int dy = content.y - box->get_position().y;
        std::optional<Rect> united;
        for (const litehtml::position& part : boxes) {
            Rect rect{dx + part.x, dy + part.y, dx + part.right(), dy + part.bottom()};
            if (rect.IsEmpty())
                continue;
            // A link broken over two lines has two parts: {10,0,50,16} and {0,16,30,32} unite to
            // {0,0,50,32}. If all parts are empty there is no rectangle.
            united = united ? Rect{std::min(united->left, rect.left), std::min(united->top, rect.top),
                                  std::max(united->right, rect.right), std::max(united->bottom, rect.bottom)}
                            : rect;
        }
        return united;
    }
    // The placement is the content box, and the result reaches to the outer edge of the border:
    // content at x 20 with padding 4 and border 1 gives left 15.
    int left = content.x - box->padding_left() - box->border_left();
    int top = content.y - box->padding_top() - box->border_top();
    int right = content.right() + box->padding_right() + box->border_right();
    int bottom = content.bottom() + box->padding_bottom() + box->border_bottom();
    return Rect{left, top, right, bottom};
}

Size HtmlLayout::ContentSize() const
{
    if (!m_built || !m_built->layout)
        return {};
    return {m_built->layout->width(), m_built->layout->height()};
}

} // namespace plat
