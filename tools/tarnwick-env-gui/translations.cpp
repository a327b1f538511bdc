// The window's translations, loaded into the running application.
#include "translations.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const char k_catalog[] = "tarnwick-env-gui";

// A translator owned by the application, installed when it loads.
bool install(const QLocale &locale, const QString &name, const QString &dir) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, name, QStringLiteral("_"), dir) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace

QStringList translation_dirs() {
    const QString bin = QCoreApplication::applicationDirPath();
    return {bin + QStringLiteral("/translations"),
            bin + QStringLiteral("/../share/tarnwick-env-gui/translations"),
            QStringLiteral(TARNWICK_ENV_GUI_TRANSLATIONS_DIR)};
}

bool install_translations(const QLocale &locale, const QStringList &dirs) {
    // The source texts are English; the English catalog holds only the
    // plural forms ("1 entry", "2 entries"), under every other language.
    bool english = false;
    for (const QString &dir : dirs)
        if ((english = install(QLocale(QLocale::English), QString::fromLatin1(k_catalog), dir)))
            break;
    install(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (locale.language() == QLocale::English) return english;
    for (const QString &dir : dirs)
        if (install(locale, QString::fromLatin1(k_catalog), dir)) return true;
    return false;
}
