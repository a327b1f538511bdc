// Several threads calling every public operation on both scopes at once,
// for a bounded time.  Run under ThreadSanitizer it proves the absence of
// data races; in every build it checks that each listing parses and that the
// stores end up holding exactly what the successful calls left.
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../unit/test_support.hpp"
#include "common/session_bus_fixture.hpp"
#include "core/internal.hpp"
#include "core/store.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

// Text that is not a number makes atof return 0, so the loops below would end at once and the
// test's floor on the number of calls would fail.
double stress_seconds() {
    const char *s = std::getenv("TARNWICK_STRESS_SECONDS");
    return s != nullptr ? std::atof(s) : 2.0;
}

// Takes over the string: it is freed here whether or not it parsed, so a caller must not use it
// again. Null counts as a failure. Parse copies what it needs, and the result is worked out before
// the free. The flag picks which top-level type is accepted, an object or an array.
bool parses_as(const char *text, bool object) {
    if (text == nullptr) return false;
    rapidjson::Document d;
    d.Parse(text);
    bool ok = !d.HasParseError() && (object ? d.IsObject() : d.IsArray());
    env_free_string(const_cast<char *>(text));
    return ok;
}

// The index of a scope here is also its index in the two arrays of each model.
const char *const k_scopes[] = {"user", "system"};

// One thread's view of what it has done: its own names and PATH entries.
struct model {
    std::map<std::string, std::string> vars[2];  // per scope
    // A set keeps no order, so moves within PATH are not tracked, only presence.
    std::set<std::string> entries[2];            // PATH entries per scope
    // A call is bad when its outcome differs from the one predicted, so a success that should have
    // been a refusal counts too.
    long calls = 0, bad = 0;
};

// Every name and entry carries the thread's id, so no other worker touches them. That lets a
// thread predict each result from its own model alone, even while the others write to the same
// stores. The model changes only after a call succeeds.
void worker(int id, clock_type::time_point until, model &m) {
    // The seed depends only on the id (1 for thread 0, 7920 for thread 1), so a thread draws the
    // same sequence in each run; only the interleaving and the number of calls differ.
    std::mt19937 rng(static_cast<unsigned>(id) * 7919u + 1u);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    while (clock_type::now() < until) {
        const int s = pick(2);
        const char *scope = k_scopes[s];
        // Just four names and three entries per scope, so that deletes, repeated adds and moves
        // often meet something already there. Thread 2 uses STRESS_2_0 to STRESS_2_3.
        const std::string name = "STRESS_" + std::to_string(id) + "_" + std::to_string(pick(4));
        const std::string entry = "/stress/" + std::to_string(id) + "/" + std::to_string(pick(3));
        // Read before the call, because the prediction rests on the state the call will find.
        const bool has_var = m.vars[s].count(name) > 0, has_entry = m.entries[s].count(entry) > 0;
        bool expected = true, ok = true;
        switch (pick(13)) {
            case 0: {
                const std::string value = "v" + std::to_string(rng());
                ok = env_set(scope, name.c_str(), value.c_str()) == 1;
                if (ok) m.vars[s][name] = value;
                break;
            }
            case 1:
                expected = has_var;
                ok = env_del(scope, name.c_str()) == 1;
                if (ok) m.vars[s].erase(name);
                break;
            case 2:
                expected = !has_entry;
                // The position runs from -1 to 3. Adding an entry that is already present must be
                // refused, whatever the position.
                ok = env_path_add(scope, entry.c_str(), pick(5) - 1) == 1;
                if (ok) m.entries[s].insert(entry);
                break;
            case 3:
                expected = has_entry;
                ok = env_path_del(scope, entry.c_str()) == 1;
                if (ok) m.entries[s].erase(entry);
                break;
            case 4:
                expected = has_entry;
                // Positions 0 to 5 must all be accepted while the entry exists, even when this
                // thread has fewer entries than that.
                ok = env_path_move(scope, entry.c_str(), pick(6)) == 1;
                break;
            case 5:
                ok = parses_as(env_list(scope), true);
                break;
            case 6:
                ok = parses_as(env_reach(scope), true);
                break;
            case 7:
                ok = parses_as(env_backups(), false);
                break;
            case 8:
                expected = false;  // a system-scope backup is always refused
                ok = env_restore(getenv("STRESS_SYSTEM_BACKUP")) == 1;
                break;
            case 9:
                ok = env_regenerate(scope) == 1;
                break;
            case 10: {
                // A batch: the name set, then the entry added when it is new.
                const std::string value = "b" + std::to_string(rng());
                // The JSON is joined without escaping, which holds only because the names, entries
                // and values are made of letters, digits, underscores and slashes. The closing
                // bracket is added in the call, after the optional second change.
                std::string changes =
                    R"([{"op":"set","name":")" + name + R"(","value":")" + value + "\"}";
                // Left out when the entry exists, since a duplicate add would be refused and the
                // batch is expected to succeed.
                if (!has_entry) changes += R"(,{"op":"path_add","entry":")" + entry + "\"}";
                ok = env_apply(scope, (changes + "]").c_str()) == 1;
                // Both halves are recorded together or not at all. Inserting an entry the set
                // already holds changes nothing.
                if (ok) {
                    m.vars[s][name] = value;
                    m.entries[s].insert(entry);
                }
                break;
            }
            case 11: {
                const std::string changes =
                    R"([{"op":"set","name":")" + name + R"(","value":"p"}])";
                // The model stays as it was: a preview that wrote "p" to the store could show up
                // as a mismatch in the final comparison.
                ok = parses_as(env_apply_preview(scope, changes.c_str()), true);
                break;
            }
            case 12:
                ok = parses_as(env_dotenv_changes((name + "=1\nexport B='2'\n").c_str()), false);
                break;
        }
        ++m.calls;
        if (ok != expected) ++m.bad;
    }
}

