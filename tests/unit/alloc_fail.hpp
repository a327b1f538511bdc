// A malloc replacement for this test executable only: it can make the Nth
// allocation from now fail, so tests can prove that running out of memory is
// reported and never mistaken for a shorter result.
#pragma once

// The allocation after n successful ones fails (n = 0: the next one); every
// later one fails too while failing is armed.  A negative n disarms.
void alloc_fail_after(long n);
// Allocations attempted since the last alloc_fail_after call.
long alloc_attempts();

// Runs call with the Nth allocation failing, for N = 0, 1, 2, ... until a run
// completes without any allocation failing; check(failed) inspects each run.
template <typename Call, typename Check>
void for_each_failing_allocation(Call call, Check check, long limit = 100000) {
    for (long n = 0; n < limit; ++n) {
        alloc_fail_after(n);
        call();
        bool failed = alloc_attempts() > n;
        alloc_fail_after(-1);
        check(failed);
        if (!failed) return;
    }
}
