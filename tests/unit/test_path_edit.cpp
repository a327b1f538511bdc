/*
 * Drives the add, delete and move edits of PATH end to end, from the call to the stored JSON, the
 * backup and the export script. A test sets up a starting PATH, either in the store file or in the
 * places consulted when the store has none, runs an edit and reads the files back. A successful
 * edit returns 1; a refused one returns 0, puts its reason in the last-error slot and leaves the
 * stored PATH as it was. The process PATH serves as a starting point for the user scope and is not
 * changed by an edit.
 */
#include <string>
#include <vector>

#include "core/internal.hpp"
#include "core/store.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

class PathEdit : public isolated_env_test {
protected:
    void SetUp() override {
        // Made up front, as several tests write a store file before their first library call.
        ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
        setenv("PATH", "/usr/bin:/bin", 1);  // the effective PATH until one is stored
    }

    // The PATH the user store holds, or "(none)".
    std::string stored_path(const char *scope = "user") {
        kv_list l;
        store_load(open_context(scope), l);
        // The lookup ignores case, so a store that spells the name "path" is read too.
        const env_kv *p = env_kv_find(l.items, l.count, "PATH");
        // The value is copied into the returned string before l is destroyed, so no pointer into
        // the list gets out. "(none)" keeps a missing PATH apart from an empty one.
        return p != nullptr ? p->value : "(none)";
    }

    // Writes a store with a single variable by hand. The value goes into the JSON unescaped, so it
    // must hold no quote, backslash or control character.
    void store_path_value(const std::string &value, const char *name = "PATH") {
        write_text(store_file(), "{\"vars\":[{\"name\":\"" + std::string(name) + "\",\"value\":\"" +
                                     value + "\"}]}");
    }

    // As a member it is built before SetUp overwrites PATH and lives until the test is over.
    saved_env path_{"PATH"};
};

enum class op { add, del, move };

// Turns a table row into the matching call, so that one loop covers the three edits. The index has
// no meaning for del and is dropped.
int run(op o, const char *scope, const char *entry, int32_t index) {
    switch (o) {
        case op::add:
            return env_path_add(scope, entry, index);
        case op::del:
            return env_path_del(scope, entry);
        case op::move:
            return env_path_move(scope, entry, index);
    }
    // Reached only by a value outside the enum; -1 is neither the 1 nor the 0 that the tests
    // expect.
    return -1;
}

}  // namespace

