// The tool's import and export end to end: the stored variables out as a
// .env file, sh lines or JSON, and .env files (and the library's own files)
// back in as one change.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "test_tool_support.hpp"

// export prints the store alone, in the store's order and spelling: a name
// the process has too comes where the store has it, spelt as stored, with
// the stored value.  What a format cannot carry is a comment.
TEST_F(Tool, ExportPrintsTheStoreAloneInThreeFormats) {
    setenv("tw_native", "from the process", 1);
    ASSERT_EQ(run({"-q", "set", "user", "TW_Z=z", "TW_NATIVE=stored", "#TW_HASH=1", "UID=5"}).rc,
              0);
    const std::string dotenv =
        "TW_Z=\"z\"\nTW_NATIVE=\"stored\"\n# left out, a .env line cannot hold this name: "
        "#TW_HASH\nUID=\"5\"\n";
    struct row {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {{"export"}, dotenv},
        {{"export", "USER", "--format=dotenv"}, dotenv},
        {{"export", "--format=sh"},
         "export TW_Z='z'\nexport TW_NATIVE='stored'\n"
         "# #TW_HASH not exported to the shell script: not a shell name\n"
         "# UID not exported to the shell script: a name the shell owns\n"},
        {{"--format=json", "export"},
         "{\"scope\":\"user\",\"vars\":[{\"name\":\"TW_Z\",\"value\":\"z\"},{\"name\":"
         "\"TW_NATIVE\",\"value\":\"stored\"},{\"name\":\"#TW_HASH\",\"value\":\"1\"},{\"name\":"
         "\"UID\",\"value\":\"5\"}]}\n"},
        {{"export", "system"}, ""},
        {{"export", "system", "--format=json"}, "{\"scope\":\"system\",\"vars\":[]}\n"},
    };
    for (const row &c : rows) {
        const result r = run(c.args);
        EXPECT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out) << c.args.back();
    }
    // No list could be the store when it cannot be read.
    write_text(store_file(), "{\"vars\": [}");
    expect_failures({{{"export"},
                      "tarnwick-env: store file " + store_file() +
                          " cannot be parsed; refusing to overwrite it\n"}});
    for (const char *n : {"tw_native", "TW_Z", "TW_NATIVE", "#TW_HASH", "UID"}) unsetenv(n);
}

// Every value the store can hold comes back byte for byte: from the .env
// text through the library's reader, from the JSON document, and the sh
// lines are the export script's.
TEST_F(Tool, ExportedValuesReadBackByteForByte) {
    std::vector<std::string> args{"-q", "set", "user"};
    for (const auto &v : hostile_values()) args.push_back(v.first + "=" + v.second);
    ASSERT_EQ(run(args).rc, 0);
    EXPECT_EQ(dotenv_values(run({"export"}).out), hostile_values());

    rapidjson::Document d;
    const std::string json = run({"export", "--format=json"}).out;
    d.Parse(json.c_str(), json.size());
    ASSERT_FALSE(d.HasParseError()) << json;
    std::vector<std::pair<std::string, std::string>> from_json;
    for (const auto &v : d["vars"].GetArray())
        from_json.emplace_back(v["name"].GetString(),
                               std::string(v["value"].GetString(), v["value"].GetStringLength()));
    EXPECT_EQ(from_json, hostile_values());

    const std::string script = read_text(export_file()).value();
    EXPECT_EQ(run({"export", "--format=sh"}).out, script.substr(script.find("\nexport ") + 1));
    // A PATH holding the inherited PATH, and bytes that are not UTF-8.
    saved_env path("PATH");
    ASSERT_EQ(run({"-q", "set", "user", "PATH=$PATH:/opt/\xFF:${PATH}:/b"}).rc, 0);
    const std::string with_path = read_text(export_file()).value();
    EXPECT_TRUE(contains(with_path,
                         "export PATH=\"${__tarnwick_inherited:+$__tarnwick_inherited:}\"'/opt/'"
                         "\"$(command -p printf '\\377')\"\"${__tarnwick_inherited:+:$__tarnwick_"
                         "inherited}\"':/b'\n"))
        << with_path;
    EXPECT_EQ(run({"export", "--format=sh"}).out,
              with_path.substr(with_path.find("\nexport ") + 1));
    for (const auto &v : hostile_values()) unsetenv(v.first.c_str());
}

