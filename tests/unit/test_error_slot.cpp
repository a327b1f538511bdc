/*
 * Checks the error message the library keeps and the strings it hands out: a new message replaces
 * the old, a long one is cut, and a string from env_strdup, even one made from null, goes back
 * through env_free_string.
 */
#include <cstring>
#include <string>

#include "tarnwick_env.h"
#include "test_support.hpp"

TEST(ErrorSlot, EmptyAndNonNullBeforeAnyCall) {
    const char *msg = env_last_error();
    ASSERT_NE(msg, nullptr);
    EXPECT_STREQ(msg, "");
}

TEST(ErrorSlot, SetReplacesAndClearEmpties) {
    env_set_error("first %s", "message");
    env_set_error("cannot create data dir %s", "/x");
    EXPECT_STREQ(env_last_error(), "cannot create data dir /x");
    env_clear_error();
    EXPECT_STREQ(env_last_error(), "");
}

TEST(ErrorSlot, LongMessageIsCutAt511Bytes) {
    std::string name(600, 'N');
    // The 10 bytes before the name leave room for 501 of the 600 Ns.
    env_set_error("variable '%s' not found in %s store", name.c_str(), "user");
    const char *msg = env_last_error();
    ASSERT_EQ(std::strlen(msg), 511u);
    EXPECT_EQ(std::string(msg), ("variable '" + name).substr(0, 511));
}

TEST(OwnedStrings, StrdupCopiesAndNullGivesEmpty) {
    char *copy = env_strdup("a\x80z");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "a\x80z");
    env_free_string(copy);

    char *empty = env_strdup(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    env_free_string(empty);
    env_free_string(nullptr);
}
