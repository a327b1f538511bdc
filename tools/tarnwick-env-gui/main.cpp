// tarnwick-env-gui: the environment editor window, a host of libtarnwick_env.
// --help and --version answer before Qt starts, so they work without a
// display.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <string>

#include "main_window.hpp"
#include "translations.hpp"

namespace {

const char k_usage[] =
    "Usage: tarnwick-env-gui [--scope user|system]\n"
    "Opens the Environment Variables window: the variables of a scope, PATH\n"
    "entry by entry, which shells and the session load them, and the backups.\n"
    "Edits wait until Apply, which makes them one change with one backup.\n"
    "\n"
    "Options:\n"
    "      --scope SCOPE   open on SCOPE (user or system; default user)\n"
    "  -h, --help          show this help\n"
    "      --version       show the version\n";

// Status 2 marks a bad command line, apart from the 1 that a failed write of the help or version
// gives.
int usage_error(const char *what) {
    std::fprintf(stderr, "tarnwick-env-gui: %s\nTry 'tarnwick-env-gui --help'.\n", what);
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    const char *scope = "user";
    // Arguments are judged left to right and the first one that ends the run decides: "--help
    // --bogus" prints the help, "--bogus --help" is an error.
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) {
            std::fputs(k_usage, stdout);
            // Buffered text may fail only when flushed, as on a full disk, so the flush decides
            // the status.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::printf("tarnwick-env-gui %s\n", TARNWICK_ENV_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(a, "--scope") == 0 || std::strncmp(a, "--scope=", 8) == 0) {
            // a[7] is '=' or the terminating null: "--scope=system" gives "system" from a + 8,
            // while "--scope system" takes the next argument and steps i past it. "--scope=" gives
            // an empty value, refused below.
            const char *value = a[7] == '=' ? a + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (value == nullptr) return usage_error("--scope needs user or system");
            if (std::strcmp(value, "user") != 0 && std::strcmp(value, "system") != 0)
                return usage_error("--scope takes user or system");
            // A later --scope replaces an earlier one.
            scope = value;
            continue;
        }
        return usage_error((std::string("unknown option '") + a + "'").c_str());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("tarnwick-env-gui");
    QApplication::setApplicationVersion(TARNWICK_ENV_VERSION);
    QApplication::setDesktopFileName("org.tarnwick.EnvEditor");
    QApplication::setWindowIcon(QIcon::fromTheme("org.tarnwick.EnvEditor"));
    // The user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), before any
    // text is made.
    install_translations(QLocale::system());
    // Declared after app, so the window is destroyed before it, as widgets need.
    main_window window(scope);
    window.show();
    return QApplication::exec();
}
