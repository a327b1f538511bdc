#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "core/expand.hpp"
#include "core/internal.hpp"
#include "core/merged_view.hpp"
#include "core/store.hpp"
#include "test_support.hpp"

extern char **environ;

namespace {

using records = std::vector<std::tuple<std::string, std::string, std::string>>;
using strings = std::vector<std::string>;

// Replaces the process environment with exactly the given entries for the
// life of the object (the library reads environ on every call).
class fake_environ {
public:
    // ptrs_ points into the strings held by entries_, so entries_ must not change afterwards, and
    // a copy of the object would point into the first one's strings. The closing null pointer
    // marks the end of the array for readers of environ.
    explicit fake_environ(std::vector<std::string> entries) : entries_(std::move(entries)) {
        for (std::string &e : entries_) ptrs_.push_back(e.data());
        ptrs_.push_back(nullptr);
        saved_ = environ;
        environ = ptrs_.data();
    }
    // The object needs to be a named local, since a temporary would put the old environment back
    // at the end of its own statement.
    ~fake_environ() { environ = saved_; }

private:
    std::vector<std::string> entries_;
    std::vector<char *> ptrs_;
    char **saved_;
};

class Listing : public isolated_env_test {
protected:
    void SetUp() override { ASSERT_EQ(env_mkdir_p(data_dir().c_str()), 0); }

    records merged(const char *scope) {
        kv_list l;
        EXPECT_STEP_OK(collect_merged(open_context(scope), l, nullptr));
        records out;
        for (size_t i = 0; i < l.count; ++i)
            out.emplace_back(l.items[i].name, l.items[i].value, l.items[i].source);
        return out;
    }

    std::string list(const char *scope) {
        owned_str text(env_list(scope));
        if (text == nullptr) return std::string("null: ") + env_last_error();
        return text.get();
    }

    // The listing parsed back; fails the test when it is not valid JSON.
    rapidjson::Document parsed(const char *scope) {
        rapidjson::Document d;
        const std::string text = list(scope);
        d.Parse(text.c_str(), text.size());
        EXPECT_FALSE(d.HasParseError()) << text;
        return d;
    }
};

// Adds quotes without escaping, so the text must be free of quotes, backslashes and control
// characters, as the paths used here are.
std::string q(const std::string &s) {
    return "\"" + s + "\"";
}

}  // namespace

TEST_F(Listing, MergedViewLaysTheStoreOverTheNativeVariables) {
    write_text(
        store_file(),
        R"({"vars":[{"name":"PATH","value":"/b"},{"name":"FOO","value":"2"},{"name":"BAR","value":"3"},{"name":"bar","value":"4"}]})");
    // XDG_DATA_HOME has to be among the entries, as the replacement hides the real one and the
    // library would look for the store elsewhere.
    fake_environ env({"FOO=1", "Path=/a", "PATH=/native", "HOME=/h", "XDG_DATA_HOME=" + xdg()});
    // Names match without regard to case and the first spelling stays. The stored PATH lands on
    // Path, the first match in the environment, and leaves the later PATH as it was; bar replaces
    // BAR's value, giving BAR=4. Names found only in the store follow the native ones.
    EXPECT_EQ(merged("user"), (records{{"FOO", "2", "overlay"},
                                       {"Path", "/b", "overlay"},
                                       {"PATH", "/native", "environ"},
                                       {"HOME", "/h", "environ"},
                                       {"XDG_DATA_HOME", xdg(), "environ"},
                                       {"BAR", "4", "overlay"}}));
    char *path = nullptr;
    kv_list store;
    ASSERT_EQ(store_load(open_context("user"), store), status::ok);
    // The path is the stored /b, not the /native of the exact-case entry. The caller owns the
    // string and frees it.
    ASSERT_STEP_OK(logical_path(scope_id::user, store, &path));
    EXPECT_STREQ(path, "/b");
    env_free_string(path);
}

TEST_F(Listing, MergedViewOfTheSystemScope) {
    char *path = nullptr;
    kv_list none;
    ASSERT_STEP_OK(logical_path(scope_id::system, none, &path));
    EXPECT_STREQ(path, "/usr/local/bin:/usr/bin:/bin");  // no file, no store: a login's PATH
    env_free_string(path);

    write_text(etc_environment(), "PATH=\"/usr/bin:/bin\"\nLANG=C\n");
    // The file's quotes are stripped, and nothing from the process environment appears in this
    // scope.
    EXPECT_EQ(merged("system"), (records{{"PATH", "/usr/bin:/bin", "etc-environment"},
                                         {"LANG", "C", "etc-environment"}}));
    write_text(store_file("system"), R"({"vars":[{"name":"lang","value":"de"}]})");
    EXPECT_EQ(merged("system"),
              (records{{"PATH", "/usr/bin:/bin", "etc-environment"}, {"LANG", "de", "overlay"}}));
}

