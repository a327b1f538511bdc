// The reach report over fixture homes and system roots: which loader loads
// the exports in each written form, what assigns and overrides a stored
// name, the files they source, the PATH entries loading takes away, the
// session's link, and files that must yield nothing.  Real shells judge the
// loading line, and a real login bash judges the report of a Debian home.
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/export_script.hpp"
#include "core/internal.hpp"
#include "core/session_file.hpp"
#include "core/store.hpp"
#include "platform/os.hpp"
#include "platform/test_hooks.hpp"
#include "test_support.hpp"

namespace {

// Debian's default ~/.profile (as /etc/skel holds it, without its comments)
// in its two parts: the bash-only include of ~/.bashrc, and ~/bin and
// ~/.local/bin put before PATH.
const char *const k_debian_include =
    "if [ -n \"$BASH_VERSION\" ]; then\n"
    "    if [ -f \"$HOME/.bashrc\" ]; then\n"
    "\t. \"$HOME/.bashrc\"\n"
    "    fi\n"
    "fi\n";
const char *const k_debian_paths =
    "if [ -d \"$HOME/bin\" ] ; then\n"
    "    PATH=\"$HOME/bin:$PATH\"\n"
    "fi\n"
    "if [ -d \"$HOME/.local/bin\" ] ; then\n"
    "    PATH=\"$HOME/.local/bin:$PATH\"\n"
    "fi\n";

// A fixture from a desktop package, under tests/unit/desktops.
std::string desktop_fixture(const char *name) {
    return std::string(TARNWICK_ENV_DESKTOP_FIXTURES) + "/" + name;
}

class Reach : public isolated_env_test {
protected:
    Reach() { setenv("XDG_DATA_HOME", (home() + "/.local/share").c_str(), 1); }

    std::string script() const { return home() + "/.local/share/Quillmere/exports/user-env.sh"; }
    std::string conf() const { return home() + "/.local/share/Quillmere/exports/user-env.conf"; }
    // The guarded line the report gives to add, for the fixture's script.
    std::string add() const {
        return "if [ -r '" + script() + "' ]; then . '" + script() + "'; fi";
    }

    // Writes path (under the temporary directory), creating its parents.
    void put(const std::string &rel, const std::string &text) {
        std::string path = tmp().sub(rel);
        for (size_t at = path.find('/', tmp().path().size() + 1); at != std::string::npos;
             at = path.find('/', at + 1))
            mkdir(path.substr(0, at).c_str(), 0700);
        write_text(path, text);
    }

    void store(const std::vector<std::pair<std::string, std::string>> &vars,
               const char *scope = "user") {
        kv_list l;
        for (const auto &[n, v] : vars) ASSERT_EQ(l.push(n.c_str(), v.c_str(), "overlay"), 0);
        ASSERT_STEP_OK(store_save(open_context(scope), l));
    }

    // Stores vars and writes the export script and session file from them,
    // without setting anything in this process.
    void publish(const std::vector<std::pair<std::string, std::string>> &vars) {
        kv_list l;
        for (const auto &[n, v] : vars) ASSERT_EQ(l.push(n.c_str(), v.c_str(), "overlay"), 0);
        ASSERT_STEP_OK(store_save(open_context("user"), l));
        ASSERT_STEP_OK(emit_export(open_context("user"), l));
        ASSERT_STEP_OK(emit_session(open_context("user"), l));
    }

    rapidjson::Document report(const char *scope = "user") {
        owned_str text(env_reach(scope));
        rapidjson::Document d;
        EXPECT_NE(text, nullptr) << env_last_error();
        if (text != nullptr) d.Parse(text.get());
        EXPECT_FALSE(d.HasParseError());
        return d;
    }

    // A path shown relative to the temporary directory.
    std::string rel(const rapidjson::Value &v) const {
        if (v.IsNull()) return "null";
        std::string s = v.GetString();
        return s.compare(0, tmp().path().size() + 1, tmp().path() + "/") == 0
                   ? s.substr(tmp().path().size() + 1)
                   : s;
    }

    // "loads file:line" of one loader, or "-" when it does not load.
    std::string loads(const rapidjson::Document &d, const char *loader) const {
        for (const auto &l : d["loaders"].GetArray())
            if (std::string(l["loader"].GetString()) == loader)
                return l["loads"].GetInt() == 0
                           ? "-"
                           : rel(l["file"]) + ":" + std::to_string(l["line"].GetInt());
        return "(no such loader)";
    }

    const rapidjson::Value &loader_of(const rapidjson::Document &d, const char *loader) const {
        for (const auto &l : d["loaders"].GetArray())
            if (std::string(l["loader"].GetString()) == loader) return l;
        ADD_FAILURE() << "no loader " << loader;
        return d["loaders"][0];
    }

    // A loader's "files", relative and joined with spaces.
    std::string files(const rapidjson::Document &d, const char *loader) const {
        std::string out;
        for (const auto &f : loader_of(d, loader)["files"].GetArray())
            out += (out.empty() ? "" : " ") + rel(f);
        return out;
    }

    // A loader's "path_dropped", relative and joined with spaces.
    std::string dropped(const rapidjson::Document &d, const char *loader) const {
        std::string out;
        for (const auto &e : loader_of(d, loader)["path_dropped"].GetArray())
            out += (out.empty() ? "" : " ") + rel(e);
        return out;
    }

    // One var as "name stored=N assigned=[file:line=value ...] overridden=[loader@file:line ...]".
    std::string var(const rapidjson::Document &d, const char *name) const {
        for (const auto &v : d["vars"].GetArray()) {
            if (env_name_casecmp(v["name"].GetString(), name) != 0) continue;
            std::string out = std::string(v["name"].GetString()) +
                              " stored=" + std::to_string(v["stored"].GetInt()) + " assigned=[";
            for (const auto &a : v["assigned"].GetArray())
                out += rel(a["file"]) + ":" + std::to_string(a["line"].GetInt()) + "=" +
                       a["value"].GetString() + " ";
            out += "] overridden=[";
            for (const auto &o : v["overridden"].GetArray())
                out += std::string(o["loader"].GetString()) + "@" + rel(o["file"]) + ":" +
                       std::to_string(o["line"].GetInt()) + " ";
            return out + "]";
        }
        return "(no such var)";
    }
};

}  // namespace

// Every written form of a loading line, plain and guarded, and lines that
// only look like one.
TEST_F(Reach, LoadingLineInEachWrittenForm) {
    const std::string s = script();
    const std::string tail = "/Quillmere/exports/user-env.sh";
    auto guarded = [](const std::string &path) {
        return "if [ -r " + path + " ]; then . " + path + "; fi";
    };
    struct row {
        std::string text;  // after a first comment line
        int line;          // the loading line, 0: none
    } rows[] = {
        {". " + s, 2},
        {". '" + s + "'", 2},
        {"source \"" + s + "\"", 2},
        {". \"$HOME/.local/share" + tail + "\"", 2},
        {". ${HOME}/.local/share" + tail, 2},
        {"source ~/.local/share" + tail, 2},
        {". \"$XDG_DATA_HOME" + tail + "\"", 2},
        {". ${XDG_DATA_HOME}" + tail, 2},
        {"[ -f ~/.local/share" + tail + " ] && . ~/.local/share" + tail, 2},
        {"while false; do source " + s + "; done", 2},
        {"  true ;. " + s + "  # load it", 2},
        {". " + s + "\r", 2},
        // The guarded line the report gives, and the same in each spelling.
        {add(), 2},
        {guarded(s), 2},
        {guarded("\"$HOME/.local/share" + tail + "\""), 2},
        {guarded("${HOME}/.local/share" + tail), 2},
        {guarded("$HOME/.local/share" + tail), 2},
        {guarded("~/.local/share" + tail), 2},
        {guarded("\"${XDG_DATA_HOME}" + tail + "\""), 2},
        {guarded("$XDG_DATA_HOME" + tail), 2},
        {"if [ -r '" + s + "' ]; then\n    . '" + s + "'\nfi", 3},
        {"# . " + s, 0},
        {"echo . " + s, 0},
        {". " + s + ".bak", 0},
        {". '$HOME/.local/share" + tail + "'", 0},
        {". \"~/.local/share" + tail + "\"", 0},
        {". $HOMEX/.local/share" + tail, 0},
        {".  " + s.substr(0, s.size() - 1), 0},
        {"source", 0},
        {". \"" + s, 0},
        {guarded("'$HOME/.local/share" + tail + "'"), 0},
        {"if [ -r '" + s + "' ]; then echo . '" + s + "'; fi", 0},
        {"# " + add(), 0},
    };
    for (const row &r : rows) {
        put("home/.bashrc", "# my bashrc\n" + r.text + "\n");
        EXPECT_EQ(loads(report(), "bash"),
                  r.line != 0 ? "home/.bashrc:" + std::to_string(r.line) : "-")
            << r.text;
    }
}

