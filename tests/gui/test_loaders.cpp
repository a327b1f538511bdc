// The Loaded by and Backups pages through the real library in a temporary
// HOME, offscreen: where each loader's line goes, Copy line, start-up files
// followed without a reload, the session link asked for first; backups in
// local time with their story, the restore's question and what it says, a
// damaged store restored with the file it was kept aside as; tooltips.
#include <QApplication>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "backups_page.hpp"
#include "gui_fixture.hpp"
#include "gui_main.hpp"
#include "loaders_page.hpp"
#include "local_time.hpp"
#include "main_window.hpp"
#include "scope_state.hpp"
#include "translations.hpp"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include "tarnwick_env.h"

class LoadersTest : public QObject {
    Q_OBJECT

    struct home : gui_home {
        home() : gui_home({"TW_GUI_A", "EDITOR"}) {}
        std::string load_line() const {
            return "if [ -r '" + script() + "' ]; then . '" + script() + "'; fi\n";
        }
        // A file written whole under another name and renamed over, as
        // editors save.
        void replace(const std::string &path, const std::string &text) const {
            write_text(path + ".tmp", text);
            QVERIFY(std::rename((path + ".tmp").c_str(), path.c_str()) == 0);
        }
    };

    // What the next question asked and whether Cancel was its default; a
    // question that never came leaves text empty.
    struct question {
        QString text, informative;
        bool cancel_default = false;
    };
    // Each answer_next outdates the ones before it, answered or not.
    static inline int asking = 0;
    static std::shared_ptr<question> answer_next(QMessageBox::StandardButton button) {
        auto q = std::make_shared<question>();
        const int mine = ++asking;
        when_modal([q, button, mine](QWidget *modal) {
            if (mine != asking) return;
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (box == nullptr) return (void)modal->close();
            q->text = box->text();
            q->informative = box->informativeText();
            q->cancel_default = box->defaultButton() == box->button(QMessageBox::Cancel);
            box->button(button)->click();
        });
        return q;
    }
    static void forget_questions() { ++asking; }

    static QString cell(QTableView *view, int row, int col) {
        return view->model()->index(row, col).data().toString();
    }
    static int row_of_loader(QTableView *view, const QString &name) {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (cell(view, r, 0) == name) return r;
        return -1;
    }
    static void select(QAbstractItemView *view, int row) {
        view->setCurrentIndex(view->model()->index(row, 0));
    }

    static constexpr int loads_col = 1, where_col = 2, add_col = 3, overrides_col = 5;

private slots:
    // Each loader that does not load the exports names the file its line
    // goes in, the one the reach report reads first for it.
    void eachLoaderSaysWhereItsLineGoes() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        write_text(h.dir.sub(".bash_login"), "# bash reads me, not ~/.profile\n");
        scope_state s;
        loaders_page page(s);
        auto *view = page.findChild<QTableView *>("loaders");
        const struct {
            const char *loader, *where;
        } cases[] = {
            {"login-sh", "add to ~/.profile"},
            {"login-bash", "add to ~/.bash_login"},
            {"bash", "add to ~/.bashrc"},
            {"zsh", "add to ~/.zshenv"},
            {"xsession", "add to ~/.xsessionrc"},
            {"session", "link as ~/.config/environment.d/tarnwick-user-env.conf"},
        };
        for (const auto &c : cases) {
            const int row = row_of_loader(view, c.loader);
            QVERIFY2(row >= 0, c.loader);
            QCOMPARE(cell(view, row, where_col), QString(c.where));
        }
        // A loader that loads them has nothing to add.
        write_text(h.dir.sub(".bashrc"), h.load_line());
        s.reload();
        const int bash = row_of_loader(view, "bash");
        QCOMPARE(cell(view, bash, loads_col), QString("yes, ~/.bashrc:1"));
        QCOMPARE(cell(view, bash, where_col), QString());
        QCOMPARE(cell(view, bash, add_col), QString());

