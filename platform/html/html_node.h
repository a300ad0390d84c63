// The document object model of the browser control: element, text and
// comment nodes in a tree that one HtmlDocument owns.
//
// Ownership: a parent owns its children (shared pointers, so that a caller
// that holds a node, such as the element whose click is running, keeps it
// alive while a handler replaces the part of the tree it was in). A node
// refers to its parent and its document without owning them; a node that
// outlives its document simply has none.
//
// Attributes keep the type they were written with: a value set as the text
// "2" reads back as that text, an integer as I4, a boolean as BOOL. Names of
// attributes and tags ignore ASCII case; a name keeps the spelling it was
// first written with.
//
// Trees are at most kMaxTreeDepth elements deep: the parser flattens what
// lies deeper and insertions that would go deeper are refused, so that every
// walk over a tree (serialising, layout, painting) has a bounded depth.
#pragma once

#include "platform/com/variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class HtmlDocument;
class HtmlElement;
class HostedControl;

inline constexpr int kMaxTreeDepth = 256;

enum class HtmlNodeKind { Element, Text, Comment };

class HtmlNode : public std::enable_shared_from_this<HtmlNode> {
public:
    virtual ~HtmlNode();
    HtmlNode(const HtmlNode&) = delete;
    HtmlNode& operator=(const HtmlNode&) = delete;

    HtmlNodeKind Kind() const { return m_kind; }
    bool IsElement() const { return m_kind == HtmlNodeKind::Element; }
    HtmlElement* AsElement();
    const HtmlElement* AsElement() const;

    HtmlElement* Parent() const { return m_parent; }
    // Null once the document is gone.
    std::shared_ptr<HtmlDocument> Document() const { return m_document.lock(); }
    // Unique in the process, never reused: how script wrappers and layout
    // boxes name a node without owning it.
    uint64_t Serial() const { return m_serial; }

    // The text of a text or comment node.
    const std::u16string& Data() const { return m_data; }
    void SetData(std::u16string data);

    // Elements from this node up to the root: 1 for a root element, 0 for a
    // text node without parent.
    int Depth() const;

protected:
    HtmlNode(HtmlNodeKind kind, const std::shared_ptr<HtmlDocument>& document, std::u16string data);
    void NotifyChanged() const;

private:
    friend class HtmlElement;

    HtmlNodeKind m_kind;
    HtmlElement* m_parent = nullptr;
    std::weak_ptr<HtmlDocument> m_document;
    uint64_t m_serial;
    std::u16string m_data;
};

using HtmlNodePtr = std::shared_ptr<HtmlNode>;
using HtmlElementPtr = std::shared_ptr<HtmlElement>;

struct HtmlAttribute {
    std::u16string name;
    Variant value;
};

// Results of tree changes; a refused change leaves the tree as it was.
enum class HtmlTreeStatus { Done, NotAChild, WouldCycle, TooDeep };

class HtmlElement : public HtmlNode {
public:
    // `tag` in any case; kept in lower case.
    HtmlElement(const std::shared_ptr<HtmlDocument>& document, std::u16string_view tag);
    ~HtmlElement() override;

    // Lower case: "a", "object", "x-widget".
    const std::u16string& TagName() const { return m_tag; }
    bool Is(std::u16string_view lowerTag) const { return m_tag == lowerTag; }

    const std::vector<HtmlAttribute>& Attributes() const { return m_attributes; }
    // Null when the element has no such attribute.
    const Variant* GetAttribute(std::u16string_view name) const;
    // The value as text (numbers and booleans in their text form); nothing
    // when the attribute is missing or null.
    std::optional<std::u16string> GetAttributeText(std::u16string_view name) const;
    bool HasAttribute(std::u16string_view name) const { return GetAttribute(name) != nullptr; }
    void SetAttribute(std::u16string_view name, Variant value);
    bool RemoveAttribute(std::u16string_view name);
    // The "id" attribute as text, empty when there is none.
    std::u16string Id() const;

    const std::vector<HtmlNodePtr>& Children() const { return m_children; }
    // `child` leaves its former parent first. Inserting an element into
    // itself or its own subtree gives WouldCycle, beyond kMaxTreeDepth TooDeep.
    HtmlTreeStatus AppendChild(const HtmlNodePtr& child);
    // Before `reference`, a child of this element; null appends.
    HtmlTreeStatus InsertBefore(const HtmlNodePtr& child, const HtmlNode* reference);
    HtmlTreeStatus RemoveChild(const HtmlNode& child);
    // Drops every child and adopts `children` (nodes without parent, whose
    // depth the caller has bounded, as the parser does).
    void ReplaceChildren(std::vector<HtmlNodePtr> children);
    // Hands the children over without their parent (and without telling the
    // document: for trees being built outside it).
    std::vector<HtmlNodePtr> TakeChildren();
    size_t IndexOf(const HtmlNode& child) const;

    // The concatenated text of every text node below, in document order.
    std::u16string TextContent() const;
    // Replaces the children with one text node (none for empty text).
    void SetTextContent(std::u16string_view text);

    // Form field state, which the attributes only initialise (see
    // html_form_fields.h for what each tag makes of it).
    const std::optional<std::u16string>& StateValue() const { return m_stateValue; }
    void SetStateValue(std::optional<std::u16string> value);
    const std::optional<bool>& StateChecked() const { return m_stateChecked; }
    void SetStateChecked(std::optional<bool> checked);

    // The control an OBJECT element hosts, created once when the element
    // enters a document and kept through every re-layout.
    HostedControl* Control() const { return m_control.get(); }
    void SetControl(std::shared_ptr<HostedControl> control) { m_control = std::move(control); }

private:
    HtmlAttribute* FindAttribute(std::u16string_view name);
    void Adopt(const HtmlNodePtr& child);
    // Elements below this one, counting it: 1 for an element without
    // element children.
    int Height() const;

    std::u16string m_tag;
    std::vector<HtmlAttribute> m_attributes;
    std::vector<HtmlNodePtr> m_children;
    std::optional<std::u16string> m_stateValue;
    std::optional<bool> m_stateChecked;
    std::shared_ptr<HostedControl> m_control;
};

// Text and comment nodes.
class HtmlText final : public HtmlNode {
public:
    HtmlText(const std::shared_ptr<HtmlDocument>& document, std::u16string text, bool comment = false);
};

// Walks the elements of a tree in document order, `root` first; `fn`
// returns false to stop. The tree must not change during the walk.
template<typename Fn>
void ForEachElement(HtmlElement& root, Fn&& fn)
{
    std::vector<HtmlElement*> stack{&root};
    while (!stack.empty()) {
        HtmlElement* element = stack.back();
        stack.pop_back();
        if (!fn(*element))
            return;
        const auto& children = element->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (HtmlElement* child = (*it)->AsElement())
                stack.push_back(child);
        }
    }
}

} // namespace plat
