// What a durable write does, seen from the system calls: the temporary file
// is fsynced before it is published under its name, and the directory after.
// The test executable interposes fsync, rename and link to record them (so
// it is built without sanitizers, whose runtimes intercept them too).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/test_hooks.hpp"
#include "tarnwick_env.h"
#include "test_support.hpp"

namespace {

bool g_recording = false;
std::vector<std::string> g_calls;  // "fsync <path>", "rename <from> <to>", "link <from> <to>"

std::string fd_path(int fd) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : "?";
}

template <typename Fn>
Fn next(const char *name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The file name after the last slash, with a temporary's random part masked.
std::string base(const std::string &path) {
    std::string b = path.substr(path.rfind('/') + 1);
    size_t t = b.find(".tmp-");
    return t == std::string::npos ? b : b.substr(0, t + 5) + "XXXXXX";
}

}  // namespace

extern "C" int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    if (g_recording) g_calls.push_back("fsync " + base(fd_path(fd)));
    return real(fd);
}

extern "C" int rename(const char *from, const char *to) {
    static auto real = next<int (*)(const char *, const char *)>("rename");
    if (g_recording) g_calls.push_back("rename " + base(from) + " " + base(to));
    return real(from, to);
}

extern "C" int link(const char *from, const char *to) {
    static auto real = next<int (*)(const char *, const char *)>("link");
    if (g_recording) g_calls.push_back("link " + base(from) + " " + base(to));
    return real(from, to);
}

namespace {

class Durability : public isolated_env_test {};

}  // namespace

TEST_F(Durability, EachFileIsSyncedBeforeItIsPublishedAndItsDirectoryAfter) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    g_recording = true;
    int rc = env_set("user", "TWDUR", "1");
    g_recording = false;
    unsetenv("TWDUR");
    ASSERT_EQ(rc, 1) << env_last_error();
    const std::vector<std::string> expected = {
        // The backup: published by link, never over another file.
        "fsync .20250131-235959-00000001.json.tmp-XXXXXX",
        "link .20250131-235959-00000001.json.tmp-XXXXXX 20250131-235959-00000001.json",
        "fsync backups",
        // The store.
        "fsync .user-env.json.tmp-XXXXXX",
        "rename .user-env.json.tmp-XXXXXX user-env.json",
        "fsync Quillmere",
        // The export script.
        "fsync .user-env.sh.tmp-XXXXXX",
        "rename .user-env.sh.tmp-XXXXXX user-env.sh",
        "fsync exports",
        // The session file.
        "fsync .user-env.conf.tmp-XXXXXX",
        "rename .user-env.conf.tmp-XXXXXX user-env.conf",
        "fsync exports",
    };
    EXPECT_EQ(g_calls, expected);
}

// A store that is a link into another directory is written there, and that
// directory is the one synced: syncing the link's own would not make the
// new file's name durable.
TEST_F(Durability, AStoreBehindALinkSyncsTheDirectoryOfItsTarget) {
    ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0);
    const std::string elsewhere = tmp().sub("elsewhere");
    ASSERT_EQ(env_mkdir_p(elsewhere.c_str()), 0);
    ASSERT_EQ(symlink((elsewhere + "/real.json").c_str(), store_file().c_str()), 0);
    g_recording = true;
    int rc = env_set("user", "TWDUR", "1");
    g_recording = false;
    unsetenv("TWDUR");
    ASSERT_EQ(rc, 1) << env_last_error();
    std::vector<std::string> store_calls;
    bool in_store = false;
    for (const std::string &c : g_calls) {
        if (c == "fsync .real.json.tmp-XXXXXX") in_store = true;
        if (in_store) store_calls.push_back(c);
        if (in_store && c.rfind("fsync ", 0) == 0 && c != "fsync .real.json.tmp-XXXXXX") break;
    }
    const std::vector<std::string> expected = {
        "fsync .real.json.tmp-XXXXXX", "rename .real.json.tmp-XXXXXX real.json", "fsync elsewhere"};
    EXPECT_EQ(store_calls, expected);
    char target[4096];
    ssize_t n = readlink(store_file().c_str(), target, sizeof target - 1);
    ASSERT_GT(n, 0);  // the link stays
    EXPECT_EQ(std::string(target, static_cast<size_t>(n)), elsewhere + "/real.json");
}
