/*
 * Keeps the nodes of a tree in one map that owns them, keyed by a number that only counts up,
 * while parent and children links are plain pointers to those nodes. The hidden root is a member
 * outside the map, so it is neither counted nor found by handle. Insert links a node under its
 * parent, and Remove unlinks a subtree before freeing it, after which pointers to its nodes are
 * dead. The remaining methods walk the links and change nothing, apart from PlaceSorted, which
 * needs the node's text to be set first.
 */
#include "platform/ui/tree_items.h"

#include <algorithm>

namespace plat {

namespace {

// Folds A to Z and leaves other characters alone, so those compare by code unit.
char16_t Fold(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

bool LessFolded(const std::u16string& a, const std::u16string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

// A closed child is listed itself but not entered, which leaves out everything below it.
void AddVisible(TreeNode* node, std::vector<TreeNode*>& out)
{
    for (TreeNode* child : node->children) {
        out.push_back(child);
        if (child->Expanded())
            AddVisible(child, out);
    }
}

} // namespace

// The root counts as open for good, so its children are always rows.
TreeItems::TreeItems()
{
    m_root.handle = TVI_ROOT;
    m_root.state = TVIS_EXPANDED;
}

TreeNode* TreeItems::Find(HTREEITEM item)
{
    auto found = m_nodes.find(reinterpret_cast<std::uintptr_t>(item));
    return found == m_nodes.end() ? nullptr : found->second.get();
}

TreeNode* TreeItems::FindOrRoot(HTREEITEM item)
{
    if (!item || item == TVI_ROOT)
        return &m_root;
    return Find(item);
}

TreeNode* TreeItems::Insert(HTREEITEM parent, HTREEITEM after)
{
    TreeNode* p = FindOrRoot(parent);
    if (!p)
        return nullptr;
    // Ids start at 1 and stay far below the TVI_* marks.
    std::uintptr_t id = m_nextId++;
    auto node = std::make_unique<TreeNode>();
    TreeNode* n = node.get();
    n->handle = reinterpret_cast<HTREEITEM>(id);
    n->parent = p;
    m_nodes.emplace(id, std::move(node));
    auto& kids = p->children;
    if (after == TVI_FIRST) {
        kids.insert(kids.begin(), n);
    } else if (after == TVI_SORT) {
        kids.push_back(n); // placed by its text once it has one (PlaceSorted)
    } else {
        // TVI_LAST comes here as well: it equals no child's handle, so the search ends at the end.
        auto at = std::find_if(kids.begin(), kids.end(), [after](TreeNode* k) { return k->handle == after; });
        kids.insert(at == kids.end() ? kids.end() : at + 1, n);
    }
    return n;
}

// The node is taken out first because the binary search needs the others in order already.
// Searching for the upper bound puts "pear" behind an existing "Pear".
void TreeItems::PlaceSorted(TreeNode* node)
{
    if (!node || !node->parent)
        return;
    auto& kids = node->parent->children;
    kids.erase(std::remove(kids.begin(), kids.end(), node), kids.end());
    auto at = std::upper_bound(kids.begin(), kids.end(), node,
        [](const TreeNode* a, const TreeNode* b) { return LessFolded(a->text, b->text); });
    kids.insert(at, node);
}

// Uses its own stack instead of recursion; children are pushed last to first, so they come off in
// display order.
std::vector<TreeNode*> TreeItems::Subtree(TreeNode* node)
{
    std::vector<TreeNode*> out;
    if (!node)
        return out;
    std::vector<TreeNode*> stack { node };
    while (!stack.empty()) {
        TreeNode* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

void TreeItems::Remove(TreeNode* node)
{
    if (!node)
        return;
    if (node == &m_root) {
        m_root.children.clear();
        m_nodes.clear();
        return;
    }
    // Collected before anything is freed, as the walk needs the links.
    std::vector<TreeNode*> gone = Subtree(node);
    auto& siblings = node->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    for (TreeNode* n : gone)
        m_nodes.erase(reinterpret_cast<std::uintptr_t>(n->handle));
}

int TreeItems::Depth(const TreeNode* node)
{
    // Starts at -1 because the step up to the hidden root counts too: a root item ends at 0, its
    // child at 1. The root itself is raised to 0.
    int d = -1;
    for (const TreeNode* n = node; n && n->parent; n = n->parent)
        ++d;
    return std::max(d, 0);
}

TreeNode* TreeItems::NextSibling(const TreeNode* node)
{
    if (!node || !node->parent)
        return nullptr;
    const auto& s = node->parent->children;
    auto it = std::find(s.begin(), s.end(), node);
    return it == s.end() || it + 1 == s.end() ? nullptr : *(it + 1);
}

TreeNode* TreeItems::PreviousSibling(const TreeNode* node)
{
    if (!node || !node->parent)
        return nullptr;
    const auto& s = node->parent->children;
    auto it = std::find(s.begin(), s.end(), node);
    return it == s.end() || it == s.begin() ? nullptr : *(it - 1);
}

bool TreeItems::Within(const TreeNode* node, const TreeNode* ancestor)
{
    for (const TreeNode* n = node; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

// The node's own state plays no part, and the loop ends before the hidden root.
bool TreeItems::Reachable(const TreeNode* node)
{
    if (!node)
        return false;
    for (const TreeNode* p = node->parent; p && p->parent; p = p->parent)
        if (!p->Expanded())
            return false;
    return true;
}

std::vector<TreeNode*> TreeItems::VisibleRows()
{
    std::vector<TreeNode*> out;
    AddVisible(&m_root, out);
    return out;
}

} // namespace plat