// The dotenv that export prints reads back in python-dotenv (without
// interpolation) to the stored values: quotes, blanks, '#', '$', line feeds.
TEST_F(Tool, ExportedDotenvReadsBackInPythonDotenv) {
    if (!python_dotenv_available()) GTEST_SKIP() << "python-dotenv is not installed";
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"TW_PLAIN", "value"},
        {"TW_BLANKS", "  two  words "},
        {"TW_QUOTES", "it's \"q\""},
        {"TW_HASH", "a #b #"},
        {"TW_DOLLAR", "$HOME/go ${X}"},
        {"TW_LINES", "one\ntwo\n"},
        {"TW_EMPTY", ""},
        {"TW_TAB", "a\tb"},
    };
    std::vector<std::string> args{"-q", "set", "user"};
    for (const auto &[name, value] : stored) args.push_back(name + "=" + value);
    ASSERT_EQ(run(args).rc, 0);
    const auto judged = python_dotenv_values({run({"export"}).out});
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0], stored);
    for (const auto &kv : stored) unsetenv(kv.first.c_str());
}

// import sets what a .env file assigns as one change (one backup); its dry
// run shows the changes as diff does and writes nothing; a file that does
// not read, or a set the library refuses, writes nothing.
TEST_F(Tool, ImportAndItsDryRun) {
    ASSERT_EQ(run({"-q", "set", "user", "TW_OLD=old"}).rc, 0);
    const std::string file = tmp().sub("my.env");
    write_text(file, "# mine\nTW_OLD=\"new\\nline\"\nexport TW_NEW=1\nTW_SQ='$HOME'\n");
    result r = run({"import", "--dry-run", file});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "~ TW_OLD=new\\nline (was old)\n+ TW_NEW=1\n+ TW_SQ=$HOME\n");
    EXPECT_EQ(backup_names().size(), 1u);

    r = run({"import", file});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 3 variables into the user store.\n" + script_line());
    EXPECT_EQ(backup_names().size(), 2u);
    EXPECT_EQ(run({"get", "user", "TW_OLD"}).out, "new\nline\n");
    EXPECT_EQ(run({"get", "user", "TW_SQ"}).out, "$HOME\n");
    EXPECT_EQ(run({"import", "--dry-run", file}).out, "No changes.\n");
    // Importing it again changes nothing, and writes nothing.
    r = run({"import", file});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 0 variables; nothing changed.\n");
    EXPECT_EQ(backup_names().size(), 2u);

    const std::string in = "TW_S=from stdin\n";
    r = run({"import", "SYSTEM", "-"}, &in);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 1 variable into the SYSTEM store.\n" + script_line("system"));
    const std::string empty = "# nothing\n";
    r = run({"import", "-"}, &empty);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 0 variables; nothing changed.\n");

    const std::string store = read_text(store_file()).value();
    const size_t backups = backup_names().size();
    write_text(tmp().sub("bad.env"), "TW_A=1\nTW_B\n");
    write_text(tmp().sub("refused.env"), "TW_A=1\nPATH=\n");
    expect_failures({
        {{"import", tmp().sub("bad.env")},
         "tarnwick-env: " + tmp().sub("bad.env") +
             ": line 2: 'TW_B' has no '=' (a name alone is not a value)\n"},
        {{"import", "--dry-run", tmp().sub("refused.env")},
         "tarnwick-env: change 2: refused: PATH would have no entries \xE2\x80\x94 an empty PATH "
         "bricks shells\n"},
        {{"import", tmp().sub("refused.env")},
         "tarnwick-env: change 2: refused: PATH would have no entries \xE2\x80\x94 an empty PATH "
         "bricks shells\n"},
        {{"import", tmp().sub("none.env")},
         "tarnwick-env: cannot read " + tmp().sub("none.env") + ": No such file or directory\n"},
        {{"import", tmp().path()},
         "tarnwick-env: cannot read " + tmp().path() + ": Is a directory\n"},
    });
    EXPECT_EQ(read_text(store_file()), store);
    EXPECT_EQ(backup_names().size(), backups);
    r = run({"import", "sytem", file});
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.err.rfind("tarnwick-env: scope must be 'user' or 'system', not 'sytem'", 0), 0u);
    for (const char *n : {"TW_OLD", "TW_NEW", "TW_SQ", "TW_S"}) unsetenv(n);
}

