// The main of a window test: offscreen, with the English catalog (the plural
// forms such as "Applied 2 changes." come from it) and the window's
// settings in a directory of the run's own, whatever HOME each case gives.
#pragma once

#include <QApplication>
#include <QSettings>
#include <QtTest>

#include <cstdlib>

#include "gui_fixture.hpp"
#include "translations.hpp"

template <typename Test>
int run_window_test(int argc, char **argv, const char *qm_dir) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (!install_translations(QLocale(QLocale::English), {QString::fromUtf8(qm_dir)})) return 1;
    temp_dir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(config.path()));
    Test t;
    return QTest::qExec(&t, argc, argv);
}
