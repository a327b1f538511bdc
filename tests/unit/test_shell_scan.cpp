// The shell-word scanner on its own: how a line is cut into words and
// operators and what each word records of its quoting, and the references
// and names every reader of start-up files relies on.
#include <string>
#include <vector>

#include "test_support.hpp"
#include "util/shell_scan.hpp"

// Each row's tokens are flattened into one string, so a row checks text, quoting and order at
// once. A word that opens bare reports no first quote even if a quote follows: X"$Y" gives X$Y
// with '-' and 0. A quote left open drops its word and ends the line there, so a 'open b yields
// only a. A # starts a comment only at the start of a word, which is why a#b stays whole.
TEST(ShellScan, TokensAndTheirQuoting) {
    struct row {
        std::string line;
        std::string expected;  // each token as text|first quote|one part; operators as <op>
    } rows[] = {
        {"a  b\tc", "a|-|1 b|-|1 c|-|1"},
        {"x=1;y&&z||w", "x=1|-|1 <;> y|-|1 <&&> z|-|1 <||> w|-|1"},
        {"'$HOME'/x \"a\\\"b\\c\" \\$X", "$HOME/x|'|0 a\"b\\c|\"|1 $X|\\|0"},
        {"\"$X\"Y", "$XY|\"|0"},
        {"X\"$Y\"", "X$Y|-|0"},
        {"a # comment 'open", "a|-|1"},
        {"a#b", "a#b|-|1"},
        {"a 'open b", "a|-|1"},
        {"a \"open b", "a|-|1"},
        {"[ -n \"$V\" ]; then", "[|-|1 -n|-|1 $V|\"|1 ]|-|1 <;> then|-|1"},
    };
    for (const row &r : rows) {
        std::string got;
        for (const shell_token &t : shell_tokens(r.line)) {
            got += got.empty() ? "" : " ";
            if (!t.is_word) {
                got += "<" + t.text + ">";
                continue;
            }
            got += t.text + "|" + (t.first_quote == 0 ? '-' : t.first_quote) + "|" +
                   (t.one_part ? "1" : "0");
        }
        EXPECT_EQ(got, r.expected) << r.line;
    }
}

TEST(ShellScan, ReferencesNamesAndQuotes) {
    struct row {
        const char *text;
        // The length counts the $ and any braces, so ${HOME} gives 7. It is 0 when the name runs
        // on, as in $HOMEX, or the brace is never closed.
        size_t reference;  // of HOME at 0
    } refs[] = {
        {"$HOME", 5},    {"${HOME}", 7}, {"$HOME/x", 5}, {"$HOME:x", 5},
        {"$HOME.x", 5},  {"$HOMEX", 0},  {"$HOME_", 0},  {"${HOME", 0},
        {"${HOMEX}", 0}, {"HOME", 0},    {"$", 0},       {"${}", 0},
    };
    for (const row &r : refs)
        EXPECT_EQ(shell_reference_length(r.text, 0, "HOME"), r.reference) << r.text;

    EXPECT_EQ(shell_name_length("_a1=", 0), 3u);
    EXPECT_EQ(shell_name_length("1a", 0), 0u);
    // An offset at the end of the text is valid and finds no name.
    EXPECT_EQ(shell_name_length("a", 1), 0u);

    // A lone quote is both first and last character yet must stay, since a pair needs two.
    for (const auto &[text, stripped] :
         std::vector<std::pair<std::string, std::string>>{{"\"a\"", "a"},
                                                          {"'a'", "a"},
                                                          {"\"\"", ""},
                                                          {"\"", "\""},
                                                          {"'a\"", "'a\""},
                                                          {"a", "a"}})
        EXPECT_EQ(strip_matching_quotes(text), stripped) << text;

    shell_assignment a;
    // Blanks before the name and the export word are skipped, and the split is at the first =, so
    // the value keeps its second = and its trailing blank.
    ASSERT_TRUE(scan_assignment(" \texport  A_1=x=y ", true, a));
    EXPECT_EQ(a.name, "A_1");
    EXPECT_EQ(a.value, "x=y ");
    EXPECT_FALSE(scan_assignment("export A=1", false, a));  // "export" is no name there
    EXPECT_FALSE(scan_assignment("A =1", true, a));
    EXPECT_FALSE(scan_assignment("exportA", true, a));
    // Here export is followed directly by =, so it is the name itself even though the prefix is
    // allowed.
    ASSERT_TRUE(scan_assignment("export=1", true, a));
    EXPECT_EQ(a.name, "export");
}
