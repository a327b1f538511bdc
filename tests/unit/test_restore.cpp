/*
 * Restores backups into the user store and compares what results in the store file, the export
 * script, the process environment and the backups directory. The tests pin down an order: the
 * backup is read and checked first, then the current store is itself backed up, then the store is
 * written, then the process variables, and the script last. The preview is run on the same inputs
 * and must refuse alike and announce just what the restore then does. The cases share the test
 * clock, which stamps backup names, and the read-fault hook; variables put into the process
 * outlive a restore, so tests unset their own.
 */
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/internal.hpp"
#include "core/store.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

using strings = std::vector<std::string>;

class Restore : public isolated_env_test {
protected:
    // The data directory has to exist first, because some tests write the store file by hand
    // before any library call has run.
    void SetUp() override { ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0); }

    // Parse copies the strings into the document, so the result stays valid after the listing's
    // text is freed on return. A null listing leaves the document null and fails the array check
    // as well; neither check ends the test.
    rapidjson::Document backups_listing() {
        owned_str text(env_backups());
        rapidjson::Document d;
        EXPECT_NE(text, nullptr) << env_last_error();
        if (text != nullptr) d.Parse(text.get());
        EXPECT_TRUE(d.IsArray());
        return d;
    }

    // Writes a backup as a user might drop one in, under a name of the test's choosing. The
    // default mtime, 100 seconds after the epoch, makes it older than anything the library writes
    // during the run.
    std::string put_backup(const std::string &name, const std::string &text, time_t mtime = 100) {
        env_mkdir_p(backups().c_str());
        const std::string p = backups() + "/" + name;
        write_text(p, text);
        struct utimbuf t {
            mtime, mtime
        };
        // Must follow the write, which would set the modification time back to now.
        utime(p.c_str(), &t);
        return p;
    }

    // Everything in the data directory, for "nothing changed" checks.
    std::string snapshot() {
        // Joins path and content of each entry, so a file added, removed or rewritten changes the
        // string; a touched modification time does not. An entry whose text cannot be read, such
        // as a subdirectory, counts by its name alone.
        std::string all;
        for (const std::string &dir : {data_dir(), backups(), data_dir() + "/exports"})
            for (const std::string &name : dir_names(dir))
                all +=
                    dir + "/" + name + "=" + read_text(dir + "/" + name).value_or("<dir>") + "\n";
        return all;
    }

    // Relies on the listing being newest first. Called right after a change, it gives the backup
    // that the change took of the state before it; with no backups it gives an empty string.
    std::string newest_backup() {
        rapidjson::Document d = backups_listing();
        return d.Size() > 0 ? d[0]["path"].GetString() : "";
    }
};

// Start of the error for a store that cannot be parsed. A failed read says "cannot read store
// file" instead, so a match at position 0 tells the two apart.
const char *const k_damaged = "store file ";

}  // namespace

TEST_F(Restore, ListingNewestFirst) {
    // The directory is absent until the first listing, which creates it and still answers with an
    // empty array rather than an error.
    EXPECT_EQ(env_is_dir(backups().c_str()), 0);
    owned_str empty(env_backups());
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty.get(), "[]");
    EXPECT_EQ(env_is_dir(backups().c_str()), 1);

    for (int i = 0; i < 3; ++i) {
        // The first step crosses from 31 January to 1 February, so the expected names also check
        // the date rollover.
        g_test_now = k_test_time + i;  // one second apart
        ASSERT_EQ(env_set("user", "A", std::to_string(i).c_str()), 1) << env_last_error();
    }
    // The falling mtimes, 50 down to 10, fix the order of these five behind the three library
    // backups. Between them they cover a "ts" that is absent, unparsable, empty, too long and not
    // a string.
    put_backup("hand-made.json", R"({"vars":[]})", 50);
    put_backup("damaged.json", "{\"ts\":", 40);
    put_backup(std::string(45, 'n') + ".json", R"({"ts":"","vars":[]})", 30);
    put_backup("long-ts.json", "{\"ts\":\"" + std::string(50, 't') + "\",\"vars\":[]}", 20);
    put_backup("number-ts.json", R"({"ts":1e-2147483639,"vars":[]})", 10);

    rapidjson::Document d = backups_listing();
    strings ts, names;
    for (const auto &e : d.GetArray()) {
        ts.emplace_back(e["ts"].GetString());
        std::string path = e["path"].GetString();
        EXPECT_EQ(path.rfind(backups() + "/", 0), 0u) << path;
        names.push_back(path.substr(backups().size() + 1));
    }
    EXPECT_EQ(names, (strings{"20250201-000001-00000003.json", "20250201-000000-00000002.json",
                              "20250131-235959-00000001.json", "hand-made.json", "damaged.json",
                              std::string(45, 'n') + ".json", "long-ts.json", "number-ts.json"}));
    // Without a usable "ts" the file name stands in, and either is cut to 39 characters: the name
    // of 45 n's plus ".json" shows 39 n's, and the 50 t's show 39. A damaged file is still listed.
    EXPECT_EQ(ts, (strings{"2025-02-01T00:00:01Z", "2025-02-01T00:00:00Z", "2025-01-31T23:59:59Z",
                           "hand-made.json", "damaged.json", std::string(39, 'n'),
                           std::string(39, 't'), "number-ts.json"}));
}

