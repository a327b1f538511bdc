/*
 * Checks how backups are written, listed newest first and pruned to twenty, and what a failed
 * write leaves behind. The fixture creates the backup directory, plants files with chosen
 * modification times, calls make_backup and reads the directory back. File names carry a time
 * stamp and a process-wide counter, so the expected names depend on how many backups a test has
 * attempted before.
 */
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/backups.hpp"
#include "core/internal.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

class Backups : public isolated_env_test {
protected:
    void SetUp() override {
        // The directory must exist before put() writes into it, as put() does not create it. The
        // second check makes sure the library and the helper backups() mean the same place.
        const op_context ctx = open_context("user");
        ASSERT_STEP_OK(ensure_backup_dir(ctx));
        ASSERT_EQ(std::string(ctx.backup_dir.get()), backups());
    }

    // Writes to the user's backup directory whatever the scope, so a scope of "system" changes
    // only the document.
    int backup(const kv_list &store, const char *scope = "user") {
        return make_backup(scope_or_user(scope), store, backups().c_str());
    }

    // A file in the backup directory with the given modification time.
    void put(const std::string &name, time_t mtime, const std::string &text = "{}") {
        const std::string p = backups() + "/" + name;
        write_text(p, text);
        // Access and modification time, both the same. They are set after the write, which would
        // otherwise stamp the file with the current time.
        struct utimbuf t {
            mtime, mtime
        };
        ASSERT_EQ(utime(p.c_str(), &t), 0);
    }

    // Copies the names out, because the list is gone when this returns.
    std::vector<std::string> scan() {
        backup_list l;
        list_backup_ents(backups().c_str(), l);
        std::vector<std::string> names;
        for (size_t i = 0; i < l.count; ++i) names.emplace_back(l.items[i].name);
        return names;
    }
};

// The stamp is the same instant as "ts" in the document, followed by the counter in eight digits.
const char *const k_first = "20250131-235959-00000001.json";

}  // namespace

TEST_F(Backups, DocumentByteForByte) {
    kv_list empty;
    ASSERT_STEP_OK(backup(empty));
    EXPECT_EQ(backup_names(), std::vector<std::string>{k_first});
    EXPECT_EQ(read_text(backups() + "/" + k_first),
              "{\n"
              "    \"ts\": \"2025-01-31T23:59:59Z\",\n"
              "    \"scope\": \"user\",\n"
              "    \"platform\": \"linux\",\n"
              "    \"vars\": []\n"
              "}");

    kv_list store;
    // \xFF is not valid UTF-8 and must pass through unchanged, while the quote is escaped. The
    // third field, "overlay", does not appear in the document.
    ASSERT_EQ(store.push("A", "x\xFF\"", "overlay"), 0);
    ASSERT_STEP_OK(backup(store, "system"));
    EXPECT_EQ(read_text(backups() + "/20250131-235959-00000002.json"),
              "{\n"
              "    \"ts\": \"2025-01-31T23:59:59Z\",\n"
              "    \"scope\": \"system\",\n"
              "    \"platform\": \"linux\",\n"
              "    \"vars\": [\n"
              "        {\n"
              "            \"name\": \"A\",\n"
              "            \"value\": \"x\xFF\\\"\"\n"
              "        }\n"
              "    ]\n"
              "}");
}

TEST_F(Backups, ScanOrderAndWhatCounts) {
    // At time 100 the counters decide: 10, then 7 twice, then 3. At time 150 the later stamp wins
    // although its counter is 1 against 2.
    put("20250101-000000-00000003.json", 100);
    put("20250101-000000-00000010.json", 100);  // same second: higher counter first
    put("later-00000001.json", 200);
    put("nohyphen.json", 50);
    put("b-7.json", 100);
    put("a-7.json", 100);  // same time and counter: greater name first
    // Same second of modification, a later stamp from another process whose
    // counter started again: the later stamp first.
    put("20250101-000001-00000001.json", 150);
    put("20250101-000000-00000002.json", 150);
    // This and the other names that do not count get the newest time, so they would head the list
    // if they were taken in.
    put(".json", 300);
    put("x.txt", 300);
    put("UPPER.JSON", 300);
    put(".20250101-000000-00000001.json.tmp-AbC123", 300);  // an interrupted write
    // A directory with a fitting name is listed too; its time of 10 puts it last.
    ASSERT_EQ(mkdir((backups() + "/dir.json").c_str(), 0700), 0);
    struct utimbuf t {
        10, 10
    };
    ASSERT_EQ(utime((backups() + "/dir.json").c_str(), &t), 0);
    EXPECT_EQ(scan(),
              (std::vector<std::string>{
                  "later-00000001.json", "20250101-000001-00000001.json",
                  "20250101-000000-00000002.json", "20250101-000000-00000010.json", "b-7.json",
                  "a-7.json", "20250101-000000-00000003.json", "nohyphen.json", "dir.json"}));
    backup_list l;
    list_backup_ents(backups().c_str(), l);
    // The digits after the last hyphen are read as decimal: 00000010 gives 10. A name without a
    // hyphen gives 0.
    EXPECT_EQ(l.items[3].seq, 10u);
    EXPECT_EQ(l.items[7].seq, 0u);
    EXPECT_EQ(l.items[0].mtime, 200);

    // The list still holds the earlier entries, and scanning a missing directory must empty it.
    list_backup_ents(tmp().sub("missing").c_str(), l);
    EXPECT_EQ(l.count, 0u);
}

