#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Array-based binary max-heap under T's operator< that keeps every element's
// index member equal to its position, so that any pending element can be
// removed in O(log n) without a search.
template <typename T>
class PriorityQueue {
public:
    bool isEmpty() const { return mElements.empty(); }

    void push(std::unique_ptr<T> elem) {
        elem->index = static_cast<int>(mElements.size());
        mElements.push_back(std::move(elem));
        siftUp(mElements.size() - 1);
    }

    std::unique_ptr<T> pop() {
        swap(0, mElements.size() - 1);
        std::unique_ptr<T> top = std::move(mElements.back());
        mElements.pop_back();
        siftDown(0);
        return top;
    }

    // Destroys the element at position i.
    void remove(std::uint64_t i) {
        swap(i, mElements.size() - 1);
        mElements.pop_back();
        if (i < mElements.size()) update(i);
    }

    // Restores the heap after the element at position i changed.
    void update(std::uint64_t i) {
        const std::int64_t parent = getParent(i);
        if (parent >= 0 && *mElements[parent] < *mElements[i]) {
            siftUp(i);
        } else {
            siftDown(i);
        }
    }

    void reserve(std::size_t count) { mElements.reserve(count); }

private:
    static std::int64_t getParent(std::uint64_t i) { return (static_cast<std::int64_t>(i) + 1) / 2 - 1; }
    static std::uint64_t getLeftChild(std::uint64_t i) { return 2 * i + 1; }
    static std::uint64_t getRightChild(std::uint64_t i) { return 2 * i + 2; }

    void siftUp(std::uint64_t i) {
        for (std::int64_t parent = getParent(i); parent >= 0 && *mElements[parent] < *mElements[i];
             parent = getParent(i)) {
            swap(i, static_cast<std::uint64_t>(parent));
            i = static_cast<std::uint64_t>(parent);
        }
    }

    void siftDown(std::uint64_t i) {
        const std::uint64_t size = mElements.size();
        while (true) {
            const std::uint64_t left = getLeftChild(i);
            const std::uint64_t right = getRightChild(i);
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

    std::vector<std::unique_ptr<T>> mElements;
};
