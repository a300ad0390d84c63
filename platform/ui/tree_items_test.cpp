/*
 * Tests the tree's item store without a window: where inserted nodes land, which rows expansion
 * reveals, and what removal leaves behind. Nodes are made through Add and compared as one string
 * of their texts in order.
 */
#include "platform/ui/tree_items.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

std::u16string Texts(const std::vector<TreeNode*>& nodes)
{
    std::u16string out;
    for (const TreeNode* n : nodes)
        out += n->text + u" ";
    return out;
}

// Follows the order sorting needs: insert, set the text, then place by it. The parent must exist,
// since the result of Insert is used unchecked.
TreeNode* Add(TreeItems& t, HTREEITEM parent, std::u16string text, HTREEITEM after = TVI_LAST)
{
    TreeNode* n = t.Insert(parent, after);
    n->text = std::move(text);
    if (after == TVI_SORT)
        TreeItems::PlaceSorted(n);
    return n;
}

TEST(TreeItemsTest, ItemsGoWhereTheyAreAskedAndShowByExpansion)
{
    TreeItems t;
    TreeNode* b = Add(t, TVI_ROOT, u"b");
    TreeNode* a = Add(t, TVI_ROOT, u"a", TVI_FIRST);
    Add(t, TVI_ROOT, u"c", b->handle);
    Add(t, nullptr, u"d", reinterpret_cast<HTREEITEM>(std::intptr_t(9999))); // unknown sibling: last
    EXPECT_EQ(Texts(t.Root()->children), u"a b c d ");

    // Added out of order on purpose; "Pear" comes before "pear" because it was inserted earlier.
    TreeNode* x = Add(t, a->handle, u"Pear", TVI_SORT);
    Add(t, a->handle, u"apple", TVI_SORT);
    Add(t, a->handle, u"Zoo", TVI_SORT);
    Add(t, a->handle, u"pear", TVI_SORT);
    EXPECT_EQ(Texts(a->children), u"apple Pear pear Zoo ") << "ASCII letters without case, equal texts in order";
    TreeNode* leaf = Add(t, x->handle, u"seed");

    EXPECT_EQ(Texts(t.VisibleRows()), u"a b c d ");
    // The open state is set directly on the node, and the next VisibleRows call already follows
    // it.
    a->state |= TVIS_EXPANDED;
    EXPECT_EQ(Texts(t.VisibleRows()), u"a apple Pear pear Zoo b c d ");
    EXPECT_FALSE(TreeItems::Reachable(leaf));
    // The leaf needs both of its ancestors open, a and x.
    x->state |= TVIS_EXPANDED;
    EXPECT_TRUE(TreeItems::Reachable(leaf));
    EXPECT_EQ(TreeItems::Depth(leaf), 2);
    EXPECT_EQ(TreeItems::Depth(a), 0);
    EXPECT_TRUE(TreeItems::Within(leaf, a));
    EXPECT_FALSE(TreeItems::Within(a, leaf));
    EXPECT_EQ(TreeItems::NextSibling(a), b);
    EXPECT_EQ(TreeItems::PreviousSibling(a), nullptr);

    EXPECT_EQ(t.Insert(reinterpret_cast<HTREEITEM>(std::intptr_t(9999)), TVI_LAST), nullptr) << "unknown parent";
}

TEST(TreeItemsTest, RemovingTakesTheSubtreeAndItsHandlesFindNothing)
{
    TreeItems t;
    TreeNode* a = Add(t, TVI_ROOT, u"a");
    TreeNode* child = Add(t, a->handle, u"child");
    TreeNode* grandchild = Add(t, child->handle, u"grandchild");
    Add(t, TVI_ROOT, u"b");
    // Handles are copied out now because Remove frees the nodes that hold them.
    HTREEITEM gone[] = { a->handle, child->handle, grandchild->handle };
    EXPECT_EQ(t.Subtree(a).size(), 3u);
    EXPECT_EQ(t.Subtree(a).front(), a) << "the node first";
    t.Remove(a);
    EXPECT_EQ(t.Count(), 1u);
    for (HTREEITEM h : gone)
        EXPECT_EQ(t.Find(h), nullptr);
    TreeNode* c = Add(t, TVI_ROOT, u"c");
    for (HTREEITEM h : gone)
        EXPECT_NE(c->handle, h) << "handles are never reused";
    // Removing the root empties the tree but keeps the root usable.
    t.Remove(t.Root());
    EXPECT_EQ(t.Count(), 0u);
    EXPECT_TRUE(t.Root()->children.empty());
}

} // namespace
} // namespace plat