class Threads : public isolated_env_test {};

}  // namespace

TEST_F(Threads, EveryOperationAtOnceLosesNothing) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    saved_env path("PATH"), marker("STRESS_SYSTEM_BACKUP");
    const std::string refused = tmp().sub("system-backup.json");
    write_text(refused, R"({"scope":"system","vars":[]})");
    // Set before the threads start, because the workers read it with getenv.
    setenv("STRESS_SYSTEM_BACKUP", refused.c_str(), 1);
    setenv("PATH", "/usr/bin:/bin", 1);

    constexpr int k_threads = 6;
    // Full size from the start, since each thread keeps a reference to its element and growing the
    // vector would move them. Each model has one writer and is read only after the joins, so it
    // needs no lock.
    std::vector<model> models(k_threads);
    // The cast is needed because seconds held in a double do not convert implicitly to the clock's
    // ticks. All threads share this one deadline.
    const auto until = clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                                               std::chrono::duration<double>(stress_seconds()));
    std::vector<std::thread> threads;
    // Without std::ref the thread would try to pass on a copy of the model instead of the element
    // checked below.
    for (int i = 0; i < k_threads; ++i) threads.emplace_back(worker, i, until, std::ref(models[i]));
    for (std::thread &t : threads) t.join();

    long calls = 0;
    for (int s = 0; s < 2; ++s) {
        kv_list store;
        ASSERT_EQ(store_load(open_context(k_scopes[s]), store), status::ok) << env_last_error();
        std::map<std::string, std::string> want, got;
        std::set<std::string> want_entries, got_entries;
        for (const model &m : models) {
            // The models share no keys, so the union loses nothing.
            want.insert(m.vars[s].begin(), m.vars[s].end());
            want_entries.insert(m.entries[s].begin(), m.entries[s].end());
        }
        for (size_t i = 0; i < store.count; ++i) {
            const std::string name = store.items[i].name;
            // rfind with position 0 tests for a prefix, so variables the workers did not make are
            // ignored.
            if (name.rfind("STRESS_", 0) == 0) got[name] = store.items[i].value;
            if (name == "PATH") {
                path_list l;
                ASSERT_EQ(path_split(store.items[i].value, ':', l), 0);
                for (size_t k = 0; k < l.count; ++k)
                    if (std::string(l.items[k].entry).rfind("/stress/", 0) == 0)
                        got_entries.insert(l.items[k].entry);
            }
        }
        // A name missing from the store is a lost write; an extra one is a delete that did not
        // last.
        EXPECT_EQ(got, want) << k_scopes[s];
        EXPECT_EQ(got_entries, want_entries) << k_scopes[s];
    }
    for (const model &m : models) {
        calls += m.calls;
        EXPECT_EQ(m.bad, 0);
    }
    // Keeps the test from passing when the threads hardly ran. The floor is for all six together.
    EXPECT_GT(calls, 50);
    RecordProperty("calls", static_cast<int>(calls));
    std::printf("threads: %ld calls in %.1fs\n", calls, stress_seconds());
}