// Each change first backs up the store it replaces, and a restore does so too. Restoring the
// backup taken before ADDED therefore undoes the set, and restoring the backup which that restore
// took redoes it.
TEST_F(Restore, RoundTripUndoesAndRedoes) {
    ASSERT_EQ(env_set("user", "KEEP", "k"), 1);
    const std::string store_before = read_text(store_file()).value();
    const std::string exports_before = read_text(export_file()).value();

    // Moves the clock so that each step's backup carries a later stamp than the one before.
    g_test_now += 10;
    ASSERT_EQ(env_set("user", "ADDED", "a\xFF"), 1);
    const std::string store_with = read_text(store_file()).value();
    const std::string undo = newest_backup();  // the snapshot taken before ADDED

    g_test_now += 10;
    ASSERT_EQ(env_restore(undo.c_str()), 1) << env_last_error();
    EXPECT_EQ(read_text(store_file()), store_before);
    const std::string exports_after = read_text(export_file()).value();
    // Compares from the first blank line on, which leaves the script's header out.
    EXPECT_EQ(exports_after.substr(exports_after.find("\n\n")),
              exports_before.substr(exports_before.find("\n\n")));
    EXPECT_STREQ(std::getenv("ADDED"), "a\xFF");  // a restore unsets nothing

    const std::string redo = newest_backup();  // the pre-restore backup
    ASSERT_EQ(env_restore(redo.c_str()), 1) << env_last_error();
    EXPECT_EQ(read_text(store_file()), store_with);  // invalid UTF-8 back unchanged
    unsetenv("ADDED");
    unsetenv("KEEP");
}

TEST_F(Restore, WhatABackupGives) {
    saved_env path("PATH"), x("TWX"), y("TWY");
    const std::string before_path = std::getenv("PATH");
    // Entries without a string value are skipped: the first TWY has none, TWZ holds a number and 7
    // is no object. The later TWY does count and keeps its place after PATH.
    const std::string b = put_backup(
        "b.json",
        R"({"vars":[{"name":"TWX","value":"1"},{"name":"TWY"},{"name":"TWZ","value":2},7,{"name":"PATH","value":"/only/in/store"},{"name":"TWY","value":"y"}]})");
    ASSERT_EQ(env_restore(b.c_str()), 1) << env_last_error();
    EXPECT_EQ(
        read_text(store_file()),
        "{\n    \"vars\": [\n"
        "        {\n            \"name\": \"TWX\",\n            \"value\": \"1\"\n        },\n"
        "        {\n            \"name\": \"PATH\",\n            \"value\": \"/only/in/store\"\n   "
        "     },\n"
        "        {\n            \"name\": \"TWY\",\n            \"value\": \"y\"\n        }\n"
        "    ]\n}");
    EXPECT_STREQ(std::getenv("TWX"), "1");
    EXPECT_STREQ(std::getenv("TWY"), "y");
    EXPECT_EQ(std::getenv("PATH"), before_path);  // protected: store and script only
    EXPECT_NE(read_text(export_file()).value().find("export PATH='/only/in/store'\n"),
              std::string::npos);

    // The scope matches in any letter case, and "ts" need not be a date. An empty array is a valid
    // backup that empties the store, unlike a missing one.
    const std::string empty = put_backup("empty.json", R"({"ts":"x","scope":"USER","vars":[]})");
    ASSERT_EQ(env_restore(empty.c_str()), 1) << env_last_error();
    EXPECT_EQ(read_text(store_file()), "{\n    \"vars\": []\n}");
    const std::string script = read_text(export_file()).value();
    EXPECT_EQ(script.substr(script.find("\n\n") + 2), "");
}

