// The items of a tree view (plain logic, no window): a tree of nodes under
// one hidden root, named by handles that are never reused, so a handle of a
// deleted item finds nothing.
#pragma once

#include "platform/ui/ui_types.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

struct TreeItemTag;
using HTREEITEM = TreeItemTag*;

inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(std::intptr_t(-0x0FFFD));

inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_CUT = 0x0004;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

struct TreeNode {
    HTREEITEM handle = nullptr;
    TreeNode* parent = nullptr; // null for the hidden root
    std::vector<TreeNode*> children;
    std::u16string text;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    LPARAM param = 0;
    int childrenHint = 0; // cChildren: 1 shows a button before children exist

    bool HasChildren() const { return !children.empty() || childrenHint > 0; }
    bool Expanded() const { return (state & TVIS_EXPANDED) != 0; }
};

class TreeItems {
public:
    TreeItems();

    TreeNode* Root() { return &m_root; }
    // The node of a handle (TVI_ROOT and null: the hidden root when allowed).
    TreeNode* Find(HTREEITEM item);
    TreeNode* FindOrRoot(HTREEITEM item);

    // after: TVI_FIRST, TVI_LAST, TVI_SORT or a child of parent (another
    // handle inserts last). Null when the parent is unknown.
    TreeNode* Insert(HTREEITEM parent, HTREEITEM after);
    // Moves the node among its siblings to its place by text (ASCII letters
    // without case), after those of the same text: what TVI_SORT asks.
    static void PlaceSorted(TreeNode* node);
    // The node and everything below it, the node first.
    std::vector<TreeNode*> Subtree(TreeNode* node);
    // Removes the node with its subtree (the root: every item).
    void Remove(TreeNode* node);
    std::size_t Count() const { return m_nodes.size(); }

    // Depth 0 for the items at the root.
    static int Depth(const TreeNode* node);
    static TreeNode* NextSibling(const TreeNode* node);
    static TreeNode* PreviousSibling(const TreeNode* node);
    // True when node lies in the subtree of ancestor (itself included).
    static bool Within(const TreeNode* node, const TreeNode* ancestor);
    // True when every ancestor of the node is expanded.
    static bool Reachable(const TreeNode* node);

    // The items a viewer can reach: root items and the children of expanded
    // items, in display order.
    std::vector<TreeNode*> VisibleRows();

private:
    TreeNode m_root;
    std::unordered_map<std::uintptr_t, std::unique_ptr<TreeNode>> m_nodes;
    std::uintptr_t m_nextId = 1;
};

} // namespace plat