TEST_F(Listing, Expansion) {
    // A is there to show a single pass: $A gives the text $HOME/x, which is not expanded again.
    // HOME_DIR shows that the longest name is taken, not HOME with _DIR left behind.
    kv_list l;
    ASSERT_EQ(l.push("HOME", "/home/u", "environ"), 0);
    ASSERT_EQ(l.push("A", "$HOME/x", "overlay"), 0);
    ASSERT_EQ(l.push("HOME_DIR", "/hd", "overlay"), 0);
    // A name that is not found becomes empty text, while a marker that opens no complete reference
    // is copied. In "100% sure 50%" the two percent signs enclose " sure 50", which names no
    // variable, so just "100" remains; "50%" has no second sign and stays. "${}" is an empty name
    // and vanishes, but "%%" is kept.
    struct row {
        const char *value;
        const char *expanded;
    } rows[] = {
        {"$HOME/go", "/home/u/go"},
        {"${HOME}/go", "/home/u/go"},
        {"%HOME%/go", "/home/u/go"},
        {"$home/go", "/home/u/go"},
        {"$A", "$HOME/x"},
        {"$NOPE/bin", "/bin"},
        {"${NOPE}/bin", "/bin"},
        {"%NOPE%", ""},
        {"end$", "end$"},
        {"$5 $-x", "$5 $-x"},
        {"${HOME", "${HOME"},
        {"$HOME_DIR", "/hd"},
        {"${}", ""},
        {"50%", "50%"},
        {"%%", "%%"},
        {"100% sure 50%", "100"},
        {"", ""},
        {nullptr, ""},
        {"$HOME$HOME", "/home/u/home/u"},
        {"a%HOME%b${HOME}c$HOME", "a/home/ub/home/uc/home/u"},
    };
    string_index index(kv_name_key, true);
    for (size_t i = 0; i < l.count; ++i) ASSERT_TRUE(index.add(l.items, i));
    for (const row &r : rows) {
        // A null index and a filled one must give the same answer, so lookup without an index is
        // held to the same rows.
        for (const string_index *idx : {static_cast<const string_index *>(nullptr),
                                        static_cast<const string_index *>(&index)}) {
            owned_str got(expand_value(r.value, l.items, l.count, idx));
            ASSERT_NE(got, nullptr);
            EXPECT_STREQ(got.get(), r.expanded) << (r.value ? r.value : "(null)");
        }
    }
    // Names of 256 bytes or more are no reference: the text is copied.
    for (const std::string &v : {"$" + std::string(256, 'N'), "${" + std::string(256, 'N') + "}",
                                 "%" + std::string(256, 'N') + "%"}) {
        owned_str got(expand_value(v.c_str(), l.items, l.count, nullptr));
        EXPECT_EQ(got.get(), v);
    }
    const std::string long_value(300, 'x');
    // LONG joins after the index was built, so the index has no entry for it and the call below
    // passes null. Ten bytes of input grow to 600.
    ASSERT_EQ(l.push("LONG", long_value.c_str(), "overlay"), 0);
    owned_str got(expand_value("$LONG$LONG", l.items, l.count, nullptr));
    EXPECT_EQ(std::string(got.get()), long_value + long_value);
}

