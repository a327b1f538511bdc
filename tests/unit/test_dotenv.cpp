// The .env reader against python-dotenv, the reader most .env files are
// written for: every text both accept must give the same names, values and
// order, and where our rules differ on purpose a row says why.  The session
// file's reading is judged by systemd's own generator.
#include <rapidjson/document.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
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
        {"blanks around '='", "A = 1\nB =2\nC= 3\nD\t=\t4\nexport E = 5\nF = \nG = 'x'\n"},
        {"blanks around '='", "A = 1\nB =2\nC= 3\nD\t=\t4\nexport E = 5\nF = \nG = 'x'\n"},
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
        {"comment right after a closing quote", "A=\"v\"#c\nB='v'#c\nC=\"v\"##\n"},
        // The names set stores: any bytes but '=', ';' and control bytes.
        {"names the library takes", "MY-VAR=1\nserver.port=8080\n1A=2\nA\"B=3\ncaf\xc3\xa9=4\n"},
        {"comment right after a closing quote", "A=\"v\"#c\nB='v'#c\nC=\"v\"##\n"},
        // The names set stores: any bytes but '=', ';' and control bytes.
        {"names the library takes", "MY-VAR=1\nserver.port=8080\n1A=2\nA\"B=3\ncaf\xc3\xa9=4\n"},
        {"quotes after blanks", "A=  'x'\nB= \"y\"  \n"},
        {"quotes inside a word", "A=x'y'\nB=x\"y\"\nC=it's\n"},
        {"'=' in a value", "A==b\nB=a=b\nC=\"=\"\n"},
        {"CRLF", "A=x\r\nB= y \r\n# c\r\n\r\nC=\"q\" # c\r\nD=\"m\r\nn\"\r\nE='o\r\np'\r\n"},
        {"no final line end", "A=1\nB=\"x\""},
        {"unquoted value at the end", "A=1"},
        {"nothing expanded", "A=$B ${C}\nB=\"$HOME ${HOME}\"\nC='$HOME'\nD=$(id) `id`\n"},
        {"a later line wins", "A=1\nB=2\nA=3\nB=\nC=4\nA=5\n"},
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

namespace {

const char k_session_first_line[] =
    "# tarnwick-envvar-editor - session environment (environment.d format)\n";

}  // namespace

// Where our reading differs from python-dotenv on purpose: what python-dotenv
// gives (checked, so that each row stays true; None reads as ""), what we
// give, and why.  A refusal is ours where python-dotenv would skip a line
// with a warning, guess, or keep one of two spellings: an import must never
// lose or change a variable silently.
TEST(Dotenv, DeliberateDifferencesFromPythonDotenv) {
    struct row {
        const char *why;
        std::string text;
        records python;
        records ours;
        std::string refusal = "";  // ours, when we refuse the text
    } rows[] = {
        {"a byte-order mark opens the file; it is no part of the first name",
         "\xef\xbb\xbf"
         "A=1\n",
         {{"\xef\xbb\xbf"
           "A",
           "1"}},
         {{"A", "1"}}},
        {"\\$ is an escape, for texts that were written to be read by a shell",
         "A=\"cost \\$5 \\${X}\"\n",
         {{"A", "cost \\$5 \\${X}"}},
         {{"A", "cost $5 ${X}"}}},
        {"only the listed escapes: python-dotenv also decodes Python's \\a \\b \\f \\v \\'",
         "A=\"\\a\\b\\f\\v\\'\"\n",
         {{"A", "\a\b\f\v'"}},
         {{"A", "\\a\\b\\f\\v\\'"}}},
        {"single quotes have no escapes; python-dotenv reads \\\\ and \\' in them",
         "A='a\\\\b\\n'\n",
         {{"A", "a\\b\\n"}},
         {{"A", "a\\\\b\\n"}}},
        {"a lone CR is a byte of the value; python-dotenv ends a line there, as old Macs did, and "
         "reads a quoted one as a line feed",
         "A=x\rB=y\nC=\"\r\"\n",
         {{"A", "x"}, {"B", "y"}, {"C", "\n"}},
         {{"A", "x\rB=y"}, {"C", "\r"}}},
        {"'#' inside a name is a byte of the name, as set stores it; python-dotenv ends the name "
         "there and gives A no value",
         "A#=1\n",
         {{"A", ""}},
         {{"A#", "1"}}},
        {"a name alone has no value to set (python-dotenv: None)",
         "A\n",
         {{"A", ""}},
         {},
         "line 1: 'A' has no '=' (a name alone is not a value)"},
        {"a shell's export of a variable set elsewhere has no value to set",
         "export A\n",
         {{"A", ""}},
         {},
         "line 1: expected NAME=VALUE: 'export A'"},
        {"python-dotenv skips a line it cannot read, with a warning: the variable would be lost",
         "A B=1\nC=2\n",
         {{"C", "2"}},
         {},
         "line 1: expected NAME=VALUE: 'A B=1'"},
        {"the same after a closing quote",
         "A=\"x\" junk\nB=2\n",
         {{"B", "2"}},
         {},
         "line 1: text after the closing quote: 'A=\"x\" junk'"},
        {"the same for a quote that never closes",
         "A='x\nB=2\n",
         {{"B", "2"}},
         {},
         "line 1: unterminated quote: 'A='x'"},
        {"a quoted name is refused, not guessed at",
         "'A'=1\n",
         {{"A", "1"}},
         {},
         "line 1: expected NAME=VALUE: ''A'=1'"},
        {"names compare without regard to letter case: the store would keep only one of them",
         "a=1\nA=2\n",
         {{"a", "1"}, {"A", "2"}},
         {},
         "line 2: A and a (line 1) are one variable here: names compare without regard to "
         "letter case"},
        {"a name the library cannot store",
         "A;B=1\n",
         {{"A;B", "1"}},
         {},
         "line 1: illegal character ';' in variable name: 'A;B=1'"},
        {"the session file is read as environment.d reads it: $$ is one $",
         k_session_first_line + std::string("A=\"$$HOME \\\\ \\\"q\\\" \\$x\"\nB=$PATH:/x\n"),
         {{"A", "$$HOME \\ \"q\" \\$x"}, {"B", "$PATH:/x"}},
         {{"A", "$HOME \\ \"q\" $x"}, {"B", "$PATH:/x"}}},
    };
    std::vector<std::string> texts;
    for (const row &r : rows) texts.push_back(r.text);
    if (python_dotenv_available()) {
        const std::vector<records> judged = python_dotenv_values(texts);
        ASSERT_EQ(judged.size(), std::size(rows));
        for (size_t i = 0; i < std::size(rows); ++i)
            EXPECT_EQ(judged[i], rows[i].python) << "python-dotenv no longer: " << rows[i].why;
    }
    for (const row &r : rows) {
        std::string error;
        const std::optional<records> ours = dotenv_records(r.text, &error);
        if (r.refusal.empty()) {
            EXPECT_EQ(ours, r.ours) << r.why << ": " << error;
        } else {
            EXPECT_EQ(ours, std::nullopt) << r.why;
            EXPECT_EQ(error, r.refusal) << r.why;
        }
    }
}

