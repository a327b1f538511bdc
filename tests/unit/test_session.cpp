// The session file: its format, what it leaves out, and systemd's own
// environment.d generator reading it back.
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/internal.hpp"
#include "core/session_file.hpp"
#include "core/store.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

using records = std::vector<std::pair<std::string, std::string>>;

const char k_generator[] =
    "/usr/lib/systemd/user-environment-generators/30-systemd-environment-d-generator";

std::string header(const std::string &shown_path, const std::string &shown_link,
                   const char *scope) {
    return "# tarnwick-envvar-editor - session environment (environment.d format)\n"
           "# Rewritten after every change of the scope; edit the scope, not this.\n"
           "# Link it where the session reads its environment, then log in again:\n"
           "#   ln -s '" +
           shown_path + "' '" + shown_link +
           "'\n# Generated: 2025-01-31T23:59:59Z  scope=" + scope + "\n\n";
}

// The generator prints NAME=VALUE lines, VALUE bare or in double quotes with
// C escapes (\\, \", \$, \`, \n, \t, ..., \ooo); this reads them back.
std::map<std::string, std::string> decode_generator_output(const std::string &out) {
    std::map<std::string, std::string> vars;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        at = end + 1;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string raw = line.substr(eq + 1), value;
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
            raw = raw.substr(1, raw.size() - 2);
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] != '\\' || i + 1 == raw.size()) {
                    value += raw[i];
                    continue;
                }
                char c = raw[++i];
                static const std::string named = "ntrabfv", bytes = "\n\t\r\a\b\f\v";
                if (named.find(c) != std::string::npos) {
                    value += bytes[named.find(c)];
                } else if (c >= '0' && c <= '7' && i + 2 < raw.size()) {
                    value += static_cast<char>(std::stoi(raw.substr(i, 3), nullptr, 8));
                    i += 2;
                } else {
                    value += c;
                }
            }
        } else {
            value = raw;
        }
        vars[line.substr(0, eq)] = value;
    }
    return vars;
}

class Session : public isolated_env_test {
protected:
    std::string emit(const records &rs, const char *scope = "user") {
        kv_list l;
        for (const auto &r : rs) EXPECT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
        EXPECT_STEP_OK(emit_session(open_context(scope), l));
        return read_text(session_file(scope)).value_or("(missing)");
    }

    // Runs the real generator over a configuration directory whose
    // environment.d holds only a link to file; its exit status and what it
    // printed, decoded.
    // inherited, when given, is the PATH the generator starts with.
    std::pair<int, std::map<std::string, std::string>> generate(const std::string &file,
                                                                const char *inherited = nullptr) {
        const std::string config = tmp().sub("config-" + std::to_string(++runs_));
        EXPECT_EQ(mkdir(config.c_str(), 0700), 0);
        EXPECT_EQ(mkdir((config + "/environment.d").c_str(), 0700), 0);
        EXPECT_EQ(symlink(file.c_str(), (config + "/environment.d/50-test.conf").c_str()), 0);
        std::vector<std::string> argv = {"env", "-i", "HOME=" + home(),
                                         "XDG_CONFIG_HOME=" + config};
        if (inherited != nullptr) argv.push_back(std::string("PATH=") + inherited);
        argv.push_back(k_generator);
        auto [rc, out] = run_capture(argv);
        return {rc, decode_generator_output(out)};
    }

private:
    int runs_ = 0;
};

}  // namespace

TEST_F(Session, HeaderAndOneLinePerVariable) {
    const std::string link = home() + "/.config/environment.d/tarnwick-user-env.conf";
    EXPECT_EQ(emit({}), header(session_file(), link, "user"));
    EXPECT_EQ(emit({{"FOO", "1"}, {"PATH", "/a:/b"}}),
              header(session_file(), link, "user") + "FOO=\"1\"\nPATH=\"/a:/b\"\n");
    EXPECT_EQ(emit({{"S", "x"}}, "system"),
              header(session_file("system"),
                     system_root_dir() + "/etc/environment.d/tarnwick-system-env.conf", "system") +
                  "S=\"x\"\n");
    setenv("XDG_CONFIG_HOME", tmp().sub("cfg").c_str(), 1);
    EXPECT_EQ(emit({}), header(session_file(),
                               tmp().sub("cfg/environment.d/tarnwick-user-env.conf"), "user"));
    // Without HOME the link is shown by its name alone.
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(emit({}), header(session_file(), "tarnwick-user-env.conf", "user"));
}

// A configuration directory whose link path is too long to join is no
// reason to fail a change: the change goes ahead, and the session file names
// the link by its file name alone.
TEST_F(Session, ALinkPathTooLongToJoinStillLetsTheChangeGoAhead) {
    const std::string name = "tarnwick-user-env.conf";
    // "<config>/environment.d" fits the path buffer; with "/<name>" it does not.
    const size_t config_len = 8192 - std::string("/environment.d").size() - name.size() / 2;
    setenv("XDG_CONFIG_HOME", ("/" + std::string(config_len - 1, 'c')).c_str(), 1);
    ASSERT_EQ(env_set("user", "TW_LONG_LINK", "1"), 1) << env_last_error();
    const std::string text = read_text(session_file()).value_or("(missing)");
    EXPECT_EQ(text.find("/" + name), std::string::npos);
    EXPECT_NE(text.find(" '" + name + "'\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TW_LONG_LINK=\"1\"\n"), std::string::npos);
    unsetenv("TW_LONG_LINK");
}

