// Draws each page of the window from a fixture home into OUT_DIR as PNG
// files (variables.png, path.png, loaded-by.png, backups.png), with the
// offscreen platform, so the README's pictures are made, not drawn by hand:
// the title, the menu bar, the page with its buttons and two pending edits,
// a loader with its line to add.
// Usage: gui_screenshots OUT_DIR     (make screenshots writes docs/screenshots)
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPainter>
#include <QTabWidget>
#include <QTableView>
#include <cstdio>
#include <fstream>
#include <string>

#include "main_window.hpp"
#include "tarnwick_env.h"
#include "translations.hpp"

namespace {

void write(const std::string &path, const std::string &text) {
    std::ofstream(path) << text;
}

// A home as a new user has it: Debian's start-up files with the loading line
// at the end of each, an EDITOR that ~/.bashrc sets again after it, a PATH
// with a missing entry and a repeat; a process environment of a few names.
void make_home(const std::string &home) {
    const std::string script = home + "/.local/share/Quillmere/exports/user-env.sh";
    const std::string load = "if [ -r '" + script + "' ]; then . '" + script + "'; fi\n";
    mkdir((home + "/bin").c_str(), 0755);
    mkdir((home + "/.local").c_str(), 0755);
    mkdir((home + "/.local/bin").c_str(), 0755);
    mkdir((home + "/.cargo").c_str(), 0755);
    mkdir((home + "/.cargo/bin").c_str(), 0755);
    write(home + "/.profile",
          "# ~/.profile: executed by the command interpreter for login shells.\n"
          "if [ -n \"$BASH_VERSION\" ]; then\n"
          "    if [ -f \"$HOME/.bashrc\" ]; then\n        . \"$HOME/.bashrc\"\n    fi\nfi\n"
          "PATH=\"$HOME/.local/bin:$PATH\"\n" +
              load);
    write(home + "/.bashrc", "# ~/.bashrc\nHISTSIZE=1000\n" + load + "export EDITOR=nano\n");
    clearenv();
    setenv("HOME", home.c_str(), 1);
    setenv("USER", "ada", 1);
    setenv("SHELL", "/bin/bash", 1);
    setenv("LANG", "C.UTF-8", 1);
    // An Xfce desktop in an X session: Loaded by tells it apart.
    setenv("XDG_SESSION_TYPE", "x11", 1);
    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    setenv("PATH", (home + "/bin:/usr/local/bin:/usr/bin:/bin:/opt/gone/bin:/usr/bin").c_str(), 1);
    // No session bus, the developer's least of all: a socket that is not
    // there, and a runtime directory without one, so that the pictures
    // show the fixture home alone.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home + "/no-session-bus").c_str(), 1);
    mkdir((home + "/run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
}

bool fill_store() {
    return env_apply("user",
                     R"([{"op":"set","name":"EDITOR","value":"vim"},
                         {"op":"set","name":"JAVA_HOME","value":"/usr/lib/jvm/default-java"}])") &&
           env_apply("user", R"([{"op":"set","name":"GOPATH","value":"$HOME/go"},
                                  {"op":"set","name":"PAGER","value":"less -R"},
                                  {"op":"path_move","entry":"/usr/local/bin","index":0}])") &&
           env_apply("user", R"([{"op":"set","name":"GREETING","value":"Hello,\nworld"}])");
}

// The window as a desktop shows it: the offscreen platform draws no frame,
// so the title (the scope, and "*" while edits wait) is drawn above it.
bool save(main_window &w, int page, const QString &file) {
    w.findChild<QTabWidget *>()->setCurrentIndex(page);
    QApplication::processEvents();
    const QPixmap window = w.grab();
    QString title = w.windowTitle();
    title.replace(QStringLiteral("[*]"), w.isWindowModified() ? QStringLiteral("*") : QString());
    QFont bold = w.font();
    bold.setBold(true);
    const int bar = QFontMetrics(bold).height() * 2;
    QPixmap shot(window.width(), window.height() + bar);
    shot.fill(w.palette().color(QPalette::Window).darker(125));
    QPainter paint(&shot);
    paint.setFont(bold);
    paint.setPen(w.palette().color(QPalette::WindowText));
    paint.drawText(QRect(0, 0, window.width(), bar), Qt::AlignCenter, title);
    paint.drawPixmap(0, bar, window);
    paint.end();
    return shot.save(file);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_screenshots OUT_DIR\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    char tmpl[] = "/tmp/XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return 1;
    const std::string home = std::string(tmpl) + "/home/ada";
    mkdir((std::string(tmpl) + "/home").c_str(), 0755);
    mkdir(home.c_str(), 0755);
    make_home(home);
    if (!fill_store()) {
        std::fprintf(stderr, "gui_screenshots: %s\n", env_last_error());
        return 1;
    }
    // The platform as an argument, so that the listing shows no Qt variable.
    int qt_argc = 3;
    char platform_flag[] = "-platform", platform[] = "offscreen";
    char *qt_argv[] = {argv[0], platform_flag, platform, nullptr};
    QApplication app(qt_argc, qt_argv);
    // The English plural forms ("1 entry"), as the installed window has them.
    install_translations(QLocale(QLocale::English), {QStringLiteral(TARNWICK_ENV_GUI_QM_DIR)});
    QDir().mkpath(out);
    main_window w;
    w.resize(900, 560);  // the pictures' size, wider than offscreen's first size
    w.show();
    // Two pending edits, shown in their rows, the bar and the title.
    w.state().set_variable("RUST_LOG", "info");
    w.state().path_add(home + "/.cargo/bin");
    auto *table = w.findChild<QTableView *>("variables");
    table->selectRow(0);
    auto *backups = w.findChild<QListView *>("backups");
    bool ok = save(w, 0, out + "/variables.png") && save(w, 1, out + "/path.png");
    // A loader that does not load the exports, so that the detail under the
    // table shows its whole line and where it goes.
    auto *loaders = w.findChild<QTableView *>("loaders");
    w.findChild<QTabWidget *>()->setCurrentIndex(2);
    for (int row = 0; row < loaders->model()->rowCount(); ++row)
        if (loaders->model()->index(row, 0).data().toString() == QLatin1String("zsh"))
            loaders->selectRow(row);
    ok = ok && save(w, 2, out + "/loaded-by.png");
    w.findChild<QTabWidget *>()->setCurrentIndex(3);
    backups->setCurrentIndex(backups->model()->index(0, 0));
    emit backups->clicked(backups->model()->index(0, 0));
    ok = ok && save(w, 3, out + "/backups.png");
    const std::string rm = std::string("rm -rf '") + tmpl + "'";
    if (std::system(rm.c_str()) != 0) ok = false;
    return ok ? 0 : 1;
}