TEST_F(PathEdit, EditsOfUsrBinBin) {
    // Add and move read the index differently. For add it is the new entry's slot, and 2, 99 and
    // -1 append to the two entries. For move it counts slots after the entry is taken out: moving
    // /usr/bin to 1 leaves "/bin", whose slot 1 is the end, giving "/bin:/usr/bin". An index of -1
    // appends for add but is refused for move.
    struct row {
        op o;
        // Entries compare as exact text: "/usr/bin/" is no duplicate of "/usr/bin", and "/BIN"
        // does not find "/bin".
        const char *entry;
        int32_t index;
        const char *result;  // the stored PATH, or the message when the call fails
        bool ok;
    } rows[] = {
        {op::add, "/opt/x", 0, "/opt/x:/usr/bin:/bin", true},
        {op::add, "/opt/x", 1, "/usr/bin:/opt/x:/bin", true},
        {op::add, "/opt/x", 2, "/usr/bin:/bin:/opt/x", true},
        {op::add, "/opt/x", 99, "/usr/bin:/bin:/opt/x", true},
        {op::add, "/opt/x", -1, "/usr/bin:/bin:/opt/x", true},
        {op::add, "/usr/bin/", 0, "/usr/bin/:/usr/bin:/bin", true},
        {op::add, "/a:/b", 1, "refused: PATH entry '/a:/b' holds the separator ':'", false},
        {op::add, ".", 0, "refused: PATH entry '.' is not an absolute path", false},
        {op::add, "bin", 0, "refused: PATH entry 'bin' is not an absolute path", false},
        {op::add, "~/bin", 0, "refused: PATH entry '~/bin' is not an absolute path", false},
        {op::add, "/usr/bin", 0, "refused: duplicate PATH entry '/usr/bin'", false},
        {op::del, "/bin", 0, "/usr/bin", true},
        {op::del, "/sbin", 0, "PATH entry not found: '/sbin'", false},
        {op::del, "/BIN", 0, "PATH entry not found: '/BIN'", false},
        {op::move, "/bin", 0, "/bin:/usr/bin", true},
        {op::move, "/bin", 5, "/usr/bin:/bin", true},
        {op::move, "/usr/bin", 1, "/bin:/usr/bin", true},
        {op::move, "/usr/bin", 2, "/bin:/usr/bin", true},  // exactly n: to the end, not past it
        {op::move, "/sbin", 0, "PATH entry not found: '/sbin'", false},
        {op::move, "/bin", -1, "new_index must be >= 0", false},
        {op::add, "", 0, "empty PATH entry", false},
        {op::del, nullptr, 0, "empty PATH entry", false},
    };
    for (const row &r : rows) {
        // A store left by the previous row would replace the process PATH as the starting point,
        // and its backup would spoil the count below.
        std::remove(store_file().c_str());
        for (const std::string &name : backup_names())
            std::remove((backups() + "/" + name).c_str());
        const char *label = r.entry != nullptr ? r.entry : "(null)";
        int rc = run(r.o, "user", r.entry, r.index);
        if (r.ok) {
            EXPECT_EQ(rc, 1) << label << ": " << env_last_error();
            EXPECT_EQ(stored_path(), r.result) << label;
            // One backup per successful edit, even though there was no store file before, and even
            // for the move of /bin to 5, which gives the same PATH again.
            EXPECT_EQ(backup_names().size(), 1u) << label;
        } else {
            EXPECT_EQ(rc, 0) << label;
            EXPECT_STREQ(env_last_error(), r.result) << label;
            EXPECT_TRUE(backup_names().empty()) << label;
            // The checks come before any write, so a refused edit must not even create the store
            // file.
            EXPECT_EQ(env_file_exists(store_file().c_str()), 0) << label;
        }
        EXPECT_STREQ(std::getenv("PATH"), "/usr/bin:/bin") << label;  // never the process PATH
    }
    EXPECT_EQ(env_path_add("machine", "/x", 0), 0);
    EXPECT_STREQ(env_last_error(), "scope must be 'user' or 'system'");
}

TEST_F(PathEdit, OtherStartingPaths) {
    // Deleting takes out all equal entries: "a:b:a" without a is "b". Moving takes only the first:
    // it leaves "b:a", and slot 2 of that gives "b:a:a". Empty entries hold slots of their own, so
    // /c at 2 in "a::b" lands after the empty one. An empty PATH has no slots, so /x at 7 stands
    // alone with no separator.
    struct row {
        const char *start;
        op o;
        const char *entry;
        int32_t index;
        const char *result;
    } rows[] = {
        {"", op::add, "/x", 7, "/x"},         {"a:b:a", op::del, "a", 0, "b"},
        {"a:b:a", op::move, "a", 2, "b:a:a"}, {"a::b", op::add, "/c", 2, "a::/c:b"},
        {"a::b", op::move, "b", 0, "b:a:"},   {":", op::add, "/x", 1, ":/x:"},
    };
    for (const row &r : rows) {
        // Relative entries such as a and b get in only by writing the store directly. Add would
        // refuse them, but del and move must still handle them.
        store_path_value(r.start);
        EXPECT_EQ(run(r.o, "user", r.entry, r.index), 1) << r.start << ": " << env_last_error();
        EXPECT_EQ(stored_path(), r.result) << r.start;
    }
    // With no entries to begin with, del must report a miss and not the refusal to empty the PATH.
    store_path_value("");
    EXPECT_EQ(env_path_del("user", "a"), 0);
    EXPECT_STREQ(env_last_error(), "PATH entry not found: 'a'");
    EXPECT_EQ(env_path_move("user", "a", 0), 0);
    EXPECT_STREQ(env_last_error(), "PATH entry not found: 'a'");
}

