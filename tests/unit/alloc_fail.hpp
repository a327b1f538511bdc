// A malloc replacement for this test executable only: it can make the Nth
// allocation from now fail, so tests can prove that running out of memory is
// reported and never mistaken for a shorter result.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

// The allocation after n successful ones fails (n = 0: the next one); every
// later one fails too while failing is armed.  A negative n disarms.
void alloc_fail_after(long n);
// Allocations attempted since the last alloc_fail_after call.
long alloc_attempts();

// Blocks handed out while failures were armed and not freed since.
size_t alloc_live_blocks();
void alloc_forget_live_blocks();

// Total failures injected by for_each_failing_allocation in this process.
inline long &alloc_failures_injected() {
    static long n = 0;
    return n;
}

// Runs call with the Nth allocation failing, for N = 0, 1, 2, ... until a run
// completes without any allocation failing; check(failed) inspects each run
// and releases what the call returned.  Afterwards nothing the call
// allocated may still be live: a failure must release what it took.
template <typename Call, typename Check>
void for_each_failing_allocation(Call call, Check check, long limit = 100000) {
    for (long n = 0; n < limit; ++n) {
        alloc_forget_live_blocks();
        alloc_fail_after(n);
        call();
        bool failed = alloc_attempts() > n;
        alloc_fail_after(-1);
        check(failed);
        EXPECT_EQ(alloc_live_blocks(), 0u) << "blocks leaked when allocation " << n << " failed";
        if (!failed) return;
        ++alloc_failures_injected();
    }
}
