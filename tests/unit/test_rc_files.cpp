// The start-up file scanner: which lines of ~/.bashrc and ~/.profile give
// PATH entries, and what each gives, in reading order.
#include <string>
#include <vector>

#include "tarnwick_env.h"
#include "test_support.hpp"

namespace {

using strings = std::vector<std::string>;

// Both tests write start-up files under the fixture's home, call the scanner and compare the
// entries it returns with literal lists. The scanner hands back two parallel arrays, entries and
// labels, and the caller frees each string before the arrays that hold them.
class RcFiles : public isolated_env_test {};

}  // namespace

// Quotes go only when they enclose the whole value: PATH="$HOME/bin:$PATH" gives one entry, but
// with a trailing comment the quotes stay and the split at ':' leaves two pieces. The second,
// $PATH" # comment, is kept because only an entry that is exactly $PATH or ${PATH} is dropped.
TEST_F(RcFiles, StartUpFileScanner) {
    const std::string h = home();
    struct row {
        const char *bashrc;
        strings expected;
    } rows[] = {
        {"export PATH=$PATH:$HOME/.local/bin\n", {h + "/.local/bin"}},
        {"PATH=${HOME}/go/bin:${PATH}\n", {h + "/go/bin"}},
        {"PATH=\"$HOME/bin:$PATH\"\n", {h + "/bin"}},
        {"PATH=\"$HOME/bin:$PATH\" # comment\n", {"\"" + h + "/bin", "$PATH\" # comment"}},
        {"PATH='/quoted'\n", {"/quoted"}},
        {"PATH=~/bin:/opt/x\n", {"~/bin", "/opt/x"}},
        {"PATH=$HOMEDIR/bin\n", {"$HOMEDIR/bin"}},
        // Unlike a shell, a plain $HOME counts only before '/', ':' or the end.
        {"PATH=$HOME.old:$HOME-x:${HOME}.y\n", {"$HOME.old", "$HOME-x", h + ".y"}},
        {"PATH=/a::/b:\n", {"/a", "/b"}},
        {"   export\tPATH = /x \n\tPATH=/y\r\n", {"/x", "/y"}},
        {"path=/x\nPATH+=/x\nPATHX=/x\nif true; then PATH=/x; fi\n# PATH=/x\nexportPATH=/x\n", {}},
        {"PATH=$HOME\n", {h}},
        {"PATH=\"\n", {"\""}},
    };
    for (const row &r : rows) {
        // Each row replaces ~/.bashrc and no ~/.profile is written here, so "bashrc" is the one
        // label expected.
        write_text(h + "/.bashrc", r.bashrc);
        char **entries = nullptr, **labels = nullptr;
        size_t count = 0;
        ASSERT_STEP_OK(env_plat_rc_path_extras(&entries, &labels, &count));
        strings got;
        for (size_t i = 0; i < count; ++i) {
            // The string is copied before its buffer is freed below.
            got.emplace_back(entries[i]);
            EXPECT_STREQ(labels[i], "bashrc");
            env_free_string(entries[i]);
            env_free_string(labels[i]);
        }
        env_free_string(entries);
        env_free_string(labels);
        EXPECT_EQ(got, r.expected) << r.bashrc;
    }
}

TEST_F(RcFiles, StartUpFilesInOrderAndTheirReport) {
    write_text(home() + "/.bashrc", "PATH=/same:/b\n");
    // /same repeats an entry of ~/.bashrc and must be reported again under its own label; the \r
    // must not end up in it.
    write_text(home() + "/.profile", "PATH=/same\r\nPATH=/p\n");
    char **entries = nullptr, **labels = nullptr;
    size_t count = 0;
    ASSERT_STEP_OK(env_plat_rc_path_extras(&entries, &labels, &count));
    // Stops the test on a wrong count, since the loop below indexes the four rows of want by it.
    ASSERT_EQ(count, 4u);
    const char *want[][2] = {
        {"/same", "bashrc"}, {"/b", "bashrc"}, {"/same", "profile"}, {"/p", "profile"}};
    for (size_t i = 0; i < count; ++i) {
        EXPECT_STREQ(entries[i], want[i][0]);
        EXPECT_STREQ(labels[i], want[i][1]);
        env_free_string(entries[i]);
        env_free_string(labels[i]);
    }
    env_free_string(entries);
    env_free_string(labels);

    char **paths = nullptr;
    int32_t *written = nullptr;
    ASSERT_STEP_OK(env_plat_rc_meta(&paths, &written, &count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(std::string(paths[0]), home() + "/.bashrc");
    EXPECT_EQ(std::string(paths[1]), home() + "/.profile");
    EXPECT_EQ(written[0] + written[1], 0);
    for (size_t i = 0; i < count; ++i) env_free_string(paths[i]);
    env_free_string(paths);
    env_free_string(written);

    unsetenv("HOME");
    ASSERT_STEP_OK(env_plat_rc_path_extras(&entries, &labels, &count));
    EXPECT_EQ(count, 0u);
    ASSERT_STEP_OK(env_plat_rc_meta(&paths, &written, &count));
    EXPECT_EQ(count, 0u);
    // paths still held the address freed above, so this shows that the call itself stores null for
    // an empty result.
    EXPECT_EQ(paths, nullptr);
}
