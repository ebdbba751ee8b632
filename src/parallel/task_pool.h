#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace polycover {

// Threads that share the work of one run: run() hands them numbered tasks and
// returns once every task has ended. Each thread first takes the tasks whose
// numbers it owns (k modulo the threads), so that a task that runs again with
// the same number finds its memory in the same core's caches, and then helps
// with those still left. Which thread performs a task is thus still left to
// chance, so a task must depend on its number alone and write only what its
// number owns; results then come out the same for any number of threads.
// The threads start with the pool and end with it; nothing is process-wide.
// One caller at a time: run() is not reentrant.
class TaskPool {
public:
    // A pool of `threads` threads in all, the caller of run() being one of
    // them: a pool of one (or fewer) runs every task in the caller.
    explicit TaskPool(int threads);
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Calls task(k) once for every k in [0, count). The first exception a
    // task throws reaches the caller once the other tasks have ended.
    void run(int count, const std::function<void(int)>& task);

private:
    void serve(std::stop_token stop, int thread);
    void take_tasks(int thread);
    void perform(int task);

    std::mutex mutex_;
    std::condition_variable_any start_;
    std::condition_variable done_;
    // Bumped for every run(), so that a thread takes part in each once.
    std::uint64_t generation_ = 0;
    int busy_ = 0;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    // Whether task k of this run() has been taken, for k below count_.
    std::unique_ptr<std::atomic<bool>[]> taken_;
    int taken_size_ = 0;
    std::exception_ptr failure_;
    // Last, so that the threads end before what they use goes.
    std::vector<std::jthread> workers_;
};

}  // namespace polycover
