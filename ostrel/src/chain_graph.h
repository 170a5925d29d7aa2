#pragma once

// std
#include <vector>

namespace ostrel {

/// What DiskImage::chain() would do from every block of an image, found in one walk over all
/// the links: whether a chain started there ends (with a link to track 0, or with a link off
/// the disk) or loops, and which blocks it reads. Blocks are numbered in the image's sector
/// order. The health report builds on it to follow every file at once instead of one chain at
/// a time.
class ChainGraph {
public:
    /// A link that ends the chain (track 0), and one to a pair that is no sector of the disk.
    static constexpr int endOfChain = -1;
    static constexpr int offDisk = -2;

    /// `next[i]` is block i's link: a block number, endOfChain or offDisk. `watched`, when
    /// given, marks the blocks whose reading readsWatched() reports.
    ChainGraph(std::vector<int> next, const std::vector<bool>* watched);

    [[nodiscard]] int next(int block) const { return next_[static_cast<std::size_t>(block)]; }
    /// The chain from the block runs into a block it has read before.
    [[nodiscard]] bool loops(int block) const { return remaining_[static_cast<std::size_t>(block)] < 0; }
    /// The distinct blocks a walk from the block reads before it ends or meets one again,
    /// itself included.
    [[nodiscard]] int length(int block) const;
    /// chain() from the block reads a watched block before it returns or throws.
    [[nodiscard]] bool readsWatched(int block) const { return readsWatched_[static_cast<std::size_t>(block)]; }
    /// The blocks that lead into a loop without being on it, those farthest from it first.
    [[nodiscard]] std::vector<int> farthestFromLoopFirst() const;

    /// Each block's link, as given.
    std::vector<int> next_;
    /// For a block whose chain ends the number of blocks after it, otherwise -1.
    std::vector<int> remaining_;
    /// For a block whose chain loops: the links it follows before it is on the loop (0 on
    /// it), and which loop, an index into loops_; -1 for a block whose chain ends.
    std::vector<int> toLoop_;
    std::vector<int> loopOf_;
    /// Each loop's blocks, in the order of their links.
    std::vector<std::vector<int>> loops_;

private:
    void resolve(int start);

    const std::vector<bool>* watched_;
    std::vector<bool> readsWatched_;
    std::vector<int> path_;
};

/// The blocks whose chain ends (`remaining` as ChainGraph::remaining_), those with more
/// blocks after them first.
[[nodiscard]] std::vector<int> farthestFromEndFirst(const std::vector<int>& remaining);

} // namespace ostrel
