#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The pixels whose new value may change their neighbours' (hole filling),
// first in first out, in a ring over a lent array of one int per pixel. A
// pixel queued again while it waits is not queued twice (the bit set
// `waiting` tells), so the ring never holds more than all pixels.
class repair_queue {
public:
    repair_queue(int* ring, size_t size, std::vector<std::uint64_t>& waiting)
        : ring_(ring), size_(size), waiting_(waiting)
    {
        waiting_.assign(size / 64 + 1, 0);
    }

    void push(int p)
    {
        std::uint64_t& word = waiting_[static_cast<size_t>(p) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (p % 64);
        if (word & bit)
            return;
        word |= bit;
        const size_t i = head_ + count_;
        ring_[i < size_ ? i : i - size_] = p;
        ++count_;
    }
    bool pop(int& p)
    {
        if (count_ == 0)
            return false;
        p = ring_[head_];
        head_ = head_ + 1 == size_ ? 0 : head_ + 1;
        --count_;
        waiting_[static_cast<size_t>(p) / 64] &= ~(std::uint64_t{1} << (p % 64));
        return true;
    }

private:
    int* ring_;
    size_t size_;
    std::vector<std::uint64_t>& waiting_;
    size_t head_ = 0;
    size_t count_ = 0;
};
