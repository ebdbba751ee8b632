#include "parallel/task_pool.h"

namespace polycover {

TaskPool::TaskPool(int threads) {
    for (int k = 1; k < threads; ++k) workers_.emplace_back([this](std::stop_token stop) { serve(stop); });
}

void TaskPool::take_tasks() {
    for (int k = next_++; k < count_; k = next_++) {
        try {
            (*task_)(k);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

void TaskPool::serve(std::stop_token stop) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!start_.wait(lock, stop, [&] { return generation_ != seen; })) return;
            seen = generation_;
        }
        take_tasks();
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
        next_ = 0;
        busy_ = static_cast<int>(workers_.size());
        failure_ = nullptr;
        ++generation_;
    }
    start_.notify_all();
    take_tasks();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace polycover