TEST_F(Reach, EachUserLoaderReadsItsOwnFiles) {
    const std::string load = ". " + script() + "\n";
    rapidjson::Document d = report();
    // Nothing loads yet; each loader says what to add.
    std::vector<std::string> names;
    for (const auto &l : d["loaders"].GetArray()) {
        names.push_back(l["loader"].GetString());
        EXPECT_EQ(l["loads"].GetInt(), 0);
        EXPECT_TRUE(l["file"].IsNull());
        EXPECT_EQ(l["line"].GetInt(), 0);
        EXPECT_EQ(l["add"].GetString(),
                  names.back() == "session"
                      ? home() + "/.config/environment.d/tarnwick-user-env.conf"
                      : add());
        EXPECT_EQ(l["path_dropped"].Size(), 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"login-sh", "login-bash", "bash", "zsh", "xsession",
                                               "session"}));
    EXPECT_EQ(rel(d["loaders"][1]["files"][0]), "home/.profile");  // bash's fallback

    put("home/.profile", "x=1\n" + load);
    put("home/.zprofile", load);
    put("home/.xsessionrc", "\n" + load);
    d = report();
    EXPECT_EQ(loads(d, "login-sh"), "home/.profile:2");
    EXPECT_EQ(loads(d, "xsession"), "home/.xsessionrc:2");
    EXPECT_EQ(loads(d, "login-bash"), "home/.profile:2");
    EXPECT_EQ(loads(d, "bash"), "-");
    EXPECT_EQ(loads(d, "zsh"), "home/.zprofile:1");

    // bash takes the first of ~/.bash_profile, ~/.bash_login, ~/.profile.
    put("home/.bash_login", "true\n");
    EXPECT_EQ(loads(report(), "login-bash"), "-");
    put("home/.bash_profile", "\n\n" + load);
    d = report();
    EXPECT_EQ(rel(d["loaders"][1]["files"][0]), "home/.bash_profile");
    EXPECT_EQ(loads(d, "login-bash"), "home/.bash_profile:3");

    // ZDOTDIR moves zsh's files.
    setenv("ZDOTDIR", tmp().sub("zdot").c_str(), 1);
    put("zdot/.zshrc", load);
    d = report();
    EXPECT_EQ(rel(d["loaders"][3]["files"][2]), "zdot/.zshrc");
    EXPECT_EQ(loads(d, "zsh"), "zdot/.zshrc:1");
}

// The session loads the exports through a link to the session file (or the
// file itself); a copy is only another file that assigns names.
TEST_F(Reach, SessionLoadsThroughALinkNotACopy) {
    store({{"FOO", "stored"}});
    ASSERT_EQ(env_set("user", "BAR", "1"), 1) << env_last_error();  // writes the session file
    put("home/.config/environment.d/40-early.conf", "FOO=early\n");
    put("home/.config/environment.d/60-late.conf", "# late\nFOO=late\nBAR=${BAR}:x\n");
    put("home/.config/environment.d/.hidden.conf", "FOO=hidden\n");
    put("home/.config/environment.d/notes.txt", "FOO=txt\n");
    const std::string dir = home() + "/.config/environment.d";

    ASSERT_EQ(std::system(("cp '" + conf() + "' '" + dir + "/50-copy.conf'").c_str()), 0);
    rapidjson::Document d = report();
    EXPECT_EQ(loads(d, "session"), "-");
    EXPECT_EQ(loader_of(d, "session")["files"].Size(), 3u);
    EXPECT_NE(var(d, "FOO").find("home/.config/environment.d/50-copy.conf:"), std::string::npos);

    ASSERT_EQ(unlink((dir + "/50-copy.conf").c_str()), 0);
    ASSERT_EQ(symlink(conf().c_str(), (dir + "/50-tarnwick.conf").c_str()), 0);
    d = report();
    EXPECT_EQ(loads(d, "session"), "home/.config/environment.d/50-tarnwick.conf:0");
    EXPECT_EQ(var(d, "FOO"),
              "FOO stored=1 assigned=[home/.config/environment.d/40-early.conf:1=early "
              "home/.config/environment.d/60-late.conf:2=late ] "
              "overridden=[session@home/.config/environment.d/60-late.conf:2 ]");
    EXPECT_EQ(var(d, "BAR"),
              "BAR stored=1 assigned=[home/.config/environment.d/60-late.conf:3=${BAR}:x ] "
              "overridden=[session@home/.config/environment.d/60-late.conf:3 ]");

    // XDG_CONFIG_HOME moves the directory.
    setenv("XDG_CONFIG_HOME", tmp().sub("cfg").c_str(), 1);
    d = report();
    EXPECT_EQ(loader_of(d, "session")["files"].Size(), 0u);
    EXPECT_EQ(rel(loader_of(d, "session")["add"]), "cfg/environment.d/tarnwick-user-env.conf");
    // An empty one counts as unset, as the session manager takes it.
    setenv("XDG_CONFIG_HOME", "", 1);
    d = report();
    EXPECT_EQ(rel(loader_of(d, "session")["add"]),
              "home/.config/environment.d/tarnwick-user-env.conf");
    EXPECT_EQ(loads(d, "session"), "home/.config/environment.d/50-tarnwick.conf:0");
}

TEST_F(Reach, OverridesComeAfterTheLoadAndPathExtensionsAreNone) {
    store({{"FOO", "stored"}, {"PATH", "/stored/bin"}, {"Editor", "vi"}});
    put("home/.bashrc",
        "export FOO=before\n"
        ". " +
            script() +
            "\n"
            "FOO=after\n"
            "PATH=\"$PATH:/opt/bin\"\n"
            "export PATH=${PATH}:/more\n"
            "export PATH=/only/this\n"
            "EDITOR=nano\n"
            "FOO=again\n");
    put("home/.zshenv", ". " + script() + "\n");
    put("home/.zshrc", "  export FOO=zsh\nPATH=$PATHX\n");
    put("home/.profile", "FOO=profile\n");  // loads nothing: overrides nothing
    rapidjson::Document d = report();
    EXPECT_EQ(var(d, "FOO"),
              "FOO stored=1 assigned=[home/.profile:1=profile home/.bashrc:1=before "
              "home/.bashrc:3=after home/.bashrc:8=again home/.zshrc:1=zsh ] "
              "overridden=[bash@home/.bashrc:3 zsh@home/.zshrc:1 ]");
    EXPECT_EQ(var(d, "PATH"),
              "PATH stored=1 assigned=[home/.bashrc:4=\"$PATH:/opt/bin\" "
              "home/.bashrc:5=${PATH}:/more home/.bashrc:6=/only/this home/.zshrc:2=$PATHX ] "
              "overridden=[bash@home/.bashrc:6 zsh@home/.zshrc:2 ]");
    // Names compare ignoring case; the first spelling met is the one shown.
    EXPECT_EQ(var(d, "EDITOR"),
              "Editor stored=1 assigned=[home/.bashrc:7=nano ] overridden=[bash@home/.bashrc:7 ]");
    // Order: the store first, then names as the loaders' files give them.
    std::vector<std::string> order;
    for (const auto &v : d["vars"].GetArray()) order.push_back(v["name"].GetString());
    EXPECT_EQ(order, (std::vector<std::string>{"FOO", "PATH", "Editor"}));
}

// A second load puts the stored values back: what a file assigns between
// two loads overrides nothing and what PATH gains there is lost, while
// "file" and "line" still name the first.  An assignment on the loading
// line itself comes before the load.
TEST_F(Reach, ASecondLoadDecidesWhatOverrides) {
    store({{"FOO", "stored"}, {"PATH", "/usr/bin:/bin:/kept"}});
    put("home/.bashrc", "export PATH=\"$HOME/bin:$PATH\"; . '" + script() +
                            "'\n"
                            "FOO=between\n"
                            "PATH=$PATH:/between:/kept\n" +
                            add() +
                            "\n"
                            "FOO=after\n"
                            "PATH=$PATH:/after\n"
                            "PATH=/after/only\n");
    rapidjson::Document d = report();
    EXPECT_EQ(loads(d, "bash"), "home/.bashrc:1");
    EXPECT_EQ(var(d, "FOO"),
              "FOO stored=1 assigned=[home/.bashrc:2=between home/.bashrc:5=after ] "
              "overridden=[bash@home/.bashrc:5 ]");
    EXPECT_EQ(var(d, "PATH").substr(var(d, "PATH").find("overridden")),
              "overridden=[bash@home/.bashrc:7 ]");
    EXPECT_EQ(dropped(d, "bash"), "home/bin /between");
    EXPECT_EQ(dropped(d, "login-sh"), "");  // loads nothing, so drops nothing
}

