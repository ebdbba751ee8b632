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
        explicit Recycler(PriorityQueue* queue = nullptr) : queue_(queue) {}
        void operator()(T* elem) const { queue_->recycle(elem); }

    private:
        PriorityQueue* queue_;
    };
    using Handle = std::unique_ptr<T, Recycler>;

    PriorityQueue() = default;
    PriorityQueue(const PriorityQueue&) = delete;
    PriorityQueue& operator=(const PriorityQueue&) = delete;

    template <typename... Args>
    Handle create(Args&&... args) {
        T* elem;
        if (free_.empty()) {
            elem = storage_.create(std::forward<Args>(args)...);
        } else {
            elem = free_.back();
            free_.pop_back();
            std::destroy_at(elem);
            std::construct_at(elem, std::forward<Args>(args)...);
        }
        return Handle(elem, Recycler(this));
    }

    bool empty() const { return elements_.empty(); }

    void push(Handle elem) {
        elem->index = static_cast<int>(elements_.size());
        elements_.push_back(elem.release());
        sift_up(elements_.size() - 1);
    }

    Handle pop() {
        swap(0, elements_.size() - 1);
        Handle top(elements_.back(), Recycler(this));
        elements_.pop_back();
        sift_down(0);
        return top;
    }

    // Destroys the element at position i.
    void remove(std::uint64_t i) {
        swap(i, elements_.size() - 1);
        recycle(elements_.back());
        elements_.pop_back();
        if (i < elements_.size()) update(i);
    }

    // Restores the heap after the element at position i changed.
    void update(std::uint64_t i) {
        const std::int64_t parent = parent_of(i);
        if (parent >= 0 && *elements_[parent] < *elements_[i]) {
            sift_up(i);
        } else {
            sift_down(i);
        }
    }

    // Drops every element, keeping the storage; no Handle may be left.
    void clear() {
        elements_.clear();
        free_.clear();
        storage_.clear();
    }

    void reserve(std::size_t count) {
        elements_.reserve(count);
        storage_.reserve(count);
    }

private:
    static std::int64_t parent_of(std::uint64_t i) { return (static_cast<std::int64_t>(i) + 1) / 2 - 1; }
    static std::uint64_t left_child_of(std::uint64_t i) { return 2 * i + 1; }
    static std::uint64_t right_child_of(std::uint64_t i) { return 2 * i + 2; }

    void sift_up(std::uint64_t i) {
        for (std::int64_t parent = parent_of(i); parent >= 0 && *elements_[parent] < *elements_[i];
             parent = parent_of(i)) {
            swap(i, static_cast<std::uint64_t>(parent));
            i = static_cast<std::uint64_t>(parent);
        }
    }

    void sift_down(std::uint64_t i) {
        const std::uint64_t size = elements_.size();
        while (true) {
            const std::uint64_t left = left_child_of(i);
            const std::uint64_t right = right_child_of(i);
            std::uint64_t j = i;
            if (left < size && *elements_[i] < *elements_[left]) j = left;
            if (right < size && *elements_[j] < *elements_[right]) j = right;
            if (j == i) return;
            swap(i, j);
            i = j;
        }
    }

    void swap(std::uint64_t i, std::uint64_t j) {
        std::swap(elements_[i], elements_[j]);
        elements_[i]->index = static_cast<int>(i);
        elements_[j]->index = static_cast<int>(j);
    }

    void recycle(T* elem) { free_.push_back(elem); }

    std::vector<T*> elements_;
    StablePool<T> storage_;
    std::vector<T*> free_;
};

}  // namespace polycover