        // ZDOTDIR moves zsh's files.
        saved_env zdotdir("ZDOTDIR");
        setenv("ZDOTDIR", h.dir.sub("zsh").c_str(), 1);
        s.reload();
        QCOMPARE(cell(view, row_of_loader(view, "zsh"), where_col),
                 QString("add to ~/zsh/.zshenv"));
    }

    // The desktop comes first: what it is, what it reads at login, and the
    // library's advice, selectable and read out whole; an X session that
    // reads only ~/.xsessionrc until that file loads the exports.
    void theDesktopComesFirst() {
        if (QFileInfo::exists("/etc/X11/default-display-manager"))
            QSKIP("this machine names a display manager");
        home h;
        saved_env type("XDG_SESSION_TYPE"), desktop("XDG_CURRENT_DESKTOP");
        setenv("XDG_SESSION_TYPE", "x11", 1);
        setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        write_text(h.dir.sub(".profile"), h.load_line());
        scope_state s;
        loaders_page page(s);
        auto *label = page.findChild<QLabel *>("desktop");
        QVERIFY(label != nullptr);
        QCOMPARE(page.layout()->indexOf(label), 0);
        const QString line = QString::fromStdString(h.load_line()).trimmed();
        QCOMPARE(label->text(),
                 "Your desktop: X11, XFCE — reads ~/.xsessionrc, not ~/.profile or "
                 "environment.d\nAdd this line to " +
                     QString::fromStdString(h.dir.path()) +
                     "/.xsessionrc, because an X session started without a known display "
                     "manager (such as startx) reads neither ~/.profile nor environment.d: " +
                     line);
        QCOMPARE(label->accessibleName(), label->text());
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!label->isHidden());

        // The xsession row says who reads it, and its line goes in ~/.xsessionrc.
        auto *view = page.findChild<QTableView *>("loaders");
        const int row = row_of_loader(view, "xsession");
        QCOMPARE(view->model()->index(row, 0).data(Qt::ToolTipRole).toString(),
                 QString("read by X sessions: LightDM, startx, GDM on X11"));
        select(view, row);
        QCOMPARE(page.findChild<QLabel *>("loader_detail")->text(),
                 "xsession (read by X sessions: LightDM, startx, GDM on X11): add this line to "
                 "~/.xsessionrc:\n" +
                     line);

        write_text(h.dir.sub(".xsessionrc"), h.load_line());
        s.reload();
        QCOMPARE(label->text(),
                 QString("Your desktop: X11, XFCE — reads ~/.xsessionrc, not ~/.profile or "
                         "environment.d\nPrograms you start from the desktop get the exports "
                         "at the next login."));
        QCOMPARE(s.reach().reach_of("TW_GUI_A"),
                 QString("loaded by login-sh, login-bash, X sessions"));
    }

    // The selected loader's whole line and where it goes, readable under the
    // table without a tooltip, selectable; at 800x600 every column is in
    // view.
    void theSelectedLineIsShownWhole() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        main_window w;
        w.resize(800, 600);
        w.findChild<QTabWidget *>()->setCurrentWidget(&w.loaders());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *view = w.loaders().findChild<QTableView *>("loaders");
        auto *detail = w.loaders().findChild<QLabel *>("loader_detail");
        QVERIFY(detail != nullptr);
        QVERIFY(detail->wordWrap());
        QVERIFY(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
        const int login = row_of_loader(view, "login-sh");
        select(view, login);
        const QString line = QString::fromStdString(h.load_line()).trimmed();
        QVERIFY2(detail->text().contains(line), qPrintable(detail->text()));
        QVERIFY2(detail->text().contains("~/.profile"), qPrintable(detail->text()));
        QVERIFY(detail->isVisible());
        QVERIFY(view->horizontalHeader()->length() <= view->viewport()->width());
        auto *copy = w.loaders().findChild<QPushButton *>("copy_line");
        QVERIFY(copy->isVisible());
        const QRect copy_at(copy->mapTo(&w, QPoint(0, 0)), copy->size());
        QVERIFY(w.rect().contains(copy_at));
        // The line to add has the room the mostly empty Overrides does not.
        QHeaderView *header = view->horizontalHeader();
        QVERIFY2(header->sectionSize(add_col) > header->sectionSize(overrides_col),
                 qPrintable(QString("%1 %2")
                                .arg(header->sectionSize(add_col))
                                .arg(header->sectionSize(overrides_col))));
        QVERIFY(header->sectionSize(overrides_col) >= header->sectionSizeHint(overrides_col));
        // Tab from the table goes to a stop that shows its focus: Copy line.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == copy,
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QString("none")));
        QVERIFY(copy->text().contains('&'));
    }

    // Copy line puts the line on the clipboard, reads "Copied" for a moment
    // and says in the message bar which line went where; a loader that
    // already loads them has no line to copy.
    void copyLineSaysWhatItCopied() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        write_text(h.dir.sub(".bashrc"), h.load_line());
        scope_state s;
        loaders_page page(s);
        auto *view = page.findChild<QTableView *>("loaders");
        auto *copy = page.findChild<QPushButton *>("copy_line");
        QVERIFY(copy != nullptr);
        QVERIFY(!copy->isEnabled());  // nothing selected
        select(view, row_of_loader(view, "bash"));
        QVERIFY(!copy->isEnabled());
        select(view, row_of_loader(view, "login-sh"));
        QVERIFY(copy->isEnabled());
        QApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(),
                 QString::fromStdString(h.load_line()).trimmed());
        QCOMPARE(s.message(), QString("Copied the line for login-sh: add it to ~/.profile."));
        QCOMPARE(copy->text(), QString("&Copied"));  // Alt+C still copies
        QTRY_COMPARE_WITH_TIMEOUT(copy->text(), QString("&Copy line"), 3000);

        select(view, row_of_loader(view, "session"));
        page.copy_line();
        QVERIFY(QApplication::clipboard()->text().startsWith("ln -s"));
        QCOMPARE(s.message(), QString("Copied the command that links ~/xdg/Quillmere/exports/"
                                      "user-env.conf as "
                                      "~/.config/environment.d/tarnwick-user-env.conf."));
    }

    // An edit of a start-up file shows without F5: one not there yet
    // (watched through its directory), one written in place, one replaced
    // by a rename (watched again), a file it sources.
    void startupFilesAreWatched() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        scope_state s;
        loaders_page page(s);
        auto *view = page.findChild<QTableView *>("loaders");
        const int login_sh = row_of_loader(view, "login-sh");
        QSignalSpy changed(&s, &scope_state::reach_changed);
        const std::string profile = h.dir.sub(".profile");
        write_text(profile, h.load_line());
        QVERIFY(changed.wait(2000));
        QCOMPARE(cell(view, login_sh, loads_col), QString("yes, ~/.profile:1"));
        QCOMPARE(cell(view, login_sh, where_col), QString());

        h.replace(profile, "# nothing\n");
        QTRY_COMPARE_WITH_TIMEOUT(cell(view, login_sh, loads_col), QString("no"), 2000);
        {
            // Appended to in place, after it was replaced.
            FILE *f = std::fopen(profile.c_str(), "a");
            QVERIFY(f != nullptr);
            std::fputs(h.load_line().c_str(), f);
            std::fclose(f);
        }
        QTRY_COMPARE_WITH_TIMEOUT(cell(view, login_sh, loads_col), QString("yes, ~/.profile:2"),
                                  2000);

        // A file a start-up file sources is followed too.
        const std::string extra = h.dir.sub("extra.sh");
        write_text(extra, "# loads nothing yet\n");
        h.replace(profile, ". ~/extra.sh\n");
        QTRY_COMPARE_WITH_TIMEOUT(cell(view, login_sh, loads_col), QString("no"), 2000);
        write_text(extra, h.load_line());
        QTRY_COMPARE_WITH_TIMEOUT(cell(view, login_sh, loads_col), QString("yes, ~/extra.sh:1"),
                                  2000);
        QVERIFY(!s.check_reach_change());  // nothing new once it has been told
    }

    // "Enable for the desktop session" asks first, naming the link and its
    // target, Cancel the default; afterwards says what it did, or the
    // library's word when the link cannot be made.
    void enablingTheSessionAsksFirst() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        scope_state s;
        loaders_page page(s);
        auto *enable = page.findChild<QPushButton *>("enable_session");
        QVERIFY(enable != nullptr);
        const QString link =
            QString::fromStdString(h.dir.sub(".config/environment.d/tarnwick-user-env.conf"));
        auto q = answer_next(QMessageBox::Cancel);
        QTest::mouseClick(enable, Qt::LeftButton);
        QCOMPARE(q->text, QString("Link ~/.config/environment.d/tarnwick-user-env.conf to "
                                  "~/xdg/Quillmere/exports/user-env.conf?"));
        QVERIFY(q->cancel_default);
        QVERIFY(!QFileInfo(link).isSymLink());

        q = answer_next(QMessageBox::Ok);
        QVERIFY(page.enable_desktop_session());
        QVERIFY(!q->text.isEmpty());
        QCOMPARE(QFileInfo(link).symLinkTarget(),
                 QString::fromStdString(h.data() + "/exports/user-env.conf"));
        QCOMPARE(s.message(),
                 QString("Linked ~/.config/environment.d/tarnwick-user-env.conf -> "
                         "~/xdg/Quillmere/exports/user-env.conf. Log in again for the desktop "
                         "session to see it."));
        // Linked already: nothing to ask.
        q = answer_next(QMessageBox::Cancel);
        QVERIFY(page.enable_desktop_session());
        QCOMPARE(q->text, QString());
        QCOMPARE(s.message(),
                 QString("The session already reads ~/xdg/Quillmere/exports/user-env.conf."));
        forget_questions();

        // Something else in the link's place is never replaced.
        QVERIFY(QFile::remove(link));
        write_text(link.toStdString(), "MINE=1\n");
        s.reload();
        q = answer_next(QMessageBox::Ok);
        QVERIFY(!page.enable_desktop_session());
        QCOMPARE(s.message(),
                 QString::fromStdString(link.toStdString() +
                                        " exists and is not a "
                                        "link to " +
                                        h.data() + "/exports/user-env.conf; not replacing it"));
        QCOMPARE(read_text(link.toStdString()).value(), std::string("MINE=1\n"));
    }

    // A desktop whose login does not read environment.d (Xfce's) is named
    // in the button's help and in its question, which still offer the link
    // (the systemd user manager's services and other desktops read it);
    // one that reads it (Plasma) is not.
    void enablingSaysWhenThisDesktopDoesNotReadTheLink() {
        if (QFileInfo::exists("/etc/X11/default-display-manager"))
            QSKIP("this machine names a display manager");
        const struct {
            const char *type, *desktop;
            bool reads;
        } desktops[] = {{"x11", "XFCE", false}, {"wayland", "KDE", true}};
        const QString caveat("This desktop does not read the session file at login");
        for (const auto &d : desktops) {
            home h;
            saved_env type("XDG_SESSION_TYPE"), desktop("XDG_CURRENT_DESKTOP");
            setenv("XDG_SESSION_TYPE", d.type, 1);
            setenv("XDG_CURRENT_DESKTOP", d.desktop, 1);
            QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
            scope_state s;
            loaders_page page(s);
            auto *enable = page.findChild<QPushButton *>("enable_session");
            QVERIFY(enable->isEnabled());
            QCOMPARE(enable->toolTip().contains(caveat), !d.reads);
            QCOMPARE(enable->accessibleDescription(), enable->toolTip());
            auto q = answer_next(QMessageBox::Cancel);
            QVERIFY(!page.enable_desktop_session());
            QCOMPARE(q->informative.contains(caveat), !d.reads);
            QVERIFY2(d.reads || q->informative.contains("systemd user manager"),
                     qPrintable(q->informative));
        }
    }

    // Once the session loads the exports the advice and the button say so:
    // Plasma reads environment.d, so the advice is to link it until the link
    // is there, made by the button or by another program; the button is then
    // disabled, its help saying it is done, and offered again once the link
    // goes.
    void enablingIsDoneOnceTheSessionLoadsThem() {
        home h;
        saved_env type("XDG_SESSION_TYPE"), desktop("XDG_CURRENT_DESKTOP");
        setenv("XDG_SESSION_TYPE", "wayland", 1);
        setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        scope_state s;
        loaders_page page(s);
        auto *enable = page.findChild<QPushButton *>("enable_session");
        auto *label = page.findChild<QLabel *>("desktop");
        const QString done(
            "The desktop session reads ~/xdg/Quillmere/exports/user-env.conf "
            "already: nothing to enable");
        const QString link =
            QString::fromStdString(h.dir.sub(".config/environment.d/tarnwick-user-env.conf"));
        QVERIFY2(label->text().contains("Enable the session file"), qPrintable(label->text()));
        QVERIFY(enable->isEnabled());
        QVERIFY(enable->toolTip() != done);

        auto q = answer_next(QMessageBox::Ok);
        QTest::mouseClick(enable, Qt::LeftButton);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY2(!label->text().contains("Enable the session file"), qPrintable(label->text()));
        QVERIFY(!enable->isEnabled());
        QCOMPARE(enable->toolTip(), done);
        QCOMPARE(enable->accessibleDescription(), done);
        forget_questions();

        // The link taken away and made again outside the window.
        QVERIFY(QFile::remove(link));
        QTRY_VERIFY_WITH_TIMEOUT(enable->isEnabled(), 2000);
        QVERIFY(label->text().contains("Enable the session file"));
        QVERIFY(QFile::link(QString::fromStdString(h.data() + "/exports/user-env.conf"), link));
        QTRY_VERIFY_WITH_TIMEOUT(!enable->isEnabled(), 2000);
        QVERIFY2(!label->text().contains("Enable the session file"), qPrintable(label->text()));
    }

    // The system scope's files lie in the home while its loaders' files and
    // the session link are system-wide: the row says what adding the line
    // would do, Copy line asks first with Cancel the default, and the window
    // never makes the link itself.
    void systemWideLoadersWarnFirst() {
        home h;
        QCOMPARE(env_set("system", "TW_GUI_S", "s"), 1);
        scope_state s("system");
        loaders_page page(s);
        auto *view = page.findChild<QTableView *>("loaders");
        const QString warning =
            "system-wide: every user's shells, root's too, would run a file you can write";
        const int login = row_of_loader(view, "login-sh");
        QVERIFY(login >= 0);
        QVERIFY2(cell(view, login, where_col).startsWith("add to /"),
                 qPrintable(cell(view, login, where_col)));
        QVERIFY2(cell(view, login, where_col).contains(warning),
                 qPrintable(cell(view, login, where_col)));

        select(view, login);
        QApplication::clipboard()->setText("before");
        auto q = answer_next(QMessageBox::Cancel);
        page.copy_line();
        QVERIFY(!q->text.isEmpty());
        QVERIFY2((q->text + q->informative).contains(warning), qPrintable(q->informative));
        QVERIFY(q->cancel_default);
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        q = answer_next(QMessageBox::Ok);
        page.copy_line();
        QCOMPARE(QApplication::clipboard()->text(), s.line_to_add(login));

        const int session = row_of_loader(view, "session");
        QVERIFY(session >= 0);
        QVERIFY(!cell(view, session, where_col).isEmpty());
        QVERIFY2(cell(view, session, where_col)
                     .contains("system-wide: every user's desktop session would read a file "
                               "you can write"),
                 qPrintable(cell(view, session, where_col)));
        const std::string link = s.reach().loaders[static_cast<size_t>(session)].add_to();
        // Cancel, should it ask after all: a test never links into /etc.
        q = answer_next(QMessageBox::Cancel);
        QVERIFY(!page.enable_desktop_session());
        QCOMPARE(q->text, QString());
        QVERIFY(!QFileInfo(QString::fromStdString(link)).exists());
        QVERIFY2(s.message().contains("you can write"), qPrintable(s.message()));
        forget_questions();

        // /etc/X11/Xsession.d is read, never written to: no line, no place.
        const int xsession = row_of_loader(view, "xsession");
        QVERIFY(xsession >= 0);
        QCOMPARE(cell(view, xsession, where_col), QString());
        QCOMPARE(cell(view, xsession, add_col), QString());
        select(view, xsession);
        QVERIFY(!page.findChild<QPushButton *>("copy_line")->isEnabled());
        QCOMPARE(page.findChild<QLabel *>("loader_detail")->text(),
                 QString("xsession (read by X sessions: LightDM, startx, GDM on X11): no line to "
                         "add here."));
    }

    // Each backup row: its local time, its scope, what the change after it
    // did; the UTC time in its tooltip.
    void backupRowsTellWhenAndWhat() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_apply("user",
                           "[{\"op\":\"set\",\"name\":\"EDITOR\",\"value\":\"vi\"},"
                           "{\"op\":\"path_add\",\"entry\":\"/opt/tw/bin\"}]"),
                 1);
        QCOMPARE(env_set("system", "TW_GUI_S", "s"), 1);
        scope_state s;
        backups_page page(s);
        page.findChild<QCheckBox *>("both_scopes")->setChecked(true);
        auto *list = page.findChild<QListView *>("backups");
        QCOMPARE(list->model()->rowCount(), 3);
        const auto row = [list](int r) { return list->model()->index(r, 0).data().toString(); };
        const QRegularExpression today("^Today \\d\\d:\\d\\d  ");
        for (int r = 0; r < 3; ++r) QVERIFY2(today.match(row(r)).hasMatch(), qPrintable(row(r)));
        QVERIFY(row(0).contains("  system  set TW_GUI_S  "));
        QVERIFY2(row(1).endsWith("  user  set EDITOR; PATH +1 entry"), qPrintable(row(1)));
        QVERIFY(row(2).endsWith("  user  set TW_GUI_A"));
        const QString tip = list->model()->index(1, 0).data(Qt::ToolTipRole).toString();
        QCOMPARE(tip.section('\n', 0, 0), utc_time_text(backup_utc_time(s.stories()[1].ts, "")));
        QVERIFY(tip.section('\n', 0, 0).endsWith(" UTC"));
        QVERIFY(tip.section('\n', 1).startsWith("~/xdg/Quillmere/backups/"));
    }

    // The user scope's page lists its own backups until asked for both; a
    // system backup then says in its row that it cannot be restored here.
    void backupsOfTheOtherScopeWaitToBeAskedFor() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_set("system", "TW_GUI_S", "s"), 1);
        unsetenv("TW_GUI_A");
        scope_state s;
        backups_page page(s);
        auto *list = page.findChild<QListView *>("backups");
        auto *both = page.findChild<QCheckBox *>("both_scopes");
        QVERIFY(both != nullptr);
        QVERIFY(!both->isChecked());
        QCOMPARE(list->model()->rowCount(), 1);
        QVERIFY(list->model()->index(0, 0).data().toString().endsWith("  user  set TW_GUI_A"));
        both->setChecked(true);
        QCOMPARE(list->model()->rowCount(), 2);
        const QString system = list->model()->index(0, 0).data().toString();
        QVERIFY2(
            system.contains("  system  set TW_GUI_S") && system.contains("cannot be restored here"),
            qPrintable(system));
        QVERIFY(!list->model()->index(1, 0).data().toString().contains("cannot be restored"));
        // The user row, picked out of both, is the one restored.
        select(list, 1);
        auto q = answer_next(QMessageBox::Ok);
        QVERIFY(page.restore_current());
        QVERIFY(!q->text.isEmpty());
        QCOMPARE(std::getenv("TW_GUI_A"), nullptr);
    }

    // Restore waits for a selection, asks with Cancel the default, then
    // says what it restored and that the state before it is the newest
    // backup now; a system backup is refused before anything is asked.
    void restoreAsksAndSaysWhatItDid() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);  // backup of the empty store
        QCOMPARE(env_apply("user",
                           "[{\"op\":\"set\",\"name\":\"TW_GUI_A\",\"value\":\"2\"},"
                           "{\"op\":\"set\",\"name\":\"EDITOR\",\"value\":\"vi\"}]"),
                 1);  // backup holding A=1
        QCOMPARE(env_set("system", "TW_GUI_S", "s"), 1);
        scope_state s;
        backups_page page(s);
        page.findChild<QCheckBox *>("both_scopes")->setChecked(true);
        auto *list = page.findChild<QListView *>("backups");
        auto *restore = page.findChild<QPushButton *>("restore");
        QVERIFY(restore != nullptr);
        QVERIFY(!restore->isEnabled());
        QVERIFY(!page.restore_current());

        // A system backup: the library's word, nothing asked.
        select(list, 0);
        QVERIFY(restore->isEnabled());
        auto q = answer_next(QMessageBox::Ok);
        QVERIFY(!page.restore_current());
        QCOMPARE(q->text, QString());
        QCOMPARE(s.message(), QString("restore is user-scope only"));
        forget_questions();

        select(list, 1);
        const QString when = list->model()->index(1, 0).data().toString().section("  ", 0, 0);
        q = answer_next(QMessageBox::Cancel);
        QTest::mouseClick(restore, Qt::LeftButton);
        // A backup holds the store as it was before its change.
        QCOMPARE(q->text,
                 QString("Restore the variables as they were before the change of %1?").arg(when));
        QCOMPARE(q->informative, QString("~ TW_GUI_A=1 (was 2)\n- EDITOR (was vi)"));
        QVERIFY(q->cancel_default);
        QCOMPARE(std::string(std::getenv("TW_GUI_A")), std::string("2"));
        QCOMPARE(list->model()->rowCount(), 3);

        q = answer_next(QMessageBox::Ok);
        QVERIFY(page.restore_current());
        QCOMPARE(std::string(std::getenv("TW_GUI_A")), std::string("1"));
        QCOMPARE(s.message(), QString("Restored the backup of %1: 2 variables changed. The state "
                                      "before it is in a new backup, the newest row now.")
                                  .arg(when));
        QCOMPARE(list->model()->rowCount(), 4);
        QCOMPARE(list->currentIndex().row(), 0);
        QVERIFY2(list->model()->index(0, 0).data().toString().endsWith(
                     "  user  set TW_GUI_A; deleted EDITOR"),
                 qPrintable(list->model()->index(0, 0).data().toString()));
        QCOMPARE(page.findChild<QPlainTextEdit *>()->toPlainText(),
                 QString("~ TW_GUI_A=2 (was 1)\n+ EDITOR=vi"));

        // The same again: the store holds it already, no backup is taken.
        select(list, 2);
        q = answer_next(QMessageBox::Ok);
        QVERIFY(page.restore_current());
        QCOMPARE(s.message(),
                 QString("Restored the backup of %1: the store already held it, nothing changed.")
                     .arg(when));
        QCOMPARE(list->model()->rowCount(), 4);
    }

    // Shown with backups, the page has its newest row current and selected,
    // the one Restore acts on; shown again, it keeps the row in hand.
    void backupsOpenOnTheNewestRowSelected() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_set("user", "TW_GUI_A", "2"), 1);
        main_window w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *list = w.backups().findChild<QListView *>("backups");
        w.findChild<QTabWidget *>()->setCurrentIndex(3);
        QCOMPARE(list->currentIndex().row(), 0);
        QVERIFY(list->selectionModel()->isSelected(list->model()->index(0, 0)));
        QVERIFY(w.backups().findChild<QPushButton *>("restore")->isEnabled());
        select(list, 1);
        w.findChild<QTabWidget *>()->setCurrentIndex(0);
        w.findChild<QTabWidget *>()->setCurrentIndex(3);
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(list->selectionModel()->isSelected(list->model()->index(1, 0)));
    }

    // The library's restore sets the backup's variables in this process and
    // unsets nothing: a name a later restore removes must not stay behind as
    // one "from the environment" the window can neither list away nor delete.
    void aRestoreLeavesNoRemovedNameInTheProcess() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);  // backup of the empty store
        QCOMPARE(env_set("user", "EDITOR", "vi"), 1);   // backup holding A
        unsetenv("TW_GUI_A");
        setenv("EDITOR", "nano", 1);  // the window's start: no A, EDITOR=nano
        scope_state s;
        QVERIFY(s.restore_backup(0));  // brings A back, sets it here too
        QCOMPARE(std::string(std::getenv("TW_GUI_A")), std::string("1"));
        QCOMPARE(s.backup_paths().size(), size_t(3));
        QVERIFY(s.restore_backup(2));  // the empty store: A and EDITOR removed
        QCOMPARE(std::getenv("TW_GUI_A"), nullptr);
        QCOMPARE(std::string(std::getenv("EDITOR")), std::string("nano"));
        QVERIFY(!s.model().listed_in_store("TW_GUI_A"));
        QVERIFY(!s.model().listed_outside_store("TW_GUI_A"));
        QVERIFY(!s.delete_variable("TW_GUI_A"));
        QVERIFY2(!s.message().contains("comes from the environment"), qPrintable(s.message()));
    }

    // A damaged store points at Backups; restoring says where the damaged
    // file was kept, the one this restore made among older ones.
    void aDamagedStoreIsRestoredFromBackups() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        QCOMPARE(env_set("user", "TW_GUI_A", "2"), 1);
        // An older one, its name sorting after any this restore can make.
        write_text(h.store() + ".damaged-99991231-235959", "old\n");
        write_text(h.store(), "{\"vars\":[");
        main_window w;
        scope_state &s = w.state();
        const QString library = QString::fromStdString(
            "store file " + h.store() + " cannot be parsed; refusing to overwrite it");
        QCOMPARE(s.message(), library +
                                  ". To go back to a saved state, restore a backup on the "
                                  "Backups page (Ctrl+4); the damaged file is kept aside, "
                                  "not lost.");
        auto *list = w.backups().findChild<QListView *>("backups");
        select(list, 0);  // the backup holding A=1
        auto q = answer_next(QMessageBox::Ok);
        QVERIFY(w.backups().restore_current());
        QCOMPARE(q->informative, QString("+ TW_GUI_A=1"));
        QVERIFY(s.store_problem().isEmpty());
        const QStringList aside =
            QDir(QString::fromStdString(h.data()))
                .entryList({"user-env.json.damaged-*"}, QDir::Files, QDir::Name);
        QCOMPARE(aside.size(), 2);
        QCOMPARE(aside.last(), QString("user-env.json.damaged-99991231-235959"));
        QCOMPARE(s.kept_aside(), h.data() + "/" + aside.first().toStdString());
        QCOMPARE(read_text(s.kept_aside()).value(), std::string("{\"vars\":["));
        const QString when = list->model()->index(1, 0).data().toString().section("  ", 0, 0);
        QCOMPARE(s.message(), QString("Restored the backup of %1: 1 variable changed. The damaged "
                                      "store was kept aside as ~/xdg/Quillmere/%2.")
                                  .arg(when, aside.first()));

        // The system store has no backups to restore: the library's word alone.
        write_text(h.data() + "/system-env.json", "[");
        s.set_scope("system");
        QVERIFY(s.message().startsWith("store file "));
        QVERIFY(!s.message().contains("Backups"));
    }

    // Every control of both pages says what it does, to the pointer and to
    // a screen reader alike.
    void everyControlHasHelp() {
        home h;
        QCOMPARE(env_set("user", "TW_GUI_A", "1"), 1);
        main_window w;
        w.show();
        QStringList missing;
        for (QWidget *page :
             {static_cast<QWidget *>(&w.loaders()), static_cast<QWidget *>(&w.backups())})
            for (QWidget *c : page->findChildren<QWidget *>()) {
                if (c->focusPolicy() == Qt::NoFocus || c->parentWidget() == nullptr ||
                    qobject_cast<QAbstractScrollArea *>(c->parentWidget()) != nullptr)
                    continue;  // a scroll area's own viewport and bars
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
                if (c->toolTip().isEmpty() || c->accessibleDescription() != c->toolTip() ||
                    a == nullptr || a->text(QAccessible::Name).isEmpty())
                    missing << QString(c->metaObject()->className()) + " " + c->objectName();
            }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

int main(int argc, char **argv) {
    return run_window_test<LoadersTest>(argc, argv, TARNWICK_ENV_GUI_QM_DIR);
}

#include "test_loaders.moc"
