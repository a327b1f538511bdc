// Many edits as one change: env_apply against the same edits made one by
// one, refused and malformed batches, and the preview.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/internal.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

// One edit, both as a changes-document element and as its one-edit call.
struct step {
    // Position in the batch is not stored here: an element's place in the array gives the "change
    // N" number, counted from 1.
    std::string json;
    // Calls the library for this edit alone and hands back its result, which the tests expect to
    // be 1 on success.
    std::function<int()> one_by_one;
};

// Name and value go into the JSON text as they are, unescaped, so a row must not use quotes,
// backslashes or control bytes in them. The lambda copies both strings, so the call still works
// after the arguments are gone.
step set(const std::string &name, const std::string &value) {
    return {R"({"op":"set","name":")" + name + R"(","value":")" + value + "\"}",
            [=] { return env_set("user", name.c_str(), value.c_str()); }};
}
step del(const std::string &name) {
    return {R"({"op":"del","name":")" + name + "\"}",
            [=] { return env_del("user", name.c_str()); }};
}
// The index is written as a bare number, because the document reader refuses a quoted one ("index"
// must be an integer).
step path_add(const std::string &entry, int index) {
    return {R"({"op":"path_add","entry":")" + entry + R"(","index":)" + std::to_string(index) + "}",
            [=] { return env_path_add("user", entry.c_str(), index); }};
}
step path_del(const std::string &entry) {
    return {R"({"op":"path_del","entry":")" + entry + "\"}",
            [=] { return env_path_del("user", entry.c_str()); }};
}
step path_move(const std::string &entry, int index) {
    return {
        R"({"op":"path_move","entry":")" + entry + R"(","index":)" + std::to_string(index) + "}",
        [=] { return env_path_move("user", entry.c_str(), index); }};
}

// Puts a comma before each element but the first, since a trailing comma makes the whole document
// malformed. No steps give "[]", the empty batch.
std::string document(const std::vector<step> &steps) {
    std::string out = "[";
    for (size_t i = 0; i < steps.size(); ++i) out += (i ? "," : "") + steps[i].json;
    return out + "]";
}

// The names the rows touch, in the process.
const char *const k_names[] = {"TW_A", "tw_a", "TW_B", "Tw_B", "TW_C", "tw_c"};

// Gives one line such as "TW_A=1;tw_a=(unset);", so two processes compare as strings. Both
// spellings of each name are asked for because getenv tells letter cases apart here: a value put
// under the wrong spelling shows up. A missing variable reads "(unset)", which differs from an
// empty one.
std::string process_names() {
    std::string out;
    for (const char *n : k_names) {
        const char *v = std::getenv(n);
        out += std::string(n) + "=" + (v != nullptr ? v : "(unset)") + ";";
    }
    return out;
}

// Fixture for comparing runs: start() builds a known state, the test makes its edits, and seen()
// records files, backup count and process as plain values that outlive the next start().
class Apply : public isolated_env_test {
protected:
    // A fixed PATH of two entries lets the rows name inherited entries and count indexes from
    // them.
    void SetUp() override { setenv("PATH", "/usr/bin:/bin", 1); }

    // The store to start from, and a process holding none of the names.
    void start() {
        // Whatever the previous row stored goes first, so rows do not depend on their order.
        remove_tree(data_dir());
        for (const char *n : k_names) unsetenv(n);
        // An earlier row may have edited PATH, and the inherited entries are part of what the path
        // edits work on.
        setenv("PATH", "/usr/bin:/bin", 1);
        // Fatal assertions need a function that returns void, which is why start() reports nothing
        // to its caller.
        ASSERT_EQ(env_set("user", "TW_B", "b0"), 1) << env_last_error();
        ASSERT_EQ(env_set("user", "TW_C", "c0"), 1) << env_last_error();
        // The two sets above took backups of their own. With those removed, seen() counts just the
        // backups of the edits under test.
        remove_tree(backups());
    }

