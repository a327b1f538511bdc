// A long text to read, in a scrolling view rather than a message box that
// grows past the screen: what Review lists, however many edits are pending.
#pragma once

#include <QString>

class QWidget;

void show_text_dialog(QWidget *parent, const QString &title, const QString &text);

// The first max_lines lines of text, and a line saying how many follow.
QString first_lines(const QString &text, int max_lines);
