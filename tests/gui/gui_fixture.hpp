// What the window's QtTest cases stand on: a HOME of their own with the
// library's files in it, HOME pointed somewhere for a while, the
// command-line tool run as another program, and the next modal window
// acted on from inside its event loop.
#pragma once

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../unit/test_support.hpp"

// A fresh temporary HOME, the data home under it as dir/xdg, no ZDOTDIR,
// and no XDG_CONFIG_HOME unless the test keeps the one its process set up.
// No session bus either: DBUS_SESSION_BUS_ADDRESS names a socket that is
// not there and XDG_RUNTIME_DIR an empty dir/run, so that the window never
// reaches the machine's own session (a test that wants a bus starts a
// session_bus_fixture after this).  HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// ZDOTDIR, PATH, the bus's two and the variables the test names in also
// (what it sets, or what the library sets in this process for it) are put
// back when it ends, before the directory goes.
struct gui_home {
    enum class config_home { unset, kept };

    temp_dir dir;

    explicit gui_home(std::initializer_list<const char *> also = {},
                      config_home config = config_home::unset) {
        for (const char *name : also) also_.push_back(std::make_unique<saved_env>(name));
        setenv("HOME", dir.path().c_str(), 1);
        setenv("XDG_DATA_HOME", dir.sub("xdg").c_str(), 1);
        if (config == config_home::unset) unsetenv("XDG_CONFIG_HOME");
        unsetenv("ZDOTDIR");
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.sub("no-session-bus")).c_str(), 1);
        mkdir(dir.sub("run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.sub("run").c_str(), 1);
    }

    std::string data() const { return dir.sub("xdg") + "/Quillmere"; }
    std::string backups() const { return data() + "/backups"; }
    std::string store() const { return data() + "/user-env.json"; }
    std::string script() const { return data() + "/exports/user-env.sh"; }

    // The store, export script and session file, without the time they
    // were written.
    std::string written_files() const {
        std::string out;
        for (const char *f : {"/user-env.json", "/exports/user-env.sh", "/exports/user-env.conf"}) {
            const std::string text = read_text(data() + f).value_or("");
            size_t start = 0;
            while (start < text.size()) {
                size_t nl = text.find('\n', start);
                if (nl == std::string::npos) nl = text.size();
                const std::string line = text.substr(start, nl - start);
                if (line.rfind("# Generated:", 0) != 0) out += line + "\n";
                start = nl + 1;
            }
        }
        return out;
    }

private:
    saved_env home_{"HOME"}, xdg_{"XDG_DATA_HOME"}, config_{"XDG_CONFIG_HOME"}, zdotdir_{"ZDOTDIR"},
        path_{"PATH"}, bus_{"DBUS_SESSION_BUS_ADDRESS"}, runtime_{"XDG_RUNTIME_DIR"};
    std::vector<std::unique_ptr<saved_env>> also_;
};

// HOME set to dir for one test, put back after it; nothing is made there.
struct home_at {
    saved_env was{"HOME"};
    explicit home_at(const char *dir) { setenv("HOME", dir, 1); }
};

// The command-line tool (TW_TOOL), run with this process's environment; a
// failure fails the test with what it printed.
inline void tool(const QStringList &args) {
    QProcess p;
    p.start(QString::fromLocal8Bit(std::getenv("TW_TOOL")), args);
    QVERIFY(p.waitForFinished());
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// Runs act on the next modal window once it is up (the caller then opens
// it and waits in its event loop); gives up after a second.
inline void when_modal(std::function<void(QWidget *)> act, int tries = 100) {
    QTimer::singleShot(10, [act, tries] {
        if (QWidget *modal = QApplication::activeModalWidget())
            act(modal);
        else if (tries > 0)
            when_modal(act, tries - 1);
    });
}
