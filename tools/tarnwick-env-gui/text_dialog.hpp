// A long text to read, in a scrolling view rather than a message box that
// grows past the screen: what Review lists, however many edits are pending.
#pragma once

#include <QString>

class QAction;
class QWidget;

// With apply, an Apply button beside Close that triggers it and closes
// the dialog, enabled while apply is.
void show_text_dialog(QWidget *parent, const QString &title, const QString &text,
                      QAction *apply = nullptr);

// The first max_lines lines of text, and a line saying how many follow.
QString first_lines(const QString &text, int max_lines);
