/*
 * Lays out blocks, which are the rectangles' sizes plus the border, in a binary tree of areas and
 * writes their positions back as fractions. The blocks are taken by longest side first. Each goes
 * into a free area of the tree, or else the root is wrapped in a larger one that adds a strip for
 * it. The greedy packing asks a callback which way to grow, while the other follows both
 * directions and compares the finished layouts. Layouts refer to nodes by pointer, so the packer
 * must outlive them.
 */
#include "graphics/postprocess/rect_packer.h"

#include <deque>

#include "base/errors.h"
#include "base/format.h"
#include "engine/device/console.h"

namespace Qev::Lumaro::RectPacker {
namespace {

using Engine::Rect;
using Engine::Vector2Int;

/// An area. Once used, it holds a block in its corner, and its two children cover the rest.
struct Node {
    int x = 0, y = 0, w = 0, h = 0;
    // Also set on a root made by Grow, which holds no block itself and only joins the old tree to
    // the new strip.
    bool used = false;
    Node* down = nullptr;
    Node* right = nullptr;
};

struct Block {
    // The rectangle's position in the caller's span, needed because Start sorts the blocks.
    size_t index;
    int w, h;
    // Stays null when the block found no place. Apply then logs it and leaves its rectangle in
    // pixels.
    const Node* fit = nullptr;
};

struct Layout {
    Node* root;
    std::vector<Block> blocks;
};

enum class Growth { None, Down, Right };

class Packer {
public:
    Packer(std::span<Rect> rects, int border) : _rects(rects), _border(border) {}

    /// Places the blocks in one pass; `choose(root, block)` decides when the texture could grow either way.
    Vector2Int PackGreedily(const std::function<Growth(const Node&, const Block&)>& choose) {
        if (_rects.empty()) return {};
        Layout layout = Start();
        for (Block& block : layout.blocks) {
            if (Place(layout.root, block)) continue;
            Grow(layout, block,
                 CanGrowBothWays(layout, block) ? choose(*layout.root, block) : OnlyGrowth(layout, block));
        }
        return Apply(layout);
    }

    Vector2Int PackSmallest(int maxTextureSize) {
        if (_rects.empty()) return {};
        Layout main = Start();
        Search(main, 0);
        _layouts.push_back(std::move(main));

        // Compares the area first and then the distance from a square: 64x32 beats 128x16, since
        // both cover 2048 pixels but the sides differ by 32 and 112. On a full tie the layout
        // stored earlier stays.
        const auto cost = [](const Node& root) {
            return std::pair(int64_t{root.w} * root.h, std::abs(root.w - root.h));
        };
        const Layout* best = nullptr;
        for (const Layout& layout : _layouts) {
            // The root still includes one border on its right and bottom edges, so with a limit of
            // 2048 and a border of 1 the texture can reach 2047.
            if (std::max(layout.root->w, layout.root->h) > maxTextureSize) continue;
            if (!best || cost(*layout.root) < cost(*best->root)) best = &layout;
        }
        if (!best) throw Base::Exception("Result size is more than allowable");
        return Apply(*best);
    }

private:
    Node* Make(const Node& node) { return &_nodes.emplace_back(node); }

    Layout Start() {
        std::vector<Block> blocks;
        for (const Rect& rect : _rects) {
            blocks.push_back(
                {blocks.size(), static_cast<int>(rect.width) + _border, static_cast<int>(rect.height) + _border});
        }
        // The longest side leads, so the first block, whose size the root takes, is at least as
        // long as the others. A later block therefore fits along at least one side of the root.
        // Stability keeps equal blocks in the caller's order.
        std::ranges::stable_sort(blocks, std::greater{}, [](const Block& block) { return std::max(block.w, block.h); });
        return {Make({.w = blocks.front().w, .h = blocks.front().h}), std::move(blocks)};
    }

    /// An alternative copies only the root: room that it takes in the older nodes is taken for every layout.
    void Search(Layout& layout, size_t first) {
        for (size_t i = first; i < layout.blocks.size(); ++i) {
            Block& block = layout.blocks[i];
            if (Place(layout.root, block)) continue;
            if (!CanGrowBothWays(layout, block)) {
                Grow(layout, block, OnlyGrowth(layout, block));
                continue;
            }
            // Copied before this block is placed, so both layouts share the earlier positions and
            // differ from here on. The number of layouts can double at each such block. The
            // reference survives the recursion because a deque does not move its elements when it
            // grows at the end.
            Layout& alternative = _layouts.emplace_back(Layout{Make(*layout.root), layout.blocks});
            Grow(alternative, alternative.blocks[i], Growth::Down);
            Search(alternative, i + 1);
            Grow(layout, block, Growth::Right);
        }
    }