TEST_F(Restore, RefusalsChangeNothing) {
    ASSERT_EQ(env_set("user", "A", "1"), 1);
    // The rows also fix the order of the checks: a system scope is reported even when "vars" is
    // missing. Of two "vars" members the first counts, so null followed by an array is refused. In
    // the last row LONG, the equals sign and 131067 x's make 4 + 1 + 131067 = 131072 bytes, one
    // above the limit.
    struct row {
        std::string text;  // the backup file's content
        const char *message;
    } rows[] = {
        {R"({"scope":"system","vars":[]})", "restore is user-scope only"},
        {R"({"scope":"SYSTEM","vars":[]})", "restore is user-scope only"},
        {R"({"scope":"system"})", "restore is user-scope only"},
        {"{\"vars\":[", "invalid backup JSON"},
        {"", "invalid backup JSON"},
        {R"({"vars":[]} trailing)", "invalid backup JSON"},
        {R"({"vars":[{"name":"A","value":1e400}]})", "invalid backup JSON"},
        {"{}", "backup missing vars array"},
        {"[]", "backup missing vars array"},
        {R"({"ts":"x"})", "backup missing vars array"},
        {R"({"vars":{}})", "backup missing vars array"},
        {R"({"vars":null,"vars":[]})", "backup missing vars array"},
        {R"({"vars":[{"name":"OK","value":"1"},{"name":"LONG","value":")" +
             std::string(131071 - 4, 'x') + "\"}]}",
         "value of 'LONG' is too long: 131072 bytes with its name, at most 131071"},
    };
    // Taken after a successful set, so there is a store, a script and a backup to compare. A
    // refusal must not even leave a pre-restore backup behind.
    const std::string before = snapshot();
    for (const row &r : rows) {
        const std::string p = tmp().sub("candidate.json");
        write_text(p, r.text);
        EXPECT_EQ(env_restore(p.c_str()), 0) << r.text;
        EXPECT_STREQ(env_last_error(), r.message) << r.text;
        // The preview refuses alike.
        EXPECT_EQ(env_backup_diff(p.c_str()), nullptr) << r.text;
        EXPECT_STREQ(env_last_error(), r.message) << r.text;
        EXPECT_EQ(snapshot(), before) << r.text;
    }
    // The unary plus turns both lambdas into plain function pointers of one type, which the braced
    // list needs to hold them together. Each returns true for success, so restore and preview go
    // through the same checks.
    for (auto call : {+[](const char *p) { return env_restore(p) == 1; },
                      +[](const char *p) {
                          char *text = env_backup_diff(p);
                          env_free_string(text);
                          return text != nullptr;
                      }}) {
        EXPECT_FALSE(call(nullptr));
        EXPECT_STREQ(env_last_error(), "NULL or empty backup_path");
        EXPECT_FALSE(call(""));
        EXPECT_STREQ(env_last_error(), "NULL or empty backup_path");
        EXPECT_FALSE(call(tmp().path().c_str()));
        EXPECT_EQ(std::string(env_last_error()), "cannot read backup: " + tmp().path());
    }
    EXPECT_EQ(snapshot(), before);
}