    // The data directory and process after a run, backups counted apart.
    struct outcome {
        file_tree files;
        // Kept out of files because the number of backups is meant to differ between a batch and
        // single edits, while all other files must match.
        size_t backups = 0;
        std::string process;
    };
    outcome seen() {
        outcome o;
        o.files = tree_snapshot(data_dir());
        for (auto it = o.files.begin(); it != o.files.end();) {
            // rfind with position 0 matches only at the start, so this is a prefix test. erase
            // returns the next element, so the iterator is advanced by hand only in the other
            // branch.
            if (it->first.rfind("backups/", 0) == 0) {
                ++o.backups;
                it = o.files.erase(it);
            } else {
                ++it;
            }
        }
        o.process = process_names();
        return o;
    }

    // One saved_env for PATH and one for each name in k_names, so a name added there needs one
    // here too.
    saved_env path_{"PATH"};
    saved_env a_{"TW_A"}, a2_{"tw_a"}, b_{"TW_B"}, b2_{"Tw_B"}, c_{"TW_C"}, c2_{"tw_c"};
};

}  // namespace

// A batch leaves exactly the files and the process the same edits made one
// by one leave, with one backup instead of one each.
TEST_F(Apply, ABatchEqualsTheSameEditsOneByOne) {
    // Each step must succeed and change something, because the test expects one backup per single
    // edit. The long PATH row starts from /usr/bin:/bin: adding /opt/a at 0 and /opt/b at 99 (past
    // the end, so last), moving /opt/b to 0 and deleting /usr/bin leaves /opt/b, /opt/a, /bin.
    const std::vector<std::pair<const char *, std::vector<step>>> rows = {
        {"one set", {set("TW_A", "1")}},
        {"a stored name set in another letter case", {set("TW_A", "1"), set("Tw_B", "b1")}},
        {"one spelling twice: the later wins", {set("tw_a", "1"), set("tw_a", "2")}},
        {"delete in another case, then set again",
         {del("tw_c"), set("TW_A", "x"), set("tw_c", "back")}},
        {"PATH edits building on each other",
         {path_add("/opt/a", 0), path_add("/opt/b", 99), path_move("/opt/b", 0),
          path_del("/usr/bin")}},
        {"PATH set then edited", {set("PATH", "/x:/y"), path_add("/z", 1), path_del("/x")}},
        {"protected names stored, not put in the process",
         {set("TEMP", "/t"), set("TW_A", "$HOME/q")}},
    };
    for (const auto &[label, steps] : rows) {
        start();
        for (const step &s : steps)
            ASSERT_EQ(s.one_by_one(), 1) << label << ": " << env_last_error();
        // Must be recorded before the second start(), which removes this run's files.
        const outcome alone = seen();
        start();
        ASSERT_EQ(env_apply("user", document(steps).c_str()), 1)
            << label << ": " << env_last_error();
        const outcome batch = seen();
        EXPECT_EQ(batch.files, alone.files) << label;
        EXPECT_EQ(batch.process, alone.process) << label;
        // The four-step PATH row, for example, must give 4 backups here and 1 for the batch.
        EXPECT_EQ(alone.backups, steps.size()) << label;
        EXPECT_EQ(batch.backups, 1u) << label;
    }
}

