/*
 * Markup is turned into UTF-8, checked against the size limits, parsed by gumbo and then copied
 * node by node into the program's own tree. Both whole pages and fragments are built under a
 * temporary element first, and their nodes move to the target only after parsing has succeeded, so
 * refused input leaves the target as it was. Gumbo's output lives only during one call, hence all
 * names and text are copied out of it. Page bytes are decoded by a separate function, which the
 * caller runs beforehand.
 */
#include "platform/html/html_parser.h"

#include "platform/text/code_page_conversion.h"
#include "platform/text/utf_conversion.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>

namespace plat {
namespace {

// Owns gumbo's output and frees it on every return path, with the same options it was created
// with. Declare it after the UTF-8 text, because gumbo's nodes point into that text.
struct GumboTree {
    GumboOptions options = kGumboDefaultOptions;
    GumboOutput* output = nullptr;
    ~GumboTree()
    {
        if (output)
            gumbo_destroy_output(&options, output);
    }
};

// The size is counted in UTF-8 bytes, so a Chinese character usually counts as three. Every '<'
// counts as a tag, end tags and stray signs included.
bool WithinLimits(std::string_view utf8)
{
    return utf8.size() <= kMaxMarkupBytes
        && static_cast<size_t>(std::count(utf8.begin(), utf8.end(), '<')) <= kMaxMarkupTags;
}

std::u16string FromGumbo(const char* text)
{
    return text ? Utf8ToUtf16(text) : std::u16string();
}

std::u16string TagNameOf(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return FromGumbo(gumbo_normalized_tagname(element.tag));
    // Gumbo has no normalised name for a tag it does not know, so the name is cut from the source:
    // "<foo x=1>" gives "foo". The fallback name covers elements without source text.
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::u16string name = Utf8ToUtf16(std::string_view(piece.data ? piece.data : "", piece.length));
    return name.empty() ? std::u16string(u"unknown") : name;
}

void CopyAttributes(const GumboElement& from, HtmlElement& to)
{
    for (unsigned i = 0; i < from.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(from.attributes.data[i]);
        std::u16string name = FromGumbo(attribute->name);
        // The first value of a name stands; a later one is skipped. This also means the target
        // must be cleared first if its old attributes are to be replaced.
        if (!name.empty() && !to.HasAttribute(name))
            to.SetAttribute(name, Variant(FromGumbo(attribute->value)));
    }
}

// Builds the children of `from` below `into`, whose depth is `intoDepth`;
// elements that would lie deeper than kMaxTreeDepth go to the deepest
// element allowed.
void BuildChildren(const std::shared_ptr<HtmlDocument>& document, const GumboNode& from, HtmlElement& into,
    int intoDepth)
{
    // An explicit stack replaces recursion, so deeply nested markup cannot exhaust the call stack.
    struct Step {
        const GumboNode* node;
        HtmlElement* parent;
        int parentDepth;
    };
    std::vector<Step> stack;
    auto pushChildren = [&](const GumboNode& node, HtmlElement* parent, int parentDepth) {
        const GumboVector& children = node.v.element.children;
        // Children go on the stack last to first, so they come off in document order and each
        // subtree is finished before the next sibling starts.
        for (unsigned i = children.length; i-- > 0;)
            stack.push_back({static_cast<const GumboNode*>(children.data[i]), parent, parentDepth});
    };
    pushChildren(from, &into, intoDepth);
    while (!stack.empty()) {
        Step step = stack.back();
        stack.pop_back();
        const GumboNode& node = *step.node;
        switch (node.type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            HtmlElement* parent = step.parent;
            int parentDepth = step.parentDepth;
            // With the parent at kMaxTreeDepth, one step up gives a parent at kMaxTreeDepth - 1,
            // and the new element lands exactly on the limit. Its own children meet the same test
            // and end up beside it.
            if (parentDepth >= kMaxTreeDepth && parent->Parent()) {
                parent = parent->Parent();
                --parentDepth;
            }
            auto element = std::make_shared<HtmlElement>(document, TagNameOf(node.v.element));
            CopyAttributes(node.v.element, *element);
            parent->AppendChild(element);
            pushChildren(node, element.get(), parentDepth + 1);
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE:
            // Text stays with its own parent even at the limit, so flattening moves elements but
            // not the words inside them.
            step.parent->AppendChild(std::make_shared<HtmlText>(document, FromGumbo(node.v.text.text)));
            break;
        case GUMBO_NODE_COMMENT:
            step.parent->AppendChild(std::make_shared<HtmlText>(document, FromGumbo(node.v.text.text), true));
            break;
        case GUMBO_NODE_DOCUMENT:
            break;
        }
    }
}

// GUMBO_TAG_LAST as the context means a whole document; another tag means a fragment inside that
// element. Success guarantees an element as root, which lets callers read its element data
// directly.
bool Parse(GumboTree& tree, const std::string& utf8, GumboTag context)
{
    tree.options.max_errors = 0;
    tree.options.fragment_context = context;
    tree.options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    tree.output = gumbo_parse_with_options(&tree.options, utf8.data(), utf8.size());
    return tree.output && tree.output->root && tree.output->root->type == GUMBO_NODE_ELEMENT;
}

} // namespace

std::u16string DecodeHtmlBytes(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return Utf8ToUtf16(bytes.substr(3));
    // UTF-8 is tried before the code page because legacy double-byte text rarely happens to be
    // well-formed UTF-8. Plain ASCII is settled here too.
    if (IsWellFormedUtf8(bytes))
        return Utf8ToUtf16(bytes);
    if (std::optional<std::u16string> text = ActiveCodePageToUtf16(bytes, OnInvalid::Replace))
        return *text;
    return Utf8ToUtf16(bytes);
}

bool ParseHtmlDocument(HtmlDocument& document, std::u16string_view html)
{
    std::string utf8 = Utf16ToUtf8(html);
    if (!WithinLimits(utf8))
        return false;
    GumboTree tree;
    if (!Parse(tree, utf8, GUMBO_TAG_LAST))
        return false;
    // The document must already be held by a shared pointer, or this call fails.
    std::shared_ptr<HtmlDocument> owner = document.shared_from_this();
    HtmlElement& root = document.Root();
    auto building = std::make_shared<HtmlElement>(owner, u"html");
    BuildChildren(owner, *tree.output->root, *building, 1);
    // The loop walks a copy, since removing attributes changes the list being read. Old attributes
    // must go first because CopyAttributes does not overwrite names already present.
    for (const HtmlAttribute& attribute : std::vector<HtmlAttribute>(root.Attributes()))
        root.RemoveAttribute(attribute.name);
    CopyAttributes(tree.output->root->v.element, root);
    // Only the children are exchanged; the root object stays, so pointers to it remain good.
    root.ReplaceChildren(building->TakeChildren());
    return true;
}

std::optional<std::vector<HtmlNodePtr>> ParseHtmlFragment(const std::shared_ptr<HtmlDocument>& document,
    std::u16string_view html, int depth)
{
    std::string utf8 = Utf16ToUtf8(html);
    if (!WithinLimits(utf8))
        return std::nullopt;
    GumboTree tree;
    // Every element takes its inner HTML as a division would: browsers
    // refuse it on table parts, and a fixed context keeps the parser on its
    // best-trodden path.
    if (!Parse(tree, utf8, GUMBO_TAG_DIV))
        return std::nullopt;
    // The temporary element stands in for the real parent. A parent at the limit is counted one
    // level higher, so elements are still built, and SetInnerHtml then decides whether they may go
    // in.
    auto building = std::make_shared<HtmlElement>(document, u"div");
    // At least one level for the fragment's own elements.
    BuildChildren(document, *tree.output->root, *building, std::min(depth, kMaxTreeDepth - 1));
    return building->TakeChildren();
}

bool SetInnerHtml(HtmlElement& element, std::u16string_view html)
{
    std::optional<std::vector<HtmlNodePtr>> nodes = ParseHtmlFragment(element.Document(), html, element.Depth());
    if (!nodes)
        return false;
    bool hasElements = std::any_of(nodes->begin(), nodes->end(), [](const HtmlNodePtr& n) { return n->IsElement(); });
    // At the deepest level text and comments are still accepted; only a fragment with elements is
    // refused.
    if (hasElements && element.Depth() >= kMaxTreeDepth)
        return false;
    element.ReplaceChildren(std::move(*nodes));
    return true;
}

} // namespace plat
