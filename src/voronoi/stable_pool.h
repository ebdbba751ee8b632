#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace polycover {

// Append-only storage whose elements never move: records point at each other
// with plain pointers, so growing must not relocate anything. Elements live in
// chunks that are filled up to their reserved capacity and never grown; moving
// the pool moves the chunk buffers, so element addresses survive a move too.
// One large first chunk (see reserve) makes a whole diagram cost a couple of
// allocations instead of one per record, and a pool cleared and refilled
// with about as many records as before makes none.
template <typename T>
class StablePool {
public:
    class const_iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        const_iterator(const std::vector<std::vector<T>>* chunks, std::size_t chunk) : chunks_(chunks), chunk_(chunk) {
            skip_exhausted_chunks();
        }

        reference operator*() const { return (*chunks_)[chunk_][element_]; }
        pointer operator->() const { return &(*chunks_)[chunk_][element_]; }
        const_iterator& operator++() {
            ++element_;
            skip_exhausted_chunks();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& other) const {
            return chunk_ == other.chunk_ && element_ == other.element_;
        }

    private:
        void skip_exhausted_chunks() {
            while (chunk_ < chunks_->size() && element_ == (*chunks_)[chunk_].size()) {
                ++chunk_;
                element_ = 0;
            }
        }

        const std::vector<std::vector<T>>* chunks_ = nullptr;
        std::size_t chunk_ = 0;
        std::size_t element_ = 0;
    };

    StablePool() = default;
    StablePool(StablePool&&) noexcept = default;
    StablePool& operator=(StablePool&&) noexcept = default;
    StablePool(const StablePool&) = delete;
    StablePool& operator=(const StablePool&) = delete;

    // Capacity of the next chunk to be opened, when that is more than the
    // usual doubling would give. An empty pool whose one chunk is smaller
    // gives that chunk up, so that the records to come share one chunk.
    void reserve(std::size_t count) {
        if (size_ == 0 && chunks_.size() == 1 && chunks_.back().capacity() < count) chunks_.clear();
        if (count > next_chunk_capacity_) next_chunk_capacity_ = count;
    }

    // Drops every element but keeps the storage. Elements spread over several
    // chunks are next stored in one chunk as large as all of them, so that a
    // pool reused for inputs of similar size settles on one buffer.
    void clear() {
        if (chunks_.size() > 1) {
            std::size_t capacity = 0;
            for (const std::vector<T>& chunk : chunks_) capacity += chunk.capacity();
            chunks_.clear();
            reserve(capacity);
        } else if (!chunks_.empty()) {
            chunks_.back().clear();
        }
        size_ = 0;
    }

    template <typename... Args>
    T* create(Args&&... args) {
        if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) open_chunk();
        ++size_;
        return &chunks_.back().emplace_back(std::forward<Args>(args)...);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const { return const_iterator(&chunks_, 0); }
    const_iterator end() const { return const_iterator(&chunks_, chunks_.size()); }

private:
    void open_chunk() {
        chunks_.emplace_back().reserve(next_chunk_capacity_);
        next_chunk_capacity_ = 2 * chunks_.back().capacity();
    }

    std::vector<std::vector<T>> chunks_;
    std::size_t size_ = 0;
    std::size_t next_chunk_capacity_ = 16;
};

}  // namespace polycover
