#include "parallel/task_pool.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

// Every task runs once, whatever the pool's size and the number of tasks,
// and a pool serves one run() after another.
TEST(TaskPool, RunsEveryTaskOnce) {
    for (const int threads : {0, 1, 2, 5}) {
        TaskPool pool(threads);
        EXPECT_EQ(pool.threads(), std::max(threads, 1));
        for (const int count : {0, 1, 3, 64, 5}) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            pool.run(count, [&](int k) { ++runs[static_cast<std::size_t>(k)]; });
            for (int k = 0; k < count; ++k) EXPECT_EQ(runs[static_cast<std::size_t>(k)], 1) << threads << " " << k;
        }
    }
}

// The tasks of one run share its threads: with as many tasks as threads,
// each waiting for all to start, none waits for ever.
TEST(TaskPool, RunsTasksAtOnce) {
    TaskPool pool(3);
    std::atomic<int> started{0};
    std::set<std::thread::id> ids;
    std::mutex ids_mutex;
    pool.run(3, [&](int) {
        ++started;
        while (started < 3) std::this_thread::yield();
        const std::lock_guard lock(ids_mutex);
        ids.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(ids.size(), 3u);
}

// A task's exception reaches the caller after the other tasks end, and
// the pool still works afterwards.
TEST(TaskPool, HandsOnTheFirstFailure) {
    TaskPool pool(4);
    std::atomic<int> ended{0};
    EXPECT_THROW(pool.run(16,
                          [&](int k) {
                              if (k == 5) throw std::runtime_error("task 5");
                              ++ended;
                          }),
                 std::runtime_error);
    EXPECT_EQ(ended, 15);
    pool.run(2, [&](int) { ++ended; });
    EXPECT_EQ(ended, 17);
}

}  // namespace

}  // namespace polycover
