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

// With no PATH stored the edits build on the inherited one ($PATH), so that
// what login shells add to PATH later still reaches them; an edit that must
// touch an inherited entry stores the whole PATH.
TEST_F(PathEdit, EditsOfUsrBinBin) {
    struct row {
        op o;
        const char *entry;
        int32_t index;
        const char *result;  // the stored PATH, or the message when the call fails
        bool ok;
        size_t backups = 1;  // after a success: none when nothing changed
    } rows[] = {
        {op::add, "/opt/x", 0, "/opt/x:$PATH", true},
        {op::add, "/opt/x", 1, "/usr/bin:/opt/x:/bin", true},
        {op::add, "/opt/x", 2, "$PATH:/opt/x", true},
        {op::add, "/opt/x", 99, "$PATH:/opt/x", true},
        {op::add, "/opt/x", -1, "$PATH:/opt/x", true},
        {op::add, "/usr/bin/", 0, "/usr/bin/:$PATH", true},
        {op::add, "/a:/b", 1, "refused: PATH entry '/a:/b' holds the separator ':'", false},
        {op::add, ".", 0, "refused: PATH entry '.' is not an absolute path", false},
        {op::add, "bin", 0, "refused: PATH entry 'bin' is not an absolute path", false},
        {op::add, "~/bin", 0, "refused: PATH entry '~/bin' is not an absolute path", false},
        {op::add, "/usr/bin", 0, "refused: duplicate PATH entry '/usr/bin'", false},
        {op::del, "/bin", 0, "/usr/bin", true},
        {op::del, "/sbin", 0, "PATH entry not found: '/sbin'", false},
        {op::del, "/BIN", 0, "PATH entry not found: '/BIN'", false},
        {op::move, "/bin", 0, "/bin:/usr/bin", true},
        {op::move, "/bin", 5, "(none)", true, 0},  // already there: nothing changes
        {op::move, "/usr/bin", 1, "/bin:/usr/bin", true},
        {op::move, "/usr/bin", 2, "/bin:/usr/bin", true},  // exactly n: to the end, not past it
        {op::move, "/sbin", 0, "PATH entry not found: '/sbin'", false},
        {op::move, "/bin", -1, "new_index must be >= 0", false},
        {op::add, "", 0, "empty PATH entry", false},
        {op::del, nullptr, 0, "empty PATH entry", false},
    };
    for (const row &r : rows) {
        std::remove(store_file().c_str());
        for (const std::string &name : backup_names())
            std::remove((backups() + "/" + name).c_str());
        const char *label = r.entry != nullptr ? r.entry : "(null)";
        int rc = run(r.o, "user", r.entry, r.index);
        if (r.ok) {
            EXPECT_EQ(rc, 1) << label << ": " << env_last_error();
            EXPECT_EQ(stored_path(), r.result) << label;
            EXPECT_EQ(backup_names().size(), r.backups) << label;
        } else {
            EXPECT_EQ(rc, 0) << label;
            EXPECT_STREQ(env_last_error(), r.result) << label;
            EXPECT_TRUE(backup_names().empty()) << label;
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

// A scope without any PATH counts positions over the one a login gets,
// never over nothing: an edit between two of its entries stores it whole,
// with the new entry in its place.
TEST_F(PathEdit, NoPathYetStartsFromTheLoginPath) {
    struct row {
        const char *login_defs;  // null: no such file
        const char *result;
    } rows[] = {
        {nullptr, "/usr/local/bin:/opt/s:/usr/bin:/bin"},
        {"# ENV_PATH PATH=/commented\nENV_SUPATH PATH=/root/only\n",
         "/usr/local/bin:/opt/s:/usr/bin:/bin"},
        {"ENV_PATH\tPATH=/usr/local/bin:/usr/bin:/bin:/usr/games\r\n",
         "/usr/local/bin:/opt/s:/usr/bin:/bin:/usr/games"},
        {"  ENV_PATH   /a:/b  \nENV_PATH PATH=/c\n", "$PATH:/opt/s"},  // the last line counts
        {"ENV_PATHX PATH=/x\nENV_PATH\n", "/usr/local/bin:/opt/s:/usr/bin:/bin"},
        {"ENV_PATH PATH=/t:/u \t \n", "/t:/opt/s:/u"},  // trailing blanks are no part of it
        {"ENV_PATH PATH=/keep\nENV_PATH PATH=\nENV_PATH PATH=  \n", "$PATH:/opt/s"},
        {"ENV_PATH PATH=", "/usr/local/bin:/opt/s:/usr/bin:/bin"},
    };
    for (const row &r : rows) {
        std::remove(store_file("system").c_str());
        std::remove(login_defs().c_str());
        if (r.login_defs != nullptr) write_text(login_defs(), r.login_defs);
        write_text(etc_environment(), "LANG=C.UTF-8\n");  // no PATH line
        ASSERT_EQ(env_path_add("system", "/opt/s", 1), 1) << env_last_error();
        EXPECT_EQ(stored_path("system"), r.result) << (r.login_defs ? r.login_defs : "(none)");
    }

    // The user scope, with no PATH in the process either.
    std::remove(login_defs().c_str());
    unsetenv("PATH");
    ASSERT_EQ(env_path_add("user", "/opt/u", 1), 1) << env_last_error();
    EXPECT_EQ(stored_path(), "/usr/local/bin:/opt/u:/usr/bin:/bin");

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

// A stored PATH that stands on the inherited one ($PATH or ${PATH}): edits
// of its own entries keep the reference where it is; an edit that must touch
// an inherited entry stores every entry, as the listing shows them.
TEST_F(PathEdit, APathHoldingItsInheritedPathKeepsIt) {
    struct row {
        const char *stored;
        const char *inherited;  // the process PATH
        op o;
        const char *entry;
        int32_t index;
        const char *result;  // the stored PATH, or the message
    } rows[] = {
        {"/opt/a:$PATH", "/usr/bin:/bin", op::add, "/opt/b", 0, "/opt/b:/opt/a:$PATH"},
        {"/opt/a:$PATH", "/usr/bin:/bin", op::add, "/opt/b", 1, "/opt/a:/opt/b:$PATH"},
        {"/opt/a:$PATH", "/usr/bin:/bin", op::add, "/opt/b", 2, "/opt/a:/usr/bin:/opt/b:/bin"},
        {"/opt/a:$PATH", "/usr/bin:/bin", op::add, "/opt/b", 3, "/opt/a:$PATH:/opt/b"},
        {"/opt/a:$PATH", "/usr/bin:/bin", op::add, "/bin", 0,
         "refused: duplicate PATH entry '/bin'"},
        {"/opt/a:${PATH}:/opt/z", "/usr/bin:/bin", op::del, "/opt/z", 0, "/opt/a:${PATH}"},
        // Back to the inherited PATH alone: nothing stored, as before any edit.
        {"/opt/a:$PATH", "/usr/bin:/bin", op::del, "/opt/a", 0, "(none)"},
        {"/opt/a:$PATH", "/usr/bin:/bin", op::del, "/usr/bin", 0, "/opt/a:/bin"},
        {"/bin:$PATH", "/usr/bin:/bin", op::del, "/bin", 0, "/usr/bin"},  // every occurrence
        {"/opt/a:$PATH", "/usr/bin:/bin", op::move, "/opt/a", 99, "$PATH:/opt/a"},
        {"/opt/a:$PATH", "/usr/bin:/bin", op::move, "/opt/a", 2, "$PATH:/opt/a"},
        {"/opt/a:$PATH", "/usr/bin:/bin", op::move, "/opt/a", 1, "/usr/bin:/opt/a:/bin"},
        {"/opt/a:$PATH", "/usr/bin:/bin", op::move, "/bin", 0, "/bin:/opt/a:/usr/bin"},
        {"/bin:$PATH", "/usr/bin:/bin", op::move, "/bin", 2, "$PATH:/bin"},
        {"/opt/a:$PATH/x", "/usr/bin", op::add, "/b", -1, "/opt/a:$PATH/x:/b"},  // literal text
        // An empty inherited PATH: the reference keeps its place and no position.
        {"/opt/a:$PATH", "", op::add, "/opt/b", 1, "/opt/a:$PATH:/opt/b"},
        {"$PATH", "", op::add, "/x", 0, "/x:$PATH"},
    };
    for (const row &r : rows) {
        store_path_value(r.stored);
        setenv("PATH", r.inherited, 1);
        const std::string label = std::string(r.stored) + " " + (r.entry ? r.entry : "");
        if (run(r.o, "user", r.entry, r.index) == 1)
            EXPECT_EQ(stored_path(), r.result) << label;
        else
            EXPECT_STREQ(env_last_error(), r.result) << label;
        EXPECT_STREQ(std::getenv("PATH"), r.inherited) << label;  // never the process PATH
    }
}

// A store holding PATH twice (by hand, or an older version): every reader
// takes the last value, so an edit builds on it and leaves one record, the
// first spelling with the new value.
TEST_F(PathEdit, APathStoredTwiceBecomesOneRecord) {
    write_text(store_file(),
               R"({"vars":[{"name":"Path","value":"/a"},{"name":"PATH","value":"/b"}]})");
    ASSERT_EQ(env_path_add("user", "/c", -1), 1) << env_last_error();
    kv_list l;
    ASSERT_EQ(store_load(open_context("user"), l), status::ok);
    ASSERT_EQ(l.count, 1u);
    EXPECT_STREQ(l.items[0].name, "Path");
    EXPECT_STREQ(l.items[0].value, "/b:/c");
}

// {"op":"path_clean"} removes the absolute entries that are no existing
// directory and the later repeats of those that are, keeps the relative ones
// (the preview lists them), and leaves inherited entries alone unless "all"
// is true, which then stores the whole PATH.  "@" stands for a directory
// holding d1 and d2 (no m); a stored PATH of null means none is stored.
TEST_F(PathEdit, CleanRemovesRepeatsAndMissingEntries) {
    const std::string at = tmp().sub("dirs");
    ASSERT_EQ(env_mkdir_p((at + "/d1").c_str()), 0);
    ASSERT_EQ(env_mkdir_p((at + "/d2").c_str()), 0);
    const auto here = [&](std::string s) {
        for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, at);
        return s;
    };
    const std::string clean = R"({"op":"path_clean"})";
    const std::string clean_all = R"({"op":"path_clean","all":true})";
    struct row {
        const char *stored;
        const char *inherited;
        std::string changes;  // the elements of the changes document
        const char *result;   // the stored PATH, or the message
        const char *report;   // the preview's "path_clean" member
    } rows[] = {
        {"@/d1:@/m:@/d1:bin::$PATH", "@/d2:@/m2", clean, "@/d1:bin::$PATH",
         R"([{"removed":[{"index":1,"entry":"@/m","why":"missing","inherited":0},)"
         R"({"index":2,"entry":"@/d1","why":"repeat","inherited":0}],)"
         R"("kept_relative":["bin",""],"inherited_left":1}])"},
        {"@/d1:@/m:@/d1:bin::$PATH", "@/d2:@/m2", clean_all, "@/d1:bin::@/d2",
         R"([{"removed":[{"index":1,"entry":"@/m","why":"missing","inherited":0},)"
         R"({"index":2,"entry":"@/d1","why":"repeat","inherited":0},)"
         R"({"index":6,"entry":"@/m2","why":"missing","inherited":1}],)"
         R"("kept_relative":["bin",""],"inherited_left":0}])"},
        {"@/d1:@/m:@/d1:bin::$PATH", "@/d2:@/m2", R"({"op":"path_clean","all":false})",
         "@/d1:bin::$PATH",
         R"([{"removed":[{"index":1,"entry":"@/m","why":"missing","inherited":0},)"
         R"({"index":2,"entry":"@/d1","why":"repeat","inherited":0}],)"
         R"("kept_relative":["bin",""],"inherited_left":1}])"},
        // Nothing stored: every entry is inherited.
        {nullptr, "@/d1:@/m:@/d1", clean, "(none)",
         R"([{"removed":[],"kept_relative":[],"inherited_left":2}])"},
        {nullptr, "@/d1:@/m:@/d1", clean_all, "@/d1",
         R"([{"removed":[{"index":1,"entry":"@/m","why":"missing","inherited":1},)"
         R"({"index":2,"entry":"@/d1","why":"repeat","inherited":1}],)"
         R"("kept_relative":[],"inherited_left":0}])"},
        // A repeat of a relative entry stays; so does a missing one.
        {"bin:bin:@/d1:./m", "/usr/bin", clean, "bin:bin:@/d1:./m",
         R"([{"removed":[],"kept_relative":["bin","./m"],"inherited_left":0}])"},
        // An inherited repeat of an own entry is inherited.
        {"@/d1:${PATH}", "@/d1:@/d2", clean, "@/d1:${PATH}",
         R"([{"removed":[],"kept_relative":[],"inherited_left":1}])"},
        {"@/d1:${PATH}", "@/d1:@/d2", clean_all, "@/d1:@/d2",
         R"([{"removed":[{"index":1,"entry":"@/d1","why":"repeat","inherited":1}],)"
         R"("kept_relative":[],"inherited_left":0}])"},
        // The first "all" counts.
        {"@/d1:${PATH}", "@/d1:@/d2", R"({"op":"path_clean","all":true,"all":false})", "@/d1:@/d2",
         R"([{"removed":[{"index":1,"entry":"@/d1","why":"repeat","inherited":1}],)"
         R"("kept_relative":[],"inherited_left":0}])"},
        // Back to the inherited PATH alone: nothing stored.
        {"@/m:$PATH", "@/d1", clean, "(none)",
         R"([{"removed":[{"index":0,"entry":"@/m","why":"missing","inherited":0}],)"
         R"("kept_relative":[],"inherited_left":0}])"},
        // A missing entry repeated goes every time, as missing.
        {"@/m:@/d1:@/m", "", clean, "@/d1",
         R"([{"removed":[{"index":0,"entry":"@/m","why":"missing","inherited":0},)"
         R"({"index":2,"entry":"@/m","why":"missing","inherited":0}],)"
         R"("kept_relative":[],"inherited_left":0}])"},
        // The PATH the edits before it left.
        {"@/d1:$PATH", "/usr/bin", R"({"op":"path_add","entry":"@/m","index":0},)" + clean,
         "@/d1:$PATH",
         R"([{"removed":[{"index":0,"entry":"@/m","why":"missing","inherited":0}],)"
         R"("kept_relative":[],"inherited_left":0}])"},
        {"@/m", "", clean,
         "change 1: refused: PATH would have no entries — an empty PATH bricks shells", nullptr},
        {"@/d1", "", R"({"op":"path_clean","all":1})", "change 1: \"all\" must be true or false",
         nullptr},
    };
    for (const row &r : rows) {
        if (r.stored != nullptr)
            store_path_value(here(r.stored));
        else
            std::remove(store_file().c_str());
        setenv("PATH", here(r.inherited).c_str(), 1);
        const std::string changes = "[" + here(r.changes) + "]";
        const std::string label = (r.stored ? r.stored : "(none)") + std::string(" ") + r.changes;
        owned_str preview(env_apply_preview("user", changes.c_str()));
        if (r.report != nullptr) {
            ASSERT_NE(preview, nullptr) << label << ": " << env_last_error();
            const std::string text = preview.get();
            const size_t member = text.find(",\"path_clean\":");
            ASSERT_NE(member, std::string::npos) << label << ": " << text;
            EXPECT_EQ(text.substr(member + 14), here(r.report) + "}") << label;
        } else {
            EXPECT_EQ(preview, nullptr) << label;
        }
        if (env_apply("user", changes.c_str()) == 1)
            EXPECT_EQ(stored_path(), here(r.result)) << label;
        else
            EXPECT_EQ(std::string(env_last_error()), here(r.result)) << label;
        EXPECT_EQ(std::getenv("PATH"), here(r.inherited)) << label;  // never the process PATH
    }
}

// A preview of edits without a clean keeps the shape it had.
TEST_F(PathEdit, APreviewWithoutACleanHasNoCleanMember) {
    owned_str preview(
        env_apply_preview("user", R"([{"op":"path_add","entry":"/opt/x","index":0}])"));
    ASSERT_NE(preview, nullptr) << env_last_error();
    EXPECT_STREQ(preview.get(),
                 R"({"scope":"user","changes":[{"name":"PATH","change":"added","old":null,)"
                 R"("new":"/opt/x:$PATH"}]})");
}
