// The .env reader against python-dotenv, the reader most .env files are
// written for: every text both accept must give the same names, values and
// order.  Where our rules differ on purpose the rows say what we give.
#include <rapidjson/document.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.hpp"
#include "util/owning.hpp"

namespace {

using records = std::vector<std::pair<std::string, std::string>>;

// The result of env_dotenv_changes, or nullopt with *error the message.  The
// document must be an array of {"op":"set","name","value"}, nothing more.
std::optional<records> dotenv_records(const std::string &text, std::string *error = nullptr) {
    char *json = env_dotenv_changes(text.c_str());
    if (json == nullptr) {
        if (error != nullptr) *error = env_last_error();
        return std::nullopt;
    }
    rapidjson::Document d;
    d.Parse(json);
    env_free_string(json);
    records out;
    EXPECT_TRUE(!d.HasParseError() && d.IsArray()) << text;
    if (d.HasParseError() || !d.IsArray()) return out;
    for (const auto &e : d.GetArray()) {
        EXPECT_TRUE(e.IsObject() && e.MemberCount() == 3 && e["op"] == "set") << text;
        out.emplace_back(std::string(e["name"].GetString(), e["name"].GetStringLength()),
                         std::string(e["value"].GetString(), e["value"].GetStringLength()));
    }
    return out;
}

}  // namespace

// Texts both readers accept.  python-dotenv reads the file in text mode, so
// its "\r\n" becomes "\n" as ours does.
TEST(Dotenv, AgreesWithPythonDotenv) {
    if (!python_dotenv_available()) GTEST_SKIP() << "python-dotenv is not installed";
    struct row {
        const char *label;
        std::string text;
    } rows[] = {
        {"plain", "A=1\nB=two words\n"},
        {"blank and comment lines", "\n  \n\t\n# comment\n  # indented\n#X=1\nA=1\n"},
        {"leading blanks", "  A=1\n\tB=2\n"},
        {"export prefix", "export A=1\nexport  B=2\nexport\tC=3\n  export D=4\n"},
        {"names that start with export", "export=1\nexportA=2\n"},
        {"unquoted trimmed", "A=  a b  \nB=\t x\t\n"},
        {"comment after an unquoted value", "A=a #c\nB=b\t# c\nC=c ## d\nD=d #\n"},
        {"'#' inside a word", "A=a#b\nB=#x\nC= #x\nD=a#b #c\nE=a# b\n"},
        {"empty values", "A=\nB=\"\"\nC=''\nD=   \nE= # c\n"},
        {"single quotes keep everything", "A='a b'\nB=' x '\nC='$X \\n \\t \"q\" #h'\n"},
        {"double-quote escapes", "A=\"a\\\\b\\\"c\\nd\\re\\tf\"\n"},
        {"other backslashes stay", "A=\"\\x \\q \\0 \\u00e9 \\\"\"\nB=a\\nb\\\nC=\"a\\\nb\"\n"},
        {"double quotes across lines", "A=\"line 1\nline 2\n\n\"\nB=after\n"},
        {"single quotes across lines", "A='x\n\ny'\nB=2\n"},
        {"comment after a closing quote", "A=\"x\" # c\nB='y'\t# c\nC=\"#x\" # y\nD=\"x\" \n"},
        {"quotes after blanks", "A=  'x'\nB= \"y\"  \n"},
        {"quotes inside a word", "A=x'y'\nB=x\"y\"\nC=it's\n"},
        {"'=' in a value", "A==b\nB=a=b\nC=\"=\"\n"},
        {"CRLF", "A=x\r\nB= y \r\n# c\r\n\r\nC=\"q\" # c\r\nD=\"m\r\nn\"\r\nE='o\r\np'\r\n"},
        {"no final line end", "A=1\nB=\"x\""},
        {"unquoted value at the end", "A=1"},
        {"nothing expanded", "A=$B ${C}\nB=\"$HOME ${HOME}\"\nC='$HOME'\nD=$(id) `id`\n"},
        {"a later line wins", "A=1\nB=2\nA=3\nB=\nC=4\nA=5\n"},
        {"names differ by case", "a=1\nA=2\na=3\n"},
        {"bytes that are not UTF-8", "A=\xff\xfe\nB=\"\xc3\x28 caf\xc3\xa9\"\nC='\x80'\n"},
        {"control bytes", "A=x\x01y\nB=\"\x1b[0m\"\n"},
        {"only comments", "# nothing\n\n"},
        {"empty", ""},
    };
    std::vector<std::string> texts;
    for (const row &r : rows) texts.push_back(r.text);
    const std::vector<records> judged_all = python_dotenv_values(texts);
    ASSERT_EQ(judged_all.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const row &r = rows[i];
        const records &judged = judged_all[i];
        std::string error;
        const std::optional<records> ours = dotenv_records(r.text, &error);
        ASSERT_TRUE(ours.has_value()) << r.label << ": " << error;
        EXPECT_EQ(*ours, judged) << r.label;
    }
}

