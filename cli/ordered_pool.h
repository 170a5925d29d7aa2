#pragma once

// std
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace cli {

/// Runs work(i) for every i below count on a few threads, one item at a time each, and
/// hands the results to emit on the calling thread in index order, each as soon as it
/// and all before it are done. work must not throw.
template <class Result>
void runInOrder(std::size_t count, const std::function<Result(std::size_t)>& work,
                const std::function<void(Result&)>& emit) {
    // Reading images is bounded by memory and the cores; a few workers keep both busy.
    constexpr unsigned maxWorkers = 8;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto workers = static_cast<std::size_t>(std::min<std::size_t>({cores, maxWorkers, count}));
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            Result result = work(i);
            emit(result);
        }
        return;
    }

    std::vector<std::optional<Result>> done(count);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable ready;
    // Stops the workers when the caller's emit throws, so that no thread outlives this call.
    std::atomic<bool> stopping{false};

    const auto worker = [&] {
        for (std::size_t i = next++; i < count && !stopping; i = next++) {
            Result result = work(i);
            const std::lock_guard lock(mutex);
            done[i] = std::move(result);
            ready.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) threads.emplace_back(worker);
    const auto joinAll = [&] {
        for (std::thread& thread : threads) thread.join();
    };

    try {
        for (std::size_t i = 0; i < count; ++i) {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return done[i].has_value(); });
            Result result = std::move(*done[i]);
            done[i].reset();
            lock.unlock();
            emit(result);
        }
    } catch (...) {
        stopping = true;
        joinAll();
        throw;
    }
    joinAll();
}

} // namespace cli