// Which PATH entries an assignment before the load gives, each against a
// stored PATH of /usr/bin:/bin.
TEST_F(Reach, PathDroppedByEachAssignmentForm) {
    store({{"PATH", "/usr/bin:/bin"}});
    struct row {
        std::string line;
        std::string dropped;
    } rows[] = {
        {"PATH=\"$HOME/.local/bin:$PATH\"", "home/.local/bin"},
        {"export PATH=${HOME}/bin:${PATH}:/opt/x", "home/bin /opt/x"},
        {"PATH=$PATH:/usr/bin:/opt/x:/opt/x", "/opt/x"},
        {"PATH=\"$HOME/a b:$PATH\"  # with a blank", "home/a b"},
        {"PATH='/q:'$PATH", "/q"},
        {"PATH='$HOME/lit':$PATH", "$HOME/lit"},
        {"PATH=\"$PATH::/x/\":/y", "/x/ /y"},
        {"PATH=$PATH:$GOPATH/bin", "$GOPATH/bin"},
        {"PATH=$HOME/bin:$PATH; export PATH", "home/bin"},
        {"PATH=/only/this", ""},  // no $PATH: a replacement, not an extension
        {"PATH=$PATHX:/x", ""},   // another name
        {"Path=$PATH:/x", ""},    // the shell tells names by case
        {"PATH='$PATH':/x", ""},  // quoted, no reference: a replacement
    };
    for (const row &r : rows) {
        put("home/.bashrc", r.line + "\n" + add() + "\n");
        EXPECT_EQ(dropped(report(), "bash"), r.dropped) << r.line;
    }
    // After the load, PATH keeps what it gains.
    put("home/.bashrc", add() + "\nPATH=$HOME/bin:$PATH\n");
    EXPECT_EQ(dropped(report(), "bash"), "");
    // No PATH in the script (none stored, or one it leaves out): nothing lost.
    put("home/.bashrc", "PATH=$HOME/bin:$PATH\n" + add() + "\n");
    store({{"FOO", "1"}});
    EXPECT_EQ(dropped(report(), "bash"), "");
    store({{"PATH", std::string(200000, 'x')}});
    EXPECT_EQ(dropped(report(), "bash"), "");
}

// The files a start-up file sources are read where it sources them, in each
// form the loading line may take.
TEST_F(Reach, SourcedFilesInEachWrittenForm) {
    put("home/inc", "X=inc\n");
    struct row {
        std::string line;
        bool follows;
    } rows[] = {
        {". ~/inc", true},
        {"source \"$HOME/inc\"", true},
        {". ${HOME}/inc", true},
        {". $HOME/inc", true},
        {". '" + home() + "/inc'", true},
        {"[ -f ~/inc ] && . ~/inc", true},
        {"if [ -n \"$BASH_VERSION\" ]; then . \"$HOME/inc\"; fi", true},
        {"for f in x; do . ~/inc; done", true},
        {"\t. ~/inc  # indented", true},
        {". inc", false},  // searched in PATH, then the working directory
        {". ./inc", false},
        {"echo . ~/inc", false},
        {". \"~/inc\"", false},
        {"# . ~/inc", false},
        {". '$HOME/inc'", false},
        {". $XDG_DATA_HOME/../../inc", false},
        {". ~/missing", false},
    };
    for (const row &r : rows) {
        put("home/.bashrc", r.line + "\n");
        rapidjson::Document d = report();
        EXPECT_EQ(files(d, "bash"), r.follows ? "home/.bashrc home/inc" : "home/.bashrc") << r.line;
        EXPECT_EQ(var(d, "X"), r.follows ? "X stored=0 assigned=[home/inc:1=inc ] overridden=[]"
                                         : "(no such var)")
            << r.line;
    }
}

// Each file once per loader, eight levels deep at most, and never the
// generated files; a sourced file's lines count where it is sourced.
TEST_F(Reach, SourcedFilesOnceAndInReadingOrder) {
    put("home/.bashrc", ". ~/s1\n");
    for (int i = 1; i <= 10; ++i)
        put("home/s" + std::to_string(i), ". ~/s" + std::to_string(i + 1) + "\n");
    EXPECT_EQ(files(report(), "bash"),
              "home/.bashrc home/s1 home/s2 home/s3 home/s4 home/s5 home/s6 home/s7 home/s8");

    // A cycle, and a file sourced twice.
    put("home/.bashrc", ". ~/a\n. ~/a\n");
    put("home/a", ". ~/b\n");
    put("home/b", ". ~/a\n. ~/.bashrc\n");
    EXPECT_EQ(files(report(), "bash"), "home/.bashrc home/a home/b");

    // The export script and the session file, by path or through a link,
    // hold the store's values, not the user's assignments.
    publish({{"FOO", "stored"}});
    ASSERT_EQ(symlink(script().c_str(), tmp().sub("home/script-link").c_str()), 0);
    ASSERT_EQ(symlink(conf().c_str(), tmp().sub("home/conf-link").c_str()), 0);
    put("home/.bashrc", ". ~/script-link\n. ~/conf-link\n. '" + conf() + "'\n");
    rapidjson::Document d = report();
    EXPECT_EQ(files(d, "bash"), "home/.bashrc");
    EXPECT_EQ(var(d, "FOO"), "FOO stored=1 assigned=[] overridden=[]");

    // zsh: ~/common loads the exports from inside .zshenv; .zprofile
    // sources .zshrc, which zsh then does not read again.
    store({{"FOO", "stored"}, {"BAR", "stored"}});
    put("home/.bashrc", "");
    put("home/.zshenv", "FOO=env\n. ~/common\nBAR=env\n");
    put("home/common", add() + "\nFOO=common\n");
    put("home/.zprofile", ". ~/.zshrc\n");
    put("home/.zshrc", "BAR=rc\n");
    d = report();
    EXPECT_EQ(files(d, "zsh"), "home/.zshenv home/common home/.zprofile home/.zshrc");
    EXPECT_EQ(loads(d, "zsh"), "home/common:1");
    EXPECT_EQ(var(d, "FOO"),
              "FOO stored=1 assigned=[home/.zshenv:1=env home/common:2=common ] "
              "overridden=[zsh@home/common:2 ]");
    EXPECT_EQ(var(d, "BAR"),
              "BAR stored=1 assigned=[home/.zshenv:3=env home/.zshrc:1=rc ] "
              "overridden=[zsh@home/.zshenv:3 ]");
}

// A start-up file whose read fails part-way counts with its complete lines;
// the line the failure cuts is neither an assignment nor a load.
TEST_F(Reach, ReadFailingPartWayKeepsTheCompleteLines) {
    store({{"FOO", "stored"}});
    std::string text = add() + "\nFOO=whole\n";
    // Comment lines up to 10 bytes before the end of the first 64 KiB read.
    while (text.size() < 65536 - 10)
        text += std::string(std::min<size_t>(99, 65536 - 10 - text.size() - 1), '#') + "\n";
    text += "FOO=cut-where-the-read-fails\n" + add() + "\nFOO=late\n";
    put("home/.bashrc", text);
    static int reads;
    reads = 0;
    g_read_fault = [](read_step step, const char *path) {
        bool bashrc = std::string(path).find("/.bashrc") != std::string::npos;
        return step == read_step::read && bashrc && ++reads == 2 ? EIO : 0;
    };
    rapidjson::Document d = report();
    EXPECT_EQ(reads, 2);  // one read call gave the first 64 KiB, the next failed
    EXPECT_EQ(loads(d, "bash"), "home/.bashrc:1");
    EXPECT_EQ(var(d, "FOO"),
              "FOO stored=1 assigned=[home/.bashrc:2=whole ] overridden=[bash@home/.bashrc:2 ]");
}