// The preview against the restore itself: for each store and backup, the
// diff writes nothing, and restoring then changes exactly what it said.
TEST_F(Restore, DiffSaysExactlyWhatRestoreChanges) {
    struct row {
        const char *label;
        std::string store;    // the user store's vars array
        std::string backup;   // the backup's vars array
        std::string changes;  // the diff's "changes"
    } rows[] = {
        {"empty both", "[]", "[]", "[]"},
        {"added", "[]", R"([{"name":"A","value":"1"}])",
         R"([{"name":"A","change":"added","old":null,"new":"1"}])"},
        {"removed", R"([{"name":"A","value":"1"}])", "[]",
         R"([{"name":"A","change":"removed","old":"1","new":null}])"},
        {"changed and unchanged", R"([{"name":"A","value":"1"},{"name":"B","value":"2"}])",
         R"([{"name":"B","value":"3"},{"name":"A","value":"1"}])",
         R"([{"name":"B","change":"changed","old":"2","new":"3"}])"},
        {"case only", R"([{"name":"Foo","value":"1"},{"name":"bar","value":"x"}])",
         R"([{"name":"FOO","value":"1"},{"name":"BAR","value":"y"}])",
         R"([{"name":"BAR","change":"changed","old":"x","new":"y"}])"},
        {"protected names", R"([{"name":"PATH","value":"/a"}])",
         R"([{"name":"PATH","value":"/b"},{"name":"TEMP","value":"/t"}])",
         R"([{"name":"PATH","change":"changed","old":"/a","new":"/b"},)"
         R"({"name":"TEMP","change":"added","old":null,"new":"/t"}])"},
        {"duplicates: the first spelling with the last value",
         R"([{"name":"D","value":"1"},{"name":"d","value":"2"},{"name":"G","value":"g"}])",
         R"([{"name":"d","value":"1"},{"name":"D","value":"9"},{"name":"N","value":"n"},)"
         R"({"name":"n","value":"m"}])",
         R"([{"name":"d","change":"changed","old":"2","new":"9"},)"
         R"({"name":"N","change":"added","old":null,"new":"m"},)"
         R"({"name":"G","change":"removed","old":"g","new":null}])"},
        {"empty backup", R"([{"name":"X","value":""},{"name":"Y","value":"y"}])", "[]",
         R"([{"name":"X","change":"removed","old":"","new":null},)"
         R"({"name":"Y","change":"removed","old":"y","new":null}])"},
    };
    for (const row &r : rows) {
        // Written directly, so the store can hold twins, names that differ only in case, such as D
        // and d.
        write_text(store_file(), "{\"vars\":" + r.store + "}");
        const std::string backup = tmp().sub("b.json");
        write_text(backup, "{\"vars\":" + r.backup + "}");
        const std::string before = snapshot();
        owned_str diff(env_backup_diff(backup.c_str()));
        ASSERT_NE(diff, nullptr) << r.label << ": " << env_last_error();
        EXPECT_EQ(
            std::string(diff.get()),
            "{\"backup\":\"" + backup + "\",\"scope\":\"user\",\"changes\":" + r.changes + "}")
            << r.label;
        EXPECT_EQ(snapshot(), before) << r.label;

        // Restoring: every name's value, as the listing sees it (the first
        // spelling with the last value), moves exactly as the diff said, and
        // the process holds that spelling alone.
        auto first_values = [](const kv_list &l) {
            // Folds twins into one entry that keeps the first spelling and takes the last value.
            // The backup d=1, D=9, N=n, n=m becomes d=9, N=m. The order of first appearance is
            // kept.
            std::vector<std::pair<std::string, std::string>> out;
            for (size_t i = 0; i < l.count; ++i) {
                auto it = std::find_if(out.begin(), out.end(), [&](const auto &e) {
                    return env_name_casecmp(e.first.c_str(), l.items[i].name) == 0;
                });
                if (it == out.end())
                    out.push_back({l.items[i].name, l.items[i].value});
                else
                    it->second = l.items[i].value;
            }
            return out;
        };
        // The old store must be loaded before the restore overwrites it; both loads go through the
        // library's own parser.
        kv_list old_store, new_store;
        ASSERT_EQ(store_load(open_context("user"), old_store), status::ok);
        ASSERT_EQ(env_restore(backup.c_str()), 1) << env_last_error();
        ASSERT_EQ(store_load(open_context("user"), new_store), status::ok);
        rapidjson::Document d;
        d.Parse(diff.get());
        auto olds = first_values(old_store), news = first_values(new_store);
        // Counts the differences found by comparing the two stores, independently of the diff. In
        // the duplicates row d moves from 2 to 9, N is new and G is gone, which makes 3.
        size_t said = 0;
        for (const auto &[name, value] : news) {
            auto it = std::find_if(olds.begin(), olds.end(), [&](const auto &e) {
                return env_name_casecmp(e.first.c_str(), name.c_str()) == 0;
            });
            // Only the value decides: Foo=1 becoming FOO=1 is a new spelling and no change.
            if (it != olds.end() && it->second == value) continue;  // unchanged
            ++said;
            bool found = false;
            for (const auto &c : d["changes"].GetArray())
                found = found || (env_name_casecmp(c["name"].GetString(), name.c_str()) == 0 &&
                                  c["new"].IsString() && value == c["new"].GetString());
            EXPECT_TRUE(found) << r.label << ": " << name;
        }
        // Removed names are only counted here; the fixed text compared above already checks how
        // they are reported.
        for (const auto &[name, value] : olds)
            if (std::none_of(news.begin(), news.end(), [&](const auto &e) {
                    return env_name_casecmp(e.first.c_str(), name.c_str()) == 0;
                }))
                ++said;
        // Equal counts rule out extra entries in the diff, which the search by name alone would
        // not notice.
        EXPECT_EQ(said, d["changes"].Size()) << r.label;
        // Walks the raw list, twins included, to see what the process holds. Protected names are
        // passed over because a restore leaves them alone in the process.
        for (size_t i = 0; i < new_store.count; ++i) {
            const char *name = new_store.items[i].name;
            if (env_name_is_protected(name)) continue;
            auto it = std::find_if(news.begin(), news.end(), [&](const auto &e) {
                return env_name_casecmp(e.first.c_str(), name) == 0;
            });
            const char *held = std::getenv(name);
            // Just the first spelling may be set: after d=1, D=9 the process has d with 9 and no D
            // at all.
            if (it->first == name)
                EXPECT_STREQ(held, it->second.c_str()) << r.label << ": " << name;
            else
                EXPECT_EQ(held, nullptr) << r.label << ": " << name << " is a twin";
        }
    }
    // Restoring unsets nothing, so the values of every row are still in this process and would
    // reach later tests.
    for (const char *n : {"A", "B", "Foo", "FOO", "BAR", "TEMP", "D", "d", "N", "n", "X", "Y"})
        unsetenv(n);
}

