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
        const_iterator(const std::vector<std::vector<T>>* chunks, std::size_t chunk) : mChunks(chunks), mChunk(chunk) {
            skip_exhausted_chunks();
        }

        reference operator*() const { return (*mChunks)[mChunk][mElement]; }
        pointer operator->() const { return &(*mChunks)[mChunk][mElement]; }
        const_iterator& operator++() {
            ++mElement;
            skip_exhausted_chunks();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& other) const {
            return mChunk == other.mChunk && mElement == other.mElement;
        }

    private:
        void skip_exhausted_chunks() {
            while (mChunk < mChunks->size() && mElement == (*mChunks)[mChunk].size()) {
                ++mChunk;
                mElement = 0;
            }
        }

        const std::vector<std::vector<T>>* mChunks = nullptr;
        std::size_t mChunk = 0;
        std::size_t mElement = 0;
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
        if (mSize == 0 && mChunks.size() == 1 && mChunks.back().capacity() < count) mChunks.clear();
        if (count > mNextChunkCapacity) mNextChunkCapacity = count;
    }

    // Drops every element but keeps the storage. Elements spread over several
    // chunks are next stored in one chunk as large as all of them, so that a
    // pool reused for inputs of similar size settles on one buffer.
    void clear() {
        if (mChunks.size() > 1) {
            std::size_t capacity = 0;
            for (const std::vector<T>& chunk : mChunks) capacity += chunk.capacity();
            mChunks.clear();
            reserve(capacity);
        } else if (!mChunks.empty()) {
            mChunks.back().clear();
        }
        mSize = 0;
    }

    template <typename... Args>
    T* create(Args&&... args) {
        if (mChunks.empty() || mChunks.back().size() == mChunks.back().capacity()) open_chunk();
        ++mSize;
        return &mChunks.back().emplace_back(std::forward<Args>(args)...);
    }

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    const_iterator begin() const { return const_iterator(&mChunks, 0); }
    const_iterator end() const { return const_iterator(&mChunks, mChunks.size()); }

private:
    void open_chunk() {
        mChunks.emplace_back().reserve(mNextChunkCapacity);
        mNextChunkCapacity = 2 * mChunks.back().capacity();
    }

    std::vector<std::vector<T>> mChunks;
    std::size_t mSize = 0;
    std::size_t mNextChunkCapacity = 16;
};

}  // namespace polycover
