// The tool's backup commands end to end: backups, diff and restore, and a
// restore's dry run.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_tool_support.hpp"

TEST_F(Tool, BackupsAndRestore) {
    EXPECT_EQ(run({"backups"}).out, "no backups yet\n");
    EXPECT_EQ(run({"backups", "--json"}).out, "[]\n");
    ASSERT_EQ(run({"set", "user", "TW_A", "1"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_A", "2"}).rc, 0);
    result r = run({"backups", "--json"});
    rapidjson::Document d;
    d.Parse(r.out.c_str());
    ASSERT_TRUE(d.IsArray() && d.Size() == 2) << r.out;
    r = run({"backups"});
    EXPECT_EQ(r.out.rfind("TIME                     SCOPE   VARS  PATH\n", 0), 0u) << r.out;
    // The newest backup was taken before the second set: one variable.
    EXPECT_TRUE(contains(r.out, "user    1     " + std::string(d[0]["path"].GetString()) + "\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "user    0     " + std::string(d[1]["path"].GetString()) + "\n"))
        << r.out;

    r = run({"restore", d[0]["path"].GetString()});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Restored the user store from " + std::string(d[0]["path"].GetString()) +
                         ".\n" + script_line());
    EXPECT_TRUE(contains(read_text(export_file()).value(), "export TW_A='1'\n"));
}

TEST_F(Tool, DiffAndDryRunShowWhatARestoreWouldChange) {
    ASSERT_EQ(run({"set", "user", "TW_KEEP", "k"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_CHANGE", "old"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_GONE", "g"}).rc, 0);
    // The backup taken before the next change holds the three.
    ASSERT_EQ(run({"set", "user", "TW_CHANGE", "new"}).rc, 0);
    ASSERT_EQ(run({"del", "user", "TW_GONE"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_NEW", "n"}).rc, 0);
    // The one taken before "set TW_CHANGE new", found by what it holds: each
    // tool run counts its backups from 1, so two runs within one second
    // can list out of the order they ran in.
    rapidjson::Document d;
    d.Parse(run({"backups", "-j"}).out.c_str());
    std::string backup;
    for (const auto &b : d.GetArray()) {
        const std::string text = read_text(b["path"].GetString()).value_or("");
        if (contains(text, "TW_GONE") && contains(text, "\"old\"")) backup = b["path"].GetString();
    }
    ASSERT_FALSE(backup.empty());

    const std::string before = read_text(store_file()).value();
    // The backup's order (KEEP, CHANGE, GONE), then the store's for removals.
    const std::string expected = "~ TW_CHANGE=old (was new)\n+ TW_GONE=g\n- TW_NEW (was n)\n";
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"diff", backup},
                                               {"restore", "--dry-run", backup},
                                               {"--dry-run", "restore", backup}}) {
        result r = run(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out, expected) << args[0];
    }
    EXPECT_EQ(read_text(store_file()), before);
    result r = run({"diff", "-j", backup});
    EXPECT_EQ(r.out.rfind("{\"backup\":\"" + backup + "\",\"scope\":\"user\",\"changes\":[", 0),
              0u);
    ASSERT_EQ(run({"-q", "restore", backup}).rc, 0);
    EXPECT_EQ(run({"diff", backup}).out, "No changes.\n");
    r = run({"diff", "/no/such.json"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "tarnwick-env: cannot read backup: /no/such.json\n");
    for (const char *n : {"TW_KEEP", "TW_CHANGE", "TW_GONE", "TW_NEW"}) unsetenv(n);
}

// With no user store at all, every variable of the backup would be added;
// restore --dry-run -j prints the library's document as diff -j does.
TEST_F(Tool, DiffWithNoUserStoreAndTheDryRunDocument) {
    ASSERT_EQ(run({"set", "user", "TW_ONE", "1"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_TWO", "2"}).rc, 0);
    ASSERT_EQ(run({"set", "user", "TW_THREE", "3"}).rc, 0);
    rapidjson::Document d;
    d.Parse(run({"backups", "-j"}).out.c_str());
    const std::string backup = d[0]["path"].GetString();  // TW_ONE and TW_TWO
    ASSERT_EQ(unlink(store_file().c_str()), 0);
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"diff", backup}, {"restore", "--dry-run", backup}}) {
        result r = run(args);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out, "+ TW_ONE=1\n+ TW_TWO=2\n") << args[0];
    }
    const std::string document = run({"diff", "-j", backup}).out;
    EXPECT_EQ(document.rfind("{\"backup\":", 0), 0u) << document;
    result r = run({"restore", "--dry-run", "-j", backup});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, document);
    EXPECT_EQ(run({"-j", "--dry-run", "restore", backup}).out, document);
    EXPECT_FALSE(env_file_exists(store_file().c_str()));
    for (const char *n : {"TW_ONE", "TW_TWO", "TW_THREE"}) unsetenv(n);
}