// import reads .env files as people write them: a byte-order mark, CRLF,
// blanks around '=', a comment right after a closing quote, a name only a
// shell refuses (imported, with the warning set gives).  Each refusal names
// the file and the line, quotes the line (escaped), and writes nothing.
TEST_F(Tool, ImportReadsDotenvFilesAsPeopleWriteThem) {
    const std::string file = tmp().sub("app.env");
    write_text(file,
               "\xef\xbb\xbf# app\r\nTW_HOST = example.org\r\nTW_PORT='8080'# web\r\n"
               "TW-MODE=\"dev\" # mode\r\n");
    result r = run({"import", file});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 3 variables into the user store.\n" + script_line());
    EXPECT_TRUE(contains(r.err, "Warning: TW-MODE ")) << r.err;
    EXPECT_EQ(run({"export"}).out, "TW_HOST=\"example.org\"\nTW_PORT=\"8080\"\nTW-MODE=\"dev\"\n");

    const std::string store = read_text(store_file()).value();
    const size_t backups = backup_names().size();
    std::string eight;
    for (int i = 1; i <= 8; ++i)
        eight += "TW_L" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    struct row {
        std::string text, message;
    } rows[] = {
        {eight + "export TW_L1\n", "line 9: expected NAME=VALUE: 'export TW_L1'"},
        {"TW_X\n", "line 1: 'TW_X' has no '=' (a name alone is not a value)"},
        {"tw_proxy=1\nTW_PROXY=2\n",
         "line 2: TW_PROXY and tw_proxy (line 1) are one variable here: names compare without "
         "regard to letter case"},
        // Control bytes escaped, a backslash shown as it was typed.
        {"TW_Q=\"\x1b[31m\n", "line 1: unterminated quote: 'TW_Q=\"\\x1B[31m'"},
        {"TW_Q=\"a\\\"\n", "line 1: unterminated quote: 'TW_Q=\"a\\\"'"},
    };
    for (const row &c : rows) {
        write_text(file, c.text);
        r = run({"import", file});
        EXPECT_EQ(r.rc, 1) << c.message;
        EXPECT_EQ(r.err, "tarnwick-env: " + file + ": " + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(read_text(store_file()), store);
    EXPECT_EQ(backup_names().size(), backups);
    for (const char *n : {"TW_HOST", "TW_PORT", "TW-MODE"}) unsetenv(n);
}

// The library's own files: the session file reads back to the values it
// carries ($$ as $), and the export script is named for what it is.
TEST_F(Tool, ImportOfTheLibrarysOwnFiles) {
    ASSERT_EQ(run({"-q", "set", "user", "TW_COST=$5 and $$ ${X}", "TW_Q=say \"hi\" \\o/ 'q'",
                   "TW_LINES=a\nb"})
                  .rc,
              0);
    result r = run({"import", "system", session_file()});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(run({"export", "system"}).out, run({"export"}).out);

    const size_t backups = backup_names().size();
    expect_failures({{{"import", "system", export_file()},
                      "tarnwick-env: " + export_file() +
                          ": this is an export script; use: tarnwick-env restore or export "
                          "--format=dotenv\n"}});
    EXPECT_EQ(backup_names().size(), backups);
    for (const char *n : {"TW_COST", "TW_Q", "TW_LINES"}) unsetenv(n);
}

// What export prints, import reads back to the same store, whatever the
// values hold.
TEST_F(Tool, ExportThenImportGivesTheSameStore) {
    std::vector<std::string> args{"-q", "set", "user"};
    for (const auto &v : hostile_values()) args.push_back(v.first + "=" + v.second);
    ASSERT_EQ(run(args).rc, 0);
    const std::string exported = run({"export"}).out;
    result r = run({"-q", "import", "system", "-"}, &exported);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(run({"export", "system"}).out, exported);
    const std::string json = run({"export", "--format=json"}).out;
    EXPECT_EQ(run({"export", "system", "--format=json"}).out,
              "{\"scope\":\"system\"" + json.substr(json.find(',')));
    for (const auto &v : hostile_values()) unsetenv(v.first.c_str());
}
