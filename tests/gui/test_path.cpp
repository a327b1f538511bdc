// The PATH page through the real library in a temporary HOME, offscreen:
// places from 1 as the list numbers them, whatever the start-up files and
// the inherited PATH put around them; refusals kept in the dialog; an entry
// edited as one pending edit and PATH edited as text, the inherited "$PATH"
// kept while its entries stand whole; the question before the whole PATH is
// stored; the start-up files' entries; Review entry by entry; the actions
// and their help.
#include <QApplication>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "gui_fixture.hpp"
#include "main_window.hpp"
#include "path_entry_dialog.hpp"
#include "path_page.hpp"
#include "path_text_dialog.hpp"
#include "scope_state.hpp"
#include "tarnwick_env.h"

class PathTest : public QObject {
    Q_OBJECT

    // A HOME of its own; this process's PATH (what the window inherits) is
    // /usr/bin:/usr/games, and the store holds PATH=/tw/s:$PATH unless a
    // test says otherwise.
    struct home : gui_home {
        explicit home(const char *stored = "/tw/s:$PATH")
            : gui_home({"VIRTUAL_ENV", "CONDA_PREFIX"}) {
            unsetenv("VIRTUAL_ENV");
            unsetenv("CONDA_PREFIX");
            setenv("PATH", "/usr/bin:/usr/games", 1);
            if (stored != nullptr) {
                QCOMPARE(env_set("user", "PATH", stored), 1);
                setenv("PATH", "/usr/bin:/usr/games", 1);  // the set changed it here too
            }
        }
        std::string stored_path() const {
            const std::string text = read_text(store()).value_or("");
            const size_t at = text.find("\"value\": \"");
            return at == std::string::npos
                       ? ""
                       : text.substr(at + 10, text.find('"', at + 10) - at - 10);
        }
    };

