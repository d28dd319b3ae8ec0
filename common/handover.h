// Hands a whole update of an engine's values from the writers to the audio thread: a triple
// buffer. The writer (one at a time: it holds the writer lock) fills its back slot and
// swaps it into the middle with the fresh mark; the audio thread swaps a fresh middle slot
// for its front one. Neither side ever waits for the other, and the audio thread always
// reads one complete update.
#pragma once
#include <atomic>
#include <cstdint>

static_assert(std::atomic<uint32_t>::is_always_lock_free, "the audio thread must never wait");

template <class update> class handover {
public:
    // Writer side, under the writer lock.
    update& back() { return slot[backslot]; }
    void publish()
    {
        uint32_t previous = middle.exchange(backslot | fresh, std::memory_order_acq_rel);
        backslot = previous & 3;
    }

    // Audio side: one relaxed load per sample, the swap only when there is something new.
    bool pending() const { return middle.load(std::memory_order_relaxed) & fresh; }
    const update& take()
    {
        uint32_t taken = middle.exchange(frontslot, std::memory_order_acq_rel);
        frontslot = taken & 3;
        return slot[frontslot];
    }

private:
    static constexpr uint32_t fresh = 4;
    update slot[3] = {};
    std::atomic<uint32_t> middle{0};
    uint32_t backslot = 1;
    uint32_t frontslot = 2;
};
