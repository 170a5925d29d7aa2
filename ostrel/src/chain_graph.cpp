// Every chain of an image resolved at once.

#include "chain_graph.h"

// std
#include <algorithm>
#include <cstddef>

namespace ostrel {

namespace {

// Resolution states of a block in remaining_; a resolved block holds -1 (its chain loops)
// or the number of blocks after it (its chain ends).
constexpr int looping = -1;
constexpr int walking = -2;
constexpr int unresolved = -3;

std::size_t at(int block) { return static_cast<std::size_t>(block); }

} // namespace

ChainGraph::ChainGraph(std::vector<int> next, const std::vector<bool>* watched)
    : next_(std::move(next)), remaining_(next_.size(), unresolved), toLoop_(next_.size(), -1),
      loopOf_(next_.size(), -1), watched_(watched) {
    if (watched_) readsWatched_.assign(next_.size(), false);
    for (std::size_t i = 0; i < next_.size(); ++i) resolve(static_cast<int>(i));
}

int ChainGraph::length(int block) const {
    const int r = remaining_[at(block)];
    if (r >= 0) return r + 1;
    return toLoop_[at(block)] + static_cast<int>(loops_[at(loopOf_[at(block)])].size());
}

std::vector<int> ChainGraph::farthestFromLoopFirst() const {
    // toLoop_ plays the part of remaining_: 0 on a loop, which passes nothing on by itself.
    std::vector<int> distance(toLoop_.size(), -1);
    for (std::size_t i = 0; i < distance.size(); ++i)
        if (toLoop_[i] > 0) distance[i] = toLoop_[i];
    return farthestFromEndFirst(distance);
}

/// Follows the links from `start` up to a block already resolved, the end, a link off the
/// disk or a loop, then settles every block on the way: each link is followed once.
void ChainGraph::resolve(int start) {
    if (remaining_[at(start)] != unresolved) return;
    path_.clear();
    // For a walk that ends, the blocks after the last one walked; for one that loops, the
    // loop it runs into and how far the last block walked is from it.
    int tail = 0;
    int loop = -1;
    int tailToLoop = 0;
    std::size_t loopStart = 0;
    bool tailReads = false;
    for (int block = start;;) {
        const int state = remaining_[at(block)];
        if (state == walking) {
            // Back at a block of this walk: from there on the chain loops, and a walk into
            // the loop reads all of it before chain() notices.
            const auto first = std::find(path_.begin(), path_.end(), block);
            tailReads = watched_ && std::any_of(first, path_.end(), [&](int b) { return (*watched_)[at(b)]; });
            loopStart = static_cast<std::size_t>(first - path_.begin());
            tailToLoop = 1;
            loop = static_cast<int>(loops_.size());
            loops_.emplace_back(first, path_.end());
            break;
        }
        if (state != unresolved) {
            if (state >= 0) {
                tail = state + 1;
            } else {
                loop = loopOf_[at(block)];
                tailToLoop = toLoop_[at(block)] + 1;
                loopStart = path_.size();
            }
            tailReads = watched_ && readsWatched_[at(block)];
            break;
        }
        remaining_[at(block)] = walking;
        path_.push_back(block);
        const int following = next_[at(block)];
        if (following == endOfChain || following == offDisk) break;
        block = following;
    }
    for (std::size_t i = path_.size(); i-- > 0;) {
        const int b = path_[i];
        if (loop < 0) {
            remaining_[at(b)] = tail++;
        } else {
            remaining_[at(b)] = looping;
            loopOf_[at(b)] = loop;
            if (i >= loopStart) {
                toLoop_[at(b)] = 0;
            } else {
                toLoop_[at(b)] = tailToLoop++;
            }
        }
        if (watched_) {
            tailReads = tailReads || (*watched_)[at(b)];
            readsWatched_[at(b)] = tailReads;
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