TEST_F(Backups, PruneKeepsTwentyIncludingTheNewOne) {
    for (int i = 0; i < 19; ++i) put("old-" + std::to_string(100 + i) + ".json", 1000 + i);
    kv_list store;
    ASSERT_STEP_OK(backup(store));
    EXPECT_EQ(scan().size(), 20u);  // 19 before: none removed

    ASSERT_STEP_OK(backup(store));  // 20 before: the oldest goes
    auto names = scan();
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "old-100.json"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "old-101.json"), 1);

    // Files that are not counted are not removed either.
    put("keep.txt", 1);
    put("KEEP.JSON", 1);
    ASSERT_STEP_OK(backup(store));
    EXPECT_EQ(env_file_exists((backups() + "/keep.txt").c_str()), 1);
    EXPECT_EQ(env_file_exists((backups() + "/KEEP.JSON").c_str()), 1);
}

TEST_F(Backups, ClockSetBackNeverPrunesTheNewBackup) {
    // All 25 files look newer than the backup about to be made, so keeping simply the newest
    // twenty would remove it. Of the 26 files, the new one and 19 others must stay.
    for (int i = 0; i < 25; ++i)
        put("future-" + std::to_string(i) + ".json", k_test_time + 1000 + i);
    kv_list store;
    ASSERT_STEP_OK(backup(store));
    auto names = scan();
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(std::count(names.begin(), names.end(), k_first), 1);
}

TEST_F(Backups, NeverOverwritesAnExistingName) {
    // Counters 1 and 2 are taken for this second, so the backup has to move on to 3 and leave both
    // files alone.
    put(k_first, 5, "theirs");
    put("20250131-235959-00000002.json", 5, "theirs too");
    kv_list store;
    ASSERT_STEP_OK(backup(store));
    EXPECT_EQ(read_text(backups() + "/" + k_first), "theirs");
    EXPECT_EQ(read_text(backups() + "/20250131-235959-00000002.json"), "theirs too");
    EXPECT_EQ(env_file_exists((backups() + "/20250131-235959-00000003.json").c_str()), 1);
    EXPECT_EQ(g_backup_seq, 3u);
}

TEST_F(Backups, FailedWriteLeavesEverythingAsItWas) {
    // Twenty files are already there, so a backup that succeeded would prune one; a failed one
    // must not.
    for (int i = 0; i < 20; ++i) put("old-" + std::to_string(i) + ".json", 1000 + i);
    const auto before = backup_names();
    for (write_step step : {write_step::create, write_step::write, write_step::sync,
                            write_step::close, write_step::publish}) {
        // The lambda captures nothing, so it can read the current step only from a static. The
        // assignment is separate because a static's initializer runs just once, not on each pass.
        static write_step failing;
        failing = step;
        g_write_fault = [](write_step s, const char *) { return s == failing ? EIO : 0; };
        kv_list store;
        EXPECT_EQ(backup(store), -1);
        // Compares only the start of the message, as the file name and reason after it vary.
        EXPECT_EQ(
            std::string(env_last_error()).rfind("failed to write backup " + backups() + "/", 0), 0u)
            << env_last_error();
        EXPECT_EQ(backup_names(), before);  // nothing written, nothing pruned, no temp file
    }
}

TEST_F(Backups, PathTooLongStillAdvancesTheCounter) {
    // The directory path is 4081 characters long; a slash and the 29-character file name bring it
    // to 4111, over Linux's PATH_MAX of 4096.
    const std::string long_dir = backups() + "/" + std::string(4080 - backups().size(), 'd');
    kv_list store;
    EXPECT_EQ(make_backup(scope_id::user, store, long_dir.c_str()), -1);
    EXPECT_STREQ(env_last_error(), "path too long");
    ASSERT_STEP_OK(backup(store));
    // The failed attempt used up counter 1, so the first file written carries 2.
    EXPECT_EQ(backup_names(), std::vector<std::string>{"20250131-235959-00000002.json"});
}