TEST_F(Session, QuotingAndWhatIsLeftOut) {
    struct row {
        const char *value;
        const char *line;  // null: left out
        const char *reason;
    } rows[] = {
        {"plain", "V=\"plain\"", nullptr},
        {"a\\b", "V=\"a\\\\b\"", nullptr},
        {"say \"hi\"", "V=\"say \\\"hi\\\"\"", nullptr},
        {"$HOME ${X} $$", "V=\"$$HOME $${X} $$$$\"", nullptr},
        {"l1\nl2", "V=\"l1\nl2\"", nullptr},
        {"it's `x`", "V=\"it's `x`\"", nullptr},
        {"", nullptr, "empty value"},
        {"\xFF", nullptr, "not valid UTF-8"},
        {"\xEF\xB7\x90", nullptr, "not valid UTF-8"},  // U+FDD0
    };
    for (const row &r : rows) {
        const std::string text = emit({{"V", r.value}});
        const std::string head = header(
            session_file(), home() + "/.config/environment.d/tarnwick-user-env.conf", "user");
        EXPECT_EQ(text, head + (r.line != nullptr ? std::string(r.line) + "\n" : "")) << r.value;
        env_kv rec{const_cast<char *>("V"), const_cast<char *>(r.value), nullptr};
        const char *why = session_skip_reason(rec);
        EXPECT_EQ(why != nullptr ? std::string(why) : "", r.reason != nullptr ? r.reason : "");
    }
    // What the shell script leaves out, the session file leaves out too.
    env_kv owned{const_cast<char *>("UID"), const_cast<char *>("1"), nullptr};
    EXPECT_STREQ(session_skip_reason(owned), "a name the shell owns");
}