// Each refusal names the line where the problem starts (from 1), counting
// comment lines, CRLF lines and the lines inside quotes, and quotes that
// line, shortened.
TEST(Dotenv, RefusalsNameAndQuoteTheirLine) {
    const std::string long_line = "export " + std::string(40, 'x') + " y=1";
    struct row {
        std::string text;
        std::string message;
    } rows[] = {
        {"# c\n\nJUST_A_NAME\n", "line 3: 'JUST_A_NAME' has no '=' (a name alone is not a value)"},
        {"A=1\n  B  \n", "line 2: 'B' has no '=' (a name alone is not a value)"},
        {"export\n", "line 1: 'export' has no '=' (a name alone is not a value)"},
        {"A=1\nexport A\n", "line 2: expected NAME=VALUE: 'export A'"},
        {"=1\n", "line 1: expected NAME=VALUE: '=1'"},
        {"  = 1\n", "line 1: expected NAME=VALUE: '  = 1'"},
        {"export =1\n", "line 1: expected NAME=VALUE: 'export =1'"},
        {"A B\n", "line 1: expected NAME=VALUE: 'A B'"},
        {"\"A\"=1\n", "line 1: expected NAME=VALUE: '\"A\"=1'"},
        {"A='x'\"y\"\n", "line 1: text after the closing quote: 'A='x'\"y\"'"},
        {"A=\"x\ny\" junk\n", "line 2: text after the closing quote: 'y\" junk'"},
        {"A=\"1\n2\n3\"\nB\n", "line 4: 'B' has no '=' (a name alone is not a value)"},
        {"A='a\\'b'\n", "line 1: text after the closing quote: 'A='a\\'b''"},
        {"A=1\r\n\r\nB C\r\n", "line 3: expected NAME=VALUE: 'B C'"},
        {"A=1\nB='x\nC=2\n", "line 2: unterminated quote: 'B='x'"},
        {"A=1\r\nB=\"x\r\ny\r\n", "line 2: unterminated quote: 'B=\"x'"},
        {"A=\"a\\\"\nB=2\n", "line 1: unterminated quote: 'A=\"a\\\"'"},
        {"A='", "line 1: unterminated quote: 'A=''"},
        {"A\x01=1\n", "line 1: control character in variable name: 'A\x01=1'"},
        {long_line + "\n", "line 1: expected NAME=VALUE: '" + long_line.substr(0, 40) + "...'"},
        // Cut before a UTF-8 sequence, never inside it.
        {std::string(39, 'a') + "\xc3\xa9 b\n",
         "line 1: expected NAME=VALUE: '" + std::string(39, 'a') + "...'"},
        {"a=1\nB=2\n\nA=\"x\ny\"\nA=3\n",
         "line 4: A and a (line 1) are one variable here: names compare without regard to letter "
         "case"},
        {"Path=1\nPath=2\nPATH=3\n",
         "line 3: PATH and Path (line 2) are one variable here: names compare without regard to "
         "letter case"},
    };
    for (const row &r : rows) {
        std::string error;
        EXPECT_EQ(dotenv_records(r.text, &error), std::nullopt) << r.text;
        EXPECT_EQ(error, r.message) << r.text;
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

    // The same text read as a session file ($$ for each '$').
    std::string session = k_session_first_line;
    for (size_t at = 0, dollar; (dollar = text.find('$', at)) != std::string::npos; at = dollar + 1)
        session.append(text, at, dollar + 1 - at) += '$';
    session += text.substr(text.rfind('$') + 1);
    const auto session_begin = std::chrono::steady_clock::now();
    const std::optional<records> s = dotenv_records(session);
    const auto session_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - session_begin);
    ASSERT_TRUE(s.has_value()) << env_last_error();
    EXPECT_EQ(*s, *r);
    EXPECT_LT(session_seconds.count(), 30.0);
}

