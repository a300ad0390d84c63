// One loaded page: its element tree, the elements that scripts created and
// have not put into the tree yet, and the observer (the browser engine)
// that hears of every change.
//
// Documents are made with Create and shared: nodes refer to their document
// weakly, so a node that a caller keeps after the page was replaced is safe
// to use and simply has no document any more.
#pragma once

#include "platform/html/html_node.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

class IHtmlDocumentObserver {
public:
    virtual ~IHtmlDocumentObserver();

    // Elements that entered the document's tree, in document order (a
    // whole inserted subtree, its root first).
    virtual void OnElementsInserted(const std::vector<HtmlElementPtr>& elements) = 0;
    // Anything that may change what the page looks like: the tree, an
    // attribute, a text, a field's state.
    virtual void OnDocumentChanged() = 0;
    // An event that the control of an OBJECT element fired.
    virtual void OnControlEvent(HtmlElement& object, std::u16string_view event, std::span<const Variant> args) = 0;
};

class HtmlDocument : public std::enable_shared_from_this<HtmlDocument> {
public:
    // Scripts may hold this many created elements outside the tree.
    static constexpr size_t kMaxDetachedElements = 65536;

    static std::shared_ptr<HtmlDocument> Create();
    ~HtmlDocument();

    // The <html> element; every document has one.
    HtmlElement& Root() const { return *m_root; }
    const HtmlElementPtr& RootPtr() const { return m_root; }
    // The <body> element, or null.
    HtmlElement* Body() const;

    // The index-th element (0 first) in document order whose id equals `id`
    // ignoring ASCII case, as document.all.item(id, index) finds it.
    HtmlElementPtr FindElementById(std::u16string_view id, size_t index = 0) const;
    // Every element in document order, the root first.
    std::vector<HtmlElementPtr> AllElements() const;

    // A new element outside the tree, kept alive by the document until it is
    // inserted (document.createElement); null when too many are waiting.
    HtmlElementPtr CreateElement(std::u16string_view tag);
    // Keeps an element that a script took out of the tree, so that the
    // script can put it back.
    void KeepDetached(const HtmlNodePtr& node);
    size_t DetachedCount() const { return m_detached.size(); }

    void SetObserver(IHtmlDocumentObserver* observer) { m_observer = observer; }
    // Counts every change; layout compares it with the count it was built at.
    uint64_t Version() const { return m_version; }

    // Called by the nodes.
    void NodeAttached(HtmlNode& node);
    void Changed();
    void Inserted(HtmlNode& subtree);
    void ControlEvent(HtmlElement& object, std::u16string_view event, std::span<const Variant> args);

private:
    HtmlDocument() = default;

    HtmlElementPtr m_root;
    std::unordered_map<const HtmlNode*, HtmlNodePtr> m_detached;
    IHtmlDocumentObserver* m_observer = nullptr;
    uint64_t m_version = 0;
};

} // namespace plat
