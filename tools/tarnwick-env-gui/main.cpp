// tarnwick-env-gui: the environment editor window, a host of libtarnwick_env.
#include <QApplication>

#include "main_window.hpp"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("tarnwick-env-gui");
    main_window window;
    window.show();
    return QApplication::exec();
}
