// Every chain of an image resolved at once.

#include "chain_graph.h"

// std
#include <algorithm>
#include <cstddef>

namespace ostrel {

namespace {

// Resolution states of a block in remaining_; a resolved block holds -1 (its chain breaks)
// or the number of blocks after it (its chain ends cleanly).
constexpr int broken = -1;
constexpr int walking = -2;
constexpr int unresolved = -3;

std::size_t at(int block) { return static_cast<std::size_t>(block); }

} // namespace

ChainGraph::ChainGraph(std::vector<int> next, const std::vector<bool>* watched)
    : next_(std::move(next)), remaining_(next_.size(), unresolved), watched_(watched) {
    if (watched_) readsWatched_.assign(next_.size(), false);
    for (std::size_t i = 0; i < next_.size(); ++i) resolve(static_cast<int>(i));
}

/// Follows the links from `start` up to a block already resolved, the end, a link off the
/// disk or a loop, then settles every block on the way: each link is followed once.
void ChainGraph::resolve(int start) {
    if (remaining_[at(start)] != unresolved) return;
    path_.clear();
    int tail = broken;
    bool tailReads = false;
    for (int block = start;;) {
        const int state = remaining_[at(block)];
        if (state == walking) {
            // Back at a block of this walk: from there on the chain loops, and a walk into
            // the loop reads all of it before chain() notices.
            const auto loop = std::find(path_.begin(), path_.end(), block);
            tailReads = watched_ && std::any_of(loop, path_.end(), [&](int b) { return (*watched_)[at(b)]; });
            break;
        }
        if (state != unresolved) {
            tail = state >= 0 ? state + 1 : broken;
            tailReads = watched_ && readsWatched_[at(block)];
            break;
        }
        remaining_[at(block)] = walking;
        path_.push_back(block);
        const int following = next_[at(block)];
        if (following == endOfChain) {
            tail = 0;
            break;
        }
        if (following == offDisk) break;
        block = following;
    }
    for (auto b = path_.rbegin(); b != path_.rend(); ++b) {
        remaining_[at(*b)] = tail;
        if (tail >= 0) ++tail;
        if (watched_) {
            tailReads = tailReads || (*watched_)[at(*b)];
            readsWatched_[at(*b)] = tailReads;
        }
    }
}

std::vector<int> farthestFromEndFirst(const std::vector<int>& remaining) {
    std::vector<int> count(remaining.size() + 1, 0);
    for (int r : remaining)
        if (r >= 0) ++count[at(r)];
    std::vector<int> place(count.size(), 0);
    int position = 0;
    for (std::size_t r = count.size(); r-- > 0;) {
        place[r] = position;
        position += count[r];
    }
    std::vector<int> order(at(position));
    for (std::size_t i = 0; i < remaining.size(); ++i)
        if (remaining[i] >= 0) order[at(place[at(remaining[i])]++)] = static_cast<int>(i);
    return order;
}

} // namespace ostrel
