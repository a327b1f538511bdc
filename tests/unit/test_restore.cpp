#include <rapidjson/document.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#include "core/internal.hpp"
#include "test_support.hpp"

namespace {

using strings = std::vector<std::string>;

class Restore : public isolated_env_test {
protected:
    void SetUp() override { ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0); }

    rapidjson::Document backups_listing() {
        owned_str text(env_backups());
        rapidjson::Document d;
        EXPECT_NE(text, nullptr) << env_last_error();
        if (text != nullptr) d.Parse(text.get());
        EXPECT_TRUE(d.IsArray());
        return d;
    }

    std::string put_backup(const std::string &name, const std::string &text, time_t mtime = 100) {
        env_mkdir_p(backups().c_str());
        const std::string p = backups() + "/" + name;
        write_text(p, text);
        struct utimbuf t {
            mtime, mtime
        };
        utime(p.c_str(), &t);
        return p;
    }

    // Everything in the data directory, for "nothing changed" checks.
    std::string snapshot() {
        std::string all;
        for (const std::string &dir : {data_dir(), backups(), data_dir() + "/exports"})
            for (const std::string &name : dir_names(dir))
                all +=
                    dir + "/" + name + "=" + read_text(dir + "/" + name).value_or("<dir>") + "\n";
        return all;
    }

    std::string newest_backup() {
        rapidjson::Document d = backups_listing();
        return d.Size() > 0 ? d[0]["path"].GetString() : "";
    }
};

const char *const k_damaged = "store file ";

}  // namespace

TEST_F(Restore, ListingNewestFirst) {
    EXPECT_EQ(env_is_dir(backups().c_str()), 0);
    owned_str empty(env_backups());
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty.get(), "[]");
    EXPECT_EQ(env_is_dir(backups().c_str()), 1);

    for (int i = 0; i < 3; ++i) {
        g_test_now = k_test_time + i;  // one second apart
        ASSERT_EQ(env_set("user", "A", std::to_string(i).c_str()), 1) << env_last_error();
    }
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
    EXPECT_EQ(ts, (strings{"2025-02-01T00:00:01Z", "2025-02-01T00:00:00Z", "2025-01-31T23:59:59Z",
                           "hand-made.json", "damaged.json", std::string(39, 'n'),
                           std::string(39, 't'), "number-ts.json"}));
}

TEST_F(Restore, RoundTripUndoesAndRedoes) {
    ASSERT_EQ(env_set("user", "KEEP", "k"), 1);
    const std::string store_before = read_text(store_file()).value();
    const std::string exports_before = read_text(export_file()).value();

    g_test_now += 10;
    ASSERT_EQ(env_set("user", "ADDED", "a\xFF"), 1);
    const std::string store_with = read_text(store_file()).value();
    const std::string undo = newest_backup();  // the snapshot taken before ADDED

    g_test_now += 10;
    ASSERT_EQ(env_restore(undo.c_str()), 1) << env_last_error();
    EXPECT_EQ(read_text(store_file()), store_before);
    const std::string exports_after = read_text(export_file()).value();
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

    const std::string empty = put_backup("empty.json", R"({"ts":"x","scope":"USER","vars":[]})");
    ASSERT_EQ(env_restore(empty.c_str()), 1) << env_last_error();
    EXPECT_EQ(read_text(store_file()), "{\n    \"vars\": []\n}");
    const std::string script = read_text(export_file()).value();
    EXPECT_EQ(script.substr(script.find("\n\n") + 2), "");
}

TEST_F(Restore, RefusalsChangeNothing) {
    ASSERT_EQ(env_set("user", "A", "1"), 1);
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
    const std::string before = snapshot();
    for (const row &r : rows) {
        const std::string p = tmp().sub("candidate.json");
        write_text(p, r.text);
        EXPECT_EQ(env_restore(p.c_str()), 0) << r.text;
        EXPECT_STREQ(env_last_error(), r.message) << r.text;
        EXPECT_EQ(snapshot(), before) << r.text;
    }
    EXPECT_EQ(env_restore(nullptr), 0);
    EXPECT_STREQ(env_last_error(), "NULL or empty backup_path");
    EXPECT_EQ(env_restore(""), 0);
    EXPECT_STREQ(env_last_error(), "NULL or empty backup_path");
    EXPECT_EQ(env_restore(tmp().path().c_str()), 0);
    EXPECT_EQ(std::string(env_last_error()), "cannot read backup: " + tmp().path());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Restore, ValuesUpToTheProcessLimitAreRestored) {
    saved_env v("LONG");
    const std::string at_limit(131071 - 5, 'x');
    const std::string p =
        put_backup("long.json", R"({"vars":[{"name":"LONG","value":")" + at_limit + "\"}]}");
    ASSERT_EQ(env_restore(p.c_str()), 1) << env_last_error();
    EXPECT_EQ(std::getenv("LONG"), at_limit);
    EXPECT_NE(read_text(export_file()).value().find("export LONG='" + at_limit + "'\n"),
              std::string::npos);
}

TEST_F(Restore, CraftedNumbersAreNeverConverted) {
    const std::string b = put_backup(
        "n.json",
        R"({"ts":"t","n":[1.00000000000000000000e-2147483639,-0,1e308,123456789012345678901234567890],"vars":[{"name":"TWN","value":"ok"},{"name":"X","value":1.00000000000000000000e-2147483639}]})");
    ASSERT_EQ(env_restore(b.c_str()), 1) << env_last_error();
    EXPECT_NE(read_text(store_file()).value().find("\"TWN\""), std::string::npos);
    EXPECT_EQ(read_text(store_file()).value().find("\"X\""), std::string::npos);
    unsetenv("TWN");
}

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
    for (const char *suffix : {"", "-1"}) {
        write_text(store_file(), "{ damaged");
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