// Restores running against listings and changes: no race, no deadlock, and
// the store is always a whole document.
TEST_F(Threads, RestoresAgainstListingsAndChanges) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    const std::string backup = tmp().sub("user-backup.json");
    write_text(backup, R"({"scope":"user","vars":[{"name":"RESTORED","value":"r"}]})");
    const auto until = clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                                               std::chrono::duration<double>(stress_seconds() / 2));
    std::atomic<long> failures{0};
    // The body is copied into the thread because the parameter is gone once this lambda returns.
    // The deadline and the counter are captured by reference, so the threads must be joined before
    // either goes out of scope.
    auto loop = [&](auto body) {
        return std::thread([&, body] {
            while (clock_type::now() < until)
                if (!body()) ++failures;
        });
    };
    std::vector<std::thread> threads;
    threads.push_back(loop([&] { return env_restore(backup.c_str()) == 1; }));
    threads.push_back(loop([] { return env_set("user", "CHANGING", "c") == 1; }));
    threads.push_back(loop([] { return parses_as(env_list("user"), true); }));
    threads.push_back(loop([] { return parses_as(env_backups(), false); }));
    threads.push_back(loop([] { return parses_as(env_reach("user"), true); }));
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    kv_list store;
    // Only loading is checked, not content: whether the restore or the set came last depends on
    // timing.
    EXPECT_EQ(store_load(open_context("user"), store), status::ok);
    unsetenv("RESTORED");
    unsetenv("CHANGING");
}

// Pushes and diffs of the running session against changes, on a bus of the
// test's own: each report whole, no race inside the library or sd-bus, and
// the manager left with the last value set once the last push is done.
TEST_F(Threads, SessionPushesAgainstChanges) {
    session_bus_fixture bus;
    ASSERT_EQ(bus.error(), "");
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    const auto until = clock_type::now() + std::chrono::duration_cast<clock_type::duration>(
                                               std::chrono::duration<double>(stress_seconds() / 2));
    std::atomic<long> failures{0}, sets{0};
    auto loop = [&](auto body) {
        return std::thread([&, body] {
            while (clock_type::now() < until)
                if (!body()) ++failures;
        });
    };
    std::vector<std::thread> threads;
    threads.push_back(
        loop([&] { return env_set("user", "PUSHED", std::to_string(++sets).c_str()) == 1; }));
    threads.push_back(loop([] { return parses_as(env_session_apply("user"), true); }));
    threads.push_back(loop([] { return parses_as(env_session_apply("system"), true); }));
    threads.push_back(loop([] { return parses_as(env_session_diff("user"), true); }));
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    // The last set may have come after the last push in the loops, so one more push is made once
    // all the threads have stopped.
    char *last = env_session_apply("user");
    EXPECT_NE(last, nullptr) << env_last_error();
    env_free_string(last);
    // After 120 sets, for example, the manager must hold "120"; an older number would mean a stale
    // push had won.
    EXPECT_EQ(bus.manager_environment()["PUSHED"], std::to_string(sets.load()));
    unsetenv("PUSHED");
}
