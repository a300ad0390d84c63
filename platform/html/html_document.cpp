/*
 * Holds the element tree of one page together with the nodes that live outside it, and passes
 * changes on to a single observer. Lookups walk the tree from the root with ForEachElement, whose
 * callback returns false to stop early. A created or removed node is owned through m_detached
 * until NodeAttached releases it to the tree.
 */
#include "platform/html/html_document.h"

#include "platform/html/html_serializer.h"
#include "platform/text/ascii_case.h"

namespace plat {

IHtmlDocumentObserver::~IHtmlDocumentObserver() = default;

std::shared_ptr<HtmlDocument> HtmlDocument::Create()
{
    // The constructor is private, so make_shared cannot reach it. The root is made in a second
    // step because it needs the finished shared pointer to its document.
    std::shared_ptr<HtmlDocument> document(new HtmlDocument());
    document->m_root = std::make_shared<HtmlElement>(document, u"html");
    return document;
}

HtmlDocument::~HtmlDocument() = default;

HtmlElement* HtmlDocument::Body() const
{
    for (const HtmlNodePtr& child : m_root->Children()) {
        HtmlElement* element = child->AsElement();
        if (element && element->Is(u"body"))
            return element;
    }
    return nullptr;
}

HtmlElementPtr HtmlDocument::FindElementById(std::u16string_view id, size_t index) const
{
    if (id.empty())
        return nullptr;
    HtmlElement* found = nullptr;
    ForEachElement(*m_root, [&](HtmlElement& element) {
        // The id is compared as text whatever variant type it was stored with; an element whose id
        // has no text form is passed over.
        const Variant* value = element.GetAttribute(u"id");
        if (!value)
            return true;
        std::optional<Bstr> text = value->ToBstr();
        if (!text || !EqualsAsciiNoCase(text->View(), id))
            return true;
        // `index` counts down on each match: with index 1 the first match lowers it to 0 and the
        // second is returned.
        if (index == 0) {
            found = &element;
            return false;
        }
        --index;
        return true;
    });
    return found ? std::static_pointer_cast<HtmlElement>(found->shared_from_this()) : nullptr;
}

std::vector<HtmlElementPtr> HtmlDocument::AllElements() const
{
    std::vector<HtmlElementPtr> all;
    ForEachElement(*m_root, [&](HtmlElement& element) {
        all.push_back(std::static_pointer_cast<HtmlElement>(element.shared_from_this()));
        return true;
    });
    return all;
}

HtmlElementPtr HtmlDocument::CreateElement(std::u16string_view tag)
{
    if (!IsWritableName(tag) || m_detached.size() >= kMaxDetachedElements)
        return nullptr;
    auto element = std::make_shared<HtmlElement>(shared_from_this(), tag);
    m_detached.emplace(element.get(), element);
    return element;
}

void HtmlDocument::KeepDetached(const HtmlNodePtr& node)
{
    // Past the limit the node is simply not kept, and then lives only as long as someone else
    // holds it.
    if (!node || node->Parent() || m_detached.size() >= kMaxDetachedElements)
        return;
    if (node->Document().get() == this)
        m_detached.emplace(node.get(), node);
}

void HtmlDocument::NodeAttached(HtmlNode& node)
{
    // This may drop the last reference besides the tree's, so the new parent or the caller must
    // already hold the node.
    m_detached.erase(&node);
}

void HtmlDocument::Changed()
{
    ++m_version;
    if (m_observer)
        m_observer->OnDocumentChanged();
}

void HtmlDocument::Inserted(HtmlNode& subtree)
{
    HtmlElement* root = subtree.AsElement();
    if (!root || !m_observer)
        return;
    // The list is complete, with owning pointers, before the observer runs, so whatever the
    // observer does to the tree cannot disturb the walk.
    std::vector<HtmlElementPtr> elements;
    ForEachElement(*root, [&](HtmlElement& element) {
        elements.push_back(std::static_pointer_cast<HtmlElement>(element.shared_from_this()));
        return true;
    });
    m_observer->OnElementsInserted(elements);
}

void HtmlDocument::ControlEvent(HtmlElement& object, std::u16string_view event, std::span<const Variant> args)
{
    if (m_observer)
        m_observer->OnControlEvent(object, event, args);
}

} // namespace plat