TEST_F(PathEdit, StoredPathAndScriptAfterAnEdit) {
    ASSERT_EQ(env_path_del("user", "/bin"), 1) << env_last_error();
    std::string script = read_text(export_file()).value();
    // The newlines on both sides pin the export to a line of its own.
    EXPECT_NE(script.find("\nexport PATH='/usr/bin'\n"), std::string::npos);
    // The last entry stays: a PATH with no entry finds no command, or the
    // current directory's.
    const auto backups_before = backup_names();
    // The rows lose their last entry that has text. Without a, "::a:" would keep three empty
    // entries, and those count as none, so that edit is refused as well.
    const std::pair<const char *, const char *> last_entries[] = {
        {"/usr/bin", "/usr/bin"}, {"a", "a"}, {"::a:", "a"}};
    for (const auto &[start, entry] : last_entries) {
        store_path_value(start);
        EXPECT_EQ(env_path_del("user", entry), 0) << start;
        EXPECT_STREQ(env_last_error(),
                     "refused: PATH would have no entries — an empty PATH bricks shells");
        EXPECT_EQ(stored_path(), start);
    }
    EXPECT_EQ(backup_names(), backups_before);

    store_path_value("/a", "path");  // a lower-case stored name keeps its spelling
    ASSERT_EQ(env_path_add("user", "/b", -1), 1) << env_last_error();
    // Comparing the whole file also fixes the four-space layout and the absence of a final
    // newline.
    EXPECT_EQ(read_text(store_file()),
              "{\n    \"vars\": [\n        {\n            \"name\": \"path\",\n"
              "            \"value\": \"/a:/b\"\n        }\n    ]\n}");
    // ... but zsh ties "path" to PATH as an array, so the script leaves it out.
    EXPECT_EQ(read_text(export_file()).value().find("export path="), std::string::npos);
}

TEST_F(PathEdit, SystemScopeStartsFromTheEnvironmentFile) {
    write_text(etc_environment(), "PATH=\"/usr/local/bin:/usr/bin\"\n");
    // The quotes in the file are no part of the value, so the entries are /usr/local/bin and
    // /usr/bin, and slot 1 lies between them.
    ASSERT_EQ(env_path_add("system", "/opt/s", 1), 1) << env_last_error();
    EXPECT_EQ(stored_path("system"), "/usr/local/bin:/opt/s:/usr/bin");
    EXPECT_EQ(read_text(etc_environment()), "PATH=\"/usr/local/bin:/usr/bin\"\n");  // never written
    EXPECT_NE(read_text(export_file("system"))
                  .value()
                  .find("export PATH='/usr/local/bin:/opt/s:/usr/bin'"),
              std::string::npos);
}

