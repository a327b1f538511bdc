// Processes sharing one data directory: a lock holder that dies blocks no
// one, and a process killed at any moment of a change leaves every file
// whole and the next change able to proceed.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../unit/test_support.hpp"
#include "core/internal.hpp"
#include "core/json.hpp"
#include "core/store.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"

namespace {

// Forks children that take the data directory lock or change its stores, lets them die or kills
// them with SIGKILL, and checks from the parent what they left on disk. The first two tests show a
// dead holder's lock being free at once and a live holder's lock making others wait. The last one
// runs rounds on the same directory without resetting it, so each child starts from what the
// killed ones before it left. In each round the parent must reap the child before it reads files,
// and count temporary files before its own change removes them.
class Processes : public isolated_env_test {
protected:
    void SetUp() override { ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0); }
};

// Waits for pid for at most seconds; true when it exited with status 0.
bool exited_ok_within(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int st = 0;
    // WNOHANG keeps the wait from blocking, so the deadline is looked at about every 5 ms even
    // when the child hangs.
    while (std::chrono::steady_clock::now() < until) {
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) return WIFEXITED(st) && WEXITSTATUS(st) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child still running at the deadline, such as one stuck on the lock, is killed and then
    // reaped, so it neither outlives the test nor stays a zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    return false;
}

int kills_wanted() {
    const char *s = std::getenv("TARNWICK_KILLS");
    // Text that does not start with a number gives 0 from atoi, and the loop over kills then runs
    // no round.
    return s != nullptr ? std::atoi(s) : 60;
}

std::vector<std::string> temporaries(const std::vector<std::string> &dirs) {
    std::vector<std::string> found;
    for (const std::string &d : dirs)
        for (const std::string &n : dir_names(d))
            if (is_temporary_name(n.c_str())) found.push_back(d + "/" + n);
    return found;
}

// What a child does until it is killed: every kind of change, over and over.
[[noreturn]] void change_forever(unsigned seed, const std::string &backup) {
    // Set after the fork, so only the child's copy of g_clock changes and the parent keeps its
    // own.
    g_clock = ::time;
    std::mt19937 rng(seed);
    for (unsigned i = 0;; ++i) {
        // Only eight names, K0 to K7, so sets often replace a stored variable and deletes often
        // find one.
        const std::string name = "K" + std::to_string(rng() % 8);
        // Quotes, a dollar sign, backquotes and a backslash need care in both JSON and shell text,
        // and up to 2999 trailing bytes vary how much is written.
        const std::string value =
            "it's \"" + std::to_string(rng()) + "\" $HOME `x` \\ " + std::string(rng() % 3000, 'v');
        // Results are ignored on purpose: deleting an absent name or path entry may fail, and the
        // checks are made by the parent.
        switch (rng() % 6) {
            case 0:
            case 1:
                env_set(rng() % 2 ? "user" : "system", name.c_str(), value.c_str());
                break;
            case 2:
                env_del("user", name.c_str());
                break;
            case 3:
                env_path_add("user", ("/k/" + std::to_string(rng() % 5)).c_str(), -1);
                break;
            case 4:
                env_path_del("user", ("/k/" + std::to_string(rng() % 5)).c_str());
                break;
            case 5:
                env_restore(backup.c_str());
                break;
        }
    }
}

}  // namespace

TEST_F(Processes, ALockHolderThatDiesBlocksNoOne) {
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        data_dir_lock lock;
        const op_context ctx = open_context("user");
        // A failed acquire ends in a normal exit, which the parent's WIFSIGNALED check tells apart
        // from dying with the lock held.
        if (lock.acquire(ctx.lock_file.get(), ctx.data_dir.get()) != 0) _exit(1);
        // SIGKILL cannot be caught, so no destructor runs and only the end of the process can free
        // the lock.
        raise(SIGKILL);  // dies holding the lock
    }
    int st = 0;
    ASSERT_EQ(waitpid(holder, &st, 0), holder);
    ASSERT_TRUE(WIFSIGNALED(st));

    // The change runs in a child of its own, so that if the lock were still held, the wait would
    // end after 10 seconds instead of hanging the test.
    pid_t next = fork();
    ASSERT_GE(next, 0);
    if (next == 0) _exit(env_set("user", "AFTER_DEATH", "1") == 1 ? 0 : 1);
    EXPECT_TRUE(exited_ok_within(next, 10.0));
}

