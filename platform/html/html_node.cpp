/*
 * Keeps the document tree consistent while nodes are linked, moved and dropped, and reports
 * changes to the document. A link has two sides, the parent's child list and the child's raw
 * parent pointer, and the tree methods update both. Single insertions run through InsertBefore and
 * Adopt, while ReplaceChildren swaps a whole list at once. The document hears of a change only
 * when the node hangs below its root, so a subtree built aside stays silent until it is inserted.
 */
#include "platform/html/html_node.h"

#include "platform/html/html_document.h"
#include "platform/text/ascii_case.h"

#include <algorithm>
#include <atomic>

namespace plat {
namespace {

uint64_t NextSerial()
{
    // Relaxed order is enough, since the numbers only have to differ. Counting starts at 1, so 0
    // is free to mean no node.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The root of the tree that `node` lies in.
const HtmlNode* TopOf(const HtmlNode* node)
{
    while (node->Parent())
        node = node->Parent();
    return node;
}

} // namespace

HtmlNode::HtmlNode(HtmlNodeKind kind, const std::shared_ptr<HtmlDocument>& document, std::u16string data)
    : m_kind(kind)
    , m_document(document)
    , m_serial(NextSerial())
    , m_data(std::move(data))
{
}

HtmlNode::~HtmlNode() = default;

HtmlElement* HtmlNode::AsElement()
{
    // The cast relies on the kind alone: HtmlElement is the class that passes Element to the
    // constructor, and HtmlText passes Text or Comment.
    return IsElement() ? static_cast<HtmlElement*>(this) : nullptr;
}

const HtmlElement* HtmlNode::AsElement() const
{
    return IsElement() ? static_cast<const HtmlElement*>(this) : nullptr;
}

void HtmlNode::SetData(std::u16string data)
{
    // Equal text is not reported, which spares the document a change and the layout a rebuild.
    if (IsElement() || data == m_data)
        return;
    m_data = std::move(data);
    NotifyChanged();
}

// Elements count themselves, other nodes only their ancestors: a text node in a child of the root
// has depth 2, and so has that child.
int HtmlNode::Depth() const
{
    int depth = IsElement() ? 1 : 0;
    for (const HtmlElement* up = m_parent; up; up = up->Parent())
        ++depth;
    return depth;
}

void HtmlNode::NotifyChanged() const
{
    std::shared_ptr<HtmlDocument> document = Document();
    if (!document || TopOf(this) != &document->Root())
        return;
    document->Changed();
}

HtmlText::HtmlText(const std::shared_ptr<HtmlDocument>& document, std::u16string text, bool comment)
    : HtmlNode(comment ? HtmlNodeKind::Comment : HtmlNodeKind::Text, document, std::move(text))
{
}

HtmlElement::HtmlElement(const std::shared_ptr<HtmlDocument>& document, std::u16string_view tag)
    : HtmlNode(HtmlNodeKind::Element, document, {})
    , m_tag(AsciiLowered(tag))
{
}

HtmlElement::~HtmlElement()
{
    // Children may be kept by others; they must not point back here.
    for (const HtmlNodePtr& child : m_children)
        child->m_parent = nullptr;
}

// The pointer leads into the attribute vector and holds only until an attribute is added or
// removed.
HtmlAttribute* HtmlElement::FindAttribute(std::u16string_view name)
{
    for (HtmlAttribute& attribute : m_attributes) {
        if (EqualsAsciiNoCase(attribute.name, name))
            return &attribute;
    }
    return nullptr;
}

const Variant* HtmlElement::GetAttribute(std::u16string_view name) const
{
    // The cast lets the const and non-const sides share one search; nothing is changed through it.
    HtmlAttribute* found = const_cast<HtmlElement*>(this)->FindAttribute(name);
    return found ? &found->value : nullptr;
}

std::optional<std::u16string> HtmlElement::GetAttributeText(std::u16string_view name) const
{
    const Variant* value = GetAttribute(name);
    if (!value)
        return std::nullopt;
    std::optional<Bstr> text = value->ToBstr();
    if (!text)
        return std::nullopt;
    return text->Str();
}

// An existing attribute keeps its place and spelling: setting "ID" after "id" only replaces the
// value. Unlike SetData, this reports a change even when the value is the same.
void HtmlElement::SetAttribute(std::u16string_view name, Variant value)
{
    if (name.empty())
        return;
    if (HtmlAttribute* found = FindAttribute(name))
        found->value = std::move(value);
    else
        m_attributes.push_back({std::u16string(name), std::move(value)});
    NotifyChanged();
}

bool HtmlElement::RemoveAttribute(std::u16string_view name)
{
    HtmlAttribute* found = FindAttribute(name);
    if (!found)
        return false;
    // The distance from the start of the vector is the index: the third attribute gives 2.
    m_attributes.erase(m_attributes.begin() + (found - m_attributes.data()));
    NotifyChanged();
    return true;
}

std::u16string HtmlElement::Id() const
{
    return GetAttributeText(u"id").value_or(std::u16string());
}

int HtmlElement::Height() const
{
    int height = 1;
    // Bounded by kMaxTreeDepth, which every insertion keeps.
    for (const HtmlNodePtr& child : m_children) {
        if (const HtmlElement* element = child->AsElement())
            height = std::max(height, element->Height() + 1);
    }
    return height;
}

// Returns the number of children when the node is not among them. Callers that erase at this index
// have made sure of the parent first.
size_t HtmlElement::IndexOf(const HtmlNode& child) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == &child)
            return i;
    }
    return m_children.size();
}

