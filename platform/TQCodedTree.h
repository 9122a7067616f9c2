#pragma once

#include <QSet>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

// The shape check of a decoded tree. An archive names its objects by
// reference, so outside data can make a folder its own child, share a child
// between two folders or nest folders without end; a library tree holds none
// of these, and a walk of it could loop or visit a shared subtree once per
// path to it, which doubles with every level of sharing.
class TQCodedTree
{
public:
    // Whether every node reached from the roots through `childrenOf` is
    // reached once only and no deeper than `maximumDepth` (the roots are at
    // depth 0). Each node is visited at most once, so the walk ends on any
    // graph; the nodes must stay alive while it runs (the unarchiver holds them).
    template <class T, class ChildrenOf>
    static bool isTree(const std::vector<std::shared_ptr<T>> &roots, ChildrenOf childrenOf,
                       int maximumDepth = std::numeric_limits<int>::max())
    {
        QSet<const T *> seen;
        std::vector<std::pair<const T *, int>> pending;
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            pending.emplace_back(root->get(), 0);
        while (!pending.empty()) {
            const auto [node, depth] = pending.back();
            pending.pop_back();
            if (node == nullptr || depth > maximumDepth || seen.contains(node))
                return false;
            seen.insert(node);
            const std::vector<std::shared_ptr<T>> children = childrenOf(*node);
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.emplace_back(child->get(), depth + 1);
        }
        return true;
    }
};