namespace {

class DotenvSessionFile : public isolated_env_test {};

}  // namespace

// The session file the library writes reads back to the values it carries,
// byte for byte: every stored variable but those it leaves out (an empty
// value, text that is not UTF-8), an inherited $PATH as the store keeps it.
TEST_F(DotenvSessionFile, ReadsBackToTheStore) {
    const saved_env path("PATH");
    records stored;
    for (const auto &v : hostile_values())
        if (v.first != "V0" && v.first != "V7") stored.push_back(v);
    stored.emplace_back("PATH", "$PATH:/opt/tw bin");
    for (const auto &[name, value] : hostile_values())
        ASSERT_EQ(env_set("user", name.c_str(), value.c_str()), 1) << env_last_error();
    ASSERT_EQ(env_set("user", "PATH", "$PATH:/opt/tw bin"), 1) << env_last_error();
    const std::optional<std::string> text = read_text(session_file());
    ASSERT_TRUE(text.has_value());
    std::string error;
    EXPECT_EQ(dotenv_records(*text, &error), stored) << error;
    for (const auto &v : hostile_values()) unsetenv(v.first.c_str());
}

namespace {

const char k_generator[] =
    "/usr/lib/systemd/user-environment-generators/30-systemd-environment-d-generator";

// The generator's NAME=VALUE lines, VALUE bare or in double quotes with \n
// and backslash escapes, in the order printed.
records generator_values(const std::string &out) {
    records vars;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        std::string raw = line.substr(eq + 1), value;
        if (raw.size() >= 2 && raw.front() == '"') raw = raw.substr(1, raw.size() - 2);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size())
                ++i, value += raw[i] == 'n' ? '\n' : raw[i];
            else
                value += raw[i];
        }
        vars.emplace_back(line.substr(0, eq), value);
    }
    return vars;
}

}  // namespace

// systemd's own generator judges the session-file reading: comments with a
// continued line, blanks around names, pieces run together, escapes in and
// out of double quotes, continued lines, CR line ends.  (It expands $NAME,
// so the text holds only "$$"; and it drops an empty value, which we set.)
TEST_F(DotenvSessionFile, AgreesWithSystemdsGenerator) {
    if (access(k_generator, X_OK) != 0)
        GTEST_SKIP() << "systemd's environment.d generator is absent";
    const std::string text =
        std::string(k_session_first_line) +
        "# comment \\\n  continued\n; semi\n  A = \"x  \" y  \n"
        "B=\"\\a\\b \\` \\\" \\\\ $$\"\nC='s \"q\" \\n $$$$'\nD=bare\\ \\ \n"
        "E=\"multi\nline\" tail\nG=  \\#h  \nH=\"cont\\\nnued\"\r\nI=cr\rJ=x\n";
    const std::string config = tmp().sub("config");
    ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config + "/environment.d").c_str(), 0700), 0);
    write_text(config + "/environment.d/50-test.conf", text);
    const auto [rc, out] =
        run_capture({"env", "-i", "HOME=" + home(), "XDG_CONFIG_HOME=" + config, k_generator});
    ASSERT_EQ(rc, 0) << out;
    records judged = generator_values(out);
    // What the system's own environment.d files add (longer names).
    judged.erase(std::remove_if(judged.begin(), judged.end(),
                                [](const auto &v) { return v.first.size() != 1; }),
                 judged.end());
    std::string error;
    std::optional<records> ours = dotenv_records(text, &error);
    ASSERT_TRUE(ours.has_value()) << error;
    EXPECT_EQ(*ours, judged);
}
