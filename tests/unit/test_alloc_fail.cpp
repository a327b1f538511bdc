// Running out of memory at any allocation gives a clean, visible failure and
// never a list that silently lacks records.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "alloc_fail.hpp"
#include "common/session_bus_fixture.hpp"
#include "core/internal.hpp"
#include "core/store.hpp"
#include "test_support.hpp"

namespace {

class AllocFail : public isolated_env_test {};

// What a change may say when an allocation fails: "out of memory", or
// setenv's own ENOMEM in its documented message.
bool is_out_of_memory_message(const std::string &m) {
    return m == "out of memory" ||
           (m.rfind("setenv failed ", 0) == 0 &&
            m.find("Cannot allocate memory") != std::string::npos) ||
           m.rfind("setenv failed during restore: ", 0) == 0;
}

// Runs a status operation with each allocation failing in turn until it
// succeeds; a failed run must report running out of memory.  after(rc) runs
// after each run, to check and reset the files.
template <typename Op, typename After>
void for_each_failing_change(const char *label, Op op, After after) {
    int rc = 0;
    char message[512];  // copied without allocating while failures are armed
    for_each_failing_allocation(
        [&] {
            rc = op();
            std::snprintf(message, sizeof message, "%s", env_last_error());
        },
        [&](bool failed) {
            if (rc == 0) {
                EXPECT_TRUE(failed) << label;
                EXPECT_TRUE(is_out_of_memory_message(message)) << label << ": " << message;
            }
            after();
        });
    EXPECT_EQ(rc, 1) << label << ": " << message;
}

// Runs a report operation (a JSON text or null) with each allocation failing
// in turn: each run gives the same text as a run without failures, or null
// with "out of memory".
template <typename Op>
void for_each_failing_report(const char *label, Op op) {
    char *full = op();
    ASSERT_NE(full, nullptr) << label << ": " << env_last_error();
    const std::string expected = full;
    env_free_string(full);
    char *text = nullptr;
    char message[512];  // copied without allocating while failures are armed
    for_each_failing_allocation(
        [&] {
            text = op();
            std::snprintf(message, sizeof message, "%s", env_last_error());
        },
        [&](bool failed) {
            if (text != nullptr) {
                EXPECT_EQ(std::string(text), expected) << label;
                env_free_string(text);
            } else {
                EXPECT_TRUE(failed) << label;
                EXPECT_STREQ(message, "out of memory") << label;
            }
        });
}

}  // namespace

TEST_F(AllocFail, PushLeavesTheListUnchanged) {
    kv_list l;
    for (int i = 0; i < 16; ++i) ASSERT_EQ(l.push("N", "v", "s"), 0);
    int rc = 0;
    for_each_failing_allocation([&] { rc = l.push("NEW", "value", "overlay"); },
                                [&](bool failed) {
                                    if (failed) {
                                        EXPECT_EQ(rc, -1);
                                        EXPECT_EQ(l.count, 16u);
                                    } else {
                                        EXPECT_EQ(rc, 0);
                                    }
                                    // The list keeps the array it grew to.
                                    alloc_forget_live_blocks();
                                });
    EXPECT_EQ(l.count, 17u);
    EXPECT_STREQ(l.items[16].name, "NEW");
}

TEST_F(AllocFail, PathSplitReportsAndNeverReturnsAShortList) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "/dir" + std::to_string(i) + ":";
    path_list l;
    int rc = 0;
    for_each_failing_allocation([&] { rc = path_split(text.c_str(), ':', l); },
                                [&](bool failed) {
                                    EXPECT_EQ(rc, failed ? -1 : 0);
                                    EXPECT_EQ(l.count, failed ? 0u : 21u);
                                    l.clear();
                                });
}

TEST_F(AllocFail, PathJoinGivesNull) {
    path_list l;
    ASSERT_EQ(path_split("a:b", ':', l), 0);
    alloc_fail_after(0);
    char *joined = path_join(l.items, l.count, ':');
    alloc_fail_after(-1);
    EXPECT_EQ(joined, nullptr);
}

TEST_F(AllocFail, NativeVarsReportOutOfMemoryInsteadOfMissingVariables) {
    write_text(etc_environment(), "A=1\nB=2\nC=3\n");
    for (const char *scope : {"user", "system"}) {
        env_kv *list = nullptr;
        size_t count = 0;
        int rc = 0;
        size_t full = 0;
        {
            ASSERT_EQ(env_plat_native_vars(scope, &list, &count), 0);
            full = count;
            env_kv_free_all(list, count);
        }
        for_each_failing_allocation(
            [&] {
                env_clear_error();
                rc = env_plat_native_vars(scope, &list, &count);
            },
            [&](bool failed) {
                if (failed) {
                    EXPECT_EQ(rc, -1) << scope;
                    EXPECT_STREQ(env_last_error(), "out of memory") << scope;
                    EXPECT_EQ(list, nullptr);
                    EXPECT_EQ(count, 0u);
                } else {
                    EXPECT_EQ(rc, 0);
                    EXPECT_EQ(count, full);
                }
                env_kv_free_all(list, count);
            });
    }
}

