/*
 * Writes an etc-environment file for each case, runs parse_etc_environment on it and compares the
 * name and value pairs it yields, in file order. The parser is no shell: it trims blanks and
 * strips one matching pair of quotes around a value, but an export prefix stays part of the name
 * and a # inside a value stays in it. Lines with no name or no equals sign are dropped, and
 * repeated names are all kept.
 */
#include <string>
#include <utility>
#include <vector>

#include "platform/os.hpp"
#include "test_support.hpp"
#include "util/lists.hpp"

namespace {

using records = std::vector<std::pair<std::string, std::string>>;

class EtcEnvironment : public isolated_env_test {
protected:
    // The pairs are copied into std::string so that they outlive the list, which ends with this
    // call.
    records parse(const std::string &text) {
        write_text(etc_environment(), text);
        kv_list l;
        char why[256];
        EXPECT_EQ(parse_etc_environment(l, why, sizeof why), status::ok);
        records out;
        for (size_t i = 0; i < l.count; ++i) {
            EXPECT_STREQ(l.items[i].source, "etc-environment");
            out.emplace_back(l.items[i].name, l.items[i].value);
        }
        return out;
    }
};

}  // namespace

TEST_F(EtcEnvironment, LineRules) {
    struct row {
        const char *text;
        records expected;
    } rows[] = {
        {"\n   \n\t\n# c\n   # indented\n\t#x=1\n", {}},
        {"FOO  =  bar  \n", {{"FOO", "bar"}}},
        {"FOO=\n", {{"FOO", ""}}},
        {"=bar\n", {}},
        {"  =bar\n", {}},
        {"noequals\n", {}},
        {"A=B=C\n", {{"A", "B=C"}}},
        {"FOO=a#b\n", {{"FOO", "a#b"}}},
        {"export FOO=1\n", {{"export FOO", "1"}}},
        {"Q=\"  in quotes  \"\n", {{"Q", "  in quotes  "}}},
        {"Q='single'\n", {{"Q", "single"}}},
        {"Q=\"open\n", {{"Q", "\"open"}}},
        {"Q=\"\n", {{"Q", "\""}}},
        {"Q=\"\"\n", {{"Q", ""}}},
        {"Q=\"mixed'\n", {{"Q", "\"mixed'"}}},
        {"Q=\"a\"b\"\n", {{"Q", "a\"b"}}},
        {"CR=x\r\nQ=\"y\"\r\n", {{"CR", "x"}, {"Q", "y"}}},
        {"\rX=1\n", {{"\rX", "1"}}},
        {"LAST=no newline", {{"LAST", "no newline"}}},
        {"D=1\nD=2\n", {{"D", "1"}, {"D", "2"}}},
        {"weird$name;=v\n", {{"weird$name;", "v"}}},
    };
    for (const row &r : rows) EXPECT_EQ(parse(r.text), r.expected) << r.text;
}

TEST_F(EtcEnvironment, Limits) {
    // A name of 255 bytes is kept and one of 256 drops its whole line, while a value past 4095
    // bytes is only cut.
    const std::string n255(255, 'N'), n256(256, 'N');
    EXPECT_EQ(parse(n255 + "=1\n" + n256 + "=2\n"), (records{{n255, "1"}}));

    const std::string v4095(4095, 'v');
    EXPECT_EQ(parse("V=" + v4095 + "w\n"), (records{{"V", v4095}}));

    // A line longer than 8191 bytes arrives in pieces, each read as a line.
    const std::string head = "L=" + std::string(8189, 'a');  // 8191 bytes
    EXPECT_EQ(parse(head + "TAIL=1\n"), (records{{"L", std::string(4095, 'a')}, {"TAIL", "1"}}));
}

TEST_F(EtcEnvironment, MissingFileGivesNothingAndNoMessage) {
    kv_list l;
    char why[256];
    // The slot is cleared first so that a message from an earlier call cannot be taken for one
    // from the parser.
    env_clear_error();
    EXPECT_EQ(parse_etc_environment(l, why, sizeof why), status::ok);
    EXPECT_EQ(l.count, 0u);
    EXPECT_STREQ(env_last_error(), "");
    EXPECT_STREQ(etc_environment_path(), etc_environment().c_str());
}