// A scope without any PATH starts from the one a login gets, never from
// nothing: a script exporting only the new entry would leave shells without ls.
TEST_F(PathEdit, NoPathYetStartsFromTheLoginPath) {
    // Only a line whose first word is exactly ENV_PATH counts, so the comment, ENV_SUPATH and
    // ENV_PATHX are passed over. The last such line with a value wins, which is why empty ones
    // leave "/keep" standing. If none has a value, the fixed list "/usr/local/bin:/usr/bin:/bin"
    // is used.
    struct row {
        const char *login_defs;  // null: no such file
        const char *result;
    } rows[] = {
        {nullptr, "/usr/local/bin:/usr/bin:/bin:/opt/s"},
        {"# ENV_PATH PATH=/commented\nENV_SUPATH PATH=/root/only\n",
         "/usr/local/bin:/usr/bin:/bin:/opt/s"},
        {"ENV_PATH\tPATH=/usr/local/bin:/usr/bin:/bin:/usr/games\r\n",
         "/usr/local/bin:/usr/bin:/bin:/usr/games:/opt/s"},
        {"  ENV_PATH   /a:/b  \nENV_PATH PATH=/c\n", "/c:/opt/s"},  // the last line counts
        {"ENV_PATHX PATH=/x\nENV_PATH\n", "/usr/local/bin:/usr/bin:/bin:/opt/s"},
        {"ENV_PATH PATH=/t:/u \t \n", "/t:/u:/opt/s"},  // trailing blanks are no part of it
        {"ENV_PATH PATH=/keep\nENV_PATH PATH=\nENV_PATH PATH=  \n", "/keep:/opt/s"},
        {"ENV_PATH PATH=", "/usr/local/bin:/usr/bin:/bin:/opt/s"},
    };
    for (const row &r : rows) {
        // A PATH stored by the row before would be taken ahead of the login default, so the store
        // has to go first.
        std::remove(store_file("system").c_str());
        std::remove(login_defs().c_str());
        if (r.login_defs != nullptr) write_text(login_defs(), r.login_defs);
        write_text(etc_environment(), "LANG=C.UTF-8\n");  // no PATH line
        ASSERT_EQ(env_path_add("system", "/opt/s", -1), 1) << env_last_error();
        EXPECT_EQ(stored_path("system"), r.result) << (r.login_defs ? r.login_defs : "(none)");
    }

    // The user scope, with no PATH in the process either.
    std::remove(login_defs().c_str());
    unsetenv("PATH");
    ASSERT_EQ(env_path_add("user", "/opt/u", 0), 1) << env_last_error();
    EXPECT_EQ(stored_path(), "/opt/u:/usr/local/bin:/usr/bin:/bin");

    // An empty stored PATH is a PATH: it is what the user left.
    store_path_value("");
    ASSERT_EQ(env_path_add("user", "/only", 0), 1) << env_last_error();
    EXPECT_EQ(stored_path(), "/only");
}

// The PATH an edit would write must fit a process environment too.
TEST_F(PathEdit, TooLongAPathIsRefusedBeforeAnythingIsWritten) {
    // The value is 1 + 131062 = 131063 bytes. Adding ":/b" makes 131066, and "PATH=" in front
    // makes 131071, the most allowed: Linux takes up to 131072 bytes for one environment string
    // with its closing NUL. The extra p further down makes 131072 and is refused.
    const std::string start = "/" + std::string(131066 - 4, 'p');  // "PATH=" + 131063 bytes
    store_path_value(start);
    ASSERT_EQ(env_path_add("user", "/b", -1), 1) << env_last_error();  // 131066: the limit
    EXPECT_EQ(stored_path(), start + ":/b");
    store_path_value(start + "p");
    const auto backups_before = backup_names();
    EXPECT_EQ(env_path_add("user", "/b", -1), 0);
    EXPECT_STREQ(env_last_error(),
                 "value of 'PATH' is too long: 131072 bytes with its name, at most 131071");
    EXPECT_EQ(stored_path(), start + "p");
    EXPECT_EQ(backup_names(), backups_before);
}

TEST_F(PathEdit, DamagedStoreAndFailingWrites) {
    // JSON that breaks off early. Treating it as an empty store would overwrite variables that
    // could still be rescued by hand, so the edit has to stop here.
    write_text(store_file(), "{\"vars\":[");
    EXPECT_EQ(env_path_add("user", "/x", 0), 0);
    EXPECT_EQ(std::string(env_last_error()),
              "store file " + store_file() + " cannot be parsed; refusing to overwrite it");
    EXPECT_EQ(read_text(store_file()), "{\"vars\":[");
    EXPECT_TRUE(backup_names().empty());

    std::remove(store_file().c_str());
    // Fails the sync step with EIO for the user store alone; returning 0 lets the other writes go
    // on, the backup's among them.
    g_write_fault = [](write_step s, const char *target) {
        return s == write_step::sync &&
                       std::string(target).find("user-env.json") != std::string::npos
                   ? EIO
                   : 0;
    };
    EXPECT_EQ(env_path_add("user", "/x", 0), 0);
    EXPECT_EQ(std::string(env_last_error()), "failed to write store " + store_file());
    // The backup is written before the store, so it remains when the store fails, while no partly
    // written store may appear under the real name.
    EXPECT_EQ(backup_names().size(), 1u);
    EXPECT_EQ(env_file_exists(store_file().c_str()), 0);
}