// The worked example: environment HOME and PATH, a stored variable that
// refers to $HOME, and a ~/.bashrc that adds $HOME/bin.
TEST_F(Listing, WholeDocumentOfTheWorkedExample) {
    const std::string h = home(), missing = tmp().sub("missing");
    ASSERT_EQ(mkdir((h + "/bin").c_str(), 0700), 0);
    write_text(h + "/.bashrc", "export PATH=\"$PATH:$HOME/bin\"\n");
    const std::string data = h + "/.local/share/Quillmere";
    ASSERT_EQ(env_mkdir_p(data.c_str()), 0);
    write_text(data + "/user-env.json", R"({"vars":[{"name":"GOPATH","value":"$HOME/go"}]})");
    const std::string path = "/usr/bin:" + missing + ":/usr/bin";
    fake_environ env({"HOME=" + h, "PATH=" + path});

    const std::string expected =
        "{\"scope\":\"user\",\"platform\":\"linux\",\"path_sep\":\":\","
        "\"write_policy\":\"export-file\",\"rc_write\":\"never\","
        "\"export_file\":" +
        q(data + "/exports/user-env.sh") +
        ","
        "\"vars\":["
        "{\"name\":\"HOME\",\"value\":" +
        q(h) + ",\"expanded\":" + q(h) +
        ",\"source\":\"environ\"},"
        "{\"name\":\"PATH\",\"value\":" +
        q(path) + ",\"expanded\":" + q(path) +
        ",\"source\":\"environ\"},"
        "{\"name\":\"GOPATH\",\"value\":\"$HOME/go\",\"expanded\":" +
        q(h + "/go") +
        ",\"source\":\"overlay\"}],"
        "\"path\":["
        "{\"entry\":\"/usr/bin\",\"exists\":1,\"dup\":0,\"source\":\"path\",\"inherited\":1},"
        "{\"entry\":" +
        q(missing) +
        ",\"exists\":0,\"dup\":0,\"source\":\"path\",\"inherited\":1},"
        "{\"entry\":\"/usr/bin\",\"exists\":1,\"dup\":1,\"source\":\"path\",\"inherited\":1},"
        "{\"entry\":" +
        q(h + "/bin") +
        ",\"exists\":1,\"dup\":0,\"source\":\"bashrc\",\"inherited\":0}],"
        "\"warnings\":["
        "{\"code\":\"exists\",\"entry\":" +
        q(missing) +
        ",\"message\":\"PATH entry does not exist (warn, not refused)\"},"
        "{\"code\":\"dup\",\"entry\":\"/usr/bin\",\"message\":\"duplicate PATH entry\"},"
        "{\"code\":\"literal_reference\",\"name\":\"GOPATH\",\"message\":\"value of GOPATH "
        "holds $HOME: shells and the session get it literally\"}],"
        "\"protected_delete\":[\"PATH\",\"SystemRoot\",\"WINDIR\",\"TEMP\",\"TMP\"],"
        "\"rc_sources\":["
        "{\"file\":" +
        q(h + "/.bashrc") +
        ",\"parsed\":1,\"written\":0},"
        "{\"file\":" +
        q(h + "/.profile") + ",\"parsed\":1,\"written\":0}]}";
    EXPECT_EQ(list("USER"), expected);
}

