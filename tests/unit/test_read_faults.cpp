// Reads that fail: the reader's outcomes, and every change swept over open,
// stat and read failures at each call in turn.  A change that returns 1 has
// written exactly what a fault-free run writes; one that returns 0 has
// written nothing.  A FIFO anywhere the library reads never blocks it.
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/backups.hpp"
#include "core/internal.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

// The fault of the running case: fail `step` with `err` at its at-th call
// (or from then on), counting calls in seen.
struct read_fault_plan {
    read_step step = read_step::open;
    int at = 0;
    bool from_then_on = false;
    int err = EIO;
    int seen = 0;
};
read_fault_plan g_plan;

int planned_fault(read_step step, const char *) {
    if (step != g_plan.step) return 0;
    ++g_plan.seen;
    bool hit = g_plan.from_then_on ? g_plan.seen >= g_plan.at : g_plan.seen == g_plan.at;
    return hit ? g_plan.err : 0;
}

void arm(read_step step, int at, bool from_then_on = false, int err = EIO) {
    g_plan = read_fault_plan{step, at, from_then_on, err, 0};
    g_read_fault = planned_fault;
}

using tree = file_tree;

// Runs fn in a child process; false when it has not finished in 10 s.
bool finishes(const std::function<void()> &fn) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        fn();
        _exit(0);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

class ReadFaults : public isolated_env_test {
protected:
    void SetUp() override { setenv("PATH", "/usr/bin:/bin", 1); }

    // The same starting point for every run.
    void reset() {
        g_read_fault = nullptr;
        remove_tree(data_dir());
        ASSERT_EQ(env_mkdir_p((data_dir() + "/exports").c_str()), 0);
        ASSERT_EQ(env_mkdir_p(backups().c_str()), 0);
        write_text(store_file("user"),
                   R"({"vars":[{"name":"A","value":"1"},{"name":"B","value":"2"},)"
                   R"({"name":"PATH","value":"/usr/bin:/bin"}]})");
        write_text(store_file("system"), R"({"vars":[{"name":"S","value":"1"}]})");
        write_text(etc_environment(), "PATH=/usr/bin:/bin\nLANG=C.UTF-8\n");
        write_text(login_defs(), "ENV_PATH\tPATH=/usr/local/bin:/usr/bin\n");
        write_text(backup_file(), R"({"scope":"user","vars":[{"name":"R","value":"r"}]})");
        g_backup_seq = 0;
        env_clear_error();
    }
    std::string backup_file() const { return backups() + "/20250101-000000-00000099.json"; }

    saved_env path_{"PATH"};
};

}  // namespace

TEST_F(ReadFaults, ReaderOutcomes) {
    const std::string file = tmp().sub("f"), fifo = tmp().sub("fifo");
    write_text(file, "abc");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct row {
        const char *label;
        std::string path;
        read_step step;
        int err;  // 0: no fault
        status outcome;
        const char *text;  // read_failure_text, for failures
    } rows[] = {
        {"whole file", file, read_step::open, 0, status::ok, ""},
        {"absent", tmp().sub("none"), read_step::open, 0, status::missing, ""},
        {"under a file", file + "/x", read_step::open, 0, status::missing, ""},
        {"directory", tmp().path(), read_step::open, 0, status::not_regular, "Is a directory"},
        {"FIFO", fifo, read_step::open, 0, status::not_regular, "not a regular file"},
        {"open fails", file, read_step::open, EACCES, status::read_error, "Permission denied"},
        {"open finds nothing", file, read_step::open, ENOENT, status::missing, ""},
        {"stat fails", file, read_step::stat, EIO, status::read_error, "Input/output error"},
        {"read fails", file, read_step::read, EIO, status::read_error, "Input/output error"},
    };
    for (const row &r : rows) {
        if (r.err != 0)
            arm(r.step, 1, false, r.err);
        else
            g_read_fault = nullptr;
        file_contents got = read_whole_file(r.path.c_str());
        EXPECT_EQ(got.outcome, r.outcome) << r.label;
        if (r.outcome == status::ok) {
            EXPECT_STREQ(got.text.get(), "abc");
        }
        if (r.outcome == status::read_error || r.outcome == status::not_regular) {
            char why[256];
            EXPECT_STREQ(read_failure_text(got, why, sizeof why), r.text) << r.label;
        }
    }
    // A failure part-way keeps the bytes read before it.
    const std::string big(200000, 'x');
    write_text(file, big);
    arm(read_step::read, 2);
    file_contents part = read_whole_file(file.c_str());
    EXPECT_EQ(part.outcome, status::read_error);
    EXPECT_EQ(part.len, 65536u);
    EXPECT_EQ(std::string(part.text.get()), big.substr(0, 65536));
}

