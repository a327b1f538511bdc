/*
 * Pins down how three containers behave at their edges: a growable array of name, value and source
 * records, a list made by splitting text at a separator and joined back from it, and a hash index
 * over names the caller holds. The record tests go through both the owning list type and the raw
 * pointer, count and capacity underneath. The index is handed the caller's array on each call and
 * reads names through a key function, so the positions given to it must match that array.
 */
#include <string>
#include <vector>

#include "test_support.hpp"
#include "util/lists.hpp"
#include "util/name_index.hpp"
#include "util/owning.hpp"

TEST(KvList, PushCopiesAndNullBecomesEmpty) {
    kv_list l;
    const char name[] = "FOO";
    ASSERT_EQ(l.push(name, nullptr, nullptr), 0);
    // Comparing addresses, not text, shows that the record has its own copy and does not depend on
    // the caller's buffer.
    EXPECT_NE(l.items[0].name, name);
    EXPECT_STREQ(l.items[0].name, "FOO");
    EXPECT_STREQ(l.items[0].value, "");
    EXPECT_STREQ(l.items[0].source, "");
    ASSERT_EQ(l.push(nullptr, "v", "environ"), 0);
    EXPECT_STREQ(l.items[1].name, "");
}

TEST(KvList, SeventeenthPushDoublesCapacityAndKeepsRecords) {
    env_kv *list = nullptr;
    // A null array with zero count and capacity is a valid start. The push updates all three, so
    // the same variables go into every call.
    size_t count = 0, cap = 0;
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(env_kv_push(&list, &count, &cap, ("N" + std::to_string(i)).c_str(), "v", "s"), 0);
    EXPECT_EQ(cap, 16u);
    // Here count and capacity are both 16, so this push must grow the array before it can store
    // the record.
    ASSERT_EQ(env_kv_push(&list, &count, &cap, "N16", "v", "s"), 0);
    EXPECT_EQ(cap, 32u);
    EXPECT_EQ(count, 17u);
    // Each name came from a temporary string that is long gone, so this also fails if growth or
    // push kept the caller's pointers.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(list[i].name, "N" + std::to_string(i));
    // The raw array has no owner to release it. The call takes the number of records, 17, not the
    // capacity of 32.
    env_kv_free_all(list, count);
}

TEST(KvList, PushRejectsMissingHolders) {
    size_t count = 0, cap = 0;
    env_kv *list = nullptr;
    EXPECT_EQ(env_kv_push(nullptr, &count, &cap, "A", "B", "C"), -1);
    EXPECT_EQ(env_kv_push(&list, nullptr, &cap, "A", "B", "C"), -1);
    EXPECT_EQ(env_kv_push(&list, &count, nullptr, "A", "B", "C"), -1);
}

TEST(KvList, FindIgnoresCaseAndTakesFirst) {
    kv_list l;
    ASSERT_EQ(l.push("Path", "/bin", "environ"), 0);
    ASSERT_EQ(l.push("Foo", "1", "environ"), 0);
    ASSERT_EQ(l.push("FOO", "2", "overlay"), 0);
    env_kv *p = env_kv_find(l.items, l.count, "PATH");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->name, "Path");
    env_kv *f = env_kv_find(l.items, l.count, "foo");
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->value, "1");
    // The count bounds the search even when the array holds a match, and a null array is rejected
    // despite its count of 3. "Fo" finds nothing because a prefix of "Foo" is not a match.
    EXPECT_EQ(env_kv_find(l.items, 0, "Path"), nullptr);
    EXPECT_EQ(env_kv_find(l.items, l.count, nullptr), nullptr);
    EXPECT_EQ(env_kv_find(nullptr, 3, "Path"), nullptr);
    EXPECT_EQ(env_kv_find(l.items, l.count, "Fo"), nullptr);
}

TEST(KvList, FreeAllOfNullIsHarmless) {
    // The nonzero count matters: the null array must be noticed before any loop trusts the 5.
    env_kv_free_all(nullptr, 5);
}

static std::vector<std::string> entries_of(const path_list &l) {
    std::vector<std::string> out;
    for (size_t i = 0; i < l.count; ++i) out.emplace_back(l.items[i].entry);
    return out;
}

TEST(PathList, SplitKeepsEveryEntryIncludingEmptyOnes) {
    using v = std::vector<std::string>;
    // Text with n separators gives n + 1 entries, so ":" gives two empty ones. Null and empty text
    // are the exception and give none.
    struct row {
        const char *text;
        v expected;
    } rows[] = {
        {nullptr, {}},
        {"", {}},
        {"a", {"a"}},
        {"a::b", {"a", "", "b"}},
        {"a:", {"a", ""}},
        {":", {"", ""}},
        {"/usr/bin:/bin", {"/usr/bin", "/bin"}},
        {"a:b:a", {"a", "b", "a"}},
    };
    for (const row &r : rows) {
        path_list l;
        ASSERT_EQ(path_split(r.text, ':', l), 0);
        EXPECT_EQ(entries_of(l), r.expected) << (r.text ? r.text : "(null)");
        for (size_t i = 0; i < l.count; ++i) {
            EXPECT_STREQ(l.items[i].source, "path");
            EXPECT_EQ(l.items[i].exists, 0);
            // Splitting does not mark repeats: even the second "a" of "a:b:a" has dup at 0.
            EXPECT_EQ(l.items[i].dup, 0);
        }
    }
}

TEST(PathList, SplitGrowsPastSixteenEntries) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += (i ? ":" : "") + std::to_string(i);
    path_list l;
    ASSERT_EQ(path_split(text.c_str(), ':', l), 0);
    ASSERT_EQ(l.count, 40u);
    EXPECT_STREQ(l.items[39].entry, "39");
}

