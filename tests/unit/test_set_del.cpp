/*
 * Runs the store's change operations, mainly set, delete and regenerate, against real files and
 * the real process environment, then compares everything a change can touch. A test usually starts
 * from a store built through the API or written by hand, makes the call, and reads back the parsed
 * store, the export script, the process variables and the backup names. Refused calls are checked
 * for their exact message and for leaving files as they were. The failure tests show the order
 * inside a change: backup first, then the store, then the generated export file. Tests share the
 * process environment and global hooks such as g_write_fault, so what a test sets there has to be
 * undone before the next one runs.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/backups.hpp"
#include "core/internal.hpp"
#include "core/store.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

using records = std::vector<std::pair<std::string, std::string>>;

// The message is built only when the check fails, so env_last_error() is read right after the
// failing call. The ASSERT form returns from the enclosing function, so it fits only functions
// that return void.
#define EXPECT_OP_OK(expr) EXPECT_EQ((expr), 1) << "last error: " << env_last_error()
#define ASSERT_OP_OK(expr) ASSERT_EQ((expr), 1) << "last error: " << env_last_error()

// SetUp creates the data directory because several tests write a store or a lock entry into it by
// hand before the first library call. The exports and backups directories are not created here, so
// tests that need them early make them themselves.
class SetDel : public isolated_env_test {
protected:
    void SetUp() override { ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0); }
    // Reads the store through store_load, so it sees what the library's own readers parse. The
    // records keep file order, and comparing them is order-sensitive, which is how tests notice a
    // variable that moved. A failed load is recorded as a test failure, but the function still
    // returns whatever the list holds.
    records stored(const char *scope = "user") {
        kv_list l;
        EXPECT_EQ(store_load(open_context(scope), l), status::ok) << env_last_error();
        records out;
        for (size_t i = 0; i < l.count; ++i) out.emplace_back(l.items[i].name, l.items[i].value);
        return out;
    }
    // A missing script gives a marker text instead of an empty string, so it cannot be mistaken
    // for a script that exists but is empty.
    std::string script(const char *scope = "user") {
        return read_text(export_file(scope)).value_or("(missing)");
    }
    // The export lines after the seven header lines.
    std::string exports(const char *scope = "user") {
        std::string s = script(scope);
        // The first blank line ends the header, and the 2 skips both newlines: "# h\n\nexport
        // A='1'\n" gives "export A='1'\n". A script with a header and no variables gives "", which
        // differs from the "(no header)" marker.
        size_t pos = s.find("\n\n");
        return pos == std::string::npos ? "(no header)" : s.substr(pos + 2);
    }
    // The marker separates an unset variable from one set to the empty string. The pointer refers
    // to the live environment, so a value needed after a later change must be copied into a
    // std::string first.
    const char *process(const char *name) {
        const char *v = std::getenv(name);
        return v != nullptr ? v : "(unset)";
    }
};

}  // namespace

TEST_F(SetDel, SetInUserScopeReachesStoreScriptAndProcess) {
    saved_env foo("TWFOO");
    // Clearing the variable first means that the "bar" read back below can only come from env_set.
    unsetenv("TWFOO");
    ASSERT_OP_OK(env_set("User", "TWFOO", "bar"));
    EXPECT_EQ(stored(), (records{{"TWFOO", "bar"}}));
    EXPECT_EQ(exports(), "export TWFOO='bar'\n");
    EXPECT_STREQ(process("TWFOO"), "bar");
    // The very first change already makes a backup, although no store existed before it. Comparing
    // the whole name works only while the library's clock gives a fixed time.
    EXPECT_EQ(backup_names(), std::vector<std::string>{"20250131-235959-00000001.json"});
    EXPECT_STREQ(env_last_error(), "");

    // An empty value is still a value: it is exported as '' and present in the process, not
    // treated as a delete. The scope is also spelled differently from the first call, since its
    // letter case does not matter.
    ASSERT_OP_OK(env_set("user", "TWFOO", ""));
    EXPECT_EQ(exports(), "export TWFOO=''\n");
    EXPECT_STREQ(process("TWFOO"), "");
    EXPECT_EQ(backup_names().size(), 2u);
}

TEST_F(SetDel, SetInSystemScopeLeavesTheProcessAlone) {
    saved_env foo("TWSYS");
    unsetenv("TWSYS");
    ASSERT_OP_OK(env_set("SYSTEM", "TWSYS", "1"));
    EXPECT_EQ(stored("system"), (records{{"TWSYS", "1"}}));
    EXPECT_EQ(exports("system"), "export TWSYS='1'\n");
    EXPECT_NE(script("system").find("scope=system"), std::string::npos);
    EXPECT_STREQ(process("TWSYS"), "(unset)");
    // The scopes have separate store files, and a system change must not create the user one.
    EXPECT_EQ(env_file_exists(store_file("user").c_str()), 0);
}

TEST_F(SetDel, ProtectedNamesAreStoredButNotChangedInTheProcess) {
    saved_env path("PATH");
    // Copied into a std::string, because the pointer from process() could show a changed value
    // after the call and the comparison would then prove nothing.
    const std::string before = process("PATH");
    ASSERT_OP_OK(env_set("user", "PATH", "/opt/x:/usr/bin"));
    EXPECT_EQ(exports(), "export PATH='/opt/x:/usr/bin'\n");
    EXPECT_EQ(process("PATH"), before);
}

TEST_F(SetDel, SetKeepsTheStoredSpellingAndPlace) {
    saved_env a("Twmixed"), b("TWMIXED");
    ASSERT_OP_OK(env_set("user", "TWMIXED", "1"));
    ASSERT_OP_OK(env_set("user", "OTHER_TW", "2"));
    // Names match without regard to case, so this updates the first record instead of adding a
    // third. TWMIXED keeps its spelling and its place ahead of OTHER_TW; only the value goes from
    // 1 to 3.
    ASSERT_OP_OK(env_set("user", "Twmixed", "3"));
    EXPECT_EQ(stored(), (records{{"TWMIXED", "3"}, {"OTHER_TW", "2"}}));
    EXPECT_EQ(exports(), "export TWMIXED='3'\nexport OTHER_TW='2'\n");
    // The process holds the name as the script exports it, and no twin.
    EXPECT_STREQ(process("TWMIXED"), "3");
    EXPECT_STREQ(process("Twmixed"), "(unset)");
    // No saved_env guards this name, so it is removed by hand to keep it out of later tests in the
    // same process.
    unsetenv("OTHER_TW");
}

// A store that holds one name twice (by hand, or an older version): every
// reader takes the last value, so a set that changed only the first record
// would say "Set" while nothing read the new value.  One record is left: the
// first spelling, with the new value.
TEST_F(SetDel, ASetOfANameStoredTwiceLeavesOneRecord) {
    saved_env a("TWTWIN"), b("twtwin");
    const std::string twins =
        R"({"vars":[{"name":"twtwin","value":"1"},{"name":"OTHER_TW","value":"o"},)"
        R"({"name":"TWTWIN","value":"2"}]})";
    write_text(store_file(), twins);
    ASSERT_OP_OK(env_set("user", "TWTWIN", "3"));
    // The first record keeps its name twtwin and its place and takes the value 3, OTHER_TW is
    // untouched, and the later TWTWIN record is dropped.
    EXPECT_EQ(stored(), (records{{"twtwin", "3"}, {"OTHER_TW", "o"}}));
    EXPECT_EQ(exports(), "export twtwin='3'\nexport OTHER_TW='o'\n");
    EXPECT_STREQ(process("twtwin"), "3");
    EXPECT_STREQ(process("TWTWIN"), "(unset)");

    // Set to the value the readers already take: the duplicate still goes.
    write_text(store_file(), twins);
    ASSERT_OP_OK(env_set("user", "twtwin", "2"));
    EXPECT_EQ(stored(), (records{{"twtwin", "2"}, {"OTHER_TW", "o"}}));
    unsetenv("OTHER_TW");
}

TEST_F(SetDel, ValidationFailsBeforeAnyFileIsTouched) {
    // Each row breaks just one rule, so the expected message shows which check refused the call.
    struct row {
        const char *scope, *name, *value, *message;
    } rows[] = {
        {"users", "A", "1", "scope must be 'user' or 'system'"},
        {nullptr, "A", "1", "scope must be 'user' or 'system'"},
        {"user", "", "1", "empty or NULL variable name"},
        {"user", "A=B", "1", "illegal character '=' in variable name"},
        {"user", "A;B", "1", "illegal character ';' in variable name"},
        {"user", "A\nB", "1", "control character in variable name"},
        {"user", "A", nullptr, "NULL value"},
    };
    for (const row &r : rows) {
        EXPECT_EQ(env_set(r.scope, r.name, r.value), 0);
        EXPECT_STREQ(env_last_error(), r.message);
    }
    EXPECT_EQ(env_del("user", "A=B"), 0);
    EXPECT_STREQ(env_last_error(), "illegal character '=' in variable name");
    // SetUp left the directory empty, so an empty listing shows that the arguments were checked
    // before even the lock file was created.
    EXPECT_EQ(dir_names(data_dir()), std::vector<std::string>{});  // no backup, store or lock
}

TEST_F(SetDel, DeleteRefusesProtectedNamesWithoutABackup) {
    // None of these spellings is the one shown in the message's list, which proves that protected
    // names are matched without regard to case. The message quotes the name as the caller typed
    // it.
    for (const char *name : {"path", "temp", "WinDir", "SYSTEMROOT", "Tmp"}) {
        EXPECT_EQ(env_del("user", name), 0);
        EXPECT_EQ(std::string(env_last_error()),
                  std::string("refused: '") + name +
                      "' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) \xE2\x80\x94 "
                      "deleting bricks shells");
    }
    EXPECT_TRUE(backup_names().empty());
}

// A failed delete changes nothing, so it writes nothing: twenty of them must
// not push out the backups a user may need.
TEST_F(SetDel, DeleteOfANameOnlyInTheProcessFailsWithoutABackup) {
    // HOME is set in the process but has no record in the store. Delete decides by the store
    // alone, so it reports the name as not found and leaves the process value in place.
    EXPECT_EQ(env_del("user", "HOME"), 0);
    EXPECT_STREQ(env_last_error(), "variable 'HOME' not found in user store");
    EXPECT_TRUE(backup_names().empty());
    EXPECT_STREQ(process("HOME"), home().c_str());
}

TEST_F(SetDel, DeleteInEachScope) {
    saved_env a("TWDEL"), b("TwDel");
    write_text(
        store_file(),
        R"({"vars":[{"name":"TWDEL","value":"1"},{"name":"KEEP","value":"k"},{"name":"TwDel","value":"2"}]})");
    // The store was written by hand, so nothing has put these names in the process yet. Setting
    // both spellings gives the delete something to remove.
    setenv("TWDEL", "1", 1);
    setenv("TwDel", "2", 1);
    ASSERT_OP_OK(env_del("user", "TWDEL"));
    EXPECT_EQ(stored(), (records{{"KEEP", "k"}}));  // every case variant leaves the store
    EXPECT_EQ(exports(), "export KEEP='k'\n");
    EXPECT_STREQ(process("TWDEL"), "(unset)");
    EXPECT_STREQ(process("TwDel"), "(unset)");  // every dropped spelling leaves the process

    ASSERT_OP_OK(env_del("user", "KEEP"));
    // Deleting the last variable leaves a store with an empty list; the file is not removed. The
    // text is compared exactly, including the indentation and the lack of a final newline.
    EXPECT_EQ(read_text(store_file()), "{\n    \"vars\": []\n}");
    EXPECT_EQ(exports(), "");

    ASSERT_OP_OK(env_set("system", "TWDEL", "s"));
    // A system set does not touch the process, so a value is put there by hand to show that a
    // system delete does remove it.
    setenv("TWDEL", "process", 1);
    ASSERT_OP_OK(env_del("system", "TWDEL"));
    EXPECT_STREQ(process("TWDEL"), "(unset)");  // a system delete reaches the process too
}

TEST_F(SetDel, DamagedStoreIsNeverOverwritten) {
    // The cases are cut-off JSON, a top level that is not an object, a "vars" that is not an
    // array, a missing "vars", and a valid store behind a UTF-8 byte-order mark. Even {} counts as
    // damaged: it is not read as an empty store, because the next write would then replace the
    // file.
    const char *damaged[] = {"{\"vars\":[", "[]", "{\"vars\":{}}", "{}",
                             "\xEF\xBB\xBF{\"vars\":[]}"};
    for (const char *text : damaged) {
        write_text(store_file(), text);
        EXPECT_EQ(env_set("user", "A", "1"), 0) << text;
        EXPECT_EQ(std::string(env_last_error()),
                  "store file " + store_file() + " cannot be parsed; refusing to overwrite it");
        EXPECT_EQ(env_del("user", "A"), 0);
        EXPECT_EQ(std::string(env_last_error()),
                  "store file " + store_file() + " cannot be parsed; refusing to overwrite it");
        EXPECT_EQ(read_text(store_file()), text);
    }
    EXPECT_TRUE(backup_names().empty());
    EXPECT_EQ(env_file_exists(export_file().c_str()), 0);
}

// Each row makes one write fail, in the order the steps run. The setup call leaves 1 backup. A
// failed backup adds none, so the count stays 1 and the store is unchanged. A failed store write
// comes after a new backup, so there are 2. A failed export comes after a backup and the new
// store, so there are 3 and the store has changed.
TEST_F(SetDel, EachFailingStepLeavesWhatTheStepsBeforeItDid) {
    ASSERT_OP_OK(env_set("user", "A", "old"));
    const std::string store_before = read_text(store_file()).value();
    const std::string script_before = script();
    struct row {
        std::string target;  // the file whose write fails
        std::string message;
        size_t backups_after;
        bool store_changed;
    } rows[] = {
        {backups(), "failed to write backup ", 1, false},
        {store_file(), "failed to write store " + store_file(), 2, false},
        {export_file(), "failed to write export file " + export_file(), 3, true},
    };
    for (const row &r : rows) {
        // Being static, the string can be used by the lambda below without a capture. Its
        // initialization happens only once, so the target is assigned on every pass.
        static std::string failing;
        failing = r.target;
        g_write_fault = [](write_step s, const char *target) {
            // The test is a prefix match: rfind(failing, 0) can only match at position 0. Passing
            // the backups directory therefore catches any file inside it, whatever its generated
            // name. Returning 0 lets the other writes go ahead.
            return s == write_step::write && std::string(target).rfind(failing, 0) == 0 ? ENOSPC
                                                                                        : 0;
        };
        EXPECT_EQ(env_set("user", "A", "new"), 0);
        g_write_fault = nullptr;
        EXPECT_EQ(std::string(env_last_error()).rfind(r.message, 0), 0u) << env_last_error();
        EXPECT_EQ(backup_names().size(), r.backups_after) << r.target;
        EXPECT_EQ(read_text(store_file()) != store_before, r.store_changed) << r.target;
        EXPECT_EQ(script(), script_before) << r.target;  // the old script stays whole
        if (r.store_changed) write_text(store_file(), store_before);
    }
    // A failed write must also clean up its temporary file, in whichever of the three directories
    // it was writing.
    for (const std::string &dir : {data_dir(), backups(), data_dir() + "/exports"})
        for (const std::string &name : dir_names(dir))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << dir << "/" << name;
}

// "NAME=VALUE" may hold 131071 bytes (131072 with its NUL): beyond that
// Linux starts no program, so such a value is refused before anything is
// written; shorter long values go through whole.
TEST_F(SetDel, LongValuesUpToWhatAProcessCanCarry) {
    saved_env v("TWV");
    // "TWV=" takes 4 bytes, so 131067 characters of value make exactly 131071 and pass, while
    // 131068 make 131072 and are refused.
    const std::string at_limit(131071 - 4, 'x'), over(131071 - 3, 'x');
    ASSERT_OP_OK(env_set("user", "TWV", at_limit.c_str()));
    EXPECT_EQ(exports(), "export TWV='" + at_limit + "'\n");
    EXPECT_EQ(process("TWV"), at_limit);

    const auto backups_before = backup_names();
    const auto store_before = read_text(store_file());
    EXPECT_EQ(env_set("user", "TWV", over.c_str()), 0);
    EXPECT_STREQ(env_last_error(),
                 "value of 'TWV' is too long: 131072 bytes with its name, at most 131071");
    EXPECT_EQ(backup_names(), backups_before);
    EXPECT_EQ(read_text(store_file()), store_before);
    EXPECT_EQ(process("TWV"), at_limit);

    // A store edited by hand to hold such a value blocks no other change.
    kv_list l;
    // store_save writes the record directly, since env_set would refuse it. The next set then
    // succeeds, and the script lists OTHER alone: the overlong variable is left out of the
    // exports.
    ASSERT_EQ(l.push("TWV", over.c_str(), "overlay"), 0);
    ASSERT_STEP_OK(store_save(open_context("user"), l));
    ASSERT_OP_OK(env_set("user", "OTHER", "1"));
    EXPECT_EQ(exports(), "export OTHER='1'\n");
    unsetenv("OTHER");
}

TEST_F(SetDel, DataDirectoryProblems) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    ASSERT_EQ(mkdir((data_dir() + "/.lock").c_str(), 0700), 0);  // cannot be opened as a lock
    EXPECT_EQ(env_set("user", "A", "1"), 0);
    EXPECT_EQ(std::string(env_last_error()), "cannot lock data dir " + data_dir());

    // The data directory can come from either variable, so both are cleared. The expected error is
    // now the one about the backup directory, although the blocked lock entry still exists, so
    // that step fails before the lock is tried.
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(env_set("user", "A", "1"), 0);
    EXPECT_STREQ(env_last_error(), "cannot create backup directory");
}

TEST_F(SetDel, FailedCallReleasesTheLockAndTheNextCallClearsTheSlot) {
    EXPECT_EQ(env_set("bogus", "A", "1"), 0);
    int rc = 0;
    // The second call runs in another thread because g_mu is a plain std::mutex: had the failed
    // call kept it, the join would never return.
    std::thread t([&] { rc = env_set("user", "TWTHREAD", "1"); });
    t.join();
    EXPECT_EQ(rc, 1) << env_last_error();
    // This reads the error on the main thread, where the failed call was made, while the success
    // happened in the other thread. An empty text shows that the error slot is shared by the
    // threads and cleared by the next call.
    EXPECT_STREQ(env_last_error(), "");
    unsetenv("TWTHREAD");
}

// Each set reads the whole store, adds a name and writes it back, so without a lock between
// processes two children could start from the same contents and one would erase the other's name.
// Six children with 15 names each must leave 90 records.
TEST_F(SetDel, ProcessesSettingDisjointNamesLoseNone) {
    constexpr int k_procs = 6, k_names = 15;
    std::vector<pid_t> kids;
    for (int p = 0; p < k_procs; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            g_clock = ::time;
            int ok = 1;
            for (int i = 0; i < k_names; ++i) {
                std::string name = "P" + std::to_string(p) + "_" + std::to_string(i);
                ok &= env_set("user", name.c_str(), name.c_str());
            }
            // _exit ends the child without running the test framework's exit code or flushing
            // output buffers copied from the parent. The result travels back only as the exit
            // status.
            _exit(ok ? 0 : 1);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    records all = stored();
    EXPECT_EQ(all.size(), static_cast<size_t>(k_procs * k_names));
    // Each name was stored as its own value, so a record mixed up between two writers would show
    // here.
    for (const auto &r : all) EXPECT_EQ(r.first, r.second);
    // Ninety changes make far more backups than are kept, so this also checks that pruning holds
    // the limit while several processes write.
    EXPECT_EQ(backup_names().size(), k_backups_kept);
    const std::string s = script();
    // One line per variable follows the header: 7 + 90 = 97 newlines.
    EXPECT_EQ(static_cast<int>(std::count(s.begin(), s.end(), '\n')), 7 + k_procs * k_names);
}

// A store or script that is a symbolic link (a dotfiles checkout) is
// replaced where the link points; the link stays a link.
TEST_F(SetDel, LinksAreWrittenThrough) {
    const std::string dots = tmp().sub("dots");
    ASSERT_EQ(mkdir(dots.c_str(), 0700), 0);
    ASSERT_EQ(env_mkdir_p((data_dir() + "/exports").c_str()), 0);
    write_text(dots + "/store.json", R"({"vars":[{"name":"KEEP","value":"k"}]})");
    // A relative target is resolved from the directory that holds the link, not from the current
    // directory, so the library has to do the same when it looks for the real file.
    ASSERT_EQ(symlink("../../dots/store.json", store_file().c_str()), 0);  // relative
    // The script is reached through two links, an absolute one to hop and a relative one from
    // there to script.sh, which does not exist yet. The write must follow the whole chain and
    // create the file at its end.
    ASSERT_EQ(symlink((dots + "/hop").c_str(), export_file().c_str()), 0);
    ASSERT_EQ(symlink("script.sh", (dots + "/hop").c_str()), 0);  // dangles until written
    auto is_link = [](const std::string &p) {
        struct stat st;
        // lstat examines the link itself; stat would follow it and report the target.
        return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    };

    ASSERT_OP_OK(env_set("user", "TWLINK", "1"));
    unsetenv("TWLINK");
    EXPECT_TRUE(is_link(store_file()));
    EXPECT_TRUE(is_link(export_file()));
    EXPECT_TRUE(is_link(dots + "/hop"));
    EXPECT_EQ(stored(), (records{{"KEEP", "k"}, {"TWLINK", "1"}}));
    EXPECT_NE(read_text(dots + "/script.sh").value().find("export TWLINK='1'\n"),
              std::string::npos);
    // The exact listing also shows that no temporary file stayed behind in the target directory.
    EXPECT_EQ(dir_names(dots), (std::vector<std::string>{"hop", "script.sh", "store.json"}));

    // A damaged store behind a link is kept aside beside its target, and the
    // restored store goes where the link points.
    write_text(dots + "/store.json", "{");
    const std::string backup = backups() + "/b.json";
    write_text(backup, R"({"vars":[{"name":"R","value":"r"}]})");
    // Unlike env_set, a restore may replace a store that cannot be parsed, because it brings its
    // own contents and keeps the damaged file.
    ASSERT_OP_OK(env_restore(backup.c_str()));
    unsetenv("R");
    EXPECT_TRUE(is_link(store_file()));
    EXPECT_EQ(stored(), (records{{"R", "r"}}));
    EXPECT_EQ(dir_names(dots).size(), 4u);
    // This relies on dir_names returning sorted names: the kept copy starts with "store.json" and
    // is longer, so it comes after hop, script.sh and store.json, at index 3.
    EXPECT_EQ(read_text(dots + "/" + dir_names(dots)[3]), "{");  // store.json.damaged-...

    // A loop of links fails the write and names the store.
    std::remove(store_file().c_str());
    // The link names itself, so following it never reaches a file. The call has to give up with an
    // error and not keep following.
    ASSERT_EQ(symlink("user-env.json", store_file().c_str()), 0);
    EXPECT_EQ(env_set("user", "TWLINK", "2"), 0);
    unsetenv("TWLINK");
}

// Temporary files a killed process left behind are swept by the next change
// (it holds the data-directory lock, so none can be in use); other names stay.
TEST_F(SetDel, StaleTemporariesAreSweptAndOthersKept) {
    ASSERT_EQ(env_mkdir_p((data_dir() + "/exports").c_str()), 0);
    ASSERT_EQ(env_mkdir_p(backups().c_str()), 0);
    // One leftover sits in each directory that changes write to, so a sweep that skipped one of
    // them would fail.
    const std::vector<std::string> stale = {
        data_dir() + "/.user-env.json.tmp-Ab12Cd",
        data_dir() + "/exports/.user-env.sh.tmp-000000",
        backups() + "/.20250101-000000-00000001.json.tmp-zZzZzZ",
    };
    const std::vector<std::string> kept = {
        data_dir() + "/notes.tmp-Ab12Cd",        // not hidden
        data_dir() + "/.x.tmp-12345",            // five characters, not six
        backups() + "/.user-env.json.tmp-Ab12",  // too short
    };
    for (const std::string &p : stale) write_text(p, "partial");
    for (const std::string &p : kept) write_text(p, "mine");
    ASSERT_OP_OK(env_set("user", "TWSWEEP", "1"));
    unsetenv("TWSWEEP");
    for (const std::string &p : stale) EXPECT_EQ(env_file_exists(p.c_str()), 0) << p;
    for (const std::string &p : kept) EXPECT_EQ(read_text(p), "mine") << p;
}

// Every public operation runs under the library lock: none finishes while
// another thread holds it.
TEST_F(SetDel, EveryOperationWaitsForTheLibraryLock) {
    const std::string backup = backups() + "/b.json";
    ASSERT_EQ(env_mkdir_p(backups().c_str()), 0);
    write_text(backup, R"({"vars":[]})");
    // Return values are ignored, since only the waiting matters here. The operations that return a
    // string free it inside the lambda.
    const std::vector<std::pair<const char *, std::function<void()>>> ops = {
        {"env_list", [] { env_free_string(env_list("user")); }},
        {"env_backups", [] { env_free_string(env_backups()); }},
        {"env_reach", [] { env_free_string(env_reach("user")); }},
        {"env_backup_diff", [&] { env_free_string(env_backup_diff(backup.c_str())); }},
        {"env_set", [] { env_set("user", "TWLOCK", "1"); }},
        {"env_del", [] { env_del("user", "TWLOCK"); }},
        {"env_path_add", [] { env_path_add("user", "/x", 0); }},
        {"env_path_del", [] { env_path_del("user", "/x"); }},
        {"env_path_move", [] { env_path_move("user", "/x", 0); }},
        {"env_restore", [&] { env_restore(backup.c_str()); }},
        {"env_regenerate", [] { env_regenerate("user"); }},
        {"env_apply", [] { env_apply("user", R"([{"op":"set","name":"TWLOCK","value":"2"}])"); }},
        {"env_apply_preview",
         [] { env_free_string(env_apply_preview("user", R"([{"op":"del","name":"TWLOCK"}])")); }},
        {"env_dotenv_changes", [] { env_free_string(env_dotenv_changes("A=1\n")); }},
    };
    for (const auto &[label, op] : ops) {
        std::atomic<bool> done{false};
        // The lock is taken before the thread starts, so the operation cannot slip in ahead of it.
        std::unique_lock<std::mutex> hold(g_mu);
        // A structured binding cannot be captured directly in C++17, so the operation is copied
        // into fn.
        std::thread t([&, fn = op] {
            fn();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // This must not be an ASSERT: returning here would destroy a thread that is still
        // joinable, which ends the program. An operation that takes the lock cannot fail the check
        // on a slow machine, as done stays false while the lock is held.
        EXPECT_FALSE(done) << label << " ran without the lock";
        // The lock must be released before the join, or the waiting operation could never finish.
        hold.unlock();
        t.join();
        EXPECT_TRUE(done) << label;
    }
    unsetenv("TWLOCK");
}

// A change that moves the data directory of later programs still writes all
// of its files in the directory it began in.
TEST_F(SetDel, EveryFileOfAChangeStaysInTheDataDirectoryItBeganIn) {
    struct row {
        const char *name;  // set to the other directory, or deleted when del
        bool del;
    } rows[] = {
        {"XDG_DATA_HOME", false}, {"xdg_data_home", false}, {"HOME", false}, {"HOME", true}};
    for (const row &r : rows) {
        saved_env home("HOME"), data("XDG_DATA_HOME"), lower("xdg_data_home");
        const temp_dir h1, h2;
        setenv("HOME", h1.path().c_str(), 1);
        // With XDG_DATA_HOME unset the location follows HOME, so the change begins under h1.
        unsetenv("XDG_DATA_HOME");
        const std::string dir = h1.path() + "/.local/share/Quillmere";
        ASSERT_OP_OK(env_set("user", "HOME", h1.path().c_str()));  // something to delete
        // The call also changes this process's environment, so a path worked out again after that
        // point could lead to h2, or nowhere once HOME is deleted. The paths must be fixed when
        // the change starts.
        ASSERT_OP_OK(r.del ? env_del("user", r.name) : env_set("user", r.name, h2.path().c_str()));
        for (const char *file :
             {"/user-env.json", "/exports/user-env.sh", "/exports/user-env.conf"})
            EXPECT_EQ(env_file_exists((dir + file).c_str()), 1) << r.name << file;
        // Two changes were made, the preparing set and the one under test, and both backups belong
        // in the first directory.
        EXPECT_EQ(dir_names(dir + "/backups").size(), 2u) << r.name;
        EXPECT_EQ(dir_names(h2.path()), std::vector<std::string>{}) << r.name;
        // The script users load holds the change.
        const std::string script = read_text(dir + "/exports/user-env.sh").value();
        const std::string line = std::string("export ") + r.name + "='" + h2.path() + "'\n";
        if (r.del)
            EXPECT_EQ(script.find("export HOME="), std::string::npos) << script;
        else
            EXPECT_NE(script.find(line), std::string::npos) << script;
    }
}

// After a set in another letter case the process holds one spelling, the
// stored one, with the new value.
TEST_F(SetDel, ASetInAnotherCaseLeavesNoTwinInTheProcess) {
    saved_env upper("TW_X"), lower("tw_x");
    ASSERT_OP_OK(env_set("user", "TW_X", "1"));
    ASSERT_OP_OK(env_set("user", "tw_x", "2"));
    EXPECT_STREQ(process("TW_X"), "2");
    EXPECT_STREQ(process("tw_x"), "(unset)");
    owned_str listing(env_list("user"));
    ASSERT_NE(listing, nullptr);
    const std::string text = listing.get();
    EXPECT_NE(text.find(R"({"name":"TW_X","value":"2","expanded":"2","source":"overlay"})"),
              std::string::npos);
    EXPECT_EQ(text.find(R"("name":"tw_x")"), std::string::npos);

    // A twin that came from elsewhere goes too; the protected names are never touched.
    setenv("Tw_X", "0", 1);
    ASSERT_OP_OK(env_set("user", "tw_X", "3"));
    EXPECT_STREQ(process("TW_X"), "3");
    EXPECT_STREQ(process("Tw_X"), "(unset)");
    // These locals hide the fixture's tmp() for the rest of the test.
    saved_env tmp("TMP"), tmp_lower("tmp");
    setenv("tmp", "/keep", 1);
    ASSERT_OP_OK(env_set("user", "TMP", "/t"));
    // TMP is a protected name, so the set is stored but the process is left alone, including the
    // lower-case twin that would otherwise be removed.
    EXPECT_STREQ(process("tmp"), "/keep");
}

// PATH must keep an entry: an empty one finds no command, or searches the
// current directory.  The refusal comes before anything is written.
TEST_F(SetDel, APathWithNoEntryIsRefused) {
    // Split at the colons, each of these values has only empty parts. The name is tried in both
    // cases and in both scopes, as the rule applies to all of them.
    for (const char *value : {"", ":", ":::"}) {
        for (const char *name : {"PATH", "path"}) {
            for (const char *scope : {"user", "system"}) {
                EXPECT_EQ(env_set(scope, name, value), 0) << name << "=" << value;
                EXPECT_STREQ(env_last_error(),
                             "refused: PATH would have no entries — an empty PATH bricks shells");
            }
        }
    }
    EXPECT_EQ(env_file_exists(store_file().c_str()), 0);
    EXPECT_TRUE(backup_names().empty());
    ASSERT_OP_OK(env_set("user", "PATH", "::/bin"));  // one entry is enough
    // "::/bin" splits into two empty parts and /bin, which satisfies the rule. The value is stored
    // as given; the empty parts are not trimmed.
    EXPECT_EQ(stored(), (records{{"PATH", "::/bin"}}));
}

TEST_F(SetDel, RegenerateWritesTheGeneratedFilesFromTheStore) {
    ASSERT_OP_OK(env_set("user", "TW_R", "1"));
    const std::string store = read_text(store_file()).value();
    const std::string script = read_text(export_file()).value();
    const std::string session = read_text(session_file()).value();
    const auto backups_before = backup_names();
    std::remove(export_file().c_str());
    std::remove(session_file().c_str());
    // Both generated files are rebuilt byte for byte from the store alone. The store itself does
    // not change, so no backup is made.
    ASSERT_OP_OK(env_regenerate("User"));
    EXPECT_EQ(read_text(export_file()), script);
    EXPECT_EQ(read_text(session_file()), session);
    EXPECT_EQ(read_text(store_file()), store);
    EXPECT_EQ(backup_names(), backups_before);

    // A scope with no store gets files that export nothing.
    ASSERT_OP_OK(env_regenerate("system"));
    EXPECT_EQ(exports("system"), "");
    // Regenerating only reads the store, so a scope without one must not gain one.
    EXPECT_EQ(env_file_exists(store_file("system").c_str()), 0);

    EXPECT_EQ(env_regenerate("machine"), 0);
    EXPECT_STREQ(env_last_error(), "scope must be 'user' or 'system'");
    write_text(store_file(), "{\"vars\":[");
    EXPECT_EQ(env_regenerate("user"), 0);
    EXPECT_EQ(std::string(env_last_error()),
              "store file " + store_file() + " cannot be parsed; refusing to overwrite it");
    // The store is parsed before anything is written, so a damaged one leaves the last good script
    // in place.
    EXPECT_EQ(read_text(export_file()), script);
    g_write_fault = [](write_step step, const char *target) {
        // Only a target containing ".conf" fails, so the script write succeeds and the error must
        // name the session file.
        return step == write_step::write && std::strstr(target, ".conf") ? EIO : 0;
    };
    write_text(store_file(), store);
    EXPECT_EQ(env_regenerate("user"), 0);
    EXPECT_EQ(std::string(env_last_error()), "failed to write session file " + session_file());
    // The hook is global and would make later tests fail if it stayed set.
    g_write_fault = nullptr;
    unsetenv("TW_R");
}