// "private": no other user can read the script, judged from its mode and
// the directories on the way to it.
TEST_F(Reach, PrivateFollowsTheModesOnTheWay) {
    EXPECT_EQ(report()["private"].GetInt(), 1);  // not written yet: it will be 0600
    publish({{"FOO", "1"}});
    EXPECT_EQ(report()["private"].GetInt(), 1);  // as the library writes it
    const std::vector<std::string> dirs = {"",
                                           "home",
                                           "home/.local",
                                           "home/.local/share",
                                           "home/.local/share/Quillmere",
                                           "home/.local/share/Quillmere/exports"};
    for (std::string above = tmp().path(); above.size() > 1;) {
        above = above.substr(0, std::max<size_t>(1, above.rfind('/')));
        struct stat st;
        if (stat(above.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
            GTEST_SKIP() << above << " is closed to others";
    }
    struct row {
        const char *label;
        int closed;  // index into dirs, -1: none
        mode_t closed_mode, script_mode;
        int expected;
    } rows[] = {
        {"all open", -1, 0, 0644, 0},
        {"script not readable by others", -1, 0, 0640, 1},
        {"data directory closed", 4, 0750, 0644, 1},
        {"top directory closed", 0, 0700, 0644, 1},
        {"search without read is enough", 5, 0711, 0644, 0},
    };
    for (const row &r : rows) {
        for (size_t i = 0; i < dirs.size(); ++i)
            ASSERT_EQ(chmod(tmp().sub(dirs[i]).c_str(),
                            static_cast<int>(i) == r.closed ? r.closed_mode : 0755),
                      0);
        ASSERT_EQ(chmod(script().c_str(), r.script_mode), 0);
        EXPECT_EQ(report()["private"].GetInt(), r.expected) << r.label;
    }
}

// A Debian home, where ~/.profile sources ~/.bashrc when bash runs it and
// puts ~/bin and ~/.local/bin before PATH, judged by a real login bash: what
// the report says is overridden and dropped is what bash ends with.
TEST_F(Reach, DebianHomeAsALoginBashEndsUp) {
    const std::string include = k_debian_include, paths = k_debian_paths;
    struct row {
        const char *label;
        std::string profile, bashrc;
        std::string login_bash_loads;
        bool editor_overridden;  // for login-bash
    } rows[] = {
        {"the line appended to ~/.profile", include + paths + add() + "\n", "export EDITOR=nano\n",
         "home/.profile:12", false},
        {"~/.bashrc loads too, ~/.profile again after it", include + paths + add() + "\n",
         add() + "\nexport EDITOR=nano\n", "home/.bashrc:1", false},
        {"the line before the include", paths + add() + "\n" + include, "export EDITOR=nano\n",
         "home/.profile:7", true},
    };
    ASSERT_EQ(env_mkdir_p(tmp().sub("home/bin").c_str()), 0);
    ASSERT_EQ(env_mkdir_p(tmp().sub("home/.local/bin").c_str()), 0);
    publish({{"EDITOR", "vi"}, {"PATH", "/usr/bin:/bin"}});
    for (const row &r : rows) {
        put("home/.profile", r.profile);
        put("home/.bashrc", r.bashrc);
        rapidjson::Document d = report();
        EXPECT_EQ(files(d, "login-sh"), "home/.profile") << r.label;  // sh skips the include
        EXPECT_EQ(files(d, "login-bash"), "home/.profile home/.bashrc") << r.label;
        EXPECT_EQ(loads(d, "login-bash"), r.login_bash_loads) << r.label;
        for (const char *l : {"login-sh", "login-bash"})
            EXPECT_EQ(dropped(d, l), "home/bin home/.local/bin") << r.label << " " << l;
        const std::string overridden = var(d, "EDITOR");
        EXPECT_EQ(overridden.find("login-bash@home/.bashrc:") != std::string::npos,
                  r.editor_overridden)
            << r.label << ": " << overridden;

        // The real thing, with the machine's own /etc/profile before it.
        auto [rc, out] = run_capture({"env", "-i", "HOME=" + home(), "bash", "-l", "-c",
                                      "printf '\\n--\\n%s\\n%s' \"$PATH\" \"$EDITOR\""});
        ASSERT_EQ(rc, 0) << r.label;
        const std::string tail = out.substr(out.rfind("\n--\n") + 4);
        const std::string path = tail.substr(0, tail.find('\n'));
        const std::string editor = tail.substr(tail.find('\n') + 1);
        EXPECT_EQ(editor, r.editor_overridden ? "nano" : "vi") << r.label;
        EXPECT_EQ(path, "/usr/bin:/bin") << r.label;  // whatever /etc/profile made it
        for (const auto &entry : loader_of(d, "login-bash")["path_dropped"].GetArray())
            EXPECT_EQ((":" + path + ":").find(std::string(":") + entry.GetString() + ":"),
                      std::string::npos)
                << r.label;
    }
}

// Blocks that test which shell runs them, read only by that shell's loaders,
// each row judged by the real shells too: login-sh by a login dash,
// login-bash by a login bash, zsh by a login zsh.  ~/common is sourced by
// ~/.profile, ~/.bashrc and ~/.zshenv where a row says so; every neutral
// condition below holds in every shell, so the report and the shells agree.
TEST_F(Reach, ShellBlocksAreReadByTheirShellOnly) {
    const std::string load = add() + "\n";
    const std::string common = ". ~/common\n";
    auto bash_if = [&](const std::string &test) {
        return "if " + test + "; then\n" + load + "fi\n";
    };
    struct row {
        std::string label, profile, bashrc, zshenv, common;
        const char *loads;  // login-sh, login-bash, bash, zsh
    } rows[] = {
        {"Debian's stock ~/.profile", std::string(k_debian_include) + k_debian_paths,
         "# ~/.bashrc\n" + load, "", "", "- home/.bashrc:2 home/.bashrc:2 -"},
        {"one line", "if [ -n \"$BASH_VERSION\" ]; then . ~/.bashrc; fi\n", load, "", "",
         "- home/.bashrc:1 home/.bashrc:1 -"},
        {"one line, loading", "if [ \"$BASH_VERSION\" ]; then " + add() + "; fi\n", "", "", "",
         "- home/.profile:1 - -"},
        {"test -n ${BASH_VERSION}", bash_if("test -n \"${BASH_VERSION}\""), "", "", "",
         "- home/.profile:2 - -"},
        {"[[ ]] unquoted", bash_if("[[ -n $BASH_VERSION ]]"), "", "", "", "- home/.profile:2 - -"},
        {"[ ] unquoted, no -n", bash_if("[ $BASH_VERSION ]"), "", "", "", "- home/.profile:2 - -"},
        {"then on its own line", "if [ -n \"$BASH_VERSION\" ]\nthen\n" + load + "fi\n", "", "", "",
         "- home/.profile:3 - -"},
        // Conditions that hold in every shell: not bash-only.
        {"[ -n ] unquoted is [ -n ] in sh", bash_if("[ -n $BASH_VERSION ]"), "", "", "",
         "home/.profile:2 home/.profile:2 - -"},
        {"single-quoted name", bash_if("[ -n '$BASH_VERSION' ]"), "", "", "",
         "home/.profile:2 home/.profile:2 - -"},
        {"name half quoted", bash_if("[ \"$BASH_\"VERSION ]"), "", "", "",
         "home/.profile:2 home/.profile:2 - -"},
        {"compound", bash_if("[ -n \"$BASH_VERSION\" ] || [ -z \"$BASH_VERSION\" ]"), "", "", "",
         "home/.profile:2 home/.profile:2 - -"},
        {"another name", bash_if("[ -n \"$BASH_VERSIONS$HOME\" ]"), "", "", "",
         "home/.profile:2 home/.profile:2 - -"},
        // A neutral if around and inside a bash block; the inner fi closes
        // only its own if.
        {"nesting",
         "if [ -d / ]; then\n"
         "    if [ -n \"$BASH_VERSION\" ]; then\n"
         "        if [ -d / ]; then :; fi\n"
         "        " +
             load + "    fi\n    " + load + "fi\n",
         "", "", "", "home/.profile:6 home/.profile:4 - -"},
        {"else of a bash block", "if [ -n \"$BASH_VERSION\" ]; then\n    :\nelse\n" + load + "fi\n",
         "", "", "", "home/.profile:4 - - -"},
        {"bash block in a file zsh reads", "", "", bash_if("[ -n \"$BASH_VERSION\" ]"), "",
         "- - - -"},
        {"zsh block in a file every shell reads", common, common, common,
         "if [ -n \"$ZSH_VERSION\" ]; then\n" + load + "fi\n", "- - - home/common:2"},
        {"elif and else, one file for all", common, common, common,
         "if [ -n \"$BASH_VERSION\" ]; then\n" + load + "elif [[ -n $ZSH_VERSION ]]; then\n" +
             load + "else\n" + load + "fi\n",
         "home/common:6 home/common:2 home/common:2 home/common:4"},
    };
    // What reach says of the real shells, as "loads" or "-"; zsh may be missing.
    const bool have_zsh = run_capture({"sh", "-c", "command -v zsh >/dev/null"}).first == 0;
    // (dash's complaint that it has no [[ is expected, and kept quiet.)
    auto real = [&](const char *shell) {
        auto [rc, out] =
            run_capture({"sh", "-c", "\"$@\" 2>/dev/null", "sh", "env", "-i", "HOME=" + home(),
                         shell, "-l", "-c", "printf '\\n--%s' \"$TW_VAR\""});
        EXPECT_EQ(rc, 0) << shell;
        return out.substr(out.rfind("\n--") + 3) == "here";
    };
    publish({{"TW_VAR", "here"}});
    for (const row &r : rows) {
        put("home/.profile", r.profile);
        put("home/.bashrc", r.bashrc);
        put("home/.zshenv", r.zshenv);
        put("home/common", r.common);
        rapidjson::Document d = report();
        std::string got;
        for (const char *l : {"login-sh", "login-bash", "bash", "zsh"})
            got += (got.empty() ? "" : " ") + loads(d, l);
        EXPECT_EQ(got, r.loads) << r.label;
        EXPECT_EQ(real("dash"), loads(d, "login-sh") != "-") << r.label;
        EXPECT_EQ(real("bash"), loads(d, "login-bash") != "-") << r.label;
        if (have_zsh) {
            EXPECT_EQ(real("zsh"), loads(d, "zsh") != "-") << r.label;
        }
    }
}

// What a shell's block assigns counts for that shell only: as an override,
// as PATH it loses, and in "assigned" only when some loader reads it.
TEST_F(Reach, ShellBlocksAssignForTheirShellOnly) {
    ASSERT_EQ(env_mkdir_p(tmp().sub("home/bin").c_str()), 0);
    ASSERT_EQ(env_mkdir_p(tmp().sub("home/bash/bin").c_str()), 0);
    publish({{"FOO", "stored"}, {"PATH", "/usr/bin:/bin"}});
    put("home/.profile",
        "if [ -n \"$BASH_VERSION\" ]; then\n"
        "    PATH=\"$HOME/bash/bin:$PATH\"\n"
        "fi\n"
        "PATH=\"$HOME/bin:$PATH\"\n" +
            add() +
            "\n"
            "if [ -n \"$BASH_VERSION\" ]; then\n"
            "    FOO=bash\n"
            "else\n"
            "    FOO=sh\n"
            "fi\n"
            "if [ -n \"$ZSH_VERSION\" ]; then\n"
            "    FOO=zsh\n"  // zsh does not read ~/.profile
            "fi\n");
    rapidjson::Document d = report();
    EXPECT_EQ(dropped(d, "login-sh"), "home/bin");
    EXPECT_EQ(dropped(d, "login-bash"), "home/bash/bin home/bin");
    EXPECT_EQ(var(d, "FOO"),
              "FOO stored=1 assigned=[home/.profile:7=bash home/.profile:9=sh ] "
              "overridden=[login-sh@home/.profile:9 login-bash@home/.profile:7 ]");
    for (const auto &[shell, foo] :
         {std::pair<const char *, const char *>{"dash", "sh"}, {"bash", "bash"}}) {
        auto [rc, out] = run_capture({"env", "-i", "HOME=" + home(), shell, "-l", "-c",
                                      "printf '\\n--%s %s' \"$FOO\" \"$PATH\""});
        ASSERT_EQ(rc, 0) << shell;
        EXPECT_EQ(out.substr(out.rfind("\n--") + 3), std::string(foo) + " /usr/bin:/bin") << shell;
    }
}

// The whole document of a small system scope, member order included.
TEST_F(Reach, WholeSystemDocument) {
    store({{"JAVA_HOME", "/opt/jdk"}, {"EMPTY", ""}, {"1BAD", "x"}}, "system");
    const std::string r = system_root_dir();
    put("root/etc/profile", "export JAVA_HOME=/usr/lib/jvm\n");
    const std::string dd = home() + "/.local/share/Quillmere";
    put("root/etc/profile.d/b.sh", ". '" + dd + "/exports/system-env.sh'\n");
    put("root/etc/profile.d/a.sh", "X=1\n");
    put("root/etc/profile.d/c.txt", "Y=1\n");
    put("root/etc/profile.d/d.sh", "export JAVA_HOME=/late\n");
    put("root/etc/environment.d/10-x.conf", "; comment\nJAVA_HOME=/conf\n");
    owned_str text(env_reach("SYSTEM"));
    ASSERT_NE(text, nullptr) << env_last_error();
    const std::string q = "'" + dd + "/exports/system-env.sh'";
    const std::string add = "if [ -r " + q + " ]; then . " + q + "; fi\",\"path_dropped\":[";
    EXPECT_EQ(
        std::string(text.get()),
        "{\"scope\":\"system\",\"export_file\":\"" + dd +
            "/exports/system-env.sh\",\"session_file\":\"" + dd +
            "/exports/system-env.conf\",\"private\":1,\"desktop\":{"
            "\"display_manager\":null,\"session_type\":null,\"current_desktop\":null,"
            "\"reads\":{\"session_file\":-1,\"profile\":-1,\"xsessionrc\":-1},"
            "\"advice\":\"Your desktop could not be told apart: linking the system "
            "session file as " +
            r +
            "/etc/environment.d/tarnwick-system-env.conf as well covers most desktops, but the "
            "system scope's files lie in a home directory, and no system-wide file should load a "
            "file in a home.\"},"
            "\"loaders\":["
            "{\"loader\":\"login-sh\",\"files\":[\"" +
            r + "/etc/profile\",\"" + r + "/etc/profile.d/a.sh\",\"" + r +
            "/etc/profile.d/b.sh\",\"" + r + "/etc/profile.d/d.sh\"],\"loads\":1,\"file\":\"" + r +
            "/etc/profile.d/b.sh\",\"line\":1,\"add\":\"" + add +
            "]},"
            "{\"loader\":\"bash\",\"files\":[\"" +
            r + "/etc/bash.bashrc\"],\"loads\":0,\"file\":null,\"line\":0,\"add\":\"" + add +
            "]},"
            "{\"loader\":\"zsh\",\"files\":[\"" +
            r + "/etc/zsh/zshenv\",\"" + r + "/etc/zsh/zprofile\",\"" + r +
            "/etc/zsh/zshrc\"],\"loads\":0,\"file\":null,\"line\":0,\"add\":\"" + add +
            "]},"
            "{\"loader\":\"xsession\",\"files\":[],\"loads\":0,\"file\":null,"
            "\"line\":0,\"add\":null,\"path_dropped\":[]},"
            "{\"loader\":\"session\",\"files\":[\"" +
            r +
            "/etc/environment.d/10-x.conf\"],\"loads\":0,\"file\":null,\"line\":0,"
            "\"add\":\"" +
            r +
            "/etc/environment.d/tarnwick-system-env.conf\",\"path_dropped\":[]}],"
            "\"vars\":["
            "{\"name\":\"JAVA_HOME\",\"stored\":1,\"assigned\":["
            "{\"file\":\"" +
            r +
            "/etc/profile\",\"line\":1,\"value\":\"/usr/lib/jvm\"},"
            "{\"file\":\"" +
            r +
            "/etc/profile.d/d.sh\",\"line\":1,\"value\":\"/late\"},"
            "{\"file\":\"" +
            r +
            "/etc/environment.d/10-x.conf\",\"line\":2,\"value\":"
            "\"/conf\"}],\"overridden\":[{\"loader\":\"login-sh\",\"file\":\"" +
            r +
            "/etc/profile.d/d.sh\",\"line\":1}]},"
            "{\"name\":\"EMPTY\",\"stored\":1,\"assigned\":[],\"overridden\":[]},"
            "{\"name\":\"1BAD\",\"stored\":1,\"assigned\":[],\"overridden\":[]},"
            "{\"name\":\"X\",\"stored\":0,\"assigned\":[{\"file\":\"" +
            r +
            "/etc/profile.d/a.sh\",\"line\":1,\"value\":\"1\"}],\"overridden\":[]}],"
            "\"left_out\":[{\"name\":\"EMPTY\",\"reason\":\"empty value\"},"
            "{\"name\":\"1BAD\",\"reason\":\"not a shell name\"}]}");
}

// Files that must give nothing, or only what they hold whole, and never hang.
TEST_F(Reach, HostileFilesAndAMissingHome) {
    store({{"FOO", "stored"}});
    const std::string load = ". " + script();
    put("home/.bashrc", std::string(10000, '#') + "\n" + load + "\r\nFOO=x\r\n");
    ASSERT_EQ(mkfifo(tmp().sub("home/.profile").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(tmp().sub("home/.zshenv").c_str(), 0700), 0);
    put("home/.zshrc", std::string("\xFF\x00garbage 'unterminated\n", 24) + load + "\n");
    rapidjson::Document d = report();
    EXPECT_EQ(loads(d, "bash"), "home/.bashrc:2");
    EXPECT_EQ(var(d, "FOO"),
              "FOO stored=1 assigned=[home/.bashrc:3=x ] overridden=[bash@home/.bashrc:3 ]");
    EXPECT_EQ(loads(d, "login-sh"), "-");
    EXPECT_EQ(loads(d, "zsh"), "home/.zshrc:2");

    // A read error: the file gives nothing.
    g_read_fault = [](read_step step, const char *path) {
        return step == read_step::read && std::string(path).find(".bashrc") != std::string::npos
                   ? EIO
                   : 0;
    };
    d = report();
    EXPECT_EQ(loads(d, "bash"), "-");
    EXPECT_EQ(var(d, "FOO"), "FOO stored=1 assigned=[] overridden=[]");
    g_read_fault = nullptr;

    // No HOME: the data directory still comes from XDG_DATA_HOME, and no
    // user start-up file is read.
    setenv("XDG_DATA_HOME", xdg().c_str(), 1);
    unsetenv("HOME");
    d = report();
    for (const auto &l : d["loaders"].GetArray()) EXPECT_EQ(l["files"].Size(), 0u);
    EXPECT_TRUE(loader_of(d, "session")["add"].IsNull());
    EXPECT_EQ(rel(d["export_file"]), "xdg/Quillmere/exports/user-env.sh");
    // Neither HOME nor XDG_DATA_HOME: no paths, and still a report.
    unsetenv("XDG_DATA_HOME");
    d = report();
    EXPECT_TRUE(d["export_file"].IsNull());
    EXPECT_TRUE(d["session_file"].IsNull());
    EXPECT_TRUE(d["loaders"][0]["add"].IsNull());
}

// ~/.xsessionrc as Debian's /etc/X11/Xsession reads it: with sh, each line
// in order, the files it sources where it sources them.  The report's loads,
// overrides and dropped PATH entries, then what dash ends with when it
// sources the file the way 40x11-common_xsessionrc does.
TEST_F(Reach, XsessionrcAsXsessionReadsIt) {
    ASSERT_EQ(env_mkdir_p(tmp().sub("home/bin").c_str()), 0);
    publish({{"EDITOR", "vi"}, {"PATH", "/usr/bin:/bin"}, {"TW_KEPT", "stored"}});
    put("home/.xsessionrc",
        "PATH=\"$HOME/bin:$PATH\"\n" + add() + "\nexport EDITOR=nano\n. ~/.xsession-late\n");
    put("home/.xsession-late", "TW_KEPT=late\n");
    put("home/.profile", "export EDITOR=profile\n");  // not read by an X session
    rapidjson::Document d = report();
    EXPECT_EQ(files(d, "xsession"), "home/.xsessionrc home/.xsession-late");
    EXPECT_EQ(loads(d, "xsession"), "home/.xsessionrc:2");
    EXPECT_EQ(loader_of(d, "xsession")["add"].GetString(), add());
    EXPECT_EQ(dropped(d, "xsession"), "home/bin");
    EXPECT_NE(var(d, "EDITOR").find("overridden=[xsession@home/.xsessionrc:3 ]"), std::string::npos)
        << var(d, "EDITOR");
    EXPECT_NE(var(d, "TW_KEPT").find("overridden=[xsession@home/.xsession-late:1 ]"),
              std::string::npos)
        << var(d, "TW_KEPT");

    const std::string xsession = tmp().sub("Xsession");
    const auto sourced = read_text(desktop_fixture("x11-common_40x11-common_xsessionrc"));
    ASSERT_TRUE(sourced.has_value());
    write_text(xsession, "USERXSESSIONRC=$HOME/.xsessionrc\n" + *sourced +
                             "printf '%s|%s|%s' \"$EDITOR\" \"$PATH\" \"$TW_KEPT\"\n");
    auto [rc, out] = run_capture({"env", "-i", "HOME=" + home(), "PATH=/usr/bin:/bin", "dash", "-c",
                                  ". \"$1\"", "sh", xsession});
    ASSERT_EQ(rc, 0) << out;
    // Overridden names end with the file's values; the dropped entry is gone.
    EXPECT_EQ(out, "nano|/usr/bin:/bin|late");
}

namespace {

// The fixtures from Debian 12's desktop packages: the lines of their
// session scripts that decide what a session reads.
struct desktop_script {
    const char *fixture;    // under tests/unit/desktops
    const char *installed;  // where the package installs it
};
constexpr desktop_script k_desktop_scripts[] = {
    {"x11-common_Xsession", "/etc/X11/Xsession"},
    {"x11-common_40x11-common_xsessionrc", "/etc/X11/Xsession.d"},
    {"gdm3_Xsession", "/etc/gdm3/Xsession"},
    {"gdm3_session-helpers", "/usr/libexec/gdm-x-session"},
    {"gnome-session-bin_gnome-session", "/usr/bin/gnome-session"},
    {"gnome-session-bin_gnome-session-binary", "/usr/libexec/gnome-session-binary"},
    {"lightdm_01_debian.conf", "/usr/share/lightdm/lightdm.conf.d/01_debian.conf"},
    {"sddm_Xsession", "/etc/sddm/Xsession"},
    {"sddm_wayland-session", "/etc/sddm/wayland-session"},
    {"plasma-workspace_startplasma", "/usr/bin/startplasma-x11"},
    {"xinit_xinitrc", "/etc/X11/xinit/xinitrc"},
};

// Whether a line names path as a whole word ("/etc/X11/Xsession" is not in
// "/etc/X11/Xsession.d").
bool names_path(const std::string &line, const std::string &path) {
    for (size_t at = line.find(path); at != std::string::npos; at = line.find(path, at + 1)) {
        const char next = at + path.size() < line.size() ? line[at + path.size()] : ' ';
        if (!std::isalnum(static_cast<unsigned char>(next)) && next != '.' && next != '_' &&
            next != '-')
            return true;
    }
    return false;
}

// What a session of this type that starts through these scripts reads,
// judged from their lines alone: the scripts they run or source are
// followed, the lines of an "if" that tests for a Wayland session are
// skipped in any other, and a session reads ~/.profile when a line sources
// it or runs a login shell, ~/.xsessionrc when a line sources
// $USERXSESSIONRC and one sets it, and environment.d when it fetches the
// systemd user manager's Environment or starts the session as the
// manager's units (which run with that environment).
struct judged_reads {
    int session_file = 0, profile = 0, xsessionrc = 0;
};
judged_reads judge_scripts(std::vector<std::string> start, const char *session_type) {
    const bool wayland = session_type != nullptr && std::string(session_type) == "wayland";
    std::vector<std::string> lines;
    std::vector<std::string> seen;
    while (!start.empty()) {
        const std::string name = start.back();
        start.pop_back();
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        const auto text = read_text(desktop_fixture(name.c_str()));
        EXPECT_TRUE(text.has_value()) << name;
        if (!text) continue;
        bool skipping = false;  // in an "if" for Wayland alone, up to its "fi"
        for (size_t at = 0; at < text->size();) {
            size_t end = text->find('\n', at);
            if (end == std::string::npos) end = text->size();
            const std::string line = text->substr(at, end - at);
            at = end + 1;
            if (line.empty() || line[0] == '#') continue;
            if (!wayland && line.find("\"x$XDG_SESSION_TYPE\" = \"xwayland\"") != std::string::npos)
                skipping = true;
            if (skipping) {
                skipping = line != "fi";
                continue;
            }
            lines.push_back(line);
            for (const desktop_script &s : k_desktop_scripts)
                if (names_path(line, s.installed)) start.push_back(s.fixture);
        }
    }
    auto any = [&](auto pred) { return std::any_of(lines.begin(), lines.end(), pred) ? 1 : 0; };
    auto has = [&](const char *text) {
        return any([&](const std::string &l) { return l.find(text) != std::string::npos; });
    };
    judged_reads r;
    r.session_file = has("org.freedesktop.systemd1.Manager") && any([](const std::string &l) {
                         return l == "Environment" || l == "StartUnit";
                     });
    r.profile = has(". \"$HOME/.profile\"") || has(". $HOME/.profile") || has("exec -l");
    r.xsessionrc = has("USERXSESSIONRC=$HOME/.xsessionrc") && has(". \"$USERXSESSIONRC\"");
    return r;
}

}  // namespace

// The desktop told apart, one row a desktop: what the report finds, what it
// says the session reads (each row judged against the session scripts of
// Debian's own packages), and whether it has advice, with the start-up
// files of the home each row sets up.
TEST_F(Reach, DesktopsAndWhatTheyRead) {
    enum : unsigned { none = 0, link = 1, profile = 2, xsessionrc = 4 };
    struct row {
        const char *label;
        const char *dm_file;               // default-display-manager; null: none; "/": a directory
        const char *type, *desktop;        // null: unset
        std::vector<std::string> scripts;  // what the session starts through; none: not judged
        const char *dm, *type_out, *desktop_out;  // "null" for null
        int reads[3];                             // session_file, profile, xsessionrc
        unsigned loaded;                          // what the home loads the exports from
        std::string advice;                       // "" or a part of it
    };
    const std::string line = add();
    const std::string link_path = home() + "/.config/environment.d/tarnwick-user-env.conf";
    const row rows[] = {
        {"GDM on X11",
         "/usr/sbin/gdm3\n",
         "x11",
         "GNOME",
         {"gdm3_session-helpers", "gdm3_Xsession"},
         "gdm3",
         "x11",
         "GNOME",
         {1, 1, 1},
         none,
         "link it as " + link_path + "; GNOME reads environment.d"},
        {"GDM on X11, linked",
         "/usr/sbin/gdm3\n",
         "x11",
         "GNOME",
         {"gdm3_session-helpers", "gdm3_Xsession"},
         "gdm3",
         "x11",
         "GNOME",
         {1, 1, 1},
         link,
         ""},
        {"GDM on Wayland, ~/.profile",
         "/usr/sbin/gdm3",
         "wayland",
         "GNOME",
         {"gdm3_session-helpers", "gnome-session-bin_gnome-session"},
         "gdm3",
         "wayland",
         "GNOME",
         {1, 1, 0},
         profile,
         ""},
        {"GDM on Wayland, only ~/.xsessionrc",
         "/usr/sbin/gdm3",
         "wayland",
         "GNOME",
         {"gdm3_session-helpers", "gnome-session-bin_gnome-session"},
         "gdm3",
         "wayland",
         "GNOME",
         {1, 1, 0},
         xsessionrc,
         "link it as " + link_path},
        {"GDM, no session type",
         "gdm\n",
         nullptr,
         nullptr,
         {},
         "gdm",
         "null",
         "null",
         {1, 1, -1},
         link,
         ""},
        {"LightDM with Xfce, ~/.profile and the link",
         "/usr/sbin/lightdm\n",
         "x11",
         "XFCE",
         {"lightdm_01_debian.conf"},
         "lightdm",
         "x11",
         "XFCE",
         {0, 0, 1},
         link | profile,
         "Add this line to " + home() +
             "/.xsessionrc, because LightDM's X session reads "
             "neither ~/.profile nor environment.d: " +
             line},
        {"LightDM with Xfce, ~/.xsessionrc",
         "/usr/sbin/lightdm\n",
         "x11",
         "XFCE",
         {"lightdm_01_debian.conf"},
         "lightdm",
         "x11",
         "XFCE",
         {0, 0, 1},
         xsessionrc,
         ""},
        {"LightDM with Plasma",
         "/usr/sbin/lightdm\n",
         "x11",
         "KDE",
         {"lightdm_01_debian.conf", "plasma-workspace_startplasma"},
         "lightdm",
         "x11",
         "KDE",
         {1, 0, 1},
         link,
         ""},
        {"SDDM with Plasma on Wayland",
         "/usr/bin/sddm\n",
         "wayland",
         "KDE",
         {"sddm_wayland-session", "plasma-workspace_startplasma"},
         "sddm",
         "wayland",
         "KDE",
         {1, 1, 0},
         none,
         "link it as " + link_path + "; Plasma reads"},
        {"SDDM with Plasma on X11, ~/.xsessionrc",
         "/usr/bin/sddm\n",
         "x11",
         "KDE",
         {"sddm_Xsession", "plasma-workspace_startplasma"},
         "sddm",
         "x11",
         "KDE",
         {1, 1, 1},
         xsessionrc,
         ""},
        {"SDDM with LXQt",
         "/usr/bin/sddm\n",
         "x11",
         "LXQt:X-LXQt",
         {},
         "sddm",
         "x11",
         "LXQt:X-LXQt",
         {-1, 1, 1},
         link,
         "Add this line to " + home() + "/.profile, which SDDM"},
        {"startx",
         nullptr,
         "x11",
         nullptr,
         {"xinit_xinitrc"},
         "null",
         "x11",
         "null",
         {0, 0, 1},
         link | profile,
         "because an X session started without a known display manager (such as startx) reads "
         "neither ~/.profile nor environment.d: " +
             line},
        {"startx, ~/.xsessionrc",
         nullptr,
         "x11",
         nullptr,
         {"xinit_xinitrc"},
         "null",
         "x11",
         "null",
         {0, 0, 1},
         xsessionrc,
         ""},
        {"nothing at all",
         nullptr,
         nullptr,
         nullptr,
         {},
         "null",
         "null",
         "null",
         {-1, -1, -1},
         none,
         "could not be told apart: linking the session file as " + link_path},
        {"nothing known, though both are there",
         "  \n",
         "tty",
         "",
         {},
         "null",
         "tty",
         "null",
         {-1, -1, -1},
         link | profile,
         ""},
        // Not told apart, the advice names only what is still missing.
        {"nothing known, the link alone",
         nullptr,
         nullptr,
         nullptr,
         {},
         "null",
         "null",
         "null",
         {-1, -1, -1},
         link,
         "Your desktop could not be told apart: adding the loading line to " + home() +
             "/.profile as well covers most desktops: " + line},
        {"nothing known, ~/.profile alone",
         nullptr,
         nullptr,
         nullptr,
         {},
         "null",
         "null",
         "null",
         {-1, -1, -1},
         profile,
         "Your desktop could not be told apart: linking the session file as " + link_path +
             " as well covers most desktops."},
        // GNOME, told by its name among XDG_CURRENT_DESKTOP's, starts its
        // session as the systemd user manager's units under any display
        // manager, and on Wayland through a login shell.
        {"LightDM with GNOME on X11",
         "/usr/sbin/lightdm\n",
         "x11",
         "GNOME",
         {"lightdm_01_debian.conf", "gnome-session-bin_gnome-session"},
         "lightdm",
         "x11",
         "GNOME",
         {1, 0, 1},
         none,
         "Enable the session file for the desktop session: link it as " + link_path +
             "; GNOME reads environment.d at login."},
        {"SDDM with GNOME on Wayland, ~/.profile",
         "/usr/bin/sddm\n",
         "wayland",
         "GNOME",
         {"sddm_wayland-session", "gnome-session-bin_gnome-session"},
         "sddm",
         "wayland",
         "GNOME",
         {1, 1, 0},
         profile,
         ""},
        {"GNOME among other names, no display-manager file, on Wayland",
         nullptr,
         "wayland",
         "ubuntu:GNOME",
         {"gnome-session-bin_gnome-session"},
         "null",
         "wayland",
         "ubuntu:GNOME",
         {1, 1, -1},
         none,
         "link it as " + link_path + "; GNOME reads"},
        {"a desktop whose name only holds GNOME",
         nullptr,
         "wayland",
         "X-GNOME-Like",
         {},
         "null",
         "wayland",
         "X-GNOME-Like",
         {-1, -1, -1},
         none,
         "could not be told apart"},
        // A display manager the table does not know runs whatever it runs:
        // only Plasma, which imports the manager's environment, is known.
        {"an unknown display manager on X11",
         "/usr/bin/xdm\n",
         "x11",
         "XFCE",
         {},
         "xdm",
         "x11",
         "XFCE",
         {-1, -1, -1},
         none,
         "could not be told apart"},
        {"an unknown display manager with Plasma",
         "/usr/sbin/lxdm",
         "x11",
         "KDE",
         {},
         "lxdm",
         "x11",
         "KDE",
         {1, -1, -1},
         none,
         "link it as " + link_path + "; Plasma reads"},
        // What the file says is shown only as a plain program name.
        {"a display manager that is no plain name",
         "/usr/sbin/my dm\x1b[31m\n",
         "x11",
         nullptr,
         {},
         "null",
         "x11",
         "null",
         {-1, -1, -1},
         none,
         "could not be told apart"},
        {"an empty display-manager file on X11 (not startx: something wrote it)",
         "\n",
         "x11",
         nullptr,
         {},
         "null",
         "x11",
         "null",
         {-1, -1, -1},
         none,
         "could not be told apart"},
        {"an unreadable display-manager file",
         "/",
         "wayland",
         "XFCE",
         {},
         "null",
         "wayland",
         "XFCE",
         {-1, -1, -1},
         link,
         "could not be told apart: adding the loading line"},
    };
    publish({{"TW_DESK", "1"}});
    const std::string dm_file = system_root_dir() + "/etc/X11/default-display-manager";
    const std::string dir = home() + "/.config/environment.d";
    for (const row &r : rows) {
        std::system(("rm -rf '" + dm_file + "' '" + dir + "' '" + home() + "/.profile' '" + home() +
                     "/.xsessionrc'")
                        .c_str());
        if (r.dm_file != nullptr && std::string(r.dm_file) == "/")
            ASSERT_EQ(env_mkdir_p(dm_file.c_str()), 0);
        else if (r.dm_file != nullptr)
            put("root/etc/X11/default-display-manager", r.dm_file);
        set_or_unset_env("XDG_SESSION_TYPE", r.type);
        set_or_unset_env("XDG_CURRENT_DESKTOP", r.desktop);
        if (r.loaded & link) {
            ASSERT_EQ(env_mkdir_p(dir.c_str()), 0);
            ASSERT_EQ(symlink(conf().c_str(), link_path.c_str()), 0);
        }
        if (r.loaded & profile) put("home/.profile", line + "\n");
        if (r.loaded & xsessionrc) put("home/.xsessionrc", line + "\n");

        rapidjson::Document doc = report();
        const rapidjson::Value &d = doc["desktop"];
        auto text = [](const rapidjson::Value &v) {
            return v.IsNull() ? std::string("null") : std::string(v.GetString());
        };
        EXPECT_EQ(text(d["display_manager"]), r.dm) << r.label;
        EXPECT_EQ(text(d["session_type"]), r.type_out) << r.label;
        EXPECT_EQ(text(d["current_desktop"]), r.desktop_out) << r.label;
        const int reads[3] = {d["reads"]["session_file"].GetInt(), d["reads"]["profile"].GetInt(),
                              d["reads"]["xsessionrc"].GetInt()};
        EXPECT_EQ(std::vector<int>(reads, reads + 3), std::vector<int>(r.reads, r.reads + 3))
            << r.label;
        const std::string advice = d["advice"].GetString();
        if (r.advice.empty())
            EXPECT_EQ(advice, "") << r.label;
        else
            EXPECT_NE(advice.find(r.advice), std::string::npos) << r.label << ": " << advice;

        // What the table knows, the desktop's own scripts must say too.
        if (r.scripts.empty()) continue;
        const judged_reads judged = judge_scripts(r.scripts, r.type);
        const int from_scripts[3] = {judged.session_file, judged.profile, judged.xsessionrc};
        for (int i = 0; i < 3; ++i)
            if (r.reads[i] != -1) {
                EXPECT_EQ(r.reads[i], from_scripts[i]) << r.label << " #" << i;
            }
    }
}

// The system scope words its advice for its own loaders, and never has a
// system-wide file load the files in a home.
// A desktop that reads the profile runs the user's shell as a login shell
// (GNOME's session on Wayland, say): a bash user whose ~/.bash_profile does
// not source ~/.profile never reads the line in ~/.profile.
TEST_F(Reach, TheProfileIsWhatTheLoginShellReads) {
    saved_env shell("SHELL");
    put("root/etc/X11/default-display-manager", "/usr/sbin/gdm3\n");
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    publish({{"EDITOR", "vi"}});
    put("home/.profile", add() + "\n");
    const struct {
        const char *shell;
        bool bash_profile;
        bool covered;
    } rows[] = {
        {"/bin/sh", true, true},         // sh reads ~/.profile
        {"/bin/bash", false, true},      // bash falls back to ~/.profile
        {"/bin/bash", true, false},      // bash reads ~/.bash_profile alone
        {"/usr/bin/zsh", false, false},  // zsh never reads ~/.profile
    };
    for (const auto &r : rows) {
        setenv("SHELL", r.shell, 1);
        if (r.bash_profile)
            put("home/.bash_profile", "export TW_OWN=1\n");
        else
            std::remove(tmp().sub("home/.bash_profile").c_str());
        const std::string advice = report()["desktop"]["advice"].GetString();
        EXPECT_EQ(advice.empty(), r.covered) << r.shell << " " << r.bash_profile << ": " << advice;
    }
}

TEST_F(Reach, SystemDesktopAdvice) {
    setenv("XDG_SESSION_TYPE", "x11", 1);
    const std::string xsessiond = system_root_dir() + "/etc/X11/Xsession.d";
    // No display-manager file: startx, or a display manager that left none.
    EXPECT_EQ(std::string(report("system")["desktop"]["advice"].GetString())
                  .rfind("An X session started without a known display manager (such as startx) "
                         "reads the files in " +
                             xsessiond + ", not ",
                         0),
              0u);
    put("root/etc/X11/default-display-manager", "/usr/sbin/lightdm\n");
    // The system scope's files in the home, as the fixture's data directory
    // is: nothing to add.
    std::string advice = report("system")["desktop"]["advice"].GetString();
    EXPECT_EQ(advice, "LightDM's X session reads the files in " + xsessiond + ", not " +
                          system_root_dir() +
                          "/etc/profile nor environment.d, but the system scope's files lie in a "
                          "home directory, and no system-wide file should load a file in a home.");
    // Outside any home: the line, for a file of Xsession.d.
    setenv("XDG_DATA_HOME", tmp().sub("shared").c_str(), 1);
    advice = report("system")["desktop"]["advice"].GetString();
    const std::string q = "'" + tmp().sub("shared") + "/Quillmere/exports/system-env.sh'";
    EXPECT_EQ(advice, "LightDM's X session reads the files in " + xsessiond + ", not " +
                          system_root_dir() +
                          "/etc/profile nor environment.d: add a file there holding this line: "
                          "if [ -r " +
                          q + " ]; then . " + q + "; fi");
    // A file of Xsession.d that loads them is what LightDM's X session
    // reads: nothing to do.  Only names run-parts accepts count, in byte
    // order, and the loader has no line of its own to add.
    const std::string load = ". " + q + "\n";
    put("root/etc/X11/Xsession.d/90tarnwick", load);
    put("root/etc/X11/Xsession.d/40x11-common_xsessionrc",
        "if [ -r \"$USERXSESSIONRC\" ]; then\n"
        "  . \"$USERXSESSIONRC\"\nfi\n");
    put("root/etc/X11/Xsession.d/README-x", "export TW_SEEN=1\n");
    for (const char *skipped : {"50a.sh", "60b.dpkg-old", ".70hidden", "80c~"})
        put(std::string("root/etc/X11/Xsession.d/") + skipped, load);
    // run-parts runs regular files (and links to them) only: a directory, a
    // link to one and a FIFO with names it takes are no part.
    const std::string xsd = system_root_dir() + "/etc/X11/Xsession.d";
    ASSERT_EQ(env_mkdir_p((xsd + "/85dir").c_str()), 0);
    ASSERT_EQ(symlink((xsd + "/85dir").c_str(), (xsd + "/86dirlink").c_str()), 0);
    ASSERT_EQ(mkfifo((xsd + "/87fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink((xsd + "/README-x").c_str(), (xsd + "/95filelink").c_str()), 0);
    rapidjson::Document d = report("system");
    EXPECT_EQ(files(d, "xsession"),
              "root/etc/X11/Xsession.d/40x11-common_xsessionrc root/etc/X11/Xsession.d/90tarnwick "
              "root/etc/X11/Xsession.d/95filelink root/etc/X11/Xsession.d/README-x");
    EXPECT_EQ(loads(d, "xsession"), "root/etc/X11/Xsession.d/90tarnwick:1");
    EXPECT_TRUE(loader_of(d, "xsession")["add"].IsNull());
    EXPECT_EQ(std::string(d["desktop"]["advice"].GetString()), "");

    // GDM on X11 runs Xsession.d too; on Wayland it does not: the system
    // session link, named.
    put("root/etc/X11/default-display-manager", "/usr/sbin/gdm3\n");
    EXPECT_EQ(std::string(report("system")["desktop"]["advice"].GetString()), "");
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    advice = report("system")["desktop"]["advice"].GetString();
    EXPECT_EQ(advice, "Enable the system session file for the desktop session: link it as " +
                          system_root_dir() +
                          "/etc/environment.d/tarnwick-system-env.conf; GDM reads environment.d "
                          "at login.");
}

TEST_F(Reach, ScopeIsCheckedFirst) {
    for (const char *scope : {"nope", "", static_cast<const char *>(nullptr)}) {
        EXPECT_EQ(env_reach(scope), nullptr);
        EXPECT_STREQ(env_last_error(), "scope must be 'user' or 'system'");
    }
}

namespace {

// A shell as the loading-line test runs it: its command, or the first of
// several names that is installed.
struct shell_case {
    const char *label;
    std::vector<std::vector<std::string>> commands;  // alternatives, first installed wins
};

void PrintTo(const shell_case &c, std::ostream *os) {
    *os << c.label;
}

class ReachShell : public Reach, public ::testing::WithParamInterface<shell_case> {};

}  // namespace

// The guarded line in every shell the export script supports, with the
// script absent, unreadable and readable: the rest of the start-up file
// always runs, and the exports arrive when the script can be read.  The
// data directory's path holds a quote and a blank, so the line's quoting
// is judged too.  Root reads any file, so the shell runs as nobody then.
TEST_P(ReachShell, GuardedLineKeepsTheStartUpFileGoing) {
    std::vector<std::string> shell;
    for (const auto &command : GetParam().commands)
        if (run_capture({"sh", "-c", "command -v \"$1\" >/dev/null", "sh", command[0]}).first ==
            0) {
            shell = command;
            break;
        }
    if (shell.empty()) GTEST_SKIP() << GetParam().label << " is not installed";

    const std::string data = tmp().sub("it's data");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    publish({{"TW_REACH", "it's here"}});
    const std::string script = data + "/Quillmere/exports/user-env.sh";
    const std::string line = loader_of(report(), "bash")["add"].GetString();
    put("home/.bashrc", line + "\n");
    ASSERT_EQ(loads(report(), "bash"), "home/.bashrc:1");  // the report knows its own line

    for (const std::string &dir :
         {tmp().path(), data, data + "/Quillmere", data + "/Quillmere/exports"})
        ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const std::string rc = tmp().sub("rc");
    write_text(rc, line + "\necho \"rest ${TW_REACH-unset}\"\n");
    ASSERT_EQ(chmod(rc.c_str(), 0644), 0);

    std::vector<std::string> argv;
    if (getuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.insert(argv.end(), {"env", "-i", "-C", "/", "PATH=/usr/bin:/bin"});
    argv.insert(argv.end(), shell.begin(), shell.end());
    argv.insert(argv.end(), {"-c", ". \"$1\"; echo end", "sh", rc});

    const std::string moved = script + ".away";
    struct row {
        const char *state;
        std::function<int()> make;
        const char *out;
    } rows[] = {
        {"absent", [&] { return rename(script.c_str(), moved.c_str()); }, "rest unset\nend\n"},
        {"unreadable",
         [&] { return rename(moved.c_str(), script.c_str()) | chmod(script.c_str(), 0); },
         "rest unset\nend\n"},
        {"readable", [&] { return chmod(script.c_str(), 0644); }, "rest it's here\nend\n"},
    };
    for (const row &r : rows) {
        ASSERT_EQ(r.make(), 0) << r.state;
        auto [status, out] = run_capture(argv);
        EXPECT_EQ(status, 0) << GetParam().label << ", script " << r.state;
        EXPECT_EQ(out, r.out) << GetParam().label << ", script " << r.state;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shells, ReachShell,
    ::testing::Values(shell_case{"dash", {{"dash"}}}, shell_case{"bash", {{"bash"}}},
                      shell_case{"bash_posix", {{"bash", "--posix"}}}, shell_case{"zsh", {{"zsh"}}},
                      shell_case{"mksh", {{"mksh"}}}, shell_case{"ksh93", {{"ksh93"}, {"ksh"}}},
                      shell_case{"busybox_sh", {{"busybox", "sh"}}}, shell_case{"posh", {{"posh"}}},
                      shell_case{"yash", {{"yash"}}}),
    [](const ::testing::TestParamInfo<shell_case> &info) { return std::string(info.param.label); });