// The sweep: each change, each step, each call in turn, once and from then on.
TEST_F(ReadFaults, NoChangeEverBuildsOnAFailedRead) {
    struct change {
        const char *label;
        std::function<void()> prepare;  // after reset, before the run
        std::function<int()> run;
    };
    const std::vector<change> changes = {
        {"set user", [] {}, [] { return env_set("user", "A", "9"); }},
        {"set system", [] {}, [] { return env_set("system", "S", "2"); }},
        {"del user", [] {}, [] { return env_del("user", "b"); }},
        {"path add user", [] {}, [] { return env_path_add("user", "/opt/x", 0); }},
        {"path del system", [] {}, [] { return env_path_del("system", "/bin"); }},
        {"path move system", [] {}, [] { return env_path_move("system", "/bin", 0); }},
        {"path add system from the login PATH",
         [this] { write_text(etc_environment(), "LANG=C.UTF-8\n"); },
         [] { return env_path_add("system", "/opt/y", -1); }},
        {"restore", [] {}, [this] { return env_restore(backup_file().c_str()); }},
        {"apply system", [] {},
         [] {
             return env_apply("system", R"([{"op":"set","name":"S","value":"3"},)"
                                        R"({"op":"path_add","entry":"/opt/z"},)"
                                        R"({"op":"path_move","entry":"/bin","index":0}])");
         }},
    };
    for (const change &c : changes) {
        reset();
        c.prepare();
        const tree before = tree_snapshot(data_dir());
        ASSERT_EQ(c.run(), 1) << c.label << ": " << env_last_error();
        const tree success = tree_snapshot(data_dir());
        ASSERT_NE(success, before) << c.label;
        for (read_step step : {read_step::open, read_step::stat, read_step::read}) {
            for (bool from_then_on : {false, true}) {
                for (int at = 1;; ++at) {
                    reset();
                    c.prepare();
                    arm(step, at, from_then_on);
                    const int rc = c.run();
                    const bool fired = g_plan.seen >= at;
                    const std::string message = env_last_error();
                    g_read_fault = nullptr;
                    const tree after = tree_snapshot(data_dir());
                    const std::string where = std::string(c.label) + ", step " +
                                              std::to_string(static_cast<int>(step)) + ", call " +
                                              std::to_string(at) +
                                              (from_then_on ? " on" : " once") + ": " + message;
                    if (rc == 1)
                        EXPECT_EQ(after, success) << where;
                    else
                        EXPECT_EQ(after, before) << where;
                    if (!fired) break;
                }
            }
        }
    }
}

TEST_F(ReadFaults, MessagesOfEachKindOfFile) {
    reset();
    // The store.
    arm(read_step::read, 1);
    EXPECT_EQ(env_set("user", "A", "9"), 0);
    EXPECT_EQ(env_last_error(), "cannot read store file " + store_file() + ": Input/output error");
    arm(read_step::open, 1);
    EXPECT_EQ(env_restore(backup_file().c_str()), 0);  // the backup is the first file read
    EXPECT_EQ(env_last_error(), "cannot read backup: " + backup_file());
    arm(read_step::stat, 2);
    EXPECT_EQ(env_restore(backup_file().c_str()), 0);  // ... the user store the second
    EXPECT_EQ(env_last_error(), "cannot read store file " + store_file() + ": Input/output error");
    for (const std::string &name : dir_names(data_dir()))
        EXPECT_EQ(name.find(".damaged-"), std::string::npos);  // a read error is no damage

    // The listing keeps the native view and says why.
    arm(read_step::read, 1);
    owned_str listing(env_list("user"));
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(std::string(listing.get()).find("\"name\":\"B\""), std::string::npos);
    EXPECT_EQ(env_last_error(), "cannot read store file " + store_file() + ": Input/output error");

    // The login defaults.
    reset();
    write_text(etc_environment(), "LANG=C.UTF-8\n");
    arm(read_step::open, 3);  // lock sweep aside: system store, /etc/environment, login.defs
    EXPECT_EQ(env_path_add("system", "/opt/y", -1), 0);
    EXPECT_STREQ(env_last_error(), "cannot read /etc/login.defs: Input/output error");
}