    bool Place(Node* node, Block& block) {
        if (node->used) return Place(node->right, block) || Place(node->down, block);
        if (block.w > node->w || block.h > node->h) return false;
        node->used = true;
        // Splits the rest into a full-width strip below and a strip beside the block. A 30x20
        // block in a 100x50 area leaves 100x30 below and 70x20 to the right.
        node->down = Make({node->x, node->y + block.h, node->w, node->h - block.h});
        node->right = Make({node->x + block.w, node->y, node->w - block.w, block.h});
        block.fit = node;
        return true;
    }

    static bool CanGrowBothWays(const Layout& layout, const Block& block) {
        return block.w <= layout.root->w && block.h <= layout.root->h;
    }

    static Growth OnlyGrowth(const Layout& layout, const Block& block) {
        // Given the sort order in Start, one of the two directions applies here, so None comes
        // only from a caller's `choose`.
        return block.w <= layout.root->w ? Growth::Down : block.h <= layout.root->h ? Growth::Right : Growth::None;
    }

    void Grow(Layout& layout, Block& block, Growth growth) {
        if (growth == Growth::None) return;
        Node* old = layout.root;
        // The old tree becomes one child and the new strip the other. A 40x20 block that makes a
        // 100x50 root grow down gives a 100x70 root with a free 100x20 strip at y = 50.
        layout.root = growth == Growth::Down
                          ? Make({0, 0, old->w, old->h + block.h, true, Make({0, old->h, old->w, block.h}), old})
                          : Make({0, 0, old->w + block.w, old->h, true, old, Make({old->w, 0, block.w, old->h})});
        Place(layout.root, block);
    }

    Vector2Int Apply(const Layout& layout) {
        // Drops the border after the last column and row. Two 10x10 rectangles side by side with a
        // border of 1 make a 22x11 root and a 21x10 texture, with the second at x = 11/21.
        const Vector2Int size{layout.root->w - _border, layout.root->h - _border};
        const float perColumn = 1.f / size.x, perRow = 1.f / size.y;
        for (const Block& block : layout.blocks) {
            const float w = block.w - _border, h = block.h - _border;
            if (block.fit) {
                _rects[block.index] = {block.fit->x * perColumn, block.fit->y * perRow, w * perColumn, h * perRow};
            } else {
                Engine::Console::LogError(
                    Base::Format("RectPacker.Fit: block {0} ({1}x{2}) could not be placed", block.index, w, h));
            }
        }
        return size;
    }

    std::span<Rect> _rects;
    int _border;
    // Nodes point at each other, and a deque keeps those addresses valid while more are added.
    std::deque<Node> _nodes;
    std::deque<Layout> _layouts;
};

}  // namespace

Vector2Int FitV0(std::span<Rect> rects, int, int border) {
    return Packer(rects, border).PackGreedily([](const Node& root, const Block& block) {
        // Grows right only while the new width stays within the height: a 50x100 root takes a
        // 30x20 block to the right and becomes 80x100, and the next such block goes below.
        return root.w < root.h + block.h && root.h >= root.w + block.w ? Growth::Right : Growth::Down;
    });
}

Vector2Int FitV1(std::span<Rect> rects, int maxTextureSize, int border) {
    return Packer(rects, border).PackGreedily([&](const Node& root, const Block& block) {
        // Compares the added areas: for a 100x50 root and a 20x20 block, down adds 2000 pixels and
        // right 1000. Equal areas go down if the height allows it.
        if (root.w * block.h <= block.w * root.h && root.h + block.h <= maxTextureSize) return Growth::Down;
        return root.w + block.w <= maxTextureSize ? Growth::Right : Growth::None;
    });
}

Vector2Int FitV2(std::span<Rect> rects, int maxTextureSize, int border) {
    return Packer(rects, border).PackSmallest(maxTextureSize);
}

}  // namespace Qev::Lumaro::RectPacker
