#pragma once

#include "platform/prefault.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A sequence of trivially copyable items in fixed blocks of 2^BlockBits
// items. Growing adds a block and never moves the items already stored, so a
// long sequence never holds its old and its new copy at once, as a doubling
// vector does while it grows.
template <typename T, unsigned BlockBits = 16> class BlockVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr size_t kBlockItems = size_t(1) << BlockBits;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_t i) { return blocks_[i >> BlockBits][i & (kBlockItems - 1)]; }
    const T& operator[](size_t i) const { return blocks_[i >> BlockBits][i & (kBlockItems - 1)]; }

    void push_back(const T& item)
    {
        if ((size_ >> BlockBits) == blocks_.size()) {
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlockItems));
            // A sequence that fills one block is filled; the first may stay
            // nearly empty, and takes only the pages it fills.
            if (blocks_.size() > 1)
                platform::prefault(blocks_.back().get(), kBlockItems * sizeof(T));
        }
        (*this)[size_] = item;
        ++size_;
    }

    // Keeps the first n items (n <= size()) and releases the blocks behind
    // them.
    void truncate(size_t n)
    {
        size_ = n;
        blocks_.resize((n + kBlockItems - 1) >> BlockBits);
    }

    // Removes the item at index; the items behind it move up by one.
    void erase(size_t index)
    {
        for (size_t i = index + 1; i < size_; ++i)
            (*this)[i - 1] = (*this)[i];
        truncate(size_ - 1);
    }

    // Removes every item for which remove(item) is true; the others keep
    // their order. Returns how many were removed.
    template <typename Remove> size_t eraseIf(Remove remove)
    {
        size_t out = 0;
        for (size_t i = 0; i < size_; ++i) {
            if (remove(std::as_const((*this)[i])))
                continue;
            if (out != i)
                (*this)[out] = (*this)[i];
            ++out;
        }
        const size_t removed = size_ - out;
        truncate(out);
        return removed;
    }

    void clear()
    {
        blocks_.clear();
        blocks_.shrink_to_fit();
        size_ = 0;
    }

    void swap(BlockVector& other) noexcept
    {
        blocks_.swap(other.blocks_);
        std::swap(size_, other.size_);
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};