TEST(PathList, SplitWithNulSeparatorKeepsTextWhole) {
    path_list l;
    // NUL also ends the text, so a search that matched the terminator would add an empty entry or
    // run past the end.
    ASSERT_EQ(path_split("a:b", '\0', l), 0);
    EXPECT_EQ(entries_of(l), std::vector<std::string>{"a:b"});
}

TEST(PathList, JoinAndRoundTrip) {
    // Joining no entries yields an allocated empty string, which keeps it distinct from a null
    // result.
    owned_str none(path_join(nullptr, 0, ':'));
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none.get(), "");

    // Joining writes one separator fewer than there are entries: "::" splits into three empty
    // entries and comes back with two separators.
    for (const char *text : {"", "a", "a::b", "a:", ":", "::", "/usr/bin:/bin", ":x:"}) {
        path_list l;
        ASSERT_EQ(path_split(text, ':', l), 0);
        owned_str joined(path_join(l.items, l.count, ':'));
        ASSERT_NE(joined, nullptr);
        EXPECT_STREQ(joined.get(), text);
    }
}

namespace {

const char *string_key(const void *items, size_t i) noexcept {
    return static_cast<const char *const *>(items)[i];
}

const char *std_string_key(const void *items, size_t i) noexcept {
    // The pointer leads into element i, so it is valid only until that string changes or the
    // vector reallocates.
    return static_cast<const std::string *>(items)[i].c_str();
}

}  // namespace

// A folding index must take two names as one exactly when env_name_casecmp
// does (its hash folds through its own table, so a byte folded otherwise
// would hash apart), and a plain one only byte for byte.  '[' and '{', '@'
// and '`', '_' and DEL differ by the case bit but are no letters; bytes of
// 0x80 and above are never folded.
TEST(StringIndex, FoldsCaseAsEnvNameCasecmpDoes) {
    struct row {
        const char *a, *b;
        bool equal_ignoring_case;
    } rows[] = {
        {"PATH", "path", true},  {"Path", "pATH", true},   {"_x_", "_X_", true},
        {"a1_Z", "A1_z", true},  {"", "", true},           {"\xFFName", "\xFFnAME", true},
        {"[", "{", false},       {"]", "}", false},        {"\\", "|", false},
        {"^", "~", false},       {"@", "`", false},        {"_", "\x7F", false},
        {"A[", "a{", false},     {"\xC4", "\xE4", false},  {"\xC3\x84", "\xC3\xA4", false},
        {"\x80", "\xA0", false}, {"\xDF", "\xFF", false},  {"a", "ab", false},
        {"ab", "a", false},      {"PATH", "PATH ", false},
    };
    for (const row &r : rows) {
        const std::string label = std::string(r.a) + " / " + r.b;
        EXPECT_EQ(env_name_casecmp(r.a, r.b) == 0, r.equal_ignoring_case) << label;
        const char *items[] = {r.a};
        string_index folding(string_key, true), exact(string_key, false);
        ASSERT_TRUE(folding.add(items, 0));
        ASSERT_TRUE(exact.add(items, 0));
        EXPECT_EQ(folding.find(items, r.b), r.equal_ignoring_case ? 0 : string_index::npos)
            << label;
        // Wrapping one side in std::string compares the bytes; two bare pointers would compare
        // addresses.
        EXPECT_EQ(exact.find(items, r.b), std::string(r.a) == r.b ? 0 : string_index::npos)
            << label;
    }
}

TEST(StringIndex, FindAddAndFindOrAdd) {
    string_index index(std_string_key, true);
    std::vector<std::string> names;
    EXPECT_EQ(index.find(names.data(), "x"), string_index::npos);  // nothing added yet
    EXPECT_EQ(index.find(names.data(), nullptr), string_index::npos);
    EXPECT_EQ(index.find_or_add(names.data(), nullptr, 0), string_index::npos);

    // Enough names to grow the table several times; the caller's array
    // moves as it grows, and every call takes it where it is now.
    for (size_t i = 0; i < 1000; ++i) {
        names.push_back("Name" + std::to_string(i));
        // The name is pushed first so that position i is readable through the key function.
        // Getting i back means no earlier name matched.
        ASSERT_EQ(index.find_or_add(names.data(), names.back().c_str(), i), i);
    }
    for (size_t i = 0; i < 1000; ++i)
        EXPECT_EQ(index.find(names.data(), ("NAME" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(index.find(names.data(), "Name1000"), string_index::npos);

    // The first index added for a key stays, by either road.
    names.push_back("name7");
    // "name7" sits at position 1000 but folds to the same name as "Name7" at 7, so the earlier
    // position is returned.
    EXPECT_EQ(index.find_or_add(names.data(), "name7", 1000), 7u);
    ASSERT_TRUE(index.add(names.data(), 1000));
    EXPECT_EQ(index.find(names.data(), "NAME7"), 7u);

    // find gives the hash that an add after it may reuse.
    string_index exact(string_key, false);
    const char *items[] = {"Foo", "foo", "Foo"};
    ASSERT_TRUE(exact.reserve(3));
    for (size_t i = 0; i < 3; ++i) {
        size_t hash = 0;
        // The hash is filled in even on a miss. "Foo" and "foo" both miss and are added at 0 and
        // 1, while the second "Foo" finds 0 and is skipped.
        if (exact.find(items, items[i], &hash) == string_index::npos) {
            ASSERT_TRUE(exact.add(items, i, hash));
        }
    }
    EXPECT_EQ(exact.find(items, "Foo"), 0u);
    EXPECT_EQ(exact.find(items, "foo"), 1u);
    EXPECT_EQ(exact.find(items, "FOO"), string_index::npos);
}
