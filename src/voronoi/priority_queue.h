#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "voronoi/stable_pool.h"

namespace polycover {

// Array-based binary max-heap under T's operator< that keeps every element's
// index member equal to its position, so that any pending element can be
// removed in O(log n) without a search.
//
// The queue also allocates the elements: a sweep creates and destroys one
// event per site and per circle event, and recycling them from one pool
// avoids an allocation for each. Ownership is still single: a Handle owns its
// element until it is pushed, the queue from push until pop or remove, and
// the handle returned by pop after that; destroying a Handle recycles.
template <typename T>
class PriorityQueue {
public:
    class Recycler {
    public:
        explicit Recycler(PriorityQueue* queue = nullptr) : mQueue(queue) {}
        void operator()(T* elem) const { mQueue->recycle(elem); }

    private:
        PriorityQueue* mQueue;
    };
    using Handle = std::unique_ptr<T, Recycler>;

    PriorityQueue() = default;
    PriorityQueue(const PriorityQueue&) = delete;
    PriorityQueue& operator=(const PriorityQueue&) = delete;

    template <typename... Args>
    Handle create(Args&&... args) {
        T* elem;
        if (mFree.empty()) {
            elem = mStorage.create(std::forward<Args>(args)...);
        } else {
            elem = mFree.back();
            mFree.pop_back();
            std::destroy_at(elem);
            std::construct_at(elem, std::forward<Args>(args)...);
        }
        return Handle(elem, Recycler(this));
    }

    bool empty() const { return mElements.empty(); }

    void push(Handle elem) {
        elem->index = static_cast<int>(mElements.size());
        mElements.push_back(elem.release());
        sift_up(mElements.size() - 1);
    }

    Handle pop() {
        swap(0, mElements.size() - 1);
        Handle top(mElements.back(), Recycler(this));
        mElements.pop_back();
        sift_down(0);
        return top;
    }

    // Destroys the element at position i.
    void remove(std::uint64_t i) {
        swap(i, mElements.size() - 1);
        recycle(mElements.back());
        mElements.pop_back();
        if (i < mElements.size()) update(i);
    }

    // Restores the heap after the element at position i changed.
    void update(std::uint64_t i) {
        const std::int64_t parent = parent_of(i);
        if (parent >= 0 && *mElements[parent] < *mElements[i]) {
            sift_up(i);
        } else {
            sift_down(i);
        }
    }

    // Drops every element, keeping the storage; no Handle may be left.
    void clear() {
        mElements.clear();
        mFree.clear();
        mStorage.clear();
    }

    void reserve(std::size_t count) {
        mElements.reserve(count);
        mStorage.reserve(count);
    }

private:
    static std::int64_t parent_of(std::uint64_t i) { return (static_cast<std::int64_t>(i) + 1) / 2 - 1; }
    static std::uint64_t left_child_of(std::uint64_t i) { return 2 * i + 1; }
    static std::uint64_t right_child_of(std::uint64_t i) { return 2 * i + 2; }

    void sift_up(std::uint64_t i) {
        for (std::int64_t parent = parent_of(i); parent >= 0 && *mElements[parent] < *mElements[i];
             parent = parent_of(i)) {
            swap(i, static_cast<std::uint64_t>(parent));
            i = static_cast<std::uint64_t>(parent);
        }
    }

    void sift_down(std::uint64_t i) {
        const std::uint64_t size = mElements.size();
        while (true) {
            const std::uint64_t left = left_child_of(i);
            const std::uint64_t right = right_child_of(i);
            std::uint64_t j = i;
            if (left < size && *mElements[i] < *mElements[left]) j = left;
            if (right < size && *mElements[j] < *mElements[right]) j = right;
            if (j == i) return;
            swap(i, j);
            i = j;
        }
    }

    void swap(std::uint64_t i, std::uint64_t j) {
        std::swap(mElements[i], mElements[j]);
        mElements[i]->index = static_cast<int>(i);
        mElements[j]->index = static_cast<int>(j);
    }

    void recycle(T* elem) { mFree.push_back(elem); }

    std::vector<T*> mElements;
    StablePool<T> mStorage;
    std::vector<T*> mFree;
};

}  // namespace polycover
