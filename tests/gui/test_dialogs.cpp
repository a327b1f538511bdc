// The window's edit dialogs on their own, driven by key clicks offscreen:
// Enter in one-line and multi-line values, values edited byte for byte
// through the escaping codec, check hooks that keep a refused dialog open,
// names in another letter case, PATH positions and "~/".
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui_fixture.hpp"
#include "path_entry_dialog.hpp"
#include "path_text_dialog.hpp"
#include "text.hpp"
#include "variable_dialog.hpp"

namespace {

QString q(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Every control a user reaches says what it does, to the pointer and to a
// screen reader alike.
void check_help(QWidget *dialog) {
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w) &&
            !qobject_cast<QAbstractButton *>(w) && !qobject_cast<QSpinBox *>(w))
            continue;
        if (qobject_cast<QLineEdit *>(w) && qobject_cast<QSpinBox *>(w->parentWidget())) continue;
        QVERIFY2(!w->toolTip().isEmpty(), qPrintable(w->metaObject()->className()));
        QCOMPARE(w->accessibleDescription(), w->toolTip());
    }
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    // The codec's escapes and its refusals: a malformed escape is reported
    // with its place, never read as something else.
    void theCodecTable() {
        struct ok_case {
            const char *text;
            std::string bytes;
        };
        const ok_case oks[] = {
            {"plain", "plain"},
            {"caf\\xE9 \\xff\\xFE end", "caf\xe9 \xff\xfe end"},
            {"a\\\\b", "a\\b"},
            {"\\n\\t\\r", "\n\t\r"},
            {"\\u0085", "\xc2\x85"},
            {"\\u20AC", "\xe2\x82\xac"},
            {"caf\xc3\xa9", "caf\xc3\xa9"},
            {"line\nfeed", "line\nfeed"},  // typed in the multi-line box
            {"", ""},
        };
        for (const ok_case &c : oks) {
            const decoded_text d = decode_escaped(q(c.text));
            QVERIFY2(d.error.isEmpty(), c.text);
            QCOMPARE(d.bytes, c.bytes);
        }
        struct bad_case {
            const char *text;
            const char *error;
        };
        const bad_case bads[] = {
            {"ab\\", "At character 3: a backslash ends the text; type \\\\ for a backslash"},
            {"\\q", "At character 1: \\q is not an escape; type \\\\ for a backslash"},
            {"\xc3\xa9\\x4", "At character 2: \\x needs two hex digits, as in \\xE9"},
            {"\\xG0", "At character 1: \\x needs two hex digits, as in \\xE9"},
            {"\\u12", "At character 1: \\u needs four hex digits, as in \\u0085"},
            {"\\uD800", "At character 1: \\uD800 is half of a UTF-16 pair, not a character"},
            {"\\\xc3\xa9",
             "At character 1: a backslash begins no escape; type \\\\ for a "
             "backslash"},
            {"\\n\\t\\z", "At character 5: \\z is not an escape; type \\\\ for a backslash"},
        };
        for (const bad_case &c : bads) {
            const decoded_text d = decode_escaped(q(c.text));
            QCOMPARE(d.error, q(c.error));
            QCOMPARE(d.bytes, std::string());
        }
        // What is escaped for editing decodes back to the same bytes.
        for (const std::string &v :
             {std::string("caf\xe9 \xff\xfe end"), std::string("a\\b\tc\n\x01\x7f"),
              std::string("\xc2\x85x"), std::string("\xed\xa0\x80")})
            for (bool multi : {false, true}) {
                QVERIFY(needs_escaping(v, multi));
                QCOMPARE(decode_escaped(escaped_for_editing(v, multi)).bytes, v);
            }
        QCOMPARE(escaped_for_editing("a\n\xff", true), q("a\n\\xFF"));
        QVERIFY(!needs_escaping("a\\b caf\xc3\xa9", false));
        QVERIFY(needs_escaping("a\nb", false));
        QVERIFY(!needs_escaping("a\nb", true));
    }

    // Enter confirms a one-line value as typed; in the multi-line box it adds
    // a line and Ctrl+Return confirms, with a note that says so.
    void enterInOneLineAndMultiLine() {
        variable_dialog one({}, {});
        one.show();
        QVERIFY(!one.multi_line());
        QTest::keyClicks(one.name_field(), "EDITOR");
        QTest::keyClick(one.name_field(), Qt::Key_Tab);
        QTest::keyClicks(one.value_line(), "vim");
        QTest::keyClick(one.value_line(), Qt::Key_Return);
        QCOMPARE(one.result(), int(QDialog::Accepted));
        QCOMPARE(one.value(), std::string("vim"));
        QVERIFY(one.value_note()->isHidden());

        variable_dialog multi("TW_M", "first");
        multi.show();
        multi.multi_line_box()->setChecked(true);  // keeps what was typed
        QVERIFY(multi.value_field()->isVisible());
        QCOMPARE(multi.value_field()->toPlainText(), QString("first"));
        QCOMPARE(multi.value_note()->text(), QString("Enter adds a line; Ctrl+Return confirms."));
        multi.value_field()->setFocus();
        multi.value_field()->moveCursor(QTextCursor::End);
        QTest::keyClick(multi.value_field(), Qt::Key_Return);
        QTest::keyClicks(multi.value_field(), "second");
        QVERIFY(multi.isVisible());
        QTest::keyClick(multi.value_field(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(multi.result(), int(QDialog::Accepted));
        QCOMPARE(multi.value(), std::string("first\nsecond"));
    }

    // A value holding a line feed opens multi-line; back on one line the
    // line feed is written \n, and the value is the same bytes.
    void switchingKeepsTheValue() {
        variable_dialog d("TW_M", "a\\b\nc");
        QVERIFY(d.multi_line());
        QVERIFY(!d.shown_escaped());
        QCOMPARE(d.value_field()->toPlainText(), QString("a\\b\nc"));
        d.multi_line_box()->setChecked(false);
        QVERIFY(d.shown_escaped());
        QCOMPARE(d.value_line()->text(), QString("a\\\\b\\nc"));
        QCOMPARE(d.value(), std::string("a\\b\nc"));
        d.multi_line_box()->setChecked(true);
        QVERIFY(!d.shown_escaped());
        QCOMPARE(d.value_field()->toPlainText(), QString("a\\b\nc"));
        QVERIFY(!d.changed());
    }

    // A value that is not UTF-8 is edited escaped: one character typed
    // leaves every other byte as it was.  A plain value keeps its
    // backslashes literal.
    void editedByteForByte() {
        const std::string stored = "caf\xe9 \xff\xfe end";
        variable_dialog d("TW_B", stored);
        d.show();
        QVERIFY(d.shown_escaped());
        QCOMPARE(d.value_line()->text(), QString("caf\\xE9 \\xFF\\xFE end"));
        QVERIFY(d.value_note()->text().contains("\\xHH for a byte"));
        QVERIFY(!d.changed());
        d.value_line()->setFocus();
        d.value_line()->end(false);
        QTest::keyClick(d.value_line(), 'X');
        QVERIFY(d.changed());
        QTest::keyClick(d.value_line(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.value(), stored + "X");

        variable_dialog plain("TW_P", "C:\\dir");
        QVERIFY(!plain.shown_escaped());
        QCOMPARE(plain.value_line()->text(), QString("C:\\dir"));
        QTest::keyClicks(plain.value_line(), "\\x41");
        QCOMPARE(plain.value(), std::string("C:\\dir\\x41"));
    }

    // What OK cannot take keeps the dialog open with the text typed and a
    // message under the fields: a malformed escape, or the check's refusal.
    void aRefusalKeepsTheDialog() {
        variable_dialog d("TW_R", "\x01");
        d.show();
        d.value_line()->setText("\\x0");
        QTest::keyClick(d.value_line(), Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(d.message_label()->text(),
                 QString("At character 1: \\x needs two hex digits, as in \\xE9"));
        QVERIFY(d.message_label()->isVisible());

        std::vector<std::string> asked;
        d.set_check([&](const std::string &name, const std::string &value) {
            asked.push_back(name + "=" + value);
            return value == "bad" ? QString("the library says no") : QString();
        });
        d.value_line()->setText("bad");
        QTest::keyClick(d.name_field(), Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(d.message_label()->text(), QString("the library says no"));
        QCOMPARE(d.value_line()->text(), QString("bad"));
        QCOMPARE(asked, std::vector<std::string>{"TW_R=bad"});  // asked once per Enter
        d.value_line()->setText("good");
        QTest::keyClick(d.value_line(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
    }

    // A name typed in another letter case than a stored one says which it
    // changes, and is taken in the stored spelling.
    void aNameInAnotherLetterCase() {
        variable_dialog d({}, {});
        d.show();
        d.set_name_lookup(variable_dialog::lookup_in({"LANG", "PATH"}));
        QTest::keyClicks(d.name_field(), "lang");
        QVERIFY(d.name_note()->isVisible());
        QCOMPARE(d.name_note()->text(), QString("lang already exists as LANG: names compare "
                                                "without regard to letter case, so this "
                                                "changes LANG"));
        QCOMPARE(d.name(), std::string("LANG"));
        QTest::keyClicks(d.name_field(), "x");
        QVERIFY(d.name_note()->isHidden());
        QCOMPARE(d.name(), std::string("langx"));
        d.name_field()->setText("LANG");
        QVERIFY(d.name_note()->isHidden());

        // Renaming LANG to lang changes nothing.
        variable_dialog same("LANG", "C");
        same.set_name_lookup(variable_dialog::lookup_in({"LANG"}));
        same.name_field()->setText("lang");
        QCOMPARE(same.name(), std::string("LANG"));
        QVERIFY(!same.changed());
        same.value_line()->setText("C.UTF-8");
        QVERIFY(same.changed());
    }

    // A name the library stores but no shell can hold says, while it is
    // typed, that neither shells nor the session will see it; what OK then
    // tells the message bar names the variable.
    void aNameShellsCannotHold() {
        const QString left_out =
            q("not a shell name: the export script and the session file "
              "leave it out, so neither shells nor the desktop session "
              "will see it");
        const struct {
            const char *name;
            bool shell_name;
        } cases[] = {{"1ABC", false}, {"MY-VAR", false}, {"caf\xc3\xa9", false},
                     {"A B", false},  {"MY_VAR", true},  {"_x9", true},
                     {"A", true}};
        for (const auto &c : cases) {
            variable_dialog d({}, {});
            d.show();
            d.name_field()->setText(q(c.name));
            QCOMPARE(d.name_note()->isVisible(), !c.shell_name);
            QCOMPARE(d.pend_message(),
                     c.shell_name ? QString()
                                  : q("Warning: %1 is not exported to shells or the desktop "
                                      "session: not a shell name")
                                        .arg(q(c.name)));
            if (!c.shell_name) QCOMPARE(d.name_note()->text(), left_out);
            // The note's lines are all in view, none cut by the fields
            // around it.
            QApplication::processEvents();
            if (!c.shell_name)
                QVERIFY2(d.name_note()->height() >=
                             d.name_note()->heightForWidth(d.name_note()->width()),
                         c.name);
        }
        // Both notes at once, in the stored spelling.
        variable_dialog both({}, {});
        both.set_name_lookup(variable_dialog::lookup_in({"MY-VAR"}));
        both.name_field()->setText("my-var");
        QCOMPARE(both.name_note()->text(),
                 q("my-var already exists as MY-VAR: names compare without regard to letter "
                   "case, so this changes MY-VAR\n") +
                     left_out);
        QCOMPARE(both.pend_message(),
                 q("my-var already exists as MY-VAR: names compare without regard to letter "
                   "case, so this changes MY-VAR\nWarning: MY-VAR is not exported to shells or "
                   "the desktop session: not a shell name"));
    }

    // Room for a value of a PATH's length, the multi-line box some lines
    // high, and the dialog resizable; Edit starts at the end of the value,
    // New in the name.
    void roomForAValueAndWhereTypingStarts() {
        variable_dialog edit("PATH", "/usr/local/bin:/usr/bin:/bin");
        edit.show();
        edit.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        const QFontMetrics fm = edit.value_line()->fontMetrics();
        QVERIFY2(edit.value_line()->width() >= 60 * fm.averageCharWidth(),
                 qPrintable(QString::number(edit.value_line()->width())));
        QVERIFY(edit.isSizeGripEnabled());
        QVERIFY(edit.minimumSize().width() < edit.width());
        QCOMPARE(QApplication::focusWidget(), edit.value_line());
        QApplication::processEvents();
        QCOMPARE(edit.value_line()->cursorPosition(), 28);
        QVERIFY(!edit.value_line()->hasSelectedText());
        edit.multi_line_box()->click();
        QApplication::processEvents();
        QVERIFY2(edit.value_field()->viewport()->height() >= 7 * fm.lineSpacing(),
                 qPrintable(QString::number(edit.value_field()->viewport()->height())));
        edit.multi_line_box()->click();
        QApplication::processEvents();
        QVERIFY(edit.value_line()->isVisible());

        variable_dialog lines("TW_L", "one\ntwo");
        lines.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lines));
        QVERIFY(lines.value_field()->viewport()->height() >= 7 * fm.lineSpacing());
        QCOMPARE(lines.focusWidget(), lines.value_field());
        QCOMPARE(lines.value_field()->textCursor().position(), 7);

        variable_dialog fresh({}, {});
        fresh.show();
        QCOMPARE(fresh.focusWidget(), fresh.name_field());
    }

    // Places as the list counts them: 1 to n + 1, the end first, 0 refused;
    // "~/" is the home directory; the edit mode opens on its entry.
    void aPathEntry() {
        home_at home("/home/tw");
        path_entry_dialog add(2);
        add.show();
        QCOMPARE(add.windowTitle(), QString("Add to PATH"));
        QCOMPARE(add.position_field()->minimum(), 1);
        QCOMPARE(add.position_field()->maximum(), 3);
        QCOMPARE(add.position_field()->value(), 3);
        QCOMPARE(add.range_label()->text(), QString("1 to 3"));
        QCOMPARE(add.index(), 2);
        QTest::keyClicks(add.entry_field(), "~/bin");
        QCOMPARE(add.entry(), std::string("/home/tw/bin"));
        add.entry_field()->setText("/opt/~/x");
        QCOMPARE(add.entry(), std::string("/opt/~/x"));
        add.entry_field()->setText("~x/bin");
        QCOMPARE(add.entry(), std::string("~x/bin"));

        add.position_field()->setFocus();
        add.position_field()->selectAll();
        QTest::keyClicks(add.position_field(), "0");
        QTest::keyClick(add.position_field(), Qt::Key_Return);
        QVERIFY(add.isVisible());
        QCOMPARE(add.message_label()->text(), QString("The position runs from 1 to 3."));
        add.position_field()->selectAll();
        QTest::keyClicks(add.position_field(), "1");
        int checked_index = -1;
        add.set_check([&](const std::string &, int index) {
            checked_index = index;
            return index == 0 ? QString("not first") : QString();
        });
        QTest::keyClick(add.entry_field(), Qt::Key_Return);
        QCOMPARE(checked_index, 0);
        QVERIFY(add.isVisible());
        QCOMPARE(add.message_label()->text(), QString("not first"));
        QCOMPARE(add.entry_field()->text(), QString("~x/bin"));
        add.position_field()->setValue(2);
        QTest::keyClick(add.entry_field(), Qt::Key_Return);
        QCOMPARE(add.result(), int(QDialog::Accepted));

        // Focus moving to OK puts the spin box's last place back; OK still
        // refuses the 0 typed.
        path_entry_dialog left(2);
        left.show();
        QApplication::setActiveWindow(&left);
        QVERIFY(QTest::qWaitForWindowActive(&left));
        left.entry_field()->setText("/opt/tw");
        left.position_field()->setFocus();
        left.position_field()->selectAll();
        QTest::keyClicks(left.position_field(), "0");
        auto *ok = left.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        ok->setFocus();
        QVERIFY(!left.position_field()->hasFocus());
        ok->click();
        QVERIFY(left.isVisible());
        QCOMPARE(left.message_label()->text(), QString("The position runs from 1 to 3."));

        // Where a new entry would store the whole PATH is said beforehand:
        // the places between the first inherited entry and the last.
        const struct {
            int first, last;
            const char *said;
        } among[] = {
            {2, 8,
             "Places 2 to 8 stand among the inherited entries: adding there stores the "
             "whole PATH."},
            {3, 3,
             "Place 3 stands among the inherited entries: adding there stores the whole "
             "PATH."},
            {2, 1, ""},
        };
        for (const auto &c : among) {
            path_entry_dialog d(8);
            d.set_inherited_places(c.first, c.last);
            d.show();
            QCOMPARE(d.range_label()->text(), QString("1 to 9"));
            QCOMPARE(d.inherited_places_label()->text(), QString(c.said));
            QCOMPARE(d.inherited_places_label()->isVisible(), *c.said != '\0');
            QCOMPARE(d.position_field()->value(), 9);
        }

        path_entry_dialog edit(3, "/usr/bin", 1);
        QCOMPARE(edit.windowTitle(), QString("Edit PATH Entry"));
        QVERIFY(edit.editing());
        QCOMPARE(edit.entry_field()->text(), QString("/usr/bin"));
        QCOMPARE(edit.position_field()->value(), 2);
        QCOMPARE(edit.position_field()->maximum(), 3);
        QCOMPARE(edit.range_label()->text(), QString("1 to 3"));
        QVERIFY(!edit.changed());
        edit.position_field()->setValue(3);
        QVERIFY(edit.changed());
        QCOMPARE(edit.index(), 2);

        // An entry that is not UTF-8 is edited escaped, its other bytes kept.
        path_entry_dialog odd(1, "/opt/caf\xe9", 0);
        QVERIFY(odd.shown_escaped());
        QCOMPARE(odd.entry_field()->text(), QString("/opt/caf\\xE9"));
        odd.entry_field()->end(false);
        QTest::keyClicks(odd.entry_field(), "/bin");
        QCOMPARE(odd.entry(), std::string("/opt/caf\xe9/bin"));
        odd.entry_field()->setText("/opt/\\x");
        QTest::keyClick(odd.entry_field(), Qt::Key_Return);
        QCOMPARE(odd.message_label()->text(),
                 QString("At character 6: \\x needs two hex digits, as in \\xE9"));
        QVERIFY(odd.result() != QDialog::Accepted);
    }

    // PATH as text, one entry a line: Enter adds a line, Ctrl+Return
    // confirms, empty lines left out, "~/" the home directory; an entry
    // that is not UTF-8 comes back byte for byte.
    void pathAsText() {
        home_at home("/home/tw");
        path_text_dialog d({"/usr/bin", "/bin"});
        d.show();
        QCOMPARE(d.text_field()->toPlainText(), QString("/usr/bin\n/bin\n"));
        d.text_field()->setFocus();
        d.text_field()->moveCursor(QTextCursor::End);
        QTest::keyClicks(d.text_field(), "~/bin");
        QTest::keyClick(d.text_field(), Qt::Key_Return);
        QTest::keyClick(d.text_field(), Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(d.entries(), (std::vector<std::string>{"/usr/bin", "/bin", "/home/tw/bin"}));
        QVERIFY(d.changed());
        d.set_check([](const std::vector<std::string> &entries) {
            return entries.size() > 2 ? QString("too many") : QString();
        });
        QTest::keyClick(d.text_field(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(d.isVisible());
        QCOMPARE(d.message_label()->text(), QString("too many"));
        QVERIFY(d.text_field()->toPlainText().contains("~/bin"));
        d.set_check({});
        QTest::keyClick(d.text_field(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(d.result(), int(QDialog::Accepted));

        path_text_dialog odd({"/opt/caf\xe9", "/bin"});
        odd.show();
        QVERIFY(odd.shown_escaped());
        QCOMPARE(odd.text_field()->toPlainText(), QString("/opt/caf\\xE9\n/bin\n"));
        QCOMPARE(odd.entries(), (std::vector<std::string>{"/opt/caf\xe9", "/bin"}));
        QVERIFY(!odd.changed());
        odd.text_field()->setPlainText("/opt/\\q\n");
        QTest::keyClick(odd.text_field(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(odd.isVisible());
        QCOMPARE(odd.message_label()->text(),
                 QString("Line 1: At character 6: \\q is not an escape; type \\\\ for a "
                         "backslash"));
    }

    // The entry dialog's labels are buddies of their fields, in both modes:
    // their "&" is a mnemonic, not text, and Alt+E / Alt+P move to the
    // field rather than type into the one with the focus; the text
    // dialog's label too.
    void mnemonicsGoToTheirFields() {
        path_entry_dialog add(2);
        path_entry_dialog edit(2, "/usr/bin", 0);
        for (path_entry_dialog *d : {&add, &edit}) {
            d->show();
            QApplication::setActiveWindow(d);
            QVERIFY(QTest::qWaitForWindowActive(d));
            const QString before = d->entry_field()->text();
            d->entry_field()->setFocus();
            QTest::keyClick(d->entry_field(), Qt::Key_P, Qt::AltModifier);
            QVERIFY(d->position_field()->hasFocus());
            QCOMPARE(d->entry_field()->text(), before);
            QTest::keyClick(d->position_field(), Qt::Key_E, Qt::AltModifier);
            QVERIFY(d->entry_field()->hasFocus());
            QCOMPARE(d->entry_field()->text(), before);
            for (auto *label : d->findChildren<QLabel *>())
                if (label->text().contains('&'))
                    QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
            d->hide();
        }
        path_text_dialog text({"/bin"});
        text.show();
        QApplication::setActiveWindow(&text);
        QVERIFY(QTest::qWaitForWindowActive(&text));
        text.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->setFocus();
        QTest::keyClick(&text, Qt::Key_E, Qt::AltModifier);
        QVERIFY(text.text_field()->hasFocus());
    }

    // A refusal under the fields is shown whole: the dialog grows, so that
    // the label lies inside it at no less than the height its text needs.
    void aRefusalIsShownWhole() {
        const QString refusal =
            "refused: PATH entry 'bin/rel' is not an absolute path; a long reason wraps over "
            "several lines, and every one of them must be seen, none cut at the top or the "
            "bottom by the rows and the buttons around it";
        auto shown_whole = [](QDialog *d, QLabel *label) {
            QApplication::processEvents();
            QVERIFY(label->isVisible());
            QVERIFY2(d->rect().contains(label->geometry()),
                     qPrintable(QString("%1 in %2x%3")
                                    .arg(label->geometry().bottom())
                                    .arg(d->width())
                                    .arg(d->height())));
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QString("%1 < %2")
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
        };
        path_entry_dialog add(2);
        add.show();
        QVERIFY(QTest::qWaitForWindowExposed(&add));
        add.set_check([&](const std::string &, int) { return refusal; });
        add.entry_field()->setText("bin/rel");
        QTest::keyClick(add.entry_field(), Qt::Key_Return);
        shown_whole(&add, add.message_label());

        path_entry_dialog edit(2, "/usr/bin", 0);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.set_check([&](const std::string &, int) { return refusal; });
        QTest::keyClick(edit.entry_field(), Qt::Key_Return);
        shown_whole(&edit, edit.message_label());

        path_text_dialog text({"/bin"});
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        text.set_check([&](const std::vector<std::string> &) { return refusal; });
        QTest::keyClick(text.text_field(), Qt::Key_Return, Qt::ControlModifier);
        shown_whole(&text, text.message_label());
    }

    // Tooltips and accessible descriptions on every control.
    void everyControlSaysWhatItDoes() {
        variable_dialog v("TW", "x");
        check_help(&v);
        path_entry_dialog p(1);
        check_help(&p);
        path_text_dialog t({"/bin"});
        check_help(&t);
    }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
