// The window's frame through the real library in a temporary HOME, offscreen
// on a screen of TW_SCREEN ("WIDTHxHEIGHT", 800x600 unless set): the menus
// and their keys, undo and redo of pending edits, the title, the size
// remembered (in a temporary config home) and fitting the screen, the
// message bar that never moves the pages, Help and About, the system
// scope's note.
#include <QApplication>
#include <QtTest>

#include <sys/stat.h>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "changes.hpp"
#include "frame_text.hpp"
#include "gui_fixture.hpp"
#include "main_window.hpp"
#include "path_entry_dialog.hpp"
#include "path_page.hpp"
#include "scope_state.hpp"
#include "variable_dialog.hpp"
#include "variables_page.hpp"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

class FrameTest : public QObject {
    Q_OBJECT

    // The config home main() made stays: QSettings reads it once.
    struct home : gui_home {
        home() : gui_home({"TW_GUI_A", "TW_GUI_B"}, config_home::kept) {
            QSettings().clear();  // every test starts with no size remembered
        }
    };

    static inline int questions = 0;
    static inline QString asked_text;
    static void answer_next_question(QMessageBox::StandardButton button) {
        when_modal([button](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                ++questions;
                QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
                // Escape is Cancel, every button has its letter, and the
                // title is short enough for any title bar.
                QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
                for (QAbstractButton *b : box->buttons())
                    QVERIFY2(b->text().contains('&'), qPrintable(b->text()));
                QCOMPARE(box->windowTitle(), QString("Environment Variables"));
                asked_text = box->text();
                box->button(button)->click();
            }
        });
    }

    static void show_active(main_window &w) {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

    static QString pending_json(scope_state &s) {
        return QString::fromStdString(changes_json(s.pending().list()));
    }

    static QAction *menu_action(main_window &w, const QString &menu, const QString &text) {
        for (QAction *m : w.menuBar()->actions())
            if (m->menu() != nullptr && m->text().remove('&') == menu)
                for (QAction *a : m->menu()->actions())
                    if (a->text().remove('&').section('\t', 0, 0) == text) return a;
        return nullptr;
    }

private slots:
    // Every action is in its menu with its key; no key is bound twice and
    // no shortcut is left outside the actions.
    void menusHoldTheActionsWithTheirKeys() {
        home h;
        main_window w;
        // Keys the pages bind where their lists have the focus are shown
        // in the menu, not bound again.
        const struct {
            const char *menu, *text;
            QKeySequence keys;
            bool shown_only = false;
        } rows[] = {
            {"File", "Apply", QKeySequence("Ctrl+S")},
            {"File", "Review...", {}},
            {"File", "Discard", {}},
            {"File", "Reload", QKeySequence("F5")},
            {"File", "Apply to This Session", {}},
            {"File", "Quit", QKeySequence("Ctrl+Q")},
            {"Edit", "Undo", QKeySequence("Ctrl+Z")},
            {"Edit", "Redo", QKeySequence("Ctrl+Shift+Z")},
            {"Edit", "New...", QKeySequence("Ctrl+N")},
            {"Edit", "Edit...", QKeySequence("F2"), true},
            {"Edit", "Delete", QKeySequence("Del"), true},
            {"Edit", "Find", QKeySequence("Ctrl+F")},
            {"View", "Variables", QKeySequence("Ctrl+1")},
            {"View", "PATH", QKeySequence("Ctrl+2")},
            {"View", "Loaded by", QKeySequence("Ctrl+3")},
            {"View", "Backups", QKeySequence("Ctrl+4")},
            {"View", "Stored only", {}},
            {"Help", "Help", QKeySequence("F1")},
            {"Help", "About", {}},
        };
        for (const auto &r : rows) {
            QAction *a = menu_action(w, r.menu, r.text);
            QVERIFY2(a != nullptr, r.text);
            if (r.shown_only) QCOMPARE(a->text().section('\t', 1), r.keys.toString());
            QVERIFY2(a->shortcut() == (r.shown_only ? QKeySequence() : r.keys), r.text);
            if (!r.keys.isEmpty()) QVERIFY2(a->toolTip().contains(r.keys.toString()), r.text);
        }
        QVERIFY(menu_action(w, "View", "Stored only")->isCheckable());
        QVERIFY(w.findChildren<QShortcut *>().isEmpty());
        std::set<QString> keys;
        for (QAction *a : w.findChildren<QAction *>())
            for (const QKeySequence &k : a->shortcuts())
                QVERIFY2(keys.insert(k.toString()).second, qPrintable(k.toString()));
        // A menu's mnemonic is no button's, label's or tab's, on any page.
        std::set<int> menus;
        for (QAction *m : w.menuBar()->actions())
            menus.insert(QKeySequence::mnemonic(m->text())[0].toCombined());
        QStringList texts;
        for (auto *b : w.findChildren<QAbstractButton *>()) texts << b->text();
        for (auto *l : w.findChildren<QLabel *>()) texts << l->text();
        auto *tabs = w.findChild<QTabWidget *>();
        for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        for (const QString &text : texts) {
            const QKeySequence m = QKeySequence::mnemonic(text);
            QVERIFY2(m.isEmpty() || !menus.count(m[0].toCombined()), qPrintable(text));
        }
    }

    // Apply, Review and Discard (and their buttons) with edits pending only;
    // Undo and Redo with something to take back or make again.
    void actionsAreEnabledWhenTheyCanAct() {
        home h;
        main_window w;
        scope_state &s = w.state();
        const auto enabled = [&w](main_window::act a) { return w.action(a)->isEnabled(); };
        using act = main_window::act;
        QPushButton *apply = nullptr;
        for (auto *b : w.findChildren<QPushButton *>())
            if (b->text() == "Apply") apply = b;
        QVERIFY(apply != nullptr);
        for (act a : {act::apply, act::review, act::discard, act::undo, act::redo})
            QVERIFY(!enabled(a));
        QVERIFY(!apply->isEnabled());
        QVERIFY(s.set_variable("TW_GUI_A", "1"));
        for (act a : {act::apply, act::review, act::discard, act::undo}) QVERIFY(enabled(a));
        QVERIFY(apply->isEnabled());
        QCOMPARE(apply->toolTip(), w.action(act::apply)->toolTip());
        QVERIFY(!enabled(act::redo));
        w.action(act::undo)->trigger();
        QVERIFY(!enabled(act::undo) && enabled(act::redo) && !enabled(act::apply));
        QVERIFY(!apply->isEnabled());
    }

    // Each kind of edit is one step: undo puts the pending list and Review
    // back as they were before it, redo as they were after.
    void undoAndRedoEachKindOfEdit() {
        struct edit {
            const char *undo_text;
            std::function<bool(scope_state &, const std::string &bin)> make;
        };
        const edit edits[] = {
            {"Undo Set TW_GUI_B",
             [](scope_state &s, auto &) { return s.set_variable("TW_GUI_B", "x"); }},
            {"Undo Set TW_GUI_A",
             [](scope_state &s, auto &) { return s.set_variable("TW_GUI_A", "2"); }},
            {"Undo Delete TW_GUI_A",
             [](scope_state &s, auto &) { return s.delete_variable("TW_GUI_A"); }},
            {"Undo Revert TW_GUI_B",  // only pending: its edits go
             [](scope_state &s, auto &) { return s.delete_variable("TW_GUI_B"); }},
            {"Undo Delete 2 variables",
             [](scope_state &s, auto &) {
                 return s.delete_variables({"TW_GUI_A", "TW_GUI_D"});
             }},
            {"Undo Revert TW_GUI_A",
             [](scope_state &s, auto &) { return s.revert_variable("TW_GUI_A"); }},
            {"Undo Rename TW_GUI_A to TW_GUI_C",
             [](scope_state &s, auto &) { return s.rename_variable("TW_GUI_A", "TW_GUI_C", "1"); }},
            {"Undo Add /opt/tw to PATH",
             [](scope_state &s, auto &) { return s.path_add("/opt/tw", 0); }},
            {"Undo Remove /usr/bin from PATH",
             [](scope_state &s, auto &) { return s.path_remove("/usr/bin"); }},
            {"Undo Move BIN in PATH",
             [](scope_state &s, auto &bin) { return s.path_move(bin, 0); }},
            {"Undo Change /nope in PATH",  // an entry edited in its place
             [](scope_state &s, auto &) {
                 return s.path_edits({host_edit::of_path(host_edit::op::path_del, "/nope"),
                                      host_edit::of_path(host_edit::op::path_add, "/opt/x", 1)});
             }},
            {"Undo Clean PATH", [](scope_state &s, auto &) { return s.path_clean(); }},
        };
        home h;
        saved_env c("TW_GUI_C");
        const std::string bin = h.dir.sub("bin");
        QDir().mkpath(QString::fromStdString(bin));
        setenv("PATH", ("/usr/bin:/nope:" + bin).c_str(), 1);
        saved_env d("TW_GUI_D");
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_set("user", "TW_GUI_D", "1"), 1);
        main_window w;
        scope_state &s = w.state();
        QAction *undo = w.action(main_window::act::undo);
        QAction *redo = w.action(main_window::act::redo);
        for (const edit &e : edits) {
            // Over the edits before it, so that each step puts back a list
            // with edits in it.
            const QString before = pending_json(s), review_before = s.review_text();
            QVERIFY2(e.make(s, bin), e.undo_text);
            const QString after = pending_json(s), review_after = s.review_text();
            QVERIFY2(after != before, e.undo_text);
            QCOMPARE(undo->text().remove('&'), QString(e.undo_text).replace("BIN", bin.c_str()));
            undo->trigger();
            QCOMPARE(pending_json(s), before);
            QCOMPARE(s.review_text(), review_before);
            QCOMPARE(redo->text().remove('&'),
                     QString(e.undo_text).replace("Undo", "Redo").replace("BIN", bin.c_str()));
            redo->trigger();
            QCOMPARE(pending_json(s), after);
            QCOMPARE(s.review_text(), review_after);
        }
        // Back to nothing pending, step by step, the PATH page following.
        while (undo->isEnabled()) undo->trigger();
        QCOMPARE(s.pending_count(), size_t{0});
        QCOMPARE(s.path_entries(), (std::vector<std::string>{"/usr/bin", "/nope", bin}));
        // An edit that changes nothing is no step.
        QVERIFY(s.set_variable("TW_GUI_A", "1"));
        QVERIFY(!undo->isEnabled());
    }

    // Apply empties the stack: what it wrote is undone with a backup.
    void applyClearsTheStack() {
        home h;
        main_window w;
        scope_state &s = w.state();
        QVERIFY(s.set_variable("TW_GUI_A", "1"));
        QVERIFY(s.set_variable("TW_GUI_B", "2"));
        w.action(main_window::act::undo)->trigger();
        w.action(main_window::act::apply)->trigger();
        QCOMPARE(s.pending_count(), size_t{0});
        QCOMPARE(w.history().stack().count(), 0);
        QVERIFY(!w.action(main_window::act::undo)->isEnabled());
        QVERIFY(!w.action(main_window::act::redo)->isEnabled());
        QVERIFY(read_text(h.data() + "/user-env.json").value().find("TW_GUI_A") !=
                std::string::npos);
        // A switch to the other scope drops the edits and their steps too.
        QVERIFY(s.set_variable("TW_GUI_B", "2"));
        answer_next_question(QMessageBox::Discard);
        w.findChild<QComboBox *>()->setCurrentIndex(1);
        QCOMPARE(QString(s.scope()), QString("system"));
        QVERIFY(!w.action(main_window::act::undo)->isEnabled());
    }

    // Discard asks first with two edits (Cancel keeps them), not with one;
    // either way Undo brings them back.
    void discardAsksWithTwoEditsAndCanBeUndone() {
        home h;
        main_window w;
        scope_state &s = w.state();
        QAction *discard = w.action(main_window::act::discard);
        QVERIFY(s.set_variable("TW_GUI_A", "1"));
        const QString one = pending_json(s);
        const int asked = questions;
        discard->trigger();
        QCOMPARE(questions, asked);
        QCOMPARE(s.pending_count(), size_t{0});
        QCOMPARE(s.message(), QString("Discarded 1 pending change. Undo (Ctrl+Z) brings it back."));
        QCOMPARE(w.action(main_window::act::undo)->text().remove('&'), QString("Undo Discard"));
        w.action(main_window::act::undo)->trigger();
        QCOMPARE(pending_json(s), one);

        QVERIFY(s.set_variable("TW_GUI_B", "2"));
        const QString two = pending_json(s);
        answer_next_question(QMessageBox::Cancel);
        discard->trigger();
        QCOMPARE(questions, asked + 1);
        QCOMPARE(pending_json(s), two);
        answer_next_question(QMessageBox::Discard);
        discard->trigger();
        QCOMPARE(questions, asked + 2);
        QCOMPARE(s.pending_count(), size_t{0});
        QVERIFY2(s.message().startsWith("Discarded 2 pending changes."), qPrintable(s.message()));
        w.action(main_window::act::undo)->trigger();
        QCOMPARE(pending_json(s), two);
        QCOMPARE(s.review_text(), QString("+ TW_GUI_A=1\n+ TW_GUI_B=2"));
    }

    // The title names the scope and is marked modified while edits wait.
    void titleAndItsModifiedMark() {
        home h;
        main_window w;
        QCOMPARE(w.windowTitle(), QString::fromUtf8("Environment Variables — User[*]"));
        QVERIFY(!w.isWindowModified());
        QVERIFY(w.state().set_variable("TW_GUI_A", "1"));
        QVERIFY(w.isWindowModified());
        w.action(main_window::act::undo)->trigger();
        QVERIFY(!w.isWindowModified());
        w.findChild<QComboBox *>()->setCurrentIndex(1);
        QCOMPARE(w.windowTitle(), QString::fromUtf8("Environment Variables — System[*]"));
        main_window system("system");
        QCOMPARE(system.windowTitle(), QString::fromUtf8("Environment Variables — System[*]"));
    }

    void fitRectKeepsInside_data() {
        QTest::addColumn<QRect>("want");
        QTest::addColumn<QRect>("fitted");
        const QRect screen(0, 0, 800, 600);
        QTest::newRow("inside") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
        QTest::newRow("too large") << QRect(50, 50, 1900, 1000) << screen;
        QTest::newRow("off the right") << QRect(700, 0, 300, 200) << QRect(500, 0, 300, 200);
        QTest::newRow("off the top left") << QRect(-90, -40, 300, 200) << QRect(0, 0, 300, 200);
    }
    void fitRectKeepsInside() {
        QFETCH(QRect, want);
        QFETCH(QRect, fitted);
        QCOMPARE(fit_rect(want, QRect(0, 0, 800, 600)), fitted);
    }

    // The size and place a window closed at are where the next one opens;
    // one larger than the screen comes back inside it.
    void sizeRememberedAcrossTwoWindows() {
        home h;
        {
            main_window w;
            w.show();
            w.setGeometry(30, 40, 640, 420);
            QVERIFY(w.close());
        }
        {
            main_window w;
            QCOMPARE(w.geometry(), QRect(30, 40, 640, 420));
            w.show();
            w.setGeometry(0, 0, 5000, 3000);
            QVERIFY(w.close());
        }
        main_window w;
        const QRect available = w.screen()->availableGeometry();
        QVERIFY2(available.contains(w.geometry()),
                 qPrintable(QString("%1x%2").arg(w.width()).arg(w.height())));
    }

    // At the first size, on the screen there is (800x600, or 1920x1080 at
    // scale 2), Apply is inside the screen, and the window could be made
    // as small as the screen.
    void applyIsInsideTheScreen() {
        home h;
        main_window w;
        show_active(w);
        const QRect available = w.screen()->availableGeometry();
        QPushButton *apply = nullptr;
        for (auto *b : w.findChildren<QPushButton *>())
            if (b->text() == "Apply") apply = b;
        const QRect button(apply->mapToGlobal(QPoint(0, 0)), apply->size());
        QVERIFY2(available.contains(button), qPrintable(QString("Apply at %1,%2 on %3x%4")
                                                            .arg(button.right())
                                                            .arg(button.bottom())
                                                            .arg(available.width())
                                                            .arg(available.height())));
        QVERIFY(apply->isVisible());
        // Room for a window manager's title bar and borders, as on a real
        // desktop.
        const QSize least = w.minimumSizeHint() + QSize(16, 48);
        for (const QSize screen : {QSize(800, 600), QSize(960, 540)})
            QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
                     qPrintable(QString("%1x%2").arg(least.width()).arg(least.height())));
    }

    // A message coming and going leaves the pages where they are.
    void messageBarNeverMovesThePages() {
        home h;
        main_window w;
        show_active(w);
        auto *pages = w.findChild<QTabWidget *>();
        const QRect before = pages->geometry();
        QVERIFY(!w.state().path_add("relative"));
        QVERIFY(!w.state().message().isEmpty());
        QApplication::processEvents();
        QCOMPARE(pages->geometry(), before);
        w.state().discard();
        QVERIFY(w.state().message().isEmpty());
        QApplication::processEvents();
        QCOMPARE(pages->geometry(), before);
    }

    // With no message the bar keeps one line, no more; a message of more
    // lines shows its first, and Details shows it whole.
    void messageBarIsOneLine() {
        home h;
        main_window w;
        show_active(w);
        auto *pages = w.findChild<QTabWidget *>();
        auto *scope = w.findChild<QComboBox *>();
        const int band = pages->geometry().top() - scope->geometry().bottom();
        const int line = scope->fontMetrics().lineSpacing();
        QVERIFY2(band < 2 * line + 12, qPrintable(QString::number(band)));
        const QRect before = pages->geometry();
        w.state().show_message("first line\nsecond line");
        QApplication::processEvents();
        QCOMPARE(pages->geometry(), before);
        QToolButton *details = nullptr;
        for (auto *b : w.findChildren<QToolButton *>())
            if (b->text().remove('&').startsWith("Details")) details = b;
        QVERIFY(details != nullptr && details->isVisible());
        bool whole = false;
        when_modal([&whole](QWidget *modal) {
            auto *text = modal->findChild<QPlainTextEdit *>();
            whole = text != nullptr && text->toPlainText() == "first line\nsecond line";
            modal->close();
        });
        details->click();
        QVERIFY(whole);
        w.state().show_message("short");
        QApplication::processEvents();
        QVERIFY(!details->isVisible());
    }

    // After Apply the row in view stays current.
    void currentRowStaysAfterApply() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_set("user", "TW_GUI_B", "1"), 1);
        main_window w;
        show_active(w);
        auto *table = w.variables().findChild<QTableView *>("variables");
        int row = -1;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == "TW_GUI_B") row = r;
        QVERIFY(row > 0);
        table->setCurrentIndex(table->model()->index(row, 0));
        QVERIFY(w.state().set_variable("TW_GUI_A", "2"));
        w.action(main_window::act::apply)->trigger();
        QCOMPARE(w.state().pending_count(), size_t{0});
        QCOMPARE(table->currentIndex().data().toString(), QString("TW_GUI_B"));
    }

    // The Edit menu's New, Edit and Delete act on the page in view.
    void editMenuActsOnThePageInView() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        // A PATH of its own: removing an entry asks nothing.
        QCOMPARE(env_set("user", "PATH", "/usr/bin:/bin"), 1);
        main_window w;
        show_active(w);
        QString opened;
        const auto note_dialog = [&opened](QWidget *modal) {
            opened = qobject_cast<variable_dialog *>(modal)     ? "variable"
                     : qobject_cast<path_entry_dialog *>(modal) ? "path"
                                                                : "other";
            modal->close();
        };
        const auto opens = [&](main_window::act a, const char *dialog) {
            opened.clear();
            when_modal(note_dialog);
            w.action(a)->trigger();
            QTRY_COMPARE(opened, QString(dialog));
            show_active(w);
        };
        when_modal(note_dialog);
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(opened, QString("variable"));
        show_active(w);
        // Edit and Delete follow the page's own actions: a selected row.
        auto *table = w.variables().findChild<QTableView *>("variables");
        table->clearSelection();
        QVERIFY(!w.action(main_window::act::edit)->isEnabled());
        QVERIFY(!w.action(main_window::act::remove)->isEnabled());
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, 0).data().toString() == "TW_GUI_A") table->selectRow(r);
        QVERIFY(w.action(main_window::act::edit)->isEnabled());
        opens(main_window::act::edit, "variable");
        w.action(main_window::act::remove)->trigger();
        QCOMPARE(w.state().review_text(), QString("- TW_GUI_A (was 1)"));

        QCOMPARE(w.action(main_window::act::remove)->text(), QString("De&lete\tDel"));
        QTest::keyClick(&w, Qt::Key_2, Qt::ControlModifier);
        // The menu says what the PATH page's button says.
        QCOMPARE(w.action(main_window::act::remove)->text(), QString("Re&move\tDel"));
        opens(main_window::act::add, "path");
        auto *list = w.path().findChild<QListView *>("path_entries");
        list->setCurrentIndex(list->model()->index(0, 0));
        opens(main_window::act::edit, "path");
        const size_t entries = w.state().path_entries().size();
        w.action(main_window::act::remove)->trigger();
        QCOMPARE(w.state().path_entries().size(), entries - 1);
        QTest::keyClick(&w, Qt::Key_3, Qt::ControlModifier);
        for (auto a : {main_window::act::add, main_window::act::edit, main_window::act::remove})
            QVERIFY(!w.action(a)->isEnabled());
        // Stored only is the page's box, whichever is used.
        auto *box = w.variables().findChild<QCheckBox *>();
        w.action(main_window::act::stored_only)->trigger();
        QVERIFY(box->isChecked());
        box->setChecked(false);
        QVERIFY(!w.action(main_window::act::stored_only)->isChecked());
    }

    // Help says where the scope in view writes and holds the manual page's
    // keys; About the version, the licence and the data directory.
    void helpAndAbout() {
        home h;
        main_window w("system");
        show_active(w);
        QString help;
        when_modal([&help](QWidget *modal) {
            if (auto *text = modal->findChild<QTextBrowser *>()) help = text->toPlainText();
            modal->close();
        });
        QTest::keyClick(&w, Qt::Key_F1);
        QTRY_VERIFY(!help.isEmpty());
        for (const char *part : {"~/xdg/Quillmere", "~/xdg/Quillmere/exports/system-env.sh",
                                 "~/xdg/Quillmere/exports/system-env.conf", "Keys", "Ctrl+S",
                                 "Alt+Up", "Files", "The backups (the 20 newest are kept)."})
            QVERIFY2(help.contains(part), part);
        QVERIFY(!help.contains(".TP") && !help.contains("\\-"));
        QString about;
        when_modal([&about](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) about = box->text();
            modal->close();
        });
        w.action(main_window::act::about)->trigger();
        QTRY_VERIFY(!about.isEmpty());
        for (const char *part : {TARNWICK_ENV_VERSION, "Expat", "~/xdg/Quillmere"})
            QVERIFY2(about.contains(part), part);
    }

    // The manual page, which Help shows, names every key the window and its
    // pages bind, and the file the remembered size is kept in.
    void manualNamesEveryKeyAndTheSettingsFile() {
        home h;
        main_window w;
        show_active(w);
        const QString page = window_man_page();
        const auto plain = [&page](const QStringList &sections) {
            QTextDocument doc;
            doc.setHtml(man_sections_html(page, sections));
            return doc.toPlainText();
        };
        const QString keys = plain({"KEYS"});
        QVERIFY(!keys.isEmpty());
        for (const QAction *a : w.findChildren<QAction *>())
            for (const QKeySequence &key : a->shortcuts()) {
                QString name = key.toString(QKeySequence::PortableText);
                if (name == "Del") name = "Delete";
                QVERIFY2(keys.contains(name), qPrintable(a->text() + ": " + name));
            }
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const QString settings = QSettings().fileName();
        QVERIFY(settings.startsWith(config + '/'));
        const QString named = "$XDG_CONFIG_HOME" + settings.mid(config.size());
        QVERIFY2(plain({"FILES"}).contains(named), qPrintable(named));
    }

    // The system scope says who reads its files, as the reach report has
    // it: a script others cannot read reaches no other user.
    void systemScopeNote() {
        home h;
        main_window w;
        show_active(w);
        QLabel *note = nullptr;
        for (QLabel *l : w.findChildren<QLabel *>())
            if (l->text().isEmpty() && !l->isVisible() && l->wordWrap() && l != nullptr &&
                l->frameShape() == QFrame::NoFrame)
                note = l;
        QVERIFY(note != nullptr);
        auto *scope = w.findChild<QComboBox *>();
        scope->setCurrentIndex(1);
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), system_scope_note(true));
        QVERIFY(note->text().startsWith("System scope: only your own shells"));
        // Readable by others all the way: the note says they can read it.
        QCOMPARE(env_set("system", "TW_GUI_A", "1"), 1);
        const std::string script = h.data() + "/exports/system-env.sh";
        for (std::string p = script; p.size() > 1; p = p.substr(0, p.rfind('/')))
            chmod(p.c_str(), p == script ? 0644 : 0755);
        w.state().reload();
        QVERIFY(!w.state().reach().is_private);
        QCOMPARE(note->text(), system_scope_note(false));
        scope->setCurrentIndex(0);
        QVERIFY(!note->isVisible());
    }

    // Closing or switching the scope with edits pending offers Apply,
    // Discard and Cancel; Apply writes them and goes on.
    void closeAndScopeSwitchOfferApply() {
        home h;
        {
            main_window w;
            show_active(w);
            QVERIFY(w.state().set_variable("TW_GUI_A", "1"));
            answer_next_question(QMessageBox::Cancel);
            QVERIFY(!w.close());
            QCOMPARE(w.state().pending_count(), size_t{1});
            QCOMPARE(asked_text, QString("Apply the pending changes before closing?"));
            answer_next_question(QMessageBox::Apply);
            QVERIFY(w.close());
            QCOMPARE(w.state().pending_count(), size_t{0});
        }
        QVERIFY(read_text(h.data() + "/user-env.json").value().find("TW_GUI_A") !=
                std::string::npos);
        main_window w;
        QVERIFY(w.state().set_variable("TW_GUI_B", "2"));
        answer_next_question(QMessageBox::Apply);
        w.findChild<QComboBox *>()->setCurrentIndex(1);
        QCOMPARE(QString(w.state().scope()), QString("system"));
        QVERIFY(read_text(h.data() + "/user-env.json").value().find("TW_GUI_B") !=
                std::string::npos);
        // The scope applied to is out of view: the bar says what went where.
        QCOMPARE(w.state().message().section('\n', 0, 0),
                 QString("Applied 1 change to the User scope."));
        QVERIFY(w.state().set_variable("TW_GUI_S1", "1"));
        QVERIFY(w.state().set_variable("TW_GUI_S2", "2"));
        answer_next_question(QMessageBox::Apply);
        w.findChild<QComboBox *>()->setCurrentIndex(0);
        QCOMPARE(w.state().message().section('\n', 0, 0),
                 QString("Applied 2 changes to the System scope."));
        // Switching without applying says nothing of the kind.
        QVERIFY(w.state().set_variable("TW_GUI_A", "3"));
        answer_next_question(QMessageBox::Discard);
        w.findChild<QComboBox *>()->setCurrentIndex(1);
        QVERIFY(!w.state().message().startsWith("Applied"));
    }

    // When the library refuses Apply, closing stops with its message.
    void closeStaysWhenApplyIsRefused() {
        home h;
        main_window w;
        show_active(w);
        QVERIFY(w.state().set_variable("TW_GUI_A", "1"));
        // Nowhere to write: the data directory is a file now.
        QVERIFY(std::system(("rm -rf '" + h.data() + "'").c_str()) == 0);
        write_text(h.data(), "not a directory");
        answer_next_question(QMessageBox::Apply);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(w.state().pending_count(), size_t{1});
        QVERIFY(!w.state().message().isEmpty());
    }

    // Review's dialog applies too, and its Apply is off with nothing to do.
    void reviewHasApply() {
        home h;
        main_window w;
        QVERIFY(w.state().set_variable("TW_GUI_A", "1"));
        bool seen = false;
        when_modal([&seen](QWidget *modal) {
            auto *buttons = modal->findChild<QDialogButtonBox *>();
            QVERIFY(buttons != nullptr);
            QAbstractButton *apply = buttons->button(QDialogButtonBox::Apply);
            QVERIFY(apply != nullptr);
            QVERIFY(apply->isEnabled());
            seen = true;
            apply->click();
        });
        w.action(main_window::act::review)->trigger();
        QVERIFY(seen);
        QCOMPARE(w.state().pending_count(), size_t{0});
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // At start the Variables table has the focus on its first row; Tab
    // goes from the scope switch to the tabs, the page, then the bar.
    void focusAtStartAndTabOrder() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        main_window w;
        show_active(w);
        auto *table = w.variables().findChild<QTableView *>("variables");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(table));
        QCOMPARE(table->currentIndex().row(), 0);
        QVERIFY(w.state().set_variable("TW_GUI_B", "2"));  // the bar's buttons on
        auto *scope = w.findChild<QComboBox *>();
        scope->setFocus();
        QList<QWidget *> order;
        for (QWidget *at = scope; order.size() < 200;) {
            order << at;
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
            if (at == scope) break;
        }
        QCOMPARE(order.value(1), static_cast<QWidget *>(w.findChild<QTabWidget *>()->tabBar()));
        int last_page = -1, first_bar = -1;
        for (int i = 0; i < order.size(); ++i) {
            if (w.variables().isAncestorOf(order[i])) last_page = i;
            if (qobject_cast<QPushButton *>(order[i]) &&
                order[i]->parentWidget() == w.centralWidget() && first_bar < 0)
                first_bar = i;
        }
        QVERIFY(last_page > 1);
        QVERIFY2(first_bar > last_page, qPrintable(QString("%1 %2").arg(first_bar).arg(last_page)));
    }

    // A page's own word goes when another page is shown; a refusal stays.
    void pageMessageGoesWithItsPage() {
        home h;
        main_window w;
        w.state().show_message("Copied the line");
        w.findChild<QTabWidget *>()->setCurrentIndex(3);
        QCOMPARE(w.state().message(), QString());
        QVERIFY(!w.state().path_add("relative"));
        const QString refused = w.state().message();
        QVERIFY(!refused.isEmpty());
        w.findChild<QTabWidget *>()->setCurrentIndex(0);
        QCOMPARE(w.state().message(), refused);
    }

    // A refusal a dialog shows is the dialog's: the bar keeps what it said
    // while the dialog is open and after it is cancelled; accepted after a
    // refusal, the refusal is gone too.
    void aDialogsRefusalDoesNotOutliveIt() {
        home h;
        QCOMPARE(env_set("user", "PATH", "/usr/bin:/bin"), 1);
        main_window w;
        show_active(w);
        scope_state &s = w.state();
        QVERIFY(!s.path_add("relative"));
        const QString before = s.message();
        QVERIFY(!before.isEmpty());
        const auto bar_says = [&w](const QString &text) {
            for (QLabel *l : w.findChildren<QLabel *>())
                if (l->window() == &w && l->isVisible() && l->text() == text) return true;
            return false;
        };
        QVERIFY(bar_says(before));
        for (const bool accept : {false, true}) {
            bool refused = false, bar_kept = false;
            when_modal([&](QWidget *modal) {
                auto *text = modal->findChild<QPlainTextEdit *>();
                if (text == nullptr) return (void)modal->close();
                text->clear();  // an empty PATH
                QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
                refused = modal->isVisible() && s.message() != before && !s.message().isEmpty();
                bar_kept = !bar_says(s.message()) && bar_says(before);
                if (accept) {
                    text->setPlainText("/usr/bin");
                    QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
                } else {
                    qobject_cast<QDialog *>(modal)->reject();
                }
            });
            w.path().edit_as_text();
            QVERIFY(refused);
            QVERIFY(bar_kept);
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            if (!accept) {
                QCOMPARE(s.message(), before);
                QVERIFY(bar_says(before));
            } else {
                QCOMPARE(s.pending_count(), size_t{1});
                QVERIFY2(!s.message().contains("no entries"), qPrintable(s.message()));
            }
        }
    }

    // The frame's controls say what they do, to the eye and to a screen
    // reader alike.
    void frameControlsHaveTooltips() {
        home h;
        main_window w;
        QList<QWidget *> controls{w.findChild<QComboBox *>()};
        for (auto *b : w.findChildren<QPushButton *>())
            if (b->parentWidget() == w.centralWidget()) controls << b;
        for (QLabel *l : w.findChildren<QLabel *>())
            if (l->parentWidget() == w.centralWidget() && l->buddy() == nullptr &&
                l->frameShape() == QFrame::NoFrame)
                controls << l;
        QCOMPARE(controls.size(), 6);  // the switch, three buttons, the note, the count
        for (QWidget *c : controls) {
            QVERIFY2(!c->toolTip().isEmpty(), c->metaObject()->className());
            QCOMPARE(c->accessibleDescription(), c->toolTip());
        }
    }
};

int main(int argc, char **argv) {
    // A config home of its own, read once by QSettings; a screen of the
    // size asked for.
    temp_dir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const char *size = std::getenv("TW_SCREEN");
    int width = 800, height = 600;
    if (size != nullptr && std::sscanf(size, "%dx%d", &width, &height) != 2) return 2;
    write_text(config.sub("screen.json"),
               "{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":" +
                   std::to_string(width) + ",\"height\":" + std::to_string(height) +
                   ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.sub("screen.json")).c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("tarnwick");
    QApplication::setApplicationName("tarnwick-env-gui");
    FrameTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_frame.moc"