// /etc/environment read in part: the listing shows the lines before the
// failure; a PATH edit that would build on it refuses.
TEST_F(ReadFaults, EnvironmentFileReadInPart) {
    reset();
    std::string text = "FIRST=1\n";
    while (text.size() < 70000) text += "FILLER_" + std::to_string(text.size()) + "=x\n";
    text += "PATH=/usr/bin:/bin\n";
    write_text(etc_environment(), text);
    write_text(store_file("system"), R"({"vars":[]})");
    const tree before = tree_snapshot(data_dir());

    arm(read_step::read, 3);  // the store, then the file's first 64 KiB, then the failure
    owned_str listing(env_list("system"));
    ASSERT_NE(listing, nullptr);
    const std::string l = listing.get();
    EXPECT_NE(l.find("\"name\":\"FIRST\""), std::string::npos);
    EXPECT_EQ(l.find("\"name\":\"PATH\""), std::string::npos);
    EXPECT_STREQ(env_last_error(), "cannot read /etc/environment: Input/output error");

    arm(read_step::read, 3);
    EXPECT_EQ(env_path_add("system", "/opt/x", 0), 0);
    EXPECT_STREQ(env_last_error(), "cannot read /etc/environment: Input/output error");
    g_read_fault = nullptr;
    EXPECT_EQ(tree_snapshot(data_dir()), before);

    // A stored PATH does not build on the file: the edit goes on.
    write_text(store_file("system"), R"({"vars":[{"name":"PATH","value":"/s"}]})");
    arm(read_step::read, 3);
    EXPECT_EQ(env_path_add("system", "/opt/x", 0), 1) << env_last_error();

    // Absent, it is an empty file, as before.
    g_read_fault = nullptr;
    std::remove(etc_environment().c_str());
    env_clear_error();
    listing.reset(env_list("system"));
    ASSERT_NE(listing, nullptr);
    EXPECT_STREQ(env_last_error(), "");
}

TEST_F(ReadFaults, FifosNeverBlock) {
    reset();
    ASSERT_EQ(mkfifo((backups() + "/fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((home() + "/.bashrc").c_str(), 0600), 0);
    std::remove(etc_environment().c_str());
    ASSERT_EQ(mkfifo(etc_environment().c_str(), 0600), 0);
    EXPECT_TRUE(finishes([] {
        owned_str b(env_backups());
        if (b == nullptr || std::string(b.get()).find("\"ts\":\"fifo.json\"") == std::string::npos)
            _exit(1);
        owned_str u(env_list("user")), s(env_list("system"));
        if (u == nullptr || s == nullptr) _exit(2);
    }));
    EXPECT_TRUE(finishes([this] {
        if (env_restore((backups() + "/fifo.json").c_str()) != 0) _exit(1);
        if (env_last_error() != "cannot read backup: " + backups() + "/fifo.json") _exit(2);
    }));
    // A store that is a FIFO is a read error, not an empty store.
    std::remove(store_file().c_str());
    ASSERT_EQ(mkfifo(store_file().c_str(), 0600), 0);
    EXPECT_TRUE(finishes([this] {
        if (env_set("user", "A", "1") != 0) _exit(1);
        if (env_last_error() != "cannot read store file " + store_file() + ": not a regular file")
            _exit(2);
    }));
}

// A file that shrinks between its size check and its read ends the read
// (the change holds the lock meanwhile) and is never taken for the whole
// file.
TEST_F(ReadFaults, AFileThatShrinksWhileReadEndsTheRead) {
    reset();
    static std::string shrinking;
    shrinking = store_file();
    g_read_fault = [](read_step step, const char *path) {
        if (step == read_step::read && shrinking == path) (void)truncate(path, 10);
        return 0;
    };
    EXPECT_TRUE(finishes([this] {
        if (env_set("user", "A", "9") != 0) _exit(1);
        if (env_last_error() !=
            "cannot read store file " + store_file() + ": the file ended before its size")
            _exit(2);
    }));
    g_read_fault = nullptr;
}
