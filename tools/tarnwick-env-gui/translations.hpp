// The window's translations: Qt Linguist's .qm files, looked for beside the
// program (a build tree), under ../share of it (an installed prefix,
// wherever it is) and in the data directory the build installs them to.
#pragma once

#include <QLocale>
#include <QStringList>

// Where the window looks for its .qm files, in that order.
QStringList translation_dirs();

// Installs into the running application, for locale (its uiLanguages, so
// LANGUAGE=de counts as well as LANG=de_DE.UTF-8): the English plural forms,
// Qt's own translation (qtbase_xx) where Qt has one, and the window's own
// from the first of dirs that holds one.  The last installed is asked
// first.  True when the window's own translation for locale was found.
bool install_translations(const QLocale &locale, const QStringList &dirs = translation_dirs());