// Whatever allocation fails, a change either happens or fails with "out of
// memory"; the store is always whole (the old one or the new one).
TEST_F(AllocFail, ChangesFailCleanlyAndNeverShortenTheStore) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    ASSERT_EQ(env_set("user", "KEEP1", "one"), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "KEEP2", "two"), 1) << env_last_error();
    const std::string old_store = read_text(store_file()).value();

    struct op {
        const char *label;
        int (*run)();
    } ops[] = {
        {"set", [] { return env_set("user", "NEW", "value"); }},
        {"del", [] { return env_del("user", "KEEP1"); }},
        {"regenerate", [] { return env_regenerate("user"); }},
        {"apply",
         [] { return env_apply("user", R"([{"op":"set","name":"NEW","value":"value"}])"); }},
    };
    for (const op &o : ops) {
        for_each_failing_change(o.label, o.run, [&] {
            // The store is the old one or the whole new one (a failure after
            // the store step leaves the change in place).
            if (read_text(store_file()) != old_store) {
                kv_list l;
                EXPECT_EQ(store_load(open_context("user"), l), status::ok);
                const std::string label = o.label;
                EXPECT_EQ(l.count, label == "set" || label == "apply" ? 3u : 1u) << o.label;
                EXPECT_STRNE(o.label, "regenerate");  // which never writes the store
            }
            write_text(store_file(), old_store);  // the next run starts alike
            unsetenv("NEW");
            // Pruning is skipped when its scan runs out of memory; start each
            // run from an empty directory so the runs stay alike.
            for (const std::string &name : backup_names())
                std::remove((backups() + "/" + name).c_str());
        });
    }
}

// A listing under memory pressure is either the whole document or null with
// "out of memory", never one that silently lacks a variable or an entry.
TEST_F(AllocFail, ListingIsWholeOrOutOfMemory) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    write_text(home() + "/.bashrc", "PATH=$PATH:$HOME/bin:/opt/a\n");
    write_text(
        store_file(),
        R"({"vars":[{"name":"GOPATH","value":"$HOME/go"},{"name":"PATH","value":"/usr/bin:/x:/usr/bin:$PATH:$HOME/b"}]})");
    write_text(etc_environment(), "LANG=C\nPATH=/usr/bin\n");
    for (const char *scope : {"user", "system"})
        for_each_failing_report(scope, [scope] { return env_list(scope); });
}

// The reach report is whole or null with "out of memory": never a report
// that lacks a loader, a file, an assignment or an override.
TEST_F(AllocFail, SessionReportsWithoutABusAreWholeOrOutOfMemory) {
    no_session_bus none;
    saved_env path("PATH");  // a user-scope PATH edit changes the process's
    ASSERT_EQ(env_set("user", "FOO", "stored"), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "XDG_SEAT", "seat0"), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "PATH", "/opt/x:$PATH"), 1) << env_last_error();
    // The other scope's store is read too: names both hold, and one only
    // the system holds.
    ASSERT_EQ(env_set("system", "FOO", "sys"), 1) << env_last_error();
    ASSERT_EQ(env_set("system", "BAR", "sys"), 1) << env_last_error();
    ASSERT_EQ(env_set("system", "PATH", "/opt/s:$PATH"), 1) << env_last_error();
    for (const char *scope : {"user", "system"}) {
        const std::string apply = std::string("apply ") + scope;
        const std::string diff = std::string("diff ") + scope;
        for_each_failing_report(apply.c_str(), [scope] { return env_session_apply(scope); });
        for_each_failing_report(diff.c_str(), [scope] { return env_session_diff(scope); });
    }
}

TEST_F(AllocFail, ReachIsWholeOrOutOfMemory) {
    ASSERT_EQ(env_set("user", "FOO", "stored"), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "EMPTY", ""), 1) << env_last_error();
    const std::string script = data_dir() + "/exports/user-env.sh";
    write_text(home() + "/.bashrc", "export FOO=a\n. '" + script + "'\nFOO=b\nPATH=$PATH:/x\n");
    ASSERT_EQ(env_mkdir_p((home() + "/.config/environment.d").c_str()), 0);
    write_text(home() + "/.config/environment.d/60-x.conf", "FOO=c\n");
    ASSERT_EQ(symlink((data_dir() + "/exports/user-env.conf").c_str(),
                      (home() + "/.config/environment.d/50-t.conf").c_str()),
              0);
    for_each_failing_report("user", [] { return env_reach("user"); });
}

// The restore preview likewise: whole or "out of memory".
TEST_F(AllocFail, BackupDiffIsWholeOrOutOfMemory) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    write_text(
        store_file(),
        R"({"vars":[{"name":"A","value":"1"},{"name":"B","value":"2"},{"name":"C","value":"3"}]})");
    const std::string backup = home() + "/b.json";
    write_text(
        backup,
        R"({"vars":[{"name":"b","value":"9"},{"name":"C","value":"3"},{"name":"D","value":"4"}]})");
    for_each_failing_report("diff", [&] { return env_backup_diff(backup.c_str()); });
    for_each_failing_report("preview", [] {
        return env_apply_preview(
            "user", R"([{"op":"set","name":"b","value":"8"},{"op":"path_add","entry":"/p"}])");
    });
    for_each_failing_report("clean preview", [] {
        return env_apply_preview("user",
                                 R"([{"op":"path_add","entry":"/p"},{"op":"path_add","entry":"/"},)"
                                 R"({"op":"path_clean","all":true}])");
    });
}