// A refused edit anywhere leaves every file and the process as they were,
// with the edit's own message and its position.
TEST_F(Apply, ARefusedEditWritesNothing) {
    // The refusal counts the name and the '=' too: 7 for TW_LONG, 1 for '=' and 131072 for the
    // value make the 131080 in the message, over the limit of 131071.
    const std::string too_long(131072, 'v');
    // Later edits see the result of earlier ones: after del("tw_a") the third edit no longer finds
    // TW_A, although the store on disk still has neither change. In several rows the first edits
    // are acceptable alone, so a batch that wrote as it went would leave traces.
    const struct {
        std::vector<step> steps;
        const char *message;
    } rows[] = {
        {{set("TW_A", "1"), del("TW_NONE")},
         "change 2: variable 'TW_NONE' not found in user store"},
        {{set("TW_A", "1"), del("tw_a"), del("TW_A")},
         "change 3: variable 'TW_A' not found in user store"},
        {{del("path")},
         "change 1: refused: 'path' is a protected name (PATH/SystemRoot/WINDIR/TEMP/TMP) — "
         "deleting bricks shells"},
        {{set("TW_A", "1"), set("A=B", "1")}, "change 2: illegal character '=' in variable name"},
        {{path_add("/opt/a", 0), path_add("/opt/a", 1)},
         "change 2: refused: duplicate PATH entry '/opt/a'"},
        {{path_add("rel", 0)}, "change 1: refused: PATH entry 'rel' is not an absolute path"},
        {{path_del("/usr/bin"), path_del("/bin")},
         "change 2: refused: PATH would have no entries — an empty PATH bricks shells"},
        {{set("PATH", ":")},
         "change 1: refused: PATH would have no entries — an empty PATH bricks shells"},
        {{set("TW_A", "1"), set("TW_LONG", too_long)},
         "change 2: value of 'TW_LONG' is too long: 131080 bytes with its name, at most 131071"},
        {{path_move("/nowhere", 0)}, "change 1: PATH entry not found: '/nowhere'"},
        // Names compare without regard to case: one of the two would be lost.
        {{set("TW_A", "1"), set("TW_B", "2"), set("tw_a", "3")},
         "change 3: tw_a and TW_A (change 1) are one variable here: names compare without "
         "regard to letter case"},
        {{set("Tw_B", "1"), set("TW_B", "2")},
         "change 2: TW_B and Tw_B (change 1) are one variable here: names compare without "
         "regard to letter case"},
    };
    for (const auto &r : rows) {
        start();
        const outcome before = seen();
        EXPECT_EQ(env_apply("user", document(r.steps).c_str()), 0);
        EXPECT_STREQ(env_last_error(), r.message);
        const outcome after = seen();
        EXPECT_EQ(after.files, before.files) << r.message;
        EXPECT_EQ(after.backups, 0u) << r.message;
        EXPECT_EQ(after.process, before.process) << r.message;
        // The apply above left the store as it was, so the preview can run without another
        // start(). It has to refuse with the same message and position.
        owned_str preview(env_apply_preview("user", document(r.steps).c_str()));
        EXPECT_EQ(preview, nullptr);
        EXPECT_STREQ(env_last_error(), r.message);
    }
}

// Faults in the document's shape give one general message, while a fault inside an edit object
// names that edit's position.
TEST_F(Apply, MalformedDocumentsAndTheEmptyBatch) {
    const struct {
        const char *json;
        const char *message;
    } rows[] = {
        {nullptr, "changes must be a JSON array of edits"},
        {"", "changes must be a JSON array of edits"},
        {"{\"op\":\"set\"}", "changes must be a JSON array of edits"},
        {"[{\"op\":\"set\",\"name\":\"A\",\"value\":\"1\"},]",
         "changes must be a JSON array of edits"},
        {"[1]", "changes must be a JSON array of edits"},
        {"[{\"op\":\"rename\"}]", "change 1: unknown op 'rename'"},
        {"[{\"name\":\"A\"}]", "change 1: \"op\" must be a string"},
        {"[{\"op\":\"set\",\"name\":\"A\"}]", "change 1: \"value\" must be a string"},
        {"[{\"op\":\"set\",\"name\":\"A\",\"value\":1}]", "change 1: \"value\" must be a string"},
        {"[{\"op\":\"del\",\"name\":null}]", "change 1: \"name\" must be a string"},
        {"[{\"op\":\"set\",\"name\":\"A\\u0000B\",\"value\":\"1\"}]",
         "change 1: \"name\" must be a string"},
        {"[{\"op\":\"path_add\",\"entry\":\"/a\",\"index\":\"0\"}]",
         "change 1: \"index\" must be an integer"},
        {"[{\"op\":\"path_add\",\"entry\":\"/a\",\"index\":1.5}]",
         "change 1: \"index\" must be an integer"},
        {"[{\"op\":\"path_move\",\"entry\":\"/bin\"}]", "change 1: \"index\" must be an integer"},
        {"[{\"op\":\"set\",\"name\":\"A\",\"value\":\"1\"},{\"op\":\"path_del\"}]",
         "change 2: \"entry\" must be a string"},
    };
    // One start serves the whole table: no row may write, so a single comparison after the loop
    // covers them all.
    start();
    const outcome before = seen();
    for (const auto &r : rows) {
        // A null json must not be streamed as a C string, hence the "(null)" label.
        EXPECT_EQ(env_apply("user", r.json), 0) << (r.json ? r.json : "(null)");
        EXPECT_STREQ(env_last_error(), r.message) << (r.json ? r.json : "(null)");
    }
    // The scope is checked even when there is no edit to make.
    EXPECT_EQ(env_apply("machine", "[]"), 0);
    EXPECT_STREQ(env_last_error(), "scope must be 'user' or 'system'");
    // No edits: nothing written, success.
    EXPECT_EQ(env_apply("user", "[]"), 1) << env_last_error();
    const outcome after = seen();
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.backups, 0u);
    // Other members are ignored; an index far past the end appends.
    ASSERT_EQ(
        env_apply("user", R"([{"op":"path_add","entry":"/far","index":99999999999,"x":[{}]}])"), 1)
        << env_last_error();
    // The inherited entries stay as $PATH and the new one follows them. The index 99999999999 does
    // not fit a 32-bit int, yet it is accepted as "past the end".
    EXPECT_NE(read_text(store_file()).value().find("\"value\": \"$PATH:/far\""), std::string::npos);
}

