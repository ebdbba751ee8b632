/*
 * Shares the numbered tasks of one run between the caller and a fixed set of waiting threads.
 * run() publishes the task, the count and the cleared flags under the mutex, then bumps the
 * generation that wakes serve(). Everyone claims tasks through the flags, and the caller, working
 * as thread 0, returns once busy_ has dropped to zero.
 */
#include "parallel/task_pool.h"

namespace polycover {

TaskPool::TaskPool(int threads) {
    for (int k = 1; k < threads; ++k) {
        workers_.emplace_back([this, k](std::stop_token stop) { serve(stop, k); });
    }
}

void TaskPool::perform(int task) {
    std::atomic<bool>& taken = taken_[static_cast<std::size_t>(task)];
    // The plain load spares a write on tasks already gone; the exchange decides, so one thread
    // alone performs each task.
    if (taken.load(std::memory_order_relaxed) || taken.exchange(true, std::memory_order_acq_rel)) return;
    try {
        (*task_)(task);
    } catch (...) {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
    }
}

void TaskPool::take_tasks(int thread) {
    // With 3 threads and 8 tasks, thread 1 first tries 1, 4 and 7.
    for (int k = thread; k < count_; k += threads()) perform(k);
    for (int k = 0; k < count_; ++k) perform(k);
}

void TaskPool::serve(std::stop_token stop, int thread) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!start_.wait(lock, stop, [&] { return generation_ != seen; })) return;
            seen = generation_;
        }
        take_tasks(thread);
        const std::lock_guard lock(mutex_);
        if (--busy_ == 0) done_.notify_one();
    }
}

void TaskPool::run(int count, const std::function<void(int)>& task) {
    if (workers_.empty() || count <= 1) {
        for (int k = 0; k < count; ++k) task(k);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        if (taken_size_ < count) {
            taken_ = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(count));
            taken_size_ = count;
        }
        for (int k = 0; k < count; ++k) taken_[static_cast<std::size_t>(k)].store(false, std::memory_order_relaxed);
        // Counts workers, not tasks: one that finds nothing left still reads taken_ and count_,
        // which the next run() replaces.
        busy_ = static_cast<int>(workers_.size());
        failure_ = nullptr;
        ++generation_;
    }
    start_.notify_all();
    take_tasks(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace polycover