// A store that cannot be parsed counts as empty, as the restore keeps it
// aside; one that cannot be read fails the preview as it fails the restore.
TEST_F(Restore, DiffOverADamagedOrUnreadableStore) {
    const std::string backup = tmp().sub("b.json");
    // L has an empty value, which must show as "new":"" and not as null, the mark of a removed
    // name.
    write_text(backup, R"({"vars":[{"name":"K","value":"v"},{"name":"L","value":""}]})");
    // No store at all: everything the backup holds is added.
    owned_str none(env_backup_diff(backup.c_str()));
    ASSERT_NE(none, nullptr) << env_last_error();
    EXPECT_EQ(
        std::string(none.get()),
        "{\"backup\":\"" + backup +
            R"(","scope":"user","changes":[{"name":"K","change":"added","old":null,"new":"v"},)"
            R"({"name":"L","change":"added","old":null,"new":""}]})");
    EXPECT_EQ(env_file_exists(store_file().c_str()), 0);

    write_text(store_file(), "{not json");
    owned_str diff(env_backup_diff(backup.c_str()));
    ASSERT_NE(diff, nullptr) << env_last_error();
    EXPECT_NE(std::string(diff.get()).find(R"("changes":[{"name":"K","change":"added")"),
              std::string::npos);
    // The preview reads past the damage but leaves the file where it is; setting it aside is left
    // to a real restore.
    EXPECT_EQ(read_text(store_file()), "{not json");
    // Fails reads of the user store alone. The backup is still read normally, so the error that
    // comes back has to be the store's.
    g_read_fault = [](read_step step, const char *path) {
        return step == read_step::read &&
                       std::string(path).find("user-env.json") != std::string::npos
                   ? EIO
                   : 0;
    };
    EXPECT_EQ(env_backup_diff(backup.c_str()), nullptr);
    EXPECT_EQ(std::string(env_last_error()),
              "cannot read store file " + store_file() + ": Input/output error");
}

TEST_F(Restore, ValuesUpToTheProcessLimitAreRestored) {
    saved_env v("LONG");
    // "LONG=" takes 5 bytes, so the entry is 5 + 131066 = 131071 bytes, the largest accepted. One
    // more x is the refused row in RefusalsChangeNothing.
    const std::string at_limit(131071 - 5, 'x');
    const std::string p =
        put_backup("long.json", R"({"vars":[{"name":"LONG","value":")" + at_limit + "\"}]}");
    ASSERT_EQ(env_restore(p.c_str()), 1) << env_last_error();
    EXPECT_EQ(std::getenv("LONG"), at_limit);
    EXPECT_NE(read_text(export_file()).value().find("export LONG='" + at_limit + "'\n"),
              std::string::npos);
}