HtmlTreeStatus HtmlElement::AppendChild(const HtmlNodePtr& child)
{
    return InsertBefore(child, nullptr);
}

// All refusals come before the first change, so a refused call leaves both the old and the new
// parent untouched.
HtmlTreeStatus HtmlElement::InsertBefore(const HtmlNodePtr& child, const HtmlNode* reference)
{
    if (!child || child.get() == reference)
        return HtmlTreeStatus::NotAChild;
    if (reference && reference->Parent() != this)
        return HtmlTreeStatus::NotAChild;
    // The walk starts at this element itself, so inserting it into itself is caught as well as
    // inserting one of its ancestors.
    for (const HtmlNode* up = this; up; up = up->Parent()) {
        if (up == child.get())
            return HtmlTreeStatus::WouldCycle;
    }
    int height = child->IsElement() ? child->AsElement()->Height() : 0;
    // Checks the deepest element of the moved subtree: below a parent at depth 250 a subtree of
    // height 6 just fits with 256, one of height 7 does not. Text counts 0.
    if (Depth() + height > kMaxTreeDepth)
        return HtmlTreeStatus::TooDeep;

    // `child` may refer to the very slot in the former parent's list that is erased below, so a
    // copy holds the node through the move.
    HtmlNodePtr keep = child;
    if (HtmlElement* former = child->Parent()) {
        auto& siblings = former->m_children;
        siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(former->IndexOf(*child)));
        child->m_parent = nullptr;
        former->NotifyChanged();
    }
    // Looked up after the removal, which may have shifted this same list: moving A before C in A,
    // B, C leaves B, C, where C is at 1, and gives B, A, C. The earlier index 2 would put A last.
    size_t at = reference ? IndexOf(*reference) : m_children.size();
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(at), keep);
    Adopt(keep);
    return HtmlTreeStatus::Done;
}

// The parent is set first, so that the document finds the node linked when it is told.
// NodeAttached is called for detached trees too, Inserted and Changed only below the document's
// root.
void HtmlElement::Adopt(const HtmlNodePtr& child)
{
    child->m_parent = this;
    std::shared_ptr<HtmlDocument> document = Document();
    if (!document)
        return;
    document->NodeAttached(*child);
    if (TopOf(this) == &document->Root()) {
        document->Inserted(*child);
        document->Changed();
    }
}

HtmlTreeStatus HtmlElement::RemoveChild(const HtmlNode& child)
{
    if (child.Parent() != this)
        return HtmlTreeStatus::NotAChild;
    size_t at = IndexOf(child);
    // The list may hold the last reference to the child, so this copy keeps it alive until its
    // parent pointer is cleared.
    HtmlNodePtr keep = m_children[at];
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(at));
    keep->m_parent = nullptr;
    NotifyChanged();
    return HtmlTreeStatus::Done;
}

void HtmlElement::ReplaceChildren(std::vector<HtmlNodePtr> children)
{
    std::vector<HtmlNodePtr> old = std::move(m_children);
    m_children.clear();
    // Cleared before the new list is read, so an old child that appears in `children` counts as
    // free and can be taken in again.
    for (const HtmlNodePtr& child : old)
        child->m_parent = nullptr;
    std::shared_ptr<HtmlDocument> document = Document();
    bool connected = document && TopOf(this) == &document->Root();
    m_children.reserve(children.size());
    for (HtmlNodePtr& child : children) {
        // Skips null and nodes that have a parent. A node listed twice goes in once, because its
        // first turn has already set the parent.
        if (!child || child->Parent())
            continue;
        child->m_parent = this;
        m_children.push_back(std::move(child));
    }
    if (document) {
        for (const HtmlNodePtr& child : m_children)
            document->NodeAttached(*child);
    }
    // A pass of its own, so that Inserted is first called when every new child has been linked and
    // attached.
    if (connected) {
        for (const HtmlNodePtr& child : m_children)
            document->Inserted(*child);
        document->Changed();
    }
    // `old` goes here, after the tree is whole again: a node that nobody
    // else holds is destroyed now.
}

std::vector<HtmlNodePtr> HtmlElement::TakeChildren()
{
    std::vector<HtmlNodePtr> children = std::move(m_children);
    m_children.clear();
    for (const HtmlNodePtr& child : children)
        child->m_parent = nullptr;
    return children;
}

// Children are pushed last to first, so the first one is taken next and the text keeps document
// order. Comments add nothing, being neither text nor elements.
std::u16string HtmlElement::TextContent() const
{
    std::u16string text;
    std::vector<const HtmlNode*> stack{this};
    while (!stack.empty()) {
        const HtmlNode* node = stack.back();
        stack.pop_back();
        if (node->Kind() == HtmlNodeKind::Text) {
            text += node->Data();
            continue;
        }
        if (const HtmlElement* element = node->AsElement()) {
            const auto& children = element->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(it->get());
        }
    }
    return text;
}

void HtmlElement::SetTextContent(std::u16string_view text)
{
    std::vector<HtmlNodePtr> children;
    if (!text.empty())
        children.push_back(std::make_shared<HtmlText>(Document(), std::u16string(text)));
    ReplaceChildren(std::move(children));
}

void HtmlElement::SetStateValue(std::optional<std::u16string> value)
{
    // No value and an empty value are different states, so going from one to the other is a change
    // and is reported.
    if (value == m_stateValue)
        return;
    m_stateValue = std::move(value);
    NotifyChanged();
}

void HtmlElement::SetStateChecked(std::optional<bool> checked)
{
    if (checked == m_stateChecked)
        return;
    m_stateChecked = checked;
    NotifyChanged();
}

} // namespace plat