// PATH edits and restores under memory pressure: success, or "out of memory"
// with the store either untouched or wholly changed; never a PATH cut short.
TEST_F(AllocFail, PathEditsAndRestoreNeverWriteAShortenedStore) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    std::string path;
    for (int i = 0; i < 40; ++i) path += (i ? ":/p" : "/p") + std::to_string(i);
    write_text(store_file(), "{\"vars\":[{\"name\":\"PATH\",\"value\":\"" + path +
                                 "\"},{\"name\":\"KEEP\",\"value\":\"k\"}]}");
    const std::string old_store = read_text(store_file()).value();
    const std::string backup = tmp().sub("restore-me.json");
    write_text(backup,
               R"({"ts":"t","vars":[{"name":"R1","value":"1"},{"name":"R2","value":"2"}]})");

    struct op {
        const char *label;
        int (*run)(const char *);
        size_t vars_after;  // records of a wholly changed store
    } ops[] = {
        {"add", [](const char *) { return env_path_add("user", "/new", 3); }, 2},
        {"del", [](const char *) { return env_path_del("user", "/p7"); }, 2},
        {"move", [](const char *) { return env_path_move("user", "/p1", 30); }, 2},
        // "/" stays, each /pN is missing and goes.
        {"clean",
         [](const char *) {
             return env_apply("user",
                              R"([{"op":"path_add","entry":"/","index":0},{"op":"path_clean"}])");
         },
         2},
        {"restore", [](const char *b) { return env_restore(b); }, 2},
    };
    for (const op &o : ops) {
        for_each_failing_change(
            o.label, [&] { return o.run(backup.c_str()); },
            [&] {
                if (read_text(store_file()) != old_store) {
                    kv_list l;
                    ASSERT_EQ(store_load(open_context("user"), l), status::ok) << o.label;
                    ASSERT_EQ(l.count, o.vars_after) << o.label;
                    if (std::string(o.label) != "restore") {
                        const env_kv *p = env_kv_find(l.items, l.count, "PATH");
                        ASSERT_NE(p, nullptr);
                        size_t colons = std::count(p->value, p->value + std::strlen(p->value), ':');
                        EXPECT_EQ(colons, std::string(o.label) == "add"     ? 40u
                                          : std::string(o.label) == "del"   ? 38u
                                          : std::string(o.label) == "clean" ? 0u
                                                                            : 39u)
                            << o.label;
                    }
                }
                write_text(store_file(), old_store);
                for (const std::string &name : backup_names())
                    std::remove((backups() + "/" + name).c_str());
                unsetenv("R1");
                unsetenv("R2");
            });
    }
}

TEST_F(AllocFail, BackupListingIsWholeOrOutOfMemory) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(env_set("user", "A", std::to_string(i).c_str()), 1);
    for_each_failing_report("backups", [] { return env_backups(); });
    unsetenv("A");
}

// The .env reader likewise: every set edit or "out of memory", never a
// shorter document; enough names to grow its list and its name index.
TEST_F(AllocFail, DotenvChangesAreWholeOrOutOfMemory) {
    std::string text = "export A='single'\nB=\"multi\nline \\$x\"\nA=later # c\n";
    for (int i = 0; i < 40; ++i) text += "N" + std::to_string(i) + "=v\n";
    for_each_failing_report("dotenv", [&] { return env_dotenv_changes(text.c_str()); });
    std::string session =
        "# tarnwick-envvar-editor - session environment (environment.d format)\n"
        "A=\"$$x \\\" q\"\nB='lit' bare\\ \nA=\"later\"\n";
    for (int i = 0; i < 40; ++i) session += "S" + std::to_string(i) + "=\"v\"\n";
    for_each_failing_report("session", [&] { return env_dotenv_changes(session.c_str()); });
}

// The leak check itself: a block taken while failures are armed and not
// released is seen.
TEST(AllocTracker, SeesABlockThatIsNotReleased) {
    alloc_forget_live_blocks();
    alloc_fail_after(1000);
    // volatile: an optimising compiler may drop a malloc whose block is
    // only freed, and with it the block this test counts.
    void *volatile p = std::malloc(10);
    alloc_fail_after(-1);
    EXPECT_EQ(alloc_live_blocks(), 1u);
    std::free(p);
    EXPECT_EQ(alloc_live_blocks(), 0u);
}

namespace {
// Reports how many allocation failures the tests of this run injected.
class report_injected : public ::testing::Environment {
public:
    void TearDown() override {
        std::printf("alloc_fail: %ld allocation failures injected\n", alloc_failures_injected());
    }
};
const auto *const k_report = ::testing::AddGlobalTestEnvironment(new report_injected);
}  // namespace