// The preview says what applying then changes, and writes nothing.
TEST_F(Apply, ThePreviewSaysWhatApplyingChanges) {
    start();
    // tw_b is edited twice and stored as TW_B, so the preview must show one change under the
    // stored spelling, from the stored b0 straight to the last value b2. The removed TW_C is
    // listed last, although its edit is third.
    const std::string changes = document({set("TW_A", "1"), set("tw_b", "b1"), del("TW_C"),
                                          path_add("/opt/p", 0), set("tw_b", "b2")});
    const outcome before = seen();
    // The scope is given as "User" and comes back as "user": its letter case does not matter.
    owned_str preview(env_apply_preview("User", changes.c_str()));
    ASSERT_NE(preview, nullptr) << env_last_error();
    EXPECT_EQ(
        std::string(preview.get()),
        R"({"scope":"user","changes":[{"name":"TW_B","change":"changed","old":"b0","new":"b2"},)"
        R"({"name":"TW_A","change":"added","old":null,"new":"1"},)"
        R"({"name":"PATH","change":"added","old":null,"new":"/opt/p:$PATH"},)"
        R"({"name":"TW_C","change":"removed","old":"c0","new":null}]})");
    const outcome after = seen();
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.backups, 0u);
    EXPECT_EQ(after.process, before.process);

    // Applying changes exactly that: the backup it took, diffed against the
    // store now, lists the same names the other way round.
    ASSERT_EQ(env_apply("user", changes.c_str()), 1) << env_last_error();
    const std::vector<std::string> names = dir_names(backups());
    ASSERT_EQ(names.size(), 1u);
    // The diff goes from the store as it is now to the backup, so "old" is the applied value and
    // "new" the earlier one, and a name that was added reads as removed.
    owned_str undo(env_backup_diff((backups() + "/" + names[0]).c_str()));
    ASSERT_NE(undo, nullptr) << env_last_error();
    const std::string text = undo.get();
    EXPECT_NE(text.find(R"({"name":"TW_B","change":"changed","old":"b2","new":"b0"})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"({"name":"TW_C","change":"added","old":null,"new":"c0"})"),
              std::string::npos);
    EXPECT_NE(text.find(R"({"name":"TW_A","change":"removed","old":"1","new":null})"),
              std::string::npos);
    // The process follows the stored spelling: the edits said tw_b, the value is under TW_B.
    EXPECT_STREQ(std::getenv("TW_B"), "b2");
    EXPECT_EQ(std::getenv("TW_C"), nullptr);
}

namespace {

// Every file under dir with its bytes and whether its time stamp is still
// the one set_old_times gave it.
using stamped_tree = std::map<std::string, std::pair<std::string, bool>>;

constexpr time_t k_old_time = 946684800;  // 2000-01-01: no write can leave it

// Has to run after the last wanted write, since any later write gives a file the current time
// again.
void set_old_times(const std::string &dir) {
    for (const auto &entry : tree_snapshot(dir)) {
        // utimensat takes the access time first and the modification time second; stamped() looks
        // at the second.
        const timespec times[2] = {{k_old_time, 0}, {k_old_time, 0}};
        utimensat(AT_FDCWD, (dir + "/" + entry.first).c_str(), times, 0);
    }
}

// The flag catches a file rewritten with the same bytes, which comparing contents alone would
// miss.
stamped_tree stamped(const std::string &dir) {
    stamped_tree out;
    for (const auto &[name, bytes] : tree_snapshot(dir)) {
        // Zeroed, so that if stat fails the time is 0 and not k_old_time, and the file counts as
        // touched.
        struct stat st {};
        stat((dir + "/" + name).c_str(), &st);
        out[name] = {bytes, st.st_mtim.tv_sec == k_old_time};
    }
    return out;
}

}  // namespace

