/*
 * Checks the indexed heap and the event order that the sweep relies on. Random operations run on
 * the queue and on a sorted multiset side by side, so each popped key can be compared with the
 * true maximum. Elements are created by the queue, handed back through push, and afterwards
 * reached through raw pointers to read their current index. The event cases test the comparison
 * directly first, then through the order in which a queue releases events.
 */
#include "voronoi/priority_queue.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "voronoi/event.h"

namespace polycover {

namespace {

struct Element {
    int key;
    int id;
    // Never written by the test: removal reads it after push, so it relies on the queue keeping it
    // current.
    int index = -1;
};

bool operator<(const Element& lhs, const Element& rhs) { return lhs.key < rhs.key; }

// Pushes, pops and removals at the stored index in random order against a
// reference. A stale index would remove some other element, which then shows
// up as a wrong pop or a missing one.
TEST(IndexedHeap, PopsTheMaximumAndRemovesExactlyTheElementAtItsIndex) {
    std::mt19937 rng(3);
    for (int round = 0; round < 20; ++round) {
        PriorityQueue<Element> queue;
        std::multiset<std::pair<int, int>> reference;  // (key, id)
        std::vector<Element*> live;
        int next_id = 0;
        for (int step = 0; step < 400; ++step) {
            const int action = std::uniform_int_distribution<int>(0, 9)(rng);
            // Half of the draws push, three in ten pop and two in ten remove. An empty queue
            // forces a push, so pop has an element to return and live.size() - 1 below cannot wrap
            // around.
            if (action < 5 || live.empty()) {
                const int key = std::uniform_int_distribution<int>(0, 30)(rng);
                auto handle = queue.create(Element{key, next_id});
                // The raw pointer must be taken before the handle is moved into push.
                live.push_back(handle.get());
                reference.emplace(key, next_id++);
                queue.push(std::move(handle));
            } else if (action < 8) {
                const auto top = queue.pop();
                ASSERT_FALSE(reference.empty());
                // Keys from 0 to 30 repeat often, and ties may leave in any order, so only the key
                // is compared here; erasing the (key, id) pair then proves that this very element
                // was still queued.
                EXPECT_EQ(top->key, reference.rbegin()->first);
                ASSERT_EQ(reference.erase({top->key, top->id}), 1u);
                live.erase(std::find(live.begin(), live.end(), top.get()));
            } else {
                const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
                Element* victim = live[pick];
                ASSERT_EQ(reference.erase({victim->key, victim->id}), 1u);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
                queue.remove(static_cast<std::uint64_t>(victim->index));
            }
            ASSERT_EQ(queue.empty(), reference.empty());
        }
        while (!queue.empty()) {
            const auto top = queue.pop();
            EXPECT_EQ(top->key, reference.rbegin()->first);
            ASSERT_EQ(reference.erase({top->key, top->id}), 1u);
        }
        EXPECT_TRUE(reference.empty());
    }
}

TEST(IndexedHeap, RemovingTheLastElementNeedsNoRepair) {
    PriorityQueue<Element> queue;
    for (int key : {5, 3, 4}) queue.push(queue.create(Element{key, key}));
    // Pushing 5, 3, 4 leaves 4 in slot 2, below the root 5, so 5 and 3 remain.
    queue.remove(2);
    std::vector<int> popped;
    while (!queue.empty()) popped.push_back(queue.pop()->key);
    EXPECT_EQ(popped, (std::vector<int>{5, 3}));
}

// Heights within 1e-10 count as equal and the larger x leaves first; beyond
// that the higher event leaves first whatever its x.
TEST(EventOrder, EqualHeightsWithinToleranceAreOrderedByX) {
    struct Case {
        std::string name;
        double y1, x1, y2, x2;
        bool first_is_less;
    };
    const std::vector<Case> cases{
        {"within tolerance, smaller x is less", 5.0, 1.0, 5.0 + 5e-11, 2.0, true},
        {"within tolerance, larger x is not less", 5.0 + 5e-11, 2.0, 5.0, 1.0, false},
        {"beyond tolerance, lower is less despite x", 5.0, 9.0, 5.0 + 2e-10, 1.0, true},
        {"beyond tolerance, higher is not less", 5.0 + 2e-10, 1.0, 5.0, 9.0, false},
        {"identical events", 5.0, 1.0, 5.0, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The height is the first argument; the Point supplies only x, its own y staying 0.
        const Event lhs(c.y1, Point(c.x1, 0), nullptr);
        const Event rhs(c.y2, Point(c.x2, 0), nullptr);
        EXPECT_EQ(lhs < rhs, c.first_is_less);
    }
    PriorityQueue<Event> queue;
    queue.push(queue.create(5.0, Point(1, 0), nullptr));
    queue.push(queue.create(5.0 + 5e-11, Point(0, 0), nullptr));
    // This height is 1.5e-10 above the next one, beyond the tolerance, so -7 leaves first. The
    // other three lie within 5e-11 and follow by falling x: 3, 1, 0.
    queue.push(queue.create(5.0 + 2e-10, Point(-7, 0), nullptr));
    queue.push(queue.create(5.0, Point(3, 0), nullptr));
    std::vector<double> xs;
    while (!queue.empty()) xs.push_back(queue.pop()->x);
    EXPECT_EQ(xs, (std::vector<double>{-7, 3, 1, 0}));
}

}  // namespace

}  // namespace polycover