// A stored PATH that stands on the inherited one shows the process's
// entries in the reference's place, marked inherited, and its value as the
// loading shell gets it.
TEST_F(Listing, AStoredPathReferenceShowsTheInheritedEntries) {
    const struct {
        const char *stored;
        const char *process;
        const char *entries;   // entry=inherited, in order
        const char *expanded;  // the PATH record's "expanded" (null: not judged here)
    } rows[] = {
        {"/opt/a:$PATH:/opt/z", "/usr/bin:/bin", "/opt/a=0 /usr/bin=1 /bin=1 /opt/z=0 ",
         "/opt/a:/usr/bin:/bin:/opt/z"},
        {"${PATH}:/opt/z", "/usr/bin", "/usr/bin=1 /opt/z=0 ", "/usr/bin:/opt/z"},
        {"/opt/a:$PATH", "", "/opt/a=0 ", "/opt/a"},
        {"/opt/a:$PATH/x", "/usr/bin", "/opt/a=0 $PATH/x=0 ", nullptr},  // literal text
    };
    for (const auto &r : rows) {
        fake_environ env({"HOME=" + home(), "PATH=" + std::string(r.process)});
        const std::string data = home() + "/.local/share/Quillmere";
        ASSERT_EQ(env_mkdir_p(data.c_str()), 0);
        write_text(data + "/user-env.json",
                   std::string(R"({"vars":[{"name":"PATH","value":")") + r.stored + R"("}]})");
        rapidjson::Document doc;
        doc.Parse(list("user").c_str());
        ASSERT_TRUE(doc.IsObject()) << r.stored;
        std::string entries;
        for (const auto &e : doc["path"].GetArray())
            entries += std::string(e["entry"].GetString()) + "=" +
                       std::to_string(e["inherited"].GetInt()) + " ";
        EXPECT_EQ(entries, r.entries) << r.stored;
        for (const auto &v : doc["vars"].GetArray())
            if (std::string(v["name"].GetString()) == "PATH") {
                EXPECT_STREQ(v["value"].GetString(), r.stored);
                if (r.expanded != nullptr) {
                    EXPECT_STREQ(v["expanded"].GetString(), r.expanded) << r.stored;
                }
            }
    }
}

TEST_F(Listing, PathFlagsAndWarningOrder) {
    const std::string d = tmp().path();
    write_text(tmp().sub("file"), "");
    ASSERT_EQ(symlink(d.c_str(), tmp().sub("link").c_str()), 0);
    ASSERT_EQ(symlink(tmp().sub("nowhere").c_str(), tmp().sub("dangling").c_str()), 0);
    // An entry exists if it is a directory after links are followed: a plain file and a dangling
    // link both give 0. An empty entry also gives 0 but draws no exists warning. Duplicates are
    // matched by text, so a trailing slash makes a different entry, and the first occurrence is
    // not flagged: three equal entries give two dup warnings.
    struct row {
        std::string path;
        std::vector<std::pair<int, int>> flags;  // exists, dup
        strings warnings;                        // code:entry
    } rows[] = {
        {":", {{0, 0}, {0, 1}}, {"dup:"}},
        {d + ":" + d + ":" + d, {{1, 0}, {1, 1}, {1, 1}}, {"dup:" + d, "dup:" + d}},
        {tmp().sub("file") + ":" + tmp().sub("dangling") + ":" + tmp().sub("link"),
         {{0, 0}, {0, 0}, {1, 0}},
         {"exists:" + tmp().sub("file"), "exists:" + tmp().sub("dangling")}},
        {d + ":" + d + "/", {{1, 0}, {1, 0}}, {}},
        {"/nope:/nope", {{0, 0}, {0, 1}}, {"exists:/nope", "exists:/nope", "dup:/nope"}},
    };
    for (const row &r : rows) {
        write_text(store_file("system"),
                   "{\"vars\":[{\"name\":\"PATH\",\"value\":" + q(r.path) + "}]}");
        rapidjson::Document doc = parsed("system");
        const auto &path = doc["path"];
        ASSERT_EQ(path.Size(), r.flags.size()) << r.path;
        for (rapidjson::SizeType i = 0; i < path.Size(); ++i) {
            EXPECT_EQ(path[i]["exists"].GetInt(), r.flags[i].first) << r.path << " #" << i;
            EXPECT_EQ(path[i]["dup"].GetInt(), r.flags[i].second) << r.path << " #" << i;
            EXPECT_STREQ(path[i]["source"].GetString(), "path");
        }
        strings got;
        for (const auto &w : doc["warnings"].GetArray())
            got.push_back(std::string(w["code"].GetString()) + ":" + w["entry"].GetString());
        EXPECT_EQ(got, r.warnings) << r.path;
    }
}

TEST_F(Listing, StartUpEntriesInTheUserScopeOnly) {
    write_text(home() + "/.bashrc", "PATH=/usr/bin:/from-rc:$PATH\n");
    write_text(home() + "/.profile", "PATH=/from-rc:/only-profile\n");
    write_text(store_file("user"), R"({"vars":[{"name":"PATH","value":"/usr/bin"}]})");
    write_text(store_file("system"), R"({"vars":[{"name":"PATH","value":"/usr/bin"}]})");
    rapidjson::Document user = parsed("user");
    strings got;
    for (const auto &e : user["path"].GetArray())
        got.push_back(std::string(e["entry"].GetString()) + "@" + e["source"].GetString() +
                      std::to_string(e["dup"].GetInt()));
    // The strings read entry@source followed by dup. /usr/bin from .bashrc and /from-rc from
    // .profile are dropped, not flagged, since an earlier source already gave them, and $PATH adds
    // no entry.
    EXPECT_EQ(got, (strings{"/usr/bin@path0", "/from-rc@bashrc0", "/only-profile@profile0"}));
    rapidjson::Document system = parsed("system");
    // The system scope takes no entries from the start-up files but still lists both.
    EXPECT_EQ(system["path"].Size(), 1u);
    EXPECT_EQ(system["rc_sources"].Size(), 2u);
}

TEST_F(Listing, LengthCautionsAtTheirBoundaries) {
    auto cautions = [&](const std::string &name, size_t len) {
        write_text(store_file("system"), "{\"vars\":[{\"name\":" + q(name) +
                                             ",\"value\":" + q(std::string(len, 'a')) + "}]}");
        rapidjson::Document doc = parsed("system");
        strings got;
        for (const auto &w : doc["warnings"].GetArray()) {
            // A value made of the letter a names no directory, so for PATH there is an exists
            // warning too, which is passed over.
            if (std::string(w["code"].GetString()) != "length") continue;
            got.push_back(std::string(w["name"].GetString()) + ":" +
                          std::to_string(w["length"].GetInt()) + ":" + w["message"].GetString());
        }
        return got;
    };
    const std::string cp = "PATH length exceeds Windows 2047-char CreateProcess caution";
    const std::string reg = "PATH length exceeds Windows 4095-char registry caution";
    const std::string val = "value length exceeds Windows 4095-char registry caution";
    EXPECT_EQ(cautions("PATH", 2047), strings{});
    EXPECT_EQ(cautions("PATH", 2048), strings{"PATH:2048:" + cp});
    EXPECT_EQ(cautions("PATH", 4095), strings{"PATH:4095:" + cp});
    // Both cautions apply above 4095, as a limit is itself allowed: 2047 gives none and 2048 the
    // first. OTHER has just the 4095 limit. The outer parentheses keep the macro from splitting
    // the list at its comma.
    EXPECT_EQ(cautions("PATH", 4096), (strings{"PATH:4096:" + cp, "PATH:4096:" + reg}));
    EXPECT_EQ(cautions("Path", 5000), (strings{"PATH:5000:" + cp, "PATH:5000:" + reg}));
    EXPECT_EQ(cautions("OTHER", 4095), strings{});
    EXPECT_EQ(cautions("OTHER", 4096), strings{"OTHER:4096:" + val});
}

TEST_F(Listing, NameCautionAndEmptyScope) {
    write_text(store_file("system"),
               R"({"vars":[{"name":"A%B","value":"x"},{"name":"C","value":"50%"}]})");
    rapidjson::Document doc = parsed("system");
    ASSERT_EQ(doc["warnings"].Size(), 2u);
    EXPECT_STREQ(doc["warnings"][0]["code"].GetString(), "name");
    EXPECT_STREQ(doc["warnings"][0]["name"].GetString(), "A%B");
    EXPECT_STREQ(doc["warnings"][0]["message"].GetString(),
                 "% in name: Windows expands %VAR% in values (REG_EXPAND_SZ), not names");
    EXPECT_STREQ(doc["warnings"][1]["code"].GetString(), "export");
    EXPECT_STREQ(doc["warnings"][1]["entry"].GetString(), "A%B");

    // With neither store nor environment file the listing is empty, path included, although
    // logical_path called directly gives a default in that state.
    std::remove(store_file("system").c_str());
    const std::string empty = list("system");
    EXPECT_NE(empty.find("\"vars\":[],\"path\":[],\"warnings\":[],"), std::string::npos) << empty;
}

TEST_F(Listing, HostileValuesStayValidJson) {
    write_text(store_file("user"),
               "{\"vars\":[{\"name\":\"Q\",\"value\":\"a\\\"b\\\\c\\nd\\u0001\\u001f\xFF\xC3\"}]}");
    const std::string text = list("user");
    // Control characters come out as escapes with capital hex digits, 001f becoming 001F, while
    // the bytes FF and C3 pass through unchanged. C3 would begin a two-byte UTF-8 sequence, so the
    // writer must not take the closing quote as its second byte.
    EXPECT_NE(text.find("\"value\":\"a\\\"b\\\\c\\nd\\u0001\\u001F\xFF\xC3\""), std::string::npos);
    rapidjson::Document d;
    d.Parse(text.c_str());
    ASSERT_FALSE(d.HasParseError());
    const auto &vars = d["vars"];
    const auto &last = vars[vars.Size() - 1];
    EXPECT_EQ(std::string(last["expanded"].GetString(), last["expanded"].GetStringLength()),
              "a\"b\\c\nd\x01\x1f\xFF\xC3");
}

TEST_F(Listing, ScopeRulesAndMissingHome) {
    for (const char *bad : {"machine", "", static_cast<const char *>(nullptr)}) {
        EXPECT_EQ(list(bad), "null: scope must be 'user' or 'system'");
    }
    EXPECT_EQ(parsed("System")["scope"], "system");

    // rmdir removes only an empty directory, so exports goes first; the assertion confirms that
    // both are gone.
    rmdir((data_dir() + "/exports").c_str());
    rmdir(data_dir().c_str());
    ASSERT_EQ(env_is_dir(data_dir().c_str()), 0);
    parsed("user");
    EXPECT_EQ(env_is_dir((data_dir() + "/exports").c_str()), 1);  // the listing creates them

    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    // With no home the listing still succeeds: export_file is null, the start-up files drop out,
    // and the reason stays in the error slot.
    rapidjson::Document doc = parsed("user");
    EXPECT_TRUE(doc["export_file"].IsNull());
    EXPECT_EQ(doc["rc_sources"].Size(), 0u);
    for (const auto &e : doc["path"].GetArray()) EXPECT_STREQ(e["source"].GetString(), "path");
    EXPECT_STREQ(env_last_error(), "HOME and XDG_DATA_HOME are unset; cannot locate data dir");
}