TEST_F(Session, Utf8AsSystemdTakesIt) {
    struct row {
        const char *text;
        bool valid;
    } rows[] = {
        {"", true},
        {"ascii \x01\x7F", true},
        {"\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80", true},
        {"\xEF\xB7\x8F \xEF\xB7\xB0", true},  // U+FDCF, U+FDF0: next to the noncharacters
        {"\xF4\x8F\xBF\xBD", true},           // U+10FFFD
        {"\xEF\xBF\xBD", true},               // U+FFFD
        {"\xC3", false},
        {"\xC0\x80", false},          // overlong
        {"\xE0\x80\x80", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xEF\xB7\x90", false},      // U+FDD0
        {"\xEF\xB7\xAF", false},      // U+FDEF
        {"\xEF\xBF\xBE", false},      // U+FFFE
        {"\xEF\xBF\xBF", false},      // U+FFFF
        {"\xF0\x9F\xBF\xBE", false},  // U+1FFFE
        {"\xF4\x8F\xBF\xBF", false},  // U+10FFFF
        {"\x80", false},
        // Both edges of every range.
        {"\xC2\x80\xDF\xBF", true},          // U+0080, U+07FF
        {"\xC1\xBF", false},                 // overlong U+007F
        {"\xE0\xA0\x80\xED\x9F\xBF", true},  // U+0800, U+D7FF
        {"\xE0\x9F\xBF", false},             // overlong U+07FF
        {"\xED\xBF\xBF", false},             // U+DFFF, the last surrogate
        {"\xEE\x80\x80", true},              // U+E000
        {"\xF0\x90\x80\x80", true},          // U+10000
        {"\xF0\x8F\xBF\xBD", false},         // overlong U+FFFD
    };
    for (const row &r : rows) EXPECT_EQ(is_session_utf8(r.text), r.valid) << r.text;
}

// systemd's generator is the judge: every value the session file writes
// comes back byte for byte, and each value it leaves out is one the
// generator itself refuses (or dies on) when written plainly.
TEST_F(Session, TheRealGeneratorReadsBackEveryValue) {
    ASSERT_EQ(access(k_generator, X_OK), 0) << "systemd's environment.d generator is missing";
    records stored = hostile_values();
    stored.insert(stored.end(), {{"NONCHAR", "x\xEF\xBF\xBE"},
                                 {"HIGH", "\xF4\x8F\xBF\xBF"},
                                 {"NEXT_TO", "\xEF\xB7\x8F\xF4\x8F\xBF\xBD"},
                                 {"MY VAR", "1"},
                                 {"UID", "1000"},
                                 {"DOLLARS", "$HOME${HOME}$$$"},
                                 {"TARNWICK_LAST", "the last line"}});
    for (const char *scope : {"user", "system"}) {
        kv_list l;
        for (const auto &r : stored)
            ASSERT_EQ(l.push(r.first.c_str(), r.second.c_str(), "overlay"), 0);
        ASSERT_STEP_OK(store_save(open_context(scope), l));
        // The writer every change uses writes the file.
        ASSERT_EQ(env_regenerate(scope), 1) << env_last_error();
        auto [rc, seen] = generate(session_file(scope));
        ASSERT_EQ(rc, 0) << scope;
        // What the reach report says the file leaves out.
        owned_str reach(env_reach(scope));
        ASSERT_NE(reach, nullptr) << env_last_error();
        const std::string report = reach.get();
        const std::string left_out = report.substr(report.find("\"left_out\":"));
        for (const auto &[name, value] : stored) {
            const bool named = left_out.find("{\"name\":\"" + name + "\",") != std::string::npos;
            if (!named) {
                ASSERT_EQ(seen.count(name), 1u) << scope << " lost " << name;
                EXPECT_EQ(seen[name], value) << scope << " changed " << name;
            } else {
                EXPECT_EQ(seen.count(name), 0u) << scope << " " << name;
            }
        }
        EXPECT_NE(left_out.find("{\"name\":\"V7\",\"reason\":\"not valid UTF-8\"}"),
                  std::string::npos);
        EXPECT_NE(left_out.find("{\"name\":\"V0\",\"reason\":\"empty value\"}"), std::string::npos);
        EXPECT_NE(left_out.find("{\"name\":\"UID\",\"reason\":\"a name the shell owns\"}"),
                  std::string::npos);
    }

    // Written plainly, what the file leaves out breaks the generator: an
    // empty value is refused, and one that is not UTF-8 as it takes it
    // makes it drop the value and abort.
    for (const auto &[value, why] : records{{"", "empty value"},
                                            {"\xFF\xFE", "not valid UTF-8"},
                                            {"x\xEF\xBF\xBE", "not valid UTF-8"},
                                            {"\xEF\xB7\x90", "not valid UTF-8"}}) {
        const std::string plain = tmp().sub("plain.conf");
        write_text(plain, "BEFORE=\"1\"\nK=\"" + value + "\"\nAFTER=\"2\"\n");
        auto [rc, seen] = generate(plain);
        EXPECT_TRUE(rc != 0 || seen.count("K") == 0) << why;
    }
}

// A whole PATH entry $PATH or ${PATH} is left for the generator to expand
// against the PATH the session already has; every other $ stays literal.
// systemd's ${PATH:+...} tells only set from unset, so the case without an
// inherited PATH is the one without PATH at all.
TEST_F(Session, PathReferenceIsExpandedByTheGenerator) {
    ASSERT_EQ(access(k_generator, X_OK), 0) << "systemd's environment.d generator is missing";
    const std::string head =
        header(session_file(), home() + "/.config/environment.d/tarnwick-user-env.conf", "user");
    EXPECT_EQ(emit({{"PATH", "a:$PATH:b"}, {"PATH", "$PATH:$HOME/x"}}),
              head + "PATH=\"a${PATH:+:$PATH}:b\"\nPATH=\"${PATH:+$PATH:}$$HOME/x\"\n");

    struct row {
        const char *name, *value;
        const char *with;     // inherited PATH /p1:/p2
        const char *without;  // no inherited PATH
    } rows[] = {
        {"PATH", "a:$PATH:b", "a:/p1:/p2:b", "a:b"},
        {"PATH", "$PATH:a", "/p1:/p2:a", "a"},
        {"PATH", "a:${PATH}", "a:/p1:/p2", "a"},
        {"PATH", "$PATH", "/p1:/p2", ""},
        {"PATH", "$PATH:a:$PATH:b:${PATH}", "/p1:/p2:a:/p1:/p2:b:/p1:/p2", "a:b"},
        {"PATH", "a::$PATH", "a::/p1:/p2", "a:"},
        {"PATH", "$PATH::a", "/p1:/p2::a", ":a"},
        {"PATH", "q\"\\:$HOME/x:$PATH/y:${PATH}", "q\"\\:$HOME/x:$PATH/y:/p1:/p2",
         "q\"\\:$HOME/x:$PATH/y"},
        {"PATH", "/x$\\:$PATH:$", "/x$\\:/p1:/p2:$", "/x$\\:$"},
        {"Path", "/z:$PATH", "/z:/p1:/p2", "/z"},
        {"OTHER", "a:$PATH:${PATH}", "a:$PATH:${PATH}", "a:$PATH:${PATH}"},
    };
    for (const row &r : rows) {
        emit({{"BEFORE", "1"}, {r.name, r.value}, {"AFTER", "2"}});
        for (const char *inherited : {"/p1:/p2", static_cast<const char *>(nullptr)}) {
            auto [rc, seen] = generate(session_file(), inherited);
            EXPECT_EQ(rc, 0) << r.value;
            EXPECT_EQ(seen["BEFORE"], "1") << r.value;
            EXPECT_EQ(seen["AFTER"], "2") << r.value;
            ASSERT_EQ(seen.count(r.name), 1u) << r.value;
            EXPECT_EQ(seen[r.name], inherited ? r.with : r.without)
                << r.value << (inherited ? " with PATH" : " without PATH");
        }
    }
}