// Where python-dotenv reads more than our rules allow, or reads a byte
// otherwise: these rows are ours alone.
TEST(Dotenv, RulesOfOurOwn) {
    struct row {
        const char *label;
        std::string text;
        records expected;
    } rows[] = {
        // python-dotenv keeps "\$"; our escape list has it, for texts that
        // were written to be read by a shell.
        {"\\$ is an escape", "A=\"cost \\$5 \\${X}\"\n", {{"A", "cost $5 ${X}"}}},
        // python-dotenv also decodes \a \b \f \v \' (Python's own escapes).
        {"only the listed escapes", "A=\"\\a\\b\\f\\v\\'\"\n", {{"A", "\\a\\b\\f\\v\\'"}}},
        // python-dotenv reads \\ and \' inside single quotes as escapes.
        {"single quotes have no escapes", "A='a\\\\b\\n'\n", {{"A", "a\\\\b\\n"}}},
        // python-dotenv ends a line at a lone CR, as old Macs did.
        {"a lone CR is a byte", "A=x\rB=y\nC=\"\r\"\n", {{"A", "x\rB=y"}, {"C", "\r"}}},
    };
    for (const row &r : rows) {
        std::string error;
        EXPECT_EQ(dotenv_records(r.text, &error), r.expected) << r.label << ": " << error;
    }
}

// Each refusal names the line where the problem starts (from 1), counting
// comment lines, CRLF lines and the lines inside quotes.  python-dotenv
// skips such statements with a warning, or takes them (a blank before '=', a
// name without '=', names that are no shell names).
TEST(Dotenv, RefusalsNameTheirLine) {
    const char *const k_no_assignment = "expected NAME=VALUE";
    const char *const k_open_quote = "unterminated quote";
    const char *const k_bad_name = "invalid name";
    struct row {
        std::string text;
        size_t line;  // where the problem starts
        const char *what;
    } rows[] = {
        {"A=1\nB = 2\n", 2, k_no_assignment},
        {"A=1\nB =2\n", 2, k_no_assignment},
        {"# c\n\nJUST_A_NAME\n", 3, k_no_assignment},
        {"export A\n", 1, k_no_assignment},
        {"export\n", 1, k_no_assignment},
        {"=1\n", 1, k_no_assignment},
        {"export =1\n", 1, k_no_assignment},
        {"A\nB C=\n", 1, k_no_assignment},
        {"A=\"x\" junk\n", 1, k_no_assignment},
        {"A=\"x\"#c\n", 1, k_no_assignment},
        {"A='x'\"y\"\n", 1, k_no_assignment},
        {"A=\"x\ny\" junk\n", 2, k_no_assignment},
        {"A=\"1\n2\n3\"\nB\n", 4, k_no_assignment},
        {"A='a\\'b'\n", 1, k_no_assignment},
        {"A=1\r\n\r\nB\r\n", 3, k_no_assignment},
        {"A=1\nB='x\nC=2\n", 2, k_open_quote},
        {"A=1\r\nB=\"x\r\ny\r\n", 2, k_open_quote},
        {"A=\"a\\\"\nB=2\n", 1, k_open_quote},
        {"A=\"a\\", 1, k_open_quote},
        {"A='", 1, k_open_quote},
        {"A=1\n1A=2\n", 2, k_bad_name},
        {"A-B=1\n", 1, k_bad_name},
        {"A.B=1\n", 1, k_bad_name},
        {"export A#=1\n", 1, k_bad_name},
        {"caf\xc3\xa9=1\n", 1, k_bad_name},
        // A byte-order mark is not stripped: it is three bytes of the name.
        {"\xef\xbb\xbf_A=1\n", 1, k_bad_name},
    };
    for (const row &r : rows) {
        std::string error;
        EXPECT_EQ(dotenv_records(r.text, &error), std::nullopt) << r.text;
        EXPECT_EQ(error, "line " + std::to_string(r.line) + ": " + r.what) << r.text;
    }
}

// The document's bytes: compact, members in the order env_apply documents,
// bytes that are not UTF-8 passed through and control bytes escaped.
TEST(Dotenv, DocumentBytes) {
    const auto document = [](const char *text) {
        owned_str json(env_dotenv_changes(text));
        return json == nullptr ? std::string("null: ") + env_last_error() : std::string(json.get());
    };
    EXPECT_EQ(document(""), "[]");
    EXPECT_EQ(document(nullptr), "[]");
    EXPECT_EQ(document("# only a comment\n\n"), "[]");
    EXPECT_EQ(document("A=1\nb=\"x\\\"y\\\\z\"\n"),
              R"([{"op":"set","name":"A","value":"1"},{"op":"set","name":"b","value":"x\"y\\z"}])");
    EXPECT_EQ(document("V=\xff\x01\n"),
              "[{\"op\":\"set\",\"name\":\"V\",\"value\":\"\xff\\u0001\"}]");
}

// Large files stay linear: 200,000 names, one name repeated 200,000 times
// and a quoted value of 200,000 lines.  A scan of the earlier names for each
// line would take minutes here.
TEST(Dotenv, LargeTextsStayLinear) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "N" + std::to_string(i) + "=v\n";
    for (int i = 0; i < 200000; ++i) text += "SAME=" + std::to_string(i) + "\n";
    text += "LONG=\"";
    for (int i = 0; i < 200000; ++i) text += "line \\$x\n";
    text += "\"\n";
    const auto begin = std::chrono::steady_clock::now();
    const std::optional<records> r = dotenv_records(text);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin);
    ASSERT_TRUE(r.has_value()) << env_last_error();
    ASSERT_EQ(r->size(), 200002u);
    EXPECT_EQ((*r)[200000], (std::pair<std::string, std::string>("SAME", "199999")));
    EXPECT_EQ((*r)[200001].second.size(), 200000u * 8);
    EXPECT_LT(seconds.count(), 30.0);
}