TEST_F(Processes, ALiveLockHolderMakesOthersWait) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        data_dir_lock lock;
        const op_context ctx = open_context("user");
        if (lock.acquire(ctx.lock_file.get(), ctx.data_dir.get()) != 0) _exit(1);
        (void)!write(ready[1], "x", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        _exit(0);  // the lock goes with the process
    }
    char c;
    // The byte is written only after the lock is taken, so the timing below starts with the lock
    // already held.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(env_set("user", "WAITED", "1"), 1) << env_last_error();
    // The holder sleeps 300 ms after its byte; asking for only 200 leaves 100 ms for the parent to
    // wake up and start its clock late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    unsetenv("WAITED");
}

TEST_F(Processes, KilledAtRandomMomentsEveryFileStaysWhole) {
    const std::string backup = tmp().sub("restore-source.json");
    write_text(backup,
               R"({"vars":[{"name":"K0","value":"restored"},{"name":"PATH","value":"/usr/bin"}]})");
    const std::vector<std::string> dirs = {data_dir(), backups(), data_dir() + "/exports"};
    // The fixed seed repeats the same delays, from 0 to 39999 microseconds, on each run; where in
    // a change the kill lands still depends on scheduling.
    std::mt19937 rng(20251231);
    const int kills = kills_wanted();
    int survived = 0, temporaries_left = 0;
    for (int k = 0; k < kills; ++k) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The seed is the round number plus one, so rounds differ but each one's sequence of
        // changes can be repeated. The call never returns, so only the parent goes on below.
        if (pid == 0) change_forever(static_cast<unsigned>(k) + 1, backup);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
        kill(pid, SIGKILL);
        int st = 0;
        // Once the child is reaped nothing writes to the directory, so the checks below read files
        // at rest.
        ASSERT_EQ(waitpid(pid, &st, 0), pid);

        // Every store and backup parses; every export script is whole.
        for (const char *scope : {"user", "system"}) {
            kv_list store;
            status s = store_load(open_context(scope), store);
            // A missing store is accepted because a child may be killed before that scope was ever
            // written; a store that exists must parse.
            ASSERT_TRUE(s == status::ok || s == status::missing)
                << "kill " << k << ": " << env_last_error();
            if (auto script = read_text(export_file(scope))) {
                ASSERT_EQ(script->rfind("# tarnwick-envvar-editor", 0), 0u) << "kill " << k;
                ASSERT_NE(script->find("# Process PATH is not modified by the library.\n\n"),
                          std::string::npos);
                // A script cut short would most likely lack its final line feed. The header check
                // above has already ruled out an empty string, on which back() is undefined.
                ASSERT_EQ(script->back(), '\n') << "kill " << k;
            }
        }
        for (const std::string &name : backup_names()) {
            if (is_temporary_name(name.c_str())) continue;
            vars_document doc;
            ASSERT_EQ(read_vars_file((backups() + "/" + name).c_str(), "overlay", doc), status::ok)
                << "kill " << k << ": " << name;
        }
        // Temporary files are never listed as backups ...
        owned_str listing(env_backups());
        ASSERT_NE(listing, nullptr);
        ASSERT_EQ(std::string(listing.get()).find(".tmp-"), std::string::npos);
        // Counted before the next change, which is expected to remove them; afterwards the number
        // would be 0.
        temporaries_left += static_cast<int>(temporaries(dirs).size());
        // ... and the next change succeeds and sweeps them away.
        ASSERT_EQ(env_set("user", "AFTER_KILL", std::to_string(k).c_str()), 1)
            << "kill " << k << ": " << env_last_error();
        ASSERT_TRUE(temporaries(dirs).empty()) << "kill " << k;
        // A failed ASSERT leaves the test, so a round is counted only when all its checks passed.
        ++survived;
    }
    EXPECT_EQ(survived, kills);
    std::printf("processes: %d kills survived, %d temporary files left by them and swept\n",
                survived, temporaries_left);
    unsetenv("AFTER_KILL");
}
