/*
 * Pins down the rules for names: which scope words count, how two names compare, which are
 * protected or are PATH, and which are valid at all. The tests call the library directly, several
 * through tables whose rows carry the expected answer. Only the validity test depends on state
 * kept between calls, the last-error text.
 */
#include <string>

#include "tarnwick_env.h"
#include "test_support.hpp"

TEST(Names, ValidScope) {
    // 1 stands for user and 2 for system in either letter case. Anything else gives 0: blanks are
    // not trimmed and prefixes such as "use" do not match.
    struct row {
        const char *scope;
        int expected;
    } rows[] = {{"user", 1},  {"USER", 1},  {"System", 2}, {"system", 2}, {"", 0},
                {nullptr, 0}, {" user", 0}, {"users", 0},  {"use", 0}};
    for (const row &r : rows)
        EXPECT_EQ(env_valid_scope(r.scope), r.expected) << (r.scope ? r.scope : "(null)");
}

TEST(Names, CaseCompare) {
    EXPECT_EQ(env_name_casecmp(nullptr, nullptr), 0);
    EXPECT_LT(env_name_casecmp(nullptr, "a"), 0);
    EXPECT_GT(env_name_casecmp("a", nullptr), 0);
    // As raw bytes c (0x63) is above D (0x44); the expected order comes from folding the case
    // first.
    EXPECT_LT(env_name_casecmp("abc", "ABD"), 0);
    EXPECT_LT(env_name_casecmp("ab", "abc"), 0);
    EXPECT_GT(env_name_casecmp("abc", "ab"), 0);
    EXPECT_EQ(env_name_casecmp("PATH", "path"), 0);
    EXPECT_EQ(env_name_casecmp("", ""), 0);
    // Bytes above 0x7F compare as unsigned values and are not folded.
    EXPECT_GT(env_name_casecmp("\xC3", "a"), 0);
    EXPECT_NE(env_name_casecmp("\xC3\xA9", "\xC3\x89"), 0);
}

TEST(Names, ProtectedAndPath) {
    // Protected names match whole and in any letter case, so TM and TEMPDIR stay free beside TMP
    // and TEMP.
    for (const char *n : {"PATH", "path", "temp", "Tmp", "windir", "systemroot", "SystemRoot"})
        EXPECT_EQ(env_name_is_protected(n), 1) << n;
    for (const char *n : {"TEMPDIR", "PATH2", "", "TM", "HOME"})
        EXPECT_EQ(env_name_is_protected(n), 0) << n;
    EXPECT_EQ(env_name_is_protected(nullptr), 0);

    EXPECT_EQ(env_name_is_path("Path"), 1);
    EXPECT_EQ(env_name_is_path("PATHEXT"), 0);
    EXPECT_EQ(env_name_is_path(nullptr), 0);
}

TEST(Names, Validate) {
    // Rows with two faults fix the order of the checks: "A;B=1" is reported for '=' though ';'
    // comes first, and "\tA;" for ';' though the tab does.
    struct row {
        const char *name;
        const char *message;  // null: valid
    } rows[] = {
        {nullptr, "empty or NULL variable name"},
        {"", "empty or NULL variable name"},
        {"A;B=1", "illegal character '=' in variable name"},
        {"A=", "illegal character '=' in variable name"},
        {"\tA;", "illegal character ';' in variable name"},
        {"A;B", "illegal character ';' in variable name"},
        {"A\tB", "control character in variable name"},
        {"A\nB", "control character in variable name"},
        {"\x1F", "control character in variable name"},
        {"A B", nullptr},
        {"%HOME%", nullptr},
        {"$X", nullptr},
        {"\x7F", nullptr},
        {"\xC3\xA9t\xC3\xA9", nullptr},
    };
    for (const row &r : rows) {
        // A known text in the slot shows whether a valid name leaves it alone and a bad one
        // replaces it.
        env_set_error("previous");
        int rc = env_validate_name(r.name);
        const std::string label = r.name ? r.name : "(null)";
        if (r.message == nullptr) {
            EXPECT_EQ(rc, 0) << label;
            EXPECT_STREQ(env_last_error(), "previous") << label;  // slot untouched
        } else {
            EXPECT_EQ(rc, -1) << label;
            EXPECT_STREQ(env_last_error(), r.message) << label;
        }
    }
}