// A change that changes nothing writes nothing: no backup (twenty of them
// would push out the ones a user needs), no file, the process untouched.
TEST_F(Apply, AChangeThatChangesNothingWritesNothing) {
    start();
    ASSERT_EQ(env_path_add("user", "/opt/own", 0), 1) << env_last_error();  // /opt/own:$PATH
    ASSERT_EQ(env_set("user", "TW_A", "extra"), 1) << env_last_error();
    ASSERT_EQ(env_del("user", "TW_A"), 1) << env_last_error();  // its backup equals the store
    // A backup holds the store as it was before its edit. Setting and then deleting TW_A brings
    // the store back to where it was, so the backup taken before TW_A was added has an empty diff.
    // The loop finds it by that diff, because file names do not tell the contents.
    std::string equal_backup;
    for (const std::string &name : backup_names()) {
        const std::string path = backups() + "/" + name;
        owned_str diff(env_backup_diff(path.c_str()));
        if (diff != nullptr && std::string(diff.get()).find("\"changes\":[]") != std::string::npos)
            equal_backup = path;
    }
    // Without such a backup the restore row would have no file to work on, so the test stops here.
    ASSERT_FALSE(equal_backup.empty());
    unsetenv("TW_B");  // the process lacks what the store holds: a no-op leaves it so

    // An rc of 0 marks a refusal, which must write nothing either. The effective PATH is /opt/own,
    // /usr/bin, /bin, so index 1 is where /usr/bin already stands.
    const struct {
        const char *label;
        std::function<int()> call;
        int rc;
        const char *message;  // after a failure
    } rows[] = {
        {"set to the stored value", [] { return env_set("user", "TW_B", "b0"); }, 1, ""},
        {"set in another letter case", [] { return env_set("user", "tw_b", "b0"); }, 1, ""},
        {"delete of a name not stored", [] { return env_del("user", "TW_NONE"); }, 0,
         "variable 'TW_NONE' not found in user store"},
        {"path move to its place", [] { return env_path_move("user", "/opt/own", 0); }, 1, ""},
        {"path move of an inherited entry to its place",
         [] { return env_path_move("user", "/usr/bin", 1); }, 1, ""},
        {"path add of an entry there", [] { return env_path_add("user", "/bin", 0); }, 0,
         "refused: duplicate PATH entry '/bin'"},
        {"a batch setting what is stored",
         [] {
             return env_apply("user", document({set("TW_B", "b0"), set("TW_C", "c0")}).c_str());
         },
         1, ""},
        {"a batch that undoes itself",
         [] {
             // Each edit here changes something when taken alone; only the end result equals the
             // store. So what counts is the final state against the stored one, not the single
             // edits.
             return env_apply("user", document({set("TW_B", "x"), set("TW_B", "b0"),
                                                path_add("/opt/t", 0), path_del("/opt/t")})
                                          .c_str());
         },
         1, ""},
        {"restore of a backup equal to the store",
         [&] { return env_restore(equal_backup.c_str()); }, 1, ""},
    };
    for (const auto &r : rows) {
        // Done anew for each row and before the snapshot, so every flag starts out true and a row
        // answers only for its own writes.
        set_old_times(data_dir());
        const stamped_tree before = stamped(data_dir());
        EXPECT_EQ(r.call(), r.rc) << r.label << ": " << env_last_error();
        if (r.rc == 0) {
            EXPECT_STREQ(env_last_error(), r.message) << r.label;
        }
        EXPECT_EQ(stamped(data_dir()), before) << r.label;
        // Would fail if a call that changes nothing still put the stored b0 into the process.
        EXPECT_EQ(std::getenv("TW_B"), nullptr) << r.label;
    }
}
