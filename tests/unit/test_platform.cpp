/*
 * Tests the Linux platform layer against the real process environment: comparing paths, locating
 * and creating the data and session directories, and reading and changing variables. Results come
 * back through return codes, caller-supplied buffers and the text of env_last_error(). The smaller
 * tests set or unset variables and then call the library. The bulk tests at the end point environ
 * at arrays of their own, run the same work once through the library and once through plain setenv
 * or unsetenv calls, and compare the two environments. They need a private_environ alive before
 * environ_after runs.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/os.hpp"
#include "test_support.hpp"
#include "util/lists.hpp"

// The array getenv, setenv and unsetenv work on. Tests below repoint it, so a valid array must be
// back in place before their own storage is destroyed.
extern char **environ;

namespace {

class Platform : public isolated_env_test {};

// Folds both outcomes into one string, so a single comparison checks either the path or the
// message. The "error: " prefix keeps a failure from passing as a path.
std::string data_dir_or_error() {
    char buf[k_path_buf];
    if (env_plat_data_dir(buf, sizeof buf) != 0) return std::string("error: ") + env_last_error();
    return buf;
}

// The fallback lets a test tell an unset variable from an empty one. The pointer may lead into the
// environment itself, so copy the text if the variable can change before it is used.
const char *getenv_or(const char *name, const char *fallback) {
    const char *v = std::getenv(name);
    return v != nullptr ? v : fallback;
}

}  // namespace

TEST_F(Platform, Facts) {
    EXPECT_STREQ(env_plat_name(), "linux");
    EXPECT_EQ(env_plat_path_sep(), ':');
    EXPECT_EQ(env_plat_path_eq("/usr/bin", "/usr/bin"), 1);
    // The comparison is textual: a trailing slash or a difference in case makes two paths unequal.
    EXPECT_EQ(env_plat_path_eq("/usr/bin", "/usr/bin/"), 0);
    EXPECT_EQ(env_plat_path_eq("/usr/BIN", "/usr/bin"), 0);
    // A null path is unequal even to another null, while two empty strings are equal.
    EXPECT_EQ(env_plat_path_eq(nullptr, nullptr), 0);
    EXPECT_EQ(env_plat_path_eq("", nullptr), 0);
    EXPECT_EQ(env_plat_path_eq("", ""), 1);
}

TEST_F(Platform, DataDirFromXdgThenHome) {
    EXPECT_EQ(data_dir_or_error(), data_dir());
    EXPECT_EQ(env_is_dir(data_dir().c_str()), 1);

    // An empty XDG_DATA_HOME counts as unset, so the directory falls back to .local/share under
    // HOME.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(data_dir_or_error(), home() + "/.local/share/Quillmere");
    EXPECT_EQ(env_is_dir((home() + "/.local/share/Quillmere").c_str()), 1);

    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(data_dir_or_error(), home() + "/.local/share/Quillmere");
}

TEST_F(Platform, DataDirWithoutHomeOrXdg) {
    const std::string msg = "error: HOME and XDG_DATA_HOME are unset; cannot locate data dir";
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(data_dir_or_error(), msg);
    setenv("HOME", "", 1);
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(data_dir_or_error(), msg);
}

TEST_F(Platform, DataDirCreatesMissingParentsPrivately) {
    // Two levels are missing here, so the call has to create three directories: deep, deep/er and
    // Quillmere.
    const std::string base = tmp().sub("deep/er");
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    EXPECT_EQ(data_dir_or_error(), base + "/Quillmere");
    for (const std::string &d : {tmp().sub("deep"), base, base + "/Quillmere"}) {
        struct stat st;
        ASSERT_EQ(stat(d.c_str(), &st), 0) << d;
        // The mask drops the file type bits. The intermediate parents must be 0700 too, not just
        // the last directory.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
    }
}

TEST_F(Platform, DataDirTooLongForBufferOrForTheFileSystem) {
    // Fits the 8192-byte buffer but not the 4096-byte directory limit.
    const std::string long_base = tmp().path() + "/" + std::string(4200, 'x');
    setenv("XDG_DATA_HOME", long_base.c_str(), 1);
    char buf[k_path_buf];
    EXPECT_EQ(env_plat_data_dir(buf, sizeof buf), -1);
    // The message is cut to the slot's 511 bytes.
    EXPECT_EQ(env_last_error(), ("cannot create data dir " + long_base).substr(0, 511));

    // 8200 bytes overflow the path buffer itself, so the length message appears instead of the
    // creation one.
    setenv("XDG_DATA_HOME", std::string(8200, 'y').c_str(), 1);
    EXPECT_EQ(data_dir_or_error(), "error: data dir path too long");

    setenv("XDG_DATA_HOME", xdg().c_str(), 1);
    char small[8];
    EXPECT_EQ(env_plat_data_dir(small, sizeof small), -1);
    EXPECT_STREQ(env_last_error(), "data dir path too long");
    EXPECT_EQ(env_plat_data_dir(nullptr, 100), -1);

    // A regular file where a parent directory is needed makes creation fail, and the message names
    // the full path that was wanted.
    write_text(tmp().sub("plainfile"), "x");
    setenv("XDG_DATA_HOME", tmp().sub("plainfile").c_str(), 1);
    EXPECT_EQ(data_dir_or_error(),
              "error: cannot create data dir " + tmp().sub("plainfile") + "/Quillmere");
}

// Where each scope's session reads its *.conf files, beside the data
// directory: the platform finds both.
TEST_F(Platform, SessionDirOfEachScope) {
    // The rows trace the precedence: a non-empty XDG_CONFIG_HOME wins, then .config under HOME,
    // and with neither the user scope fails. The system scope needs neither variable.
    struct row {
        const char *config, *home;  // null: unset
        scope_id scope;
        std::string expected;  // "" for -1
    } rows[] = {
        {"/cfg", "/h", scope_id::user, "/cfg/environment.d"},
        {"", "/h", scope_id::user, "/h/.config/environment.d"},
        {nullptr, "/h", scope_id::user, "/h/.config/environment.d"},
        {nullptr, nullptr, scope_id::user, ""},
        {nullptr, nullptr, scope_id::system, system_root_dir() + "/etc/environment.d"},
    };
    for (const row &r : rows) {
        // Each row sets or unsets both variables, so nothing carries over from the row before.
        r.config ? setenv("XDG_CONFIG_HOME", r.config, 1) : unsetenv("XDG_CONFIG_HOME");
        r.home ? setenv("HOME", r.home, 1) : unsetenv("HOME");
        char buf[4096];
        const int rc = session_dir(r.scope, buf, sizeof buf);
        EXPECT_EQ(rc == 0 ? std::string(buf) : std::string(), r.expected)
            << (r.config ? r.config : "-") << " " << (r.home ? r.home : "-");
    }
    // "/etc/environment.d" alone takes 18 bytes, so 8 cannot hold the result.
    char tiny[8];
    EXPECT_EQ(session_dir(scope_id::system, tiny, sizeof tiny), -1);  // does not fit
}

TEST_F(Platform, NativeSet) {
    saved_env path("PATH"), foo("TARNWICK_FOO"), tmpvar("TMP");
    const std::string old_path = getenv_or("PATH", "");
    // A protected name is skipped, yet the call still returns 0; the unchanged value is what shows
    // the skip.
    EXPECT_EQ(env_plat_native_set("user", "PATH", "/nowhere"), 0);
    EXPECT_STREQ(getenv_or("PATH", ""), old_path.c_str());
    // Protection ignores case: "tmp" is refused like TMP, and no lower-case variable appears.
    EXPECT_EQ(env_plat_native_set("user", "tmp", "/x"), 0);
    EXPECT_EQ(std::getenv("tmp"), nullptr);

    unsetenv("TARNWICK_FOO");
    // Setting in the system scope succeeds without touching this process.
    EXPECT_EQ(env_plat_native_set("system", "TARNWICK_FOO", "1"), 0);
    EXPECT_EQ(std::getenv("TARNWICK_FOO"), nullptr);

    // A null value sets the variable to empty rather than removing it.
    EXPECT_EQ(env_plat_native_set("user", "TARNWICK_FOO", nullptr), 0);
    EXPECT_STREQ(getenv_or("TARNWICK_FOO", "(unset)"), "");
    EXPECT_EQ(env_plat_native_set("user", "TARNWICK_FOO", "b=c"), 0);
    EXPECT_STREQ(getenv_or("TARNWICK_FOO", "(unset)"), "b=c");
}

TEST_F(Platform, NativeSetReportsSetenvFailure) {
    // setenv rejects a name holding '=' with EINVAL, whose text ends the message. A '=' in the
    // value is fine, as NativeSet shows.
    EXPECT_EQ(env_plat_native_set("user", "A=B", "1"), -1);
    EXPECT_STREQ(env_last_error(), "setenv failed for 'A=B': Invalid argument");
}

TEST_F(Platform, NativeDelInEitherScopeButNeverProtected) {
    saved_env foo("TARNWICK_FOO"), tmpvar("TMP");
    setenv("TARNWICK_FOO", "1", 1);
    setenv("TMP", "/tmp", 1);
    // Unlike setting, deleting in the system scope does change this process.
    EXPECT_EQ(env_plat_native_del("system", "TARNWICK_FOO"), 0);
    EXPECT_EQ(std::getenv("TARNWICK_FOO"), nullptr);
    EXPECT_EQ(env_plat_native_del("user", "TMP"), 0);
    EXPECT_STREQ(getenv_or("TMP", "(unset)"), "/tmp");
    EXPECT_EQ(env_plat_native_del("user", "A=B"), 0);  // failure of the removal is ignored
    EXPECT_EQ(env_plat_native_del("user", nullptr), 0);
}

TEST_F(Platform, NativeVarsOfTheProcessSkipUnusableEntries) {
    // The two lengths straddle the limit: a 511-byte name is kept and a 512-byte one is skipped.
    std::string long_name = std::string(512, 'L') + "=v";
    std::string max_name = std::string(511, 'M') + "=v";
    // The array borrows the strings' buffers, so they must outlive its use as environ. The closing
    // null ends the scan.
    std::vector<char *> fake = {
        const_cast<char *>("A=B=C"),
        const_cast<char *>("=empty"),
        const_cast<char *>("NOEQUALS"),
        long_name.data(),
        max_name.data(),
        const_cast<char *>("EMPTY="),
        nullptr,
    };
    char **saved = environ;
    environ = fake.data();
    // Junk starting values show that the call overwrites both outputs.
    env_kv *list = reinterpret_cast<env_kv *>(1);
    size_t count = 99;
    int rc = env_plat_native_vars("user", &list, &count);
    // Restored before the assertions, because a failing ASSERT returns at once and would leave
    // environ pointing into a destroyed vector.
    environ = saved;

    ASSERT_EQ(rc, 0);
    // A, the 511-byte name and EMPTY remain. "A=B=C" splits at its first '=', and entries with no
    // name or no '=' are dropped.
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(list[0].name, "A");
    EXPECT_STREQ(list[0].value, "B=C");
    EXPECT_STREQ(list[0].source, "environ");
    EXPECT_EQ(std::string(list[1].name), std::string(511, 'M'));
    EXPECT_STREQ(list[2].name, "EMPTY");
    EXPECT_STREQ(list[2].value, "");
    env_kv_free_all(list, count);
}

TEST_F(Platform, NativeVarsOfSystemComeFromTheEnvironmentFile) {
    write_text(etc_environment(), "LANG=C.UTF-8\nPATH=\"/usr/bin:/bin\"\n");
    env_kv *list = nullptr;
    size_t count = 0;
    ASSERT_EQ(env_plat_native_vars("system", &list, &count), 0);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(list[1].name, "PATH");
    EXPECT_STREQ(list[1].value, "/usr/bin:/bin");
    EXPECT_STREQ(list[1].source, "etc-environment");
    // Freed before the next call reuses the same two variables for a new list.
    env_kv_free_all(list, count);

    // An invalid scope number reads the process environment, as "user" does.
    ASSERT_EQ(env_plat_native_vars("bogus", &list, &count), 0);
    EXPECT_NE(env_kv_find(list, count, "HOME"), nullptr);
    env_kv_free_all(list, count);
}

TEST_F(Platform, ApplySnapshotSkipsProtectedAndStopsAtFirstFailure) {
    saved_env foo("TARNWICK_FOO"), bar("TARNWICK_BAR"), temp("TEMP");
    unsetenv("TEMP");
    unsetenv("TARNWICK_BAR");
    kv_list snap;
    // TEMP is protected, so the apply skips it and still reports success.
    ASSERT_EQ(snap.push("TEMP", "/x", "overlay"), 0);
    ASSERT_EQ(snap.push("TARNWICK_FOO", "1", "overlay"), 0);
    ASSERT_EQ(env_plat_apply_snapshot(snap.items, snap.count), 0);
    EXPECT_EQ(std::getenv("TEMP"), nullptr);
    EXPECT_STREQ(getenv_or("TARNWICK_FOO", "(unset)"), "1");

    // The new records follow the two old ones, so the second apply repeats those, fails here and
    // does not reach TARNWICK_BAR.
    ASSERT_EQ(snap.push("BAD=NAME", "x", "overlay"), 0);
    ASSERT_EQ(snap.push("TARNWICK_BAR", "2", "overlay"), 0);
    EXPECT_EQ(env_plat_apply_snapshot(snap.items, snap.count), -1);
    EXPECT_STREQ(env_last_error(), "setenv failed during restore: BAD=NAME");
    EXPECT_EQ(std::getenv("TARNWICK_BAR"), nullptr);  // later records are not applied

    // A null list with a count of zero is a valid empty snapshot.
    EXPECT_EQ(env_plat_apply_snapshot(nullptr, 0), 0);
}

// Lets a test point environ at arrays of its own while setenv runs: glibc
// reallocates its own array when setenv meets a foreign one, which would
// free the array a test saved to put back.  Here environ is a private copy
// for the test's duration, handed back to glibc (by one setenv) at the end.
class private_environ {
public:
    // Copies the pointers, not the strings. environ is set last, since growing the vector can move
    // its array.
    private_environ() {
        for (char **e = environ; *e != nullptr; ++e) copy_.push_back(*e);
        copy_.push_back(nullptr);
        environ = copy_.data();
    }
    ~private_environ() {
        environ = copy_.data();
        // The name must be a new one: replacing an existing entry would just change a slot and
        // leave environ inside copy_, which is freed right after this.
        setenv("TARNWICK_RESYNC", "1", 1);  // glibc copies it into an array of its own
        unsetenv("TARNWICK_RESYNC");
    }

private:
    std::vector<char *> copy_;
};

// Runs act with environ pointing at a copy of base; the environment it
// leaves.  Inside a private_environ.
std::vector<std::string> environ_after(const std::vector<std::string> &base,
                                       const std::function<void()> &act) {
    // A fresh copy for each run, so changes made by one act cannot reach the next.
    std::vector<std::string> storage = base;
    std::vector<char *> fake;
    for (std::string &e : storage) fake.push_back(e.data());
    fake.push_back(nullptr);
    char **saved = environ;
    environ = fake.data();
    act();
    std::vector<std::string> result;
    // Reads environ again rather than fake, because act may have moved the environment to another
    // array. The strings are copied out before the local storage goes.
    for (char **e = environ; *e != nullptr; ++e) result.emplace_back(*e);
    environ = saved;
    return result;
}

// A large snapshot is applied by rebuilding the environment once; the result
// must be exactly what setenv record by record gives.
TEST_F(Platform, LargeSnapshotGivesWhatSetenvInOrderGives) {
    private_environ guard;
    // The base mixes awkward entries: a duplicated name, an empty name and one without '='. The
    // records below add "SAME" beside "Same", which must stay separate variables.
    std::vector<std::string> base = {"KEEP=1",  "Same=old",      "dup=first", "dup=second",
                                     "EQ=same", "PATH=/usr/bin", "=odd",      "NOEQUALS"};
    for (int i = 0; i < 40; ++i) base.push_back("OLD" + std::to_string(i) + "=o");
    kv_list snap;
    // i % 50 spreads 80 records over 50 names: NEW0 gets 0 and then 50, so it ends as 50, while
    // NEW30 to NEW49 are set once.
    for (int i = 0; i < 80; ++i)  // new names, each set twice: the last value wins
        ASSERT_EQ(snap.push(("NEW" + std::to_string(i % 50)).c_str(), std::to_string(i).c_str(),
                            "overlay"),
                  0);
    for (const char *const *r : std::vector<const char *const *>{
             (const char *const[]){"Same", "new"}, (const char *const[]){"SAME", "upper"},
             (const char *const[]){"dup", "third"}, (const char *const[]){"EQ", "same"},
             (const char *const[]){"PATH", "/protected"}, (const char *const[]){"OLD7", "changed"},
             (const char *const[]){"EMPTY", ""}})
        ASSERT_EQ(snap.push(r[0], r[1], "overlay"), 0);

    // Applies the first records to a copy of base, by setenv in order
    // (reference) or by the library; gives the resulting environment.
    int rc = 0;
    auto run = [&](bool reference, size_t records) {
        return environ_after(base, [&] {
            rc = 0;
            if (reference) {
                for (size_t i = 0; i < records; ++i)
                    if (!env_name_is_protected(snap.items[i].name))
                        setenv(snap.items[i].name, snap.items[i].value, 1);
            } else {
                rc = env_plat_apply_snapshot(snap.items, records);
            }
        });
    };
    EXPECT_EQ(run(false, snap.count), run(true, snap.count));
    EXPECT_EQ(rc, 0);

    // A record setenv refuses stops the bulk too, after the records before it.
    ASSERT_EQ(snap.push("BAD=NAME", "x", "overlay"), 0);
    ASSERT_EQ(snap.push("AFTER", "never", "overlay"), 0);
    // Leaves off BAD=NAME and AFTER, giving the state expected when the apply stops. This run
    // comes first because each run resets rc, and the checks below need the library's value.
    const std::vector<std::string> reference = run(true, snap.count - 2);
    const std::vector<std::string> result = run(false, snap.count);
    EXPECT_EQ(rc, -1);
    EXPECT_STREQ(env_last_error(), "setenv failed during restore: BAD=NAME");
    EXPECT_EQ(result, reference);
}

// Unsetting many names at once gives what unsetenv of each gives: exact
// names only, every entry of a name, protected names kept.
TEST_F(Platform, UnsetNamesGivesWhatUnsetenvOfEachGives) {
    private_environ guard;
    std::vector<std::string> base = {"KEEP=1",        "Gone=a", "GONE=other case", "dup=1", "dup=2",
                                     "PATH=/usr/bin", "=odd",   "NOEQUALS"};
    for (int i = 0; i < 100; ++i) base.push_back("V" + std::to_string(i) + "=v");
    // With 3 the loop below adds no names; with 100 it adds V3 to V99, so V0 to V2 must survive.
    for (size_t count : {3, 100}) {  // one by one, and in one pass
        std::vector<std::string> names = {"Gone", "dup", "PATH"};
        for (size_t i = names.size(); i < count; ++i) names.push_back("V" + std::to_string(i));
        auto run = [&](bool reference) {
            return environ_after(base, [&] {
                std::vector<env_kv> list;
                for (std::string &n : names) {
                    // The reference unsets while the list is being built; the library gets the
                    // finished list in one call.
                    if (reference && !env_name_is_protected(n.c_str())) unsetenv(n.c_str());
                    // The entries borrow the strings in names, which outlive the call; just the
                    // name is filled in.
                    list.push_back({n.data(), nullptr, nullptr});
                }
                if (!reference) unset_names(list.data(), list.size());
            });
        };
        EXPECT_EQ(run(false), run(true)) << count;
    }
}