// Numbers in places the restore has no use for must not make the backup invalid, however extreme.
// Folding the decimals of the first one into its exponent would pass below -2147483648, the least
// 32-bit int. X is dropped because its value is no string, while TWN beside it is restored.
TEST_F(Restore, CraftedNumbersAreNeverConverted) {
    const std::string b = put_backup(
        "n.json",
        R"({"ts":"t","n":[1.00000000000000000000e-2147483639,-0,1e308,123456789012345678901234567890],"vars":[{"name":"TWN","value":"ok"},{"name":"X","value":1.00000000000000000000e-2147483639}]})");
    ASSERT_EQ(env_restore(b.c_str()), 1) << env_last_error();
    EXPECT_NE(read_text(store_file()).value().find("\"TWN\""), std::string::npos);
    EXPECT_EQ(read_text(store_file()).value().find("\"X\""), std::string::npos);
    unsetenv("TWN");
}

// One file with mtime 1 and 19 with mtimes 100 to 118 make 20 backups, as many as are kept. The
// pre-restore backup is the 21st, so the oldest goes, and that is the very file being restored.
// Its value still arrives, so the content must be in memory before pruning starts.
TEST_F(Restore, PreRestoreBackupMayPruneTheRestoredFile) {
    const std::string oldest =
        put_backup("00-oldest.json", R"({"vars":[{"name":"TWOLD","value":"o"}]})", 1);
    for (int i = 0; i < 19; ++i)
        put_backup("f" + std::to_string(i) + ".json", R"({"vars":[]})", 100 + i);
    ASSERT_EQ(env_restore(oldest.c_str()), 1) << env_last_error();
    EXPECT_EQ(env_file_exists(oldest.c_str()), 0);
    EXPECT_EQ(backup_names().size(), 20u);
    EXPECT_STREQ(std::getenv("TWOLD"), "o");
    unsetenv("TWOLD");
}

// setenv rejects a name containing an equals sign, and a backup's names are not checked for that
// beforehand. The failure comes after the store is written and before the script is, so here a
// return of 0 does not mean that nothing changed.
TEST_F(Restore, ProcessRefusalLeavesTheStoreRestoredAndTheScriptOld) {
    ASSERT_EQ(env_set("user", "A", "1"), 1);
    const std::string script_before = read_text(export_file()).value();
    const std::string b = put_backup("bad.json", R"({"vars":[{"name":"B=C","value":"x"}]})");
    EXPECT_EQ(env_restore(b.c_str()), 0);
    EXPECT_STREQ(env_last_error(), "setenv failed during restore: B=C");
    EXPECT_NE(read_text(store_file()).value().find("B=C"), std::string::npos);
    EXPECT_EQ(read_text(export_file()), script_before);
    unsetenv("A");
}

TEST_F(Restore, DamagedUserStoreIsKeptAsideNotLost) {
    const std::string b = put_backup("good.json", R"({"vars":[{"name":"TWG","value":"g"}]})");
    // The clock stands still, so the second round wants the same name for the damaged file and
    // gets "-1" appended; the first copy is not overwritten.
    for (const char *suffix : {"", "-1"}) {
        write_text(store_file(), "{ damaged");
        // An ordinary change refuses a store it cannot parse, since saving would lose the content.
        // A restore replaces the whole store and may go ahead once the old file is set aside.
        EXPECT_EQ(env_set("user", "X", "1"), 0);
        EXPECT_EQ(std::string(env_last_error()).rfind(k_damaged, 0), 0u);
        ASSERT_EQ(env_restore(b.c_str()), 1) << env_last_error();
        EXPECT_EQ(read_text(store_file() + ".damaged-20250131-235959" + suffix), "{ damaged");
        // Its pre-restore backup holds an empty "vars".
        rapidjson::Document d = backups_listing();
        const std::string newest = read_text(d[0]["path"].GetString()).value();
        EXPECT_NE(newest.find("\"vars\": []"), std::string::npos) << newest;
        EXPECT_NE(read_text(store_file()).value().find("TWG"), std::string::npos);
    }
    unsetenv("TWG");
}
