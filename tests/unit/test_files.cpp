#include <sys/stat.h>

#include <string>

#include "platform/os.hpp"
#include "test_support.hpp"
#include "util/lists.hpp"
#include "util/owning.hpp"

namespace {
mode_t mode_of(const std::string &p) {
    struct stat st;
    // A failed stat gives 0, which would pass the & 0077 test, so the env_is_dir check beside it
    // is what proves the directory exists.
    return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
}  // namespace

TEST(MkdirP, CreatesParentsWithMode0700) {
    temp_dir t;
    ASSERT_EQ(env_mkdir_p(t.sub("a/b/c").c_str()), 0);
    for (const char *d : {"a", "a/b", "a/b/c"}) {
        EXPECT_EQ(env_is_dir(t.sub(d).c_str()), 1) << d;
        EXPECT_EQ(mode_of(t.sub(d)) & 0077, 0u) << d;  // never readable by others
    }
}

TEST(MkdirP, EdgeCases) {
    temp_dir t;
    write_text(t.sub("file"), "x");
    struct row {
        std::string path;
        int expected;
    } rows[] = {
        {"/", 0},
        {t.sub("p/q/"), 0},
        {t.sub("file"), 0},  // an existing entry of any kind counts as done
        {t.sub("file/below"), -1},
        {"", -1},
    };
    for (const row &r : rows) EXPECT_EQ(env_mkdir_p(r.path.c_str()), r.expected) << r.path;
    EXPECT_EQ(env_is_dir(t.sub("p/q").c_str()), 1);
    EXPECT_EQ(env_mkdir_p(nullptr), -1);
}

TEST(MkdirP, BackslashAlsoSeparates) {
    temp_dir t;
    ASSERT_EQ(env_mkdir_p(t.sub("x\\y").c_str()), 0);
    EXPECT_EQ(env_is_dir(t.sub("x").c_str()), 1);
    EXPECT_EQ(env_is_dir(t.sub("x\\y").c_str()), 1);
}

TEST(MkdirP, LengthLimit) {
    temp_dir t;
    // Build a 4095-byte path out of components that each fit NAME_MAX.
    std::string path = t.path();
    while (path.size() + 201 < 4095) path += "/" + std::string(200, 'd');
    // The loop stops with at most 200 bytes left after the next slash, so this last component also
    // fits. If the path stands at 3900 bytes, 3900 + 201 is past 4095 and 194 'e' bytes finish it.
    path += "/" + std::string(4095 - path.size() - 1, 'e');
    ASSERT_EQ(path.size(), 4095u);
    EXPECT_EQ(env_mkdir_p(path.c_str()), 0);
    EXPECT_EQ(env_is_dir(path.c_str()), 1);

    std::string too_long = t.sub(std::string(200, 'z'));
    too_long += std::string(4096 - too_long.size(), 'z');
    too_long.replace(too_long.size() - 10, 1, "/");
    ASSERT_EQ(too_long.size(), 4096u);
    EXPECT_EQ(env_mkdir_p(too_long.c_str()), -1);
    EXPECT_EQ(env_file_exists(t.sub(std::string(200, 'z')).c_str()), 0);  // nothing touched
}

TEST(FileTests, ExistsAndIsDir) {
    temp_dir t;
    write_text(t.sub("f"), "");
    EXPECT_EQ(env_file_exists(t.sub("f").c_str()), 1);
    EXPECT_EQ(env_is_dir(t.sub("f").c_str()), 0);
    EXPECT_EQ(env_file_exists(t.path().c_str()), 1);
    EXPECT_EQ(env_is_dir(t.path().c_str()), 1);
    EXPECT_EQ(env_file_exists(t.sub("missing").c_str()), 0);
    EXPECT_EQ(env_file_exists(""), 0);
    EXPECT_EQ(env_is_dir(nullptr), 0);
    ASSERT_EQ(symlink(t.path().c_str(), t.sub("link").c_str()), 0);
    EXPECT_EQ(env_is_dir(t.sub("link").c_str()), 1);  // links are followed
}

TEST(WholeFiles, WriteAndReadBack) {
    temp_dir t;
    const std::string f = t.sub("data");
    const std::string bytes("a\0b\xFF\n", 5);
    ASSERT_EQ(env_write_file(f.c_str(), bytes.data(), bytes.size()), 0);
    // Starting from 99 shows that the call stores the length itself, here 5, with the inner NUL
    // counted and the terminator not.
    size_t len = 99;
    owned_str got(env_read_file(f.c_str(), &len));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(len, 5u);
    EXPECT_EQ(std::string(got.get(), len), bytes);
    EXPECT_EQ(got.get()[len], '\0');

    ASSERT_EQ(env_write_file(f.c_str(), "", 0), 0);  // truncates in place
    EXPECT_EQ(read_text(f), "");
    len = 99;
    owned_str empty(env_read_file(f.c_str(), &len));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(empty.get()[0], '\0');
}

TEST(WholeFiles, Failures) {
    temp_dir t;
    size_t len = 99;
    EXPECT_EQ(env_read_file(t.sub("missing").c_str(), &len), nullptr);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(env_read_file(t.path().c_str(), nullptr), nullptr);  // a directory
    EXPECT_EQ(env_write_file(t.sub("no/dir").c_str(), "x", 1), -1);
    // Null data is refused even for zero bytes, whereas an empty string with length 0 is a valid
    // way to empty a file.
    EXPECT_EQ(env_write_file(t.sub("f").c_str(), nullptr, 0), -1);
    EXPECT_EQ(env_write_file(nullptr, "x", 1), -1);
    EXPECT_EQ(env_write_file("/dev/full", "x", 1), -1);  // the close reports ENOSPC
}

TEST(JoinPath, FitsOrSaysPathTooLong) {
    // "abcd/efgh" is 9 bytes and its NUL makes 10, an exact fit; one more letter needs 11.
    char buf[10];
    EXPECT_EQ(env_join_path(buf, sizeof buf, "abcd", "efgh"), 0);
    EXPECT_STREQ(buf, "abcd/efgh");
    env_clear_error();
    EXPECT_EQ(env_join_path(buf, sizeof buf, "abcd", "efghi"), -1);
    EXPECT_STREQ(env_last_error(), "path too long");
    // Without this the old "path too long" would still be in the slot; a null part fails but sets
    // no message.
    env_clear_error();
    EXPECT_EQ(env_join_path(buf, sizeof buf, "abcd", nullptr), -1);
    EXPECT_STREQ(env_last_error(), "");
}