    // Runs act on the next modal window once it is up (the caller then
    // opens it and waits in its event loop); gives up after two seconds, or
    // once the step that asked for it is over (fresh_step), so that a wait
    // never outlives what it acts on.
    static inline int step = 0;
    static void fresh_step() { ++step; }
    static void when_modal(std::function<void(QWidget *)> act, int tries = 200) {
        when_next_modal(nullptr, std::move(act), tries);
    }
    // The next modal window, once it is another than the one up now.
    static void when_next_modal(QWidget *now, std::function<void(QWidget *)> act, int tries = 200,
                                int asked_in = -1) {
        if (asked_in < 0) asked_in = step;
        QTimer::singleShot(10, [now, act, tries, asked_in] {
            if (asked_in != step) return;
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal != now)
                act(modal);
            else if (tries > 0)
                when_next_modal(now, act, tries - 1, asked_in);
        });
    }

    // The question asked, as it was put, and the button that answered it.
    struct asked {
        int count = 0;
        QString text, why;
        bool cancel_default = false;
    };
    static void answer_question(asked &a, QMessageBox::StandardButton button,
                                QWidget *over = nullptr) {
        auto act = [&a, button](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (box == nullptr) return;
            ++a.count;
            a.text = box->text();
            a.why = box->informativeText();
            a.cancel_default = box->defaultButton() == box->button(QMessageBox::Cancel);
            box->button(button)->click();
        };
        if (over != nullptr)
            when_next_modal(over, act);
        else
            when_modal(act);
    }

    // The entry dialog filled in and confirmed with OK; what it then shows.
    struct dialog_result {
        bool open_after_ok = false;
        QString message, text;
        int minimum = 0, maximum = 0;
        QString range, among;
        QString title;
    };
    static void fill_entry_dialog(dialog_result &r, const QString &entry, int position,
                                  std::function<void(QWidget *)> after_ok = {}) {
        when_modal([&r, entry, position, after_ok](QWidget *modal) {
            auto *d = qobject_cast<path_entry_dialog *>(modal);
            if (d == nullptr) return;
            r.title = d->windowTitle();
            r.minimum = d->position_field()->minimum();
            r.maximum = d->position_field()->maximum();
            r.range = d->range_label()->text();
            r.among = d->inherited_places_label()->isVisible() ? d->inherited_places_label()->text()
                                                               : QString();
            if (!entry.isNull()) d->entry_field()->setText(entry);
            if (position > 0) d->position_field()->setValue(position);
            if (after_ok) after_ok(d);
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            r.open_after_ok = d->isVisible();
            r.message = d->message_label()->text();
            r.text = d->entry_field()->text();
            if (d->isVisible()) d->reject();
        });
    }

    static QStringList rows(const path_page &page) {
        auto *list = page.findChild<QListView *>("path_entries");
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << list->model()->index(r, 0).data().toString();
        return out;
    }
    static void select_row(path_page &page, int row) {
        auto *list = page.findChild<QListView *>("path_entries");
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // The list's mark of an entry that is no directory (/usr/games is one
    // on some machines only).
    static QString missing(const QString &entry) {
        return QFileInfo(entry).isDir() ? QString() : QString("  (missing)");
    }
    static std::vector<std::string> entries(std::initializer_list<const char *> e) {
        return std::vector<std::string>(e.begin(), e.end());
    }

private slots:
    void init() { fresh_step(); }
    // The place typed is the place the entry takes, counted as the list
    // numbers the PATH entries (1 first, n + 1 the end), with what
    // ~/.profile puts in front listed above them and the inherited entries
    // among them; a place among the inherited entries asks first.
    void aNewEntryTakesThePlaceTyped() {
        const struct {
            int position;
            bool asks;
            std::vector<std::string> after;
            const char *stored;
        } cases[] = {
            {1, false, entries({"/tw/x", "/tw/s", "/usr/bin", "/usr/games"}), "/tw/x:/tw/s:$PATH"},
            {2, false, entries({"/tw/s", "/tw/x", "/usr/bin", "/usr/games"}), "/tw/s:/tw/x:$PATH"},
            {3, true, entries({"/tw/s", "/usr/bin", "/tw/x", "/usr/games"}),
             "/tw/s:/usr/bin:/tw/x:/usr/games"},
            {4, false, entries({"/tw/s", "/usr/bin", "/usr/games", "/tw/x"}), "/tw/s:$PATH:/tw/x"},
        };
        for (const auto &c : cases) {
            fresh_step();
            home h;
            write_text(h.dir.sub(".profile"), "PATH=\"$HOME/p:$PATH\"\n");
            scope_state s;
            path_page page(s);
            QCOMPARE(rows(page).size(), 4);
            QVERIFY(rows(page)[0].endsWith("(added by ~/.profile)"));
            asked a;
            dialog_result r;
            fill_entry_dialog(r, "/tw/x", c.position,
                              [&a](QWidget *d) { answer_question(a, QMessageBox::Yes, d); });
            page.add_entry();
            QCOMPARE(r.minimum, 1);
            QCOMPARE(r.maximum, 4);
            QCOMPARE(r.range, QString("1 to 4"));
            QCOMPARE(r.among, QString("Place 3 stands among the inherited entries: adding there "
                                      "stores the whole PATH."));
            QVERIFY2(!r.open_after_ok, qPrintable(r.message));
            QCOMPARE(a.count, c.asks ? 1 : 0);
            QCOMPARE(s.path_entries(), c.after);
            QVERIFY(s.apply());
            QCOMPARE(h.stored_path(), std::string(c.stored));
        }
        // A PATH stored whole has no place that would store it whole.
        fresh_step();
        home whole("/tw/s:/usr/bin");
        scope_state s;
        path_page page(s);
        dialog_result r;
        fill_entry_dialog(r, "/tw/x", 2);
        page.add_entry();
        QCOMPARE(r.range, QString("1 to 3"));
        QCOMPARE(r.among, QString());
        QVERIFY2(!r.open_after_ok, qPrintable(r.message));
    }

    // A refused entry keeps the dialog open, with the library's message and
    // the text typed; "~/" is the home directory; Cancel on the question
    // keeps the dialog too; Browse starts in the home directory.
    void theEntryDialogKeepsWhatTheLibraryRefuses() {
        home h;
        scope_state s;
        path_page page(s);
        dialog_result r;
        fill_entry_dialog(r, "relative", 0);
        page.add_entry();
        QVERIFY(r.open_after_ok);
        QCOMPARE(r.message, QString("refused: PATH entry 'relative' is not an absolute path"));
        QCOMPARE(r.text, QString("relative"));
        QCOMPARE(s.pending_count(), size_t{0});

        asked a;
        dialog_result among;
        fill_entry_dialog(among, "/tw/x", 3,
                          [&a](QWidget *d) { answer_question(a, QMessageBox::Cancel, d); });
        page.add_entry();
        QCOMPARE(a.count, 1);
        QVERIFY(a.cancel_default);
        QVERIFY(among.open_after_ok);
        QVERIFY(!among.message.isEmpty());
        QCOMPARE(s.pending_count(), size_t{0});

        dialog_result tilde;
        fill_entry_dialog(tilde, "~/tools", 1);
        page.add_entry();
        QCOMPARE(s.path_entries().front(), h.dir.sub("tools"));

        QString browsed_in;
        when_modal([&browsed_in](QWidget *modal) {
            auto *d = qobject_cast<path_entry_dialog *>(modal);
            if (d == nullptr) return;
            when_next_modal(d, [&browsed_in](QWidget *chooser) {
                if (auto *f = qobject_cast<QFileDialog *>(chooser)) {
                    browsed_in = f->directory().absolutePath();
                    f->reject();
                }
            });
            for (auto *b : d->findChildren<QPushButton *>())
                if (b->text() == "&Browse...") b->click();
            d->reject();
        });
        page.add_entry();
        QCOMPARE(browsed_in, QDir(QString::fromStdString(h.dir.path())).absolutePath());
    }

    // An entry is edited from F2, a double-click, the Edit button or the
    // context menu's action; the edit is the old entry's removal and the new
    // one's addition at the place chosen, one pending edit the state tells
    // of once.
    void anEntryEditedIsOneEdit() {
        home h;
        scope_state s;
        path_page page(s);
        auto *list = page.findChild<QListView *>("path_entries");
        const std::vector<std::pair<const char *, std::function<void()>>> ways = {
            {"F2", [list] { QTest::keyClick(list, Qt::Key_F2); }},
            {"double-click",
             [list] {
                 const QRect r = list->visualRect(list->currentIndex());
                 // A double-click is two presses, the second one a double-click.
                 QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
                 QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
                 QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
             }},
            {"the Edit button",
             [&page] {
                 for (auto *b : page.findChildren<QPushButton *>())
                     if (b->text() == "Ed&it...") b->click();
             }},
            {"the context menu's action", [&page] { page.edit_action()->trigger(); }},
        };
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (const auto &[way, open] : ways) {
            fresh_step();
            select_row(page, 0);
            dialog_result r;
            fill_entry_dialog(r, {}, 0, [](QWidget *d) { static_cast<QDialog *>(d)->reject(); });
            open();
            QVERIFY2(r.title == "Edit PATH Entry", way);
            QCOMPARE(r.maximum, 3);
        }
        QVERIFY(list->actions().contains(page.edit_action()));
        QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);

        fresh_step();
        QSignalSpy pending(&s, &scope_state::pending_changed);
        select_row(page, 0);
        dialog_result r;
        fill_entry_dialog(r, "/tw/t", 1);
        QTest::keyClick(list, Qt::Key_F2);
        QVERIFY2(!r.open_after_ok, qPrintable(r.message));
        QCOMPARE(pending.size(), 1);
        QCOMPARE(s.path_entries(), entries({"/tw/t", "/usr/bin", "/usr/games"}));
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(s.review_text(), QString("PATH:\n  ~ /tw/t at 1 (was /tw/s)"));
        QVERIFY(s.apply());
        QCOMPARE(h.stored_path(), std::string("/tw/t:$PATH"));

        // An inherited entry edited asks first: the whole PATH is stored.
        select_row(page, 2);
        asked a;
        dialog_result inherited;
        fill_entry_dialog(inherited, "/usr/local/games", 3,
                          [&a](QWidget *d) { answer_question(a, QMessageBox::Yes, d); });
        QTest::keyClick(list, Qt::Key_F2);
        QCOMPARE(a.count, 1);
        QCOMPARE(a.text, QString("Change /usr/games?"));
        QCOMPARE(s.path_entries(), entries({"/tw/t", "/usr/bin", "/usr/local/games"}));
        QVERIFY(s.apply());
        QCOMPARE(h.stored_path(), std::string("/tw/t:/usr/bin:/usr/local/games"));
    }

    // PATH edited as text is one set of PATH: "$PATH" stays while the
    // inherited entries stand whole and in order, and the PATH is stored
    // whole, asked first, when they do not; a refusal keeps the dialog.
    void pathEditedAsText() {
        const struct {
            const char *what;
            QString text;
            bool asks;
            const char *stored;
        } cases[] = {
            {"a line added in front", "/tw/top\n/tw/s\n/usr/bin\n/usr/games\n", false,
             "/tw/top:/tw/s:$PATH"},
            {"a line added after, ~/ read", "/tw/s\n/usr/bin\n/usr/games\n\n~/bin\n", false,
             "/tw/s:$PATH:HOME/bin"},
            {"inherited entries swapped", "/tw/s\n/usr/games\n/usr/bin\n", true,
             "/tw/s:/usr/games:/usr/bin"},
        };
        for (const auto &c : cases) {
            fresh_step();
            home h;
            scope_state s;
            path_page page(s);
            asked a;
            bool open_after_ok = true;
            when_modal([&](QWidget *modal) {
                auto *d = qobject_cast<path_text_dialog *>(modal);
                if (d == nullptr) return;
                d->text_field()->setPlainText(c.text);
                answer_question(a, QMessageBox::Yes, d);
                d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                open_after_ok = d->isVisible();
            });
            QSignalSpy pending(&s, &scope_state::pending_changed);
            page.edit_text_action()->trigger();
            QVERIFY2(!open_after_ok, c.what);
            QCOMPARE(a.count, c.asks ? 1 : 0);
            QCOMPARE(pending.size(), 1);
            QCOMPARE(s.pending_count(), size_t{1});
            QVERIFY(s.apply());
            std::string stored = c.stored;
            if (stored.find("HOME") != std::string::npos)
                stored.replace(stored.find("HOME"), 4, h.dir.path());
            QVERIFY2(h.stored_path() == stored, c.what);
        }

        home h;
        scope_state s;
        path_page page(s);
        QString message;
        when_modal([&message](QWidget *modal) {
            auto *d = qobject_cast<path_text_dialog *>(modal);
            if (d == nullptr) return;
            d->text_field()->setPlainText("\n");
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            if (d->isVisible()) message = d->message_label()->text();
            d->reject();
        });
        page.edit_as_text();
        QCOMPARE(message, QString::fromUtf8("refused: PATH would have no entries — an empty PATH "
                                            "bricks shells"));
        QCOMPARE(s.pending_count(), size_t{0});
    }

    // The inherited entries are marked so, all of PATH while none is
    // stored; removing one asks first, Cancel the default, and says why.
    void inheritedEntriesAreMarkedAndAskedAbout() {
        {
            home h(nullptr);
            scope_state s;
            path_page page(s);
            QCOMPARE(rows(page),
                     (QStringList{"1. /usr/bin  (inherited)",
                                  "2. /usr/games" + missing("/usr/games") + "  (inherited)"}));
        }
        home h;
        scope_state s;
        path_page page(s);
        QCOMPARE(rows(page)[0], QString("1. /tw/s  (missing)"));
        QVERIFY(rows(page)[2].endsWith("(inherited)"));
        select_row(page, 2);
        const QString why =
            "/usr/games comes from the environment this window was started in. "
            "Removing it stores the whole PATH, so later changes to the system's "
            "PATH no longer reach it.";
        for (const auto button : {QMessageBox::Cancel, QMessageBox::Yes}) {
            fresh_step();
            asked a;
            answer_question(a, button);
            page.delete_action()->trigger();
            QCOMPARE(a.count, 1);
            QCOMPARE(a.text, QString("Remove /usr/games from PATH?"));
            QCOMPARE(a.why, why);
            QVERIFY(a.cancel_default);
        }
        QCOMPARE(s.path_entries(), entries({"/tw/s", "/usr/bin"}));
        // Stored whole now: a further edit asks nothing.
        asked none;
        answer_question(none, QMessageBox::Cancel);
        select_row(page, 1);
        page.move_up_action()->trigger();
        QCOMPARE(s.path_entries(), entries({"/usr/bin", "/tw/s"}));
        QTest::qWait(50);
        QCOMPARE(none.count, 0);
    }

    // What ~/.profile puts in front is listed first, in the order a login
    // shell has it after each assignment; what it appends and ~/.bashrc
    // adds come after.  Remove on one says where it comes from and leaves
    // PATH alone.
    void startUpFileEntriesInLoginOrder() {
        home h;
        write_text(h.dir.sub(".profile"),
                   "PATH=\"$HOME/p1:$PATH\"\n"
                   "export PATH=\"$PATH:$HOME/tail\"\n"
                   "PATH=${HOME}/p0:$PATH\n");
        write_text(h.dir.sub(".bashrc"), "PATH=\"$HOME/b:$PATH\"\n");
        // A start-up file's entry that is no directory is missing too.
        QVERIFY(QDir().mkpath(QString::fromStdString(h.dir.sub("p1"))));
        scope_state s;
        path_page page(s);
        const QString home_dir = QString::fromStdString(h.dir.path());
        QCOMPARE(rows(page), (QStringList{home_dir + "/p0  (missing)  (added by ~/.profile)",
                                          home_dir + "/p1  (added by ~/.profile)",
                                          "1. /tw/s  (missing)", "2. /usr/bin  (inherited)",
                                          "3. /usr/games" + missing("/usr/games") + "  (inherited)",
                                          home_dir + "/tail  (missing)  (added by ~/.profile)",
                                          home_dir + "/b  (missing)  (added by ~/.bashrc)"}));
        QString told;
        when_modal([&told](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                told = box->text();
                box->accept();
            }
        });
        select_row(page, 1);
        page.delete_action()->trigger();
        QCOMPARE(told, home_dir +
                           "/p1 comes from ~/.profile, which adds it to PATH at login. It "
                           "cannot be removed here: take it out of ~/.profile, and it is "
                           "gone from the next login on.");
        QCOMPARE(s.pending_count(), size_t{0});
        // ~/.bashrc is read by interactive bash, not at login.
        when_modal([&told](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                told = box->text();
                box->accept();
            }
        });
        select_row(page, 6);
        page.delete_action()->trigger();
        QCOMPARE(told, home_dir +
                           "/b comes from ~/.bashrc, which interactive bash reads (at login "
                           "only when ~/.profile sources it). It cannot be removed here: take "
                           "it out of ~/.bashrc, and it is gone from the next bash started.");
        QCOMPARE(s.pending_count(), size_t{0});
        // A place typed counts the PATH entries, not the rows above them.
        dialog_result r;
        fill_entry_dialog(r, "/tw/x", 1);
        page.add_entry();
        QCOMPARE(s.path_entries().front(), std::string("/tw/x"));
        QCOMPARE(rows(page)[2], QString("1. /tw/x  (missing)  (pending)"));
    }

    // With ~/.profile loading the export script, what it adds before that
    // line ends up around the inherited entries, behind the scope's first
    // ones (the script puts its entries around the PATH it finds); what it
    // adds after the line stands in front.  An entry added twice is shown
    // twice, the second a repeat.  The scope's entries keep their numbers.
    void startUpFileEntriesAroundTheLoadingLine() {
        // A ~/.profile that adds entries before and after the line loading
        // the export script.
        auto write_profile = [](const home &h) {
            std::string load;
            {
                scope_state s;
                for (const reach_loader &l : s.reach().loaders)
                    if (l.name == "login-sh") load = l.add;
            }
            QVERIFY(!load.empty());
            write_text(h.dir.sub(".profile"),
                       "PATH=\"$HOME/.local/bin:$PATH:$HOME/tail\"\n"
                       "PATH=\"$HOME/.local/bin:$PATH\"\n" +
                           load +
                           "\n"
                           "PATH=\"$HOME/late:$PATH\"\n");
            QVERIFY(QDir().mkpath(QString::fromStdString(h.dir.sub(".local/bin"))));
        };
        {
            home h("/tw/s:$PATH:/tw/t");
            write_profile(h);
            scope_state s;
            path_page page(s);
            const QString home_dir = QString::fromStdString(h.dir.path());
            QCOMPARE(
                rows(page),
                (QStringList{home_dir + "/late  (missing)  (added by ~/.profile)",
                             "1. /tw/s  (missing)", home_dir + "/.local/bin  (added by ~/.profile)",
                             home_dir + "/.local/bin  (repeat)  (added by ~/.profile)",
                             "2. /usr/bin  (inherited)",
                             "3. /usr/games" + missing("/usr/games") + "  (inherited)",
                             home_dir + "/tail  (missing)  (added by ~/.profile)",
                             "4. /tw/t  (missing)"}));
            // A place typed is still the place among the scope's entries.
            dialog_result r;
            fill_entry_dialog(r, "/tw/x", 2);
            page.add_entry();
            QCOMPARE(s.path_entries()[1], std::string("/tw/x"));
            QCOMPARE(rows(page)[2], QString("2. /tw/x  (missing)  (pending)"));
        }
        // With PATH stored whole the script drops what came before it.
        fresh_step();
        home h("/tw/s:/usr/bin");
        write_profile(h);
        scope_state s;
        path_page page(s);
        const QString home_dir = QString::fromStdString(h.dir.path());
        const QString dropped("  (added by ~/.profile, then dropped by the script)");
        QCOMPARE(rows(page),
                 (QStringList{home_dir + "/late  (missing)  (added by ~/.profile)",
                              home_dir + "/.local/bin" + dropped,
                              home_dir + "/.local/bin  (repeat)" + dropped, "1. /tw/s  (missing)",
                              "2. /usr/bin", home_dir + "/tail  (missing)" + dropped}));
    }

    // The count of pending changes is what Apply changes, as Review lists
    // it: one a variable, one a PATH entry added, removed, moved or edited,
    // however many edits led there; edits that undo each other count none.
    void theCountIsTheChangesApplyMakes() {
        using op = host_edit::op;
        const struct {
            const char *what;
            std::function<bool(scope_state &)> edit;
            size_t changes;
        } cases[] = {
            {"an entry edited",
             [](scope_state &s) {
                 return s.path_edits({host_edit::of_path(op::path_del, "/tw/s"),
                                      host_edit::of_path(op::path_add, "/tw/e", 0)});
             },
             1},
            {"three variables, one set twice",
             [](scope_state &s) {
                 return s.set_variable("TW_A", "1") && s.set_variable("TW_B", "1") &&
                        s.set_variable("TW_A", "2") && s.set_variable("TW_C", "1");
             },
             3},
            {"added, moved and removed",
             [](scope_state &s) {
                 return s.path_add("/tw/x", 0) && s.path_move("/tw/x", 1) && s.path_remove("/tw/x");
             },
             0},
            {"a variable and two entries",
             [](scope_state &s) {
                 return s.set_variable("TW_A", "1") && s.path_add("/tw/x", 0) &&
                        s.path_remove("/tw/s");
             },
             3},
        };
        for (const auto &c : cases) {
            home h;
            scope_state s;
            QVERIFY2(c.edit(s), c.what);
            QVERIFY2(s.pending_count() > 0, c.what);
            QVERIFY2(
                s.change_count() == c.changes,
                qPrintable(
                    QString("%1: %2\n%3").arg(c.what).arg(s.change_count()).arg(s.review_text())));
            if (c.changes == 0) continue;
            QVERIFY(s.apply());
            QVERIFY2(
                s.message().startsWith(QCoreApplication::translate(
                    "scope_state", "Applied %n changes.", nullptr, static_cast<int>(c.changes))),
                qPrintable(s.message()));
        }
    }

    // Edits that together change nothing: the bar says so, Apply is off,
    // Discard stays.
    void editsThatChangeNothingCannotBeApplied() {
        home h;
        main_window w;
        QVERIFY(w.state().path_add("/tw/x", 0));
        QVERIFY(w.action(main_window::act::apply)->isEnabled());
        QVERIFY(w.state().path_move("/tw/x", 1));
        QVERIFY(w.state().path_remove("/tw/x"));
        const QStringList texts = [&w] {
            QStringList out;
            for (auto *label : w.findChildren<QLabel *>()) out << label->text();
            return out;
        }();
        QVERIFY2(texts.contains("Pending edits change nothing"), qPrintable(texts.join('|')));
        QVERIFY(!w.action(main_window::act::apply)->isEnabled());
        QVERIFY(w.action(main_window::act::discard)->isEnabled());
        QVERIFY(w.discard_pending());
        QCOMPARE(w.state().pending_count(), size_t{0});
    }

    // A clean that leaves only the inherited entries removes the stored
    // PATH: the page shows the inherited PATH it leaves, Review the entry
    // cleaned away, one change.
    void aCleanBackToTheInheritedPath() {
        home h("/tw/none:$PATH");
        setenv("PATH", "/usr/bin:/bin", 1);
        scope_state s;
        path_page page(s);
        QVERIFY(s.path_clean());
        QCOMPARE(s.path_entries(), entries({"/usr/bin", "/bin"}));
        QCOMPARE(rows(page), (QStringList{"1. /usr/bin  (inherited)", "2. /bin  (inherited)"}));
        QCOMPARE(s.review_text(), QString("PATH:\n  - /tw/none"));
        QCOMPARE(s.change_count(), size_t{1});
    }

    // "(pending)" marks the entries an edit adds or moves, matched by entry
    // (each repeat its own), not every entry whose place shifted.
    void pendingMarksWhatAnEditAddsOrMoves() {
        home h("/tw/s:/tw/s:$PATH");
        setenv("PATH", "/usr/bin:/bin", 1);
        scope_state s;
        path_page page(s);
        QVERIFY(s.path_add("/tw/x", 0));
        QCOMPARE(rows(page), (QStringList{"1. /tw/x  (missing)  (pending)", "2. /tw/s  (missing)",
                                          "3. /tw/s  (missing)", "4. /usr/bin  (inherited)",
                                          "5. /bin  (inherited)"}));
        QVERIFY(s.path_move("/bin", 1));
        QCOMPARE(rows(page),
                 (QStringList{"1. /tw/x  (missing)  (pending)", "2. /bin  (pending)",
                              "3. /tw/s  (missing)", "4. /tw/s  (missing)", "5. /usr/bin"}));
    }

    // Review shows a PATH change entry by entry, places from 1 in the PATH
    // the edits leave, after the other changes; and what the library and
    // the tool warn of for that PATH.
    void reviewShowsPathEntryByEntry() {
        home h("/tw/y:/tw/z:$PATH:/tw/$X");
        const std::string venv = h.dir.sub("venv");
        setenv("VIRTUAL_ENV", venv.c_str(), 1);
        setenv("PATH", (venv + "/bin:/usr/bin:/usr/games").c_str(), 1);
        scope_state s;
        QVERIFY(s.set_variable("TW_PATH_A", "1"));
        QVERIFY(s.path_add("/tw/x", 0));
        QVERIFY(s.path_remove("/usr/games"));
        QVERIFY(s.path_move("/tw/y", 2));
        QCOMPARE(s.review_text(),
                 QString::fromUtf8(
                     "+ TW_PATH_A=1\n"
                     "PATH:\n"
                     "  + /tw/x at 1\n"
                     "  - /usr/games\n"
                     "  \u2195 /tw/y to 3\n"
                     "  The whole PATH is stored: later changes to the inherited PATH no longer "
                     "reach it.\n"
                     "  Warning: PATH entry holds a reference the export script passes on "
                     "literally: /tw/$X\n"
                     "  Warning: the stored PATH keeps %1/bin from the active environment "
                     "(VIRTUAL_ENV); remove it from the PATH page before applying.")
                     .arg(QString::fromStdString(venv)));

        // Only PATH, and a clean that keeps a relative entry.
        home other("rel:/tw/none:$PATH");
        setenv("PATH", "/usr/bin:/tw/gone", 1);
        scope_state t;
        QVERIFY(t.path_clean());
        QCOMPARE(t.review_text(),
                 QString("PATH:\n"
                         "  - /tw/none\n"
                         "  - /tw/gone\n"
                         "  The whole PATH is stored: later changes to the inherited PATH no "
                         "longer reach it.\n"
                         "  Note: rel stays: it is no absolute path, so whether it names a "
                         "directory cannot be judged"));
    }

    // Every button beside the list has its help as tooltip and accessible
    // description, an accessible name and a mnemonic, and runs the page's
    // action; the actions carry the same help.
    void buttonsAndActions() {
        home h;
        scope_state s;
        path_page page(s);
        const QList<QPushButton *> buttons = page.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 7);
        for (QPushButton *b : buttons) {
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->text()));
            QCOMPARE(b->accessibleDescription(), b->toolTip());
            QVERIFY(!b->accessibleName().isEmpty());
            QVERIFY2(b->text().contains('&'), qPrintable(b->text()));
        }
        for (QAction *a :
             {page.new_action(), page.edit_action(), page.edit_text_action(), page.delete_action(),
              page.move_up_action(), page.move_down_action(), page.clean_action()}) {
            QVERIFY(!a->toolTip().isEmpty());
            QVERIFY(a->shortcut().isEmpty());  // the window's shortcuts stay its own
        }
        // Down puts /tw/s among the inherited entries: asked first.
        select_row(page, 0);
        asked a;
        answer_question(a, QMessageBox::Yes);
        for (QPushButton *b : buttons)
            if (b->text() == "Move do&wn") b->click();
        QCOMPARE(a.count, 1);
        QCOMPARE(a.text, QString("Store the whole PATH?"));
        QCOMPARE(s.path_entries(), entries({"/usr/bin", "/tw/s", "/usr/games"}));
        page.clean_action()->trigger();  // /tw/s is missing
        QCOMPARE(s.path_entries(), missing("/usr/games").isEmpty()
                                       ? entries({"/usr/bin", "/usr/games"})
                                       : entries({"/usr/bin"}));
    }
};

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    PathTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_path.moc"
