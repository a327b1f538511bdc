// The window and the running session, through the real library and a bus of
// the test's own (tests/common/session_bus_fixture: dbus-daemon and the
// systemd user manager's stand-in): after Apply the message bar offers
// "Apply to this session", which pushes the change and says what happened;
// the Reach column marks the names whose running value differs until then,
// and File's "Apply to This Session" pushes whatever made them differ.  With
// no bus, the bar says the change waits for the next login and nothing is
// marked.
#include <QApplication>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/session_bus_fixture.hpp"
#include "gui_fixture.hpp"
#include "gui_main.hpp"
#include "main_window.hpp"
#include "session_report.hpp"
#include "tarnwick_env.h"
#include "translations.hpp"

#include <memory>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace {

const QString k_applied = QStringLiteral(
    "Applied to the running session: services and programs started by D-Bus from now on get "
    "it; programs started from your launcher or menus get it after you log in again.");
const QString k_bus_only = QStringLiteral(
    "Applied to the session bus only (no systemd user manager found): D-Bus-activated programs "
    "started from now on get it; services and programs started from your desktop's launcher or "
    "menus get it after you log in again.");
const QString k_absent = QStringLiteral(
    "No systemd user manager or session bus here: the change takes effect at the next login.");
// The Reach column's marks, first in the cell: a name the manager holds
// otherwise, one it lacks, one it still has that the push leaves out.
const QString k_mark = QStringLiteral("running session: old value");
const QString k_mark_added = QStringLiteral("running session: not set yet");
const QString k_mark_removed = QStringLiteral("running session: still set");
// What any of them says.
const QString k_marked = QStringLiteral("running session");
// What a reload that finds marked names says, beside the button.
QString offer_of(int n) {
    return n == 1 ? QStringLiteral(
                        "1 variable differs in the running session until you apply it or log in "
                        "again.")
                  : QStringLiteral(
                        "%1 variables differ in the running session until you apply them or log "
                        "in again.")
                        .arg(n);
}

// The systemd user manager's stand-in started on the bus already there, as
// a session whose manager comes up after the window; stopped when it goes.
class late_manager {
public:
    late_manager() {
        const QString common = QStringLiteral(TARNWICK_TEST_COMMON_DIR);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {"-m", "dbusmock", "--session", "--template",
                        common + "/systemd_stand_in.py", "--parameters",
                        QStringLiteral("{\"dir\": \"%1\", \"environment\": [\"LANG=C.UTF-8\"]}")
                            .arg(QString::fromStdString(dir_.path()))});
        QProcess wait;
        wait.start(QStringLiteral("/usr/bin/python3"),
                   {common + "/bus_probe.py", "wait", "org.freedesktop.systemd1"});
        up_ = process_.waitForStarted() && wait.waitForFinished(30000) && wait.exitCode() == 0;
    }
    ~late_manager() {
        process_.terminate();
        process_.waitForFinished();
    }
    bool up() const { return up_; }
    // The stand-in's Environment after the last push, as NAME=value lines.
    QString environment() const {
        return QString::fromStdString(read_text(dir_.sub("manager-env")).value_or(""))
            .replace(QChar('\0'), QChar('\n'));
    }

private:
    temp_dir dir_;
    QProcess process_;
    bool up_ = false;
};

// A bus that takes the connection and never answers: the library's calls
// wait out their timeout on it.  DBUS_SESSION_BUS_ADDRESS names it while it
// lives (a gui_home made before puts the address back).
class hung_bus {
public:
    hung_bus() {
        const std::string path = dir_.sub("hung-bus");
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        up_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
              listen(fd_, 8) == 0;
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    }
    ~hung_bus() {
        if (fd_ >= 0) close(fd_);
    }
    bool up() const { return up_; }

private:
    temp_dir dir_;
    int fd_ = -1;
    bool up_ = false;
};

// How long f takes, in milliseconds.
qint64 ms_of(const std::function<void()> &f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

}  // namespace

class SessionTest : public QObject {
    Q_OBJECT

    struct home : gui_home {
        home() : gui_home({"TW_SESSION_A", "TW_SESSION_B", "TW_SESSION_C", "TW_SESSION_D"}) {}
    };

    static QToolButton *session_button(main_window &w) {
        return w.findChild<QToolButton *>(QStringLiteral("session_apply"));
    }

    // What the Reach column shows of name (or its tooltip); a null string
    // for no row.
    static QString reach(main_window &w, const std::string &name, int role = Qt::DisplayRole) {
        variables_model &m = w.state().model();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.name_at(r) == name)
                return m.index(r, variables_model::reach_col).data(role).toString();
        return {};
    }

    static void push_now() {
        char *result = env_session_apply("user");
        QVERIFY2(result != nullptr, env_last_error());
        env_free_string(result);
    }

    // One edit made and applied in the window.
    static void apply_in_window(main_window &w, const std::string &name, const std::string &value) {
        QVERIFY(w.state().set_variable(name, value));
        w.action(main_window::act::apply)->trigger();
        QCOMPARE(w.state().pending_count(), size_t{0});
    }

private slots:
    // Apply offers the button; the button pushes what was applied to the
    // manager and the activation environment, says so with what it left out,
    // and goes.
    void applyThenTheButtonPushesTheChange() {
        home h;
        session_bus_fixture bus;
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        main_window w;
        QToolButton *button = session_button(w);
        QVERIFY(button != nullptr);
        QVERIFY(button->isHidden());
        QCOMPARE(button->accessibleName(), QString("Apply to this session"));
        QVERIFY(button->toolTip().contains("launcher"));
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
        QVERIFY(w.state().set_variable("TW_SESSION_B", ""));  // the session leaves it out
        apply_in_window(w, "TW_SESSION_A", "new");
        QVERIFY(w.state().message().startsWith("Applied 2 changes."));
        QVERIFY(!button->isHidden());
        QVERIFY(bus.manager_calls().empty());  // nothing is pushed before the click
        button->click();
        const std::vector<std::string> calls = bus.manager_calls();
        QCOMPARE(calls.size(), size_t{1});
        QVERIFY2(calls[0].find("\"TW_SESSION_A=new\"") != std::string::npos, calls[0].c_str());
        QCOMPARE(QString::fromStdString(bus.manager_environment()["TW_SESSION_A"]), QString("new"));
        QCOMPARE(QString::fromStdString(bus.activated_environment()["TW_SESSION_A"]),
                 QString("new"));
        QCOMPARE(w.state().message(), k_applied + " Left out: TW_SESSION_B (empty value).");
        QVERIFY(button->isHidden());
    }

    // The button's letter is its own: Alt+Y clicks it, and no other button
    // of the window, on any page, nor a menu, has that letter.
    void theButtonHasALetterOfItsOwn() {
        home h;
        session_bus_fixture bus;
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        main_window w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        apply_in_window(w, "TW_SESSION_A", "1");
        QToolButton *button = session_button(w);
        const QKeySequence letter = QKeySequence::mnemonic(button->text());
        QCOMPARE(letter, QKeySequence(Qt::ALT | Qt::Key_Y));
        for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
            if (b != button)
                QVERIFY2(QKeySequence::mnemonic(b->text()) != letter, qPrintable(b->text()));
        for (QAction *m : w.menuBar()->actions())
            QVERIFY(QKeySequence::mnemonic(m->text()) != letter);
        QTest::keyClick(&w, Qt::Key_Y, Qt::AltModifier);
        QTRY_COMPARE(w.state().message(), k_applied);  // a mnemonic's click comes a moment later
        QCOMPARE(bus.manager_calls().size(), size_t{1});
    }

    // A name changed, added or emptied since the last push is marked, each
    // as it differs; one pushed as it is is not, and one that went from the
    // store (no row) is named by the offer.  The button's push clears the
    // marks and says what it unset where.
    void reachMarksWhatTheRunningSessionHoldsOtherwise() {
        home h;
        session_bus_fixture bus;
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        for (const char *name : {"TW_SESSION_A", "TW_SESSION_C", "TW_SESSION_D", "TW_SESSION_E"})
            QCOMPARE(env_set("user", name, "old"), 1);
        push_now();
        QCOMPARE(env_set("user", "TW_SESSION_A", "new"), 1);  // changed
        QCOMPARE(env_set("user", "TW_SESSION_B", "b"), 1);    // added
        QCOMPARE(env_set("user", "TW_SESSION_D", ""), 1);     // removed: the session leaves it out
        QCOMPARE(env_del("user", "TW_SESSION_E"), 1);         // removed, and no longer stored
        main_window w;
        const struct {
            const char *name;
            const QString &mark;
            const char *tip;
        } marked[] = {
            {"TW_SESSION_A", k_mark, "old"},
            {"TW_SESSION_B", k_mark_added, "does not have it"},
            {"TW_SESSION_D", k_mark_removed, "keep it until the next login"},
        };
        const auto tip = [&w](const std::string &name) { return reach(w, name, Qt::ToolTipRole); };
        for (const auto &m : marked) {
            QVERIFY2(reach(w, m.name).startsWith(m.mark + "; "), qPrintable(reach(w, m.name)));
            QVERIFY2(tip(m.name).contains(m.tip), qPrintable(tip(m.name)));
        }
        // D-Bus-activated programs cannot lose a name: nothing says they do.
        QVERIFY2(!tip("TW_SESSION_D").contains("lose"), qPrintable(tip("TW_SESSION_D")));
        const QString unchanged = reach(w, "TW_SESSION_C");
        QVERIFY2(!unchanged.isEmpty() && !unchanged.contains(k_marked), qPrintable(unchanged));
        QVERIFY(reach(w, "TW_SESSION_E").isNull());
        QCOMPARE(w.state().message(),
                 QString("4 variables differ in the running session until you apply them or log "
                         "in again. No longer stored here, still in the systemd user manager: "
                         "TW_SESSION_E. The push unsets it there; programs started through "
                         "D-Bus keep it until the next login."));

        apply_in_window(w, "TW_SESSION_C", "2");
        QVERIFY2(reach(w, "TW_SESSION_C").startsWith(k_mark), qPrintable(reach(w, "TW_SESSION_C")));
        session_button(w)->click();
        QCOMPARE(w.state().message(),
                 k_applied +
                     " Left out: TW_SESSION_D (empty value). Unset in the systemd user manager "
                     "only: TW_SESSION_D, TW_SESSION_E; programs started through D-Bus keep them "
                     "until the next login.");
        for (const char *name : {"TW_SESSION_A", "TW_SESSION_B", "TW_SESSION_C", "TW_SESSION_D"})
            QVERIFY2(!reach(w, name).contains(k_marked), qPrintable(reach(w, name)));
        QCOMPARE(QString::fromStdString(bus.manager_environment()["TW_SESSION_A"]), QString("new"));
        QCOMPARE(bus.manager_environment().count("TW_SESSION_D"), size_t{0});
    }

    // The offer names what has no row to mark: a few, then how many more.
    void theOfferNamesWhatNoRowShows() {
        home h;
        session_bus_fixture bus;
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        const char *const names[] = {"TW_SESSION_A", "TW_SESSION_B", "TW_SESSION_C", "TW_SESSION_D",
                                     "TW_SESSION_E"};
        for (const char *name : names) QCOMPARE(env_set("user", name, "old"), 1);
        push_now();
        for (const char *name : names) QCOMPARE(env_del("user", name), 1);
        main_window w;
        QCOMPARE(w.state().message(),
                 QString("5 variables differ in the running session until you apply them or log "
                         "in again. No longer stored here, still in the systemd user manager: "
                         "TW_SESSION_A, TW_SESSION_B, TW_SESSION_C and 2 more. The push unsets "
                         "them there; programs started through D-Bus keep them until the next "
                         "login."));
    }

    // No bus at all, and a bus without a manager: nothing is marked.  The
    // diff said nothing runs to tell, so Apply offers no button and its hint
    // stays; File's push still tries and says what happened.  A bus that
    // push found is offered again after the next Apply.
    void withoutAManagerTheChangeWaitsForTheNextLogin() {
        {
            home h;
            no_session_bus none;
            QCOMPARE(env_set("user", "TW_SESSION_A", "old"), 1);
            main_window w;
            apply_in_window(w, "TW_SESSION_A", "new");
            QVERIFY(!reach(w, "TW_SESSION_A").contains(k_marked));
            QVERIFY(session_button(w)->isHidden());
            QVERIFY2(w.state().message().startsWith("Applied 1 change. No shell or session loads"),
                     qPrintable(w.state().message()));
            QAction *push = w.action(main_window::act::apply_session);
            QVERIFY(push->isEnabled());
            push->trigger();
            QCOMPARE(w.state().message(), k_absent);
            QVERIFY(session_button(w)->isHidden());
            QVERIFY(!reach(w, "TW_SESSION_A").contains(k_marked));
            apply_in_window(w, "TW_SESSION_A", "newer");
            QVERIFY(session_button(w)->isHidden());
        }
        {
            // The activation environment still takes it: D-Bus-activated
            // programs get it, services do not.
            home h;
            session_bus_fixture bus(false);
            QVERIFY2(bus.error().empty(), bus.error().c_str());
            main_window w;
            apply_in_window(w, "TW_SESSION_A", "new");
            QVERIFY(!reach(w, "TW_SESSION_A").contains(k_marked));
            QVERIFY(session_button(w)->isHidden());
            w.action(main_window::act::apply_session)->trigger();
            QCOMPARE(w.state().message(), k_bus_only);
            QCOMPARE(QString::fromStdString(bus.activated_environment()["TW_SESSION_A"]),
                     QString("new"));
            apply_in_window(w, "TW_SESSION_A", "newer");
            QVERIFY(!session_button(w)->isHidden());
            session_button(w)->click();
            QCOMPARE(w.state().message(), k_bus_only);
            QCOMPARE(QString::fromStdString(bus.activated_environment()["TW_SESSION_A"]),
                     QString("newer"));
        }
    }

    // The offer goes with the message it came with: another message, the
    // other scope, and an Apply that gives the running session nothing new.
    void theButtonGoesWithItsMessage() {
        struct step {
            const char *what;
            std::function<void(main_window &)> after_apply;
        };
        const step steps[] = {
            {"an edit",
             [](main_window &w) { QVERIFY(w.state().set_variable("TW_SESSION_B", "1")); }},
            {"a refused edit", [](main_window &w) { QVERIFY(!w.state().set_variable("", "1")); }},
            {"a page's word", [](main_window &w) { w.state().show_message("Copied"); }},
            {"the other scope",
             [](main_window &w) { w.findChild<QComboBox *>()->setCurrentIndex(1); }},
        };
        for (const step &s : steps) {
            home h;
            session_bus_fixture bus;
            QVERIFY2(bus.error().empty(), bus.error().c_str());
            main_window w;
            apply_in_window(w, "TW_SESSION_A", "1");
            QVERIFY2(!session_button(w)->isHidden(), s.what);
            s.after_apply(w);
            QVERIFY2(session_button(w)->isHidden(), s.what);
        }
        {
            // A refusal a dialog shows leaves the bar, and its offer, as
            // they were once the dialog is gone.
            home h;
            session_bus_fixture bus;
            QVERIFY2(bus.error().empty(), bus.error().c_str());
            main_window w;
            apply_in_window(w, "TW_SESSION_A", "1");
            w.state().hold_messages();
            QVERIFY(!w.state().set_variable("", "1"));
            w.state().release_messages();
            QVERIFY(w.state().message().startsWith("Applied 1 change."));
            QVERIFY(!session_button(w)->isHidden());
        }
        home h;
        session_bus_fixture bus;
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        main_window w;
        apply_in_window(w, "TW_SESSION_A", "");  // the session leaves it out
        QVERIFY(w.state().message().startsWith("Applied 1 change."));
        QVERIFY(session_button(w)->isHidden());
    }

    // A change the window did not make (another program, a restore, a
    // window opened after it) is pushed from File's Apply to This Session,
    // there whenever no edit is pending; a reload that finds it offers the
    // button once for what it found, not again after the offer went.
    void theFileMenuPushesAChangeMadeElsewhere() {
        home h;
        session_bus_fixture bus;
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        QCOMPARE(env_set("user", "TW_SESSION_A", "old"), 1);
        push_now();
        main_window w;
        QAction *push = w.action(main_window::act::apply_session);
        QVERIFY(push != nullptr);
        QCOMPARE(push->text(), QString("Appl&y to This Session"));
        QMenu *file = w.menuBar()->actions().first()->menu();
        QVERIFY(file->actions().contains(push));
        QVERIFY(push->shortcut().isEmpty());
        QSet<QString> letters;  // each of the File menu's its own
        for (QAction *a : file->actions())
            if (!a->isSeparator()) {
                const QString letter = QKeySequence::mnemonic(a->text()).toString();
                QVERIFY2(!letter.isEmpty() && !letters.contains(letter), qPrintable(a->text()));
                letters.insert(letter);
            }
        QVERIFY(push->isEnabled());
        QVERIFY(session_button(w)->isHidden());  // the running session is in step

        // Another program's change: the window follows and offers the push.
        QCOMPARE(env_set("user", "TW_SESSION_A", "new"), 1);
        QTRY_VERIFY2(reach(w, "TW_SESSION_A").contains(k_marked),
                     qPrintable(reach(w, "TW_SESSION_A")));
        QCOMPARE(w.state().message(), offer_of(1));
        QVERIFY(!session_button(w)->isHidden());
        // An edit pending: what a push would send is not what the window
        // shows, so the action waits; the offer went with the edit.
        QVERIFY(w.state().set_variable("TW_SESSION_B", "1"));
        QVERIFY(!push->isEnabled());
        QVERIFY(session_button(w)->isHidden());
        QVERIFY(w.state().revert_variable("TW_SESSION_B"));
        QVERIFY(push->isEnabled());
        // Dismissed, the same difference is not offered again on a reload;
        // it stays marked, and the menu still pushes it.
        w.action(main_window::act::reload)->trigger();
        QVERIFY(session_button(w)->isHidden());
        QVERIFY(w.state().message().isEmpty());
        QVERIFY(reach(w, "TW_SESSION_A").contains(k_marked));
        push->trigger();
        QCOMPARE(w.state().message(), k_applied);
        QCOMPARE(QString::fromStdString(bus.manager_environment()["TW_SESSION_A"]), QString("new"));
        QVERIFY(!reach(w, "TW_SESSION_A").contains(k_marked));
        w.action(main_window::act::reload)->trigger();
        QVERIFY(session_button(w)->isHidden());
        // Once in step, the same difference coming back (another program
        // sets the manager's old value again) is news again.
        QCOMPARE(QProcess::execute("/usr/bin/dbus-send",
                                   {"--session", "--print-reply", "--dest=org.freedesktop.systemd1",
                                    "/org/freedesktop/systemd1",
                                    "org.freedesktop.systemd1.Manager.UnsetAndSetEnvironment",
                                    "array:string:", "array:string:TW_SESSION_A=old"}),
                 0);
        w.action(main_window::act::reload)->trigger();
        QCOMPARE(w.state().message(), offer_of(1));
        w.state().show_message("Copied");

        // A new difference is offered again, and an offer still standing
        // stays through a reload that finds the same.
        QCOMPARE(env_set("user", "TW_SESSION_B", "b"), 1);
        QCOMPARE(env_set("user", "TW_SESSION_C", "c"), 1);
        QTRY_COMPARE(w.state().message(), offer_of(3));
        w.action(main_window::act::reload)->trigger();
        QCOMPARE(w.state().message(), offer_of(3));
        QVERIFY(!session_button(w)->isHidden());
        session_button(w)->click();
        QCOMPARE(w.state().message(), k_applied);
        QCOMPARE(bus.manager_calls().size(), size_t{4});  // three pushes, and the other program's
    }

    // A window opened after the change offers it at once; with no manager
    // nothing is offered, and the menu's push says what the bus took.
    void aWindowOpenedLaterOffersThePush() {
        {
            home h;
            session_bus_fixture bus;
            QVERIFY2(bus.error().empty(), bus.error().c_str());
            QCOMPARE(env_set("user", "TW_SESSION_A", "1"), 1);
            main_window w;
            QCOMPARE(w.state().message(), offer_of(1));
            QVERIFY(!session_button(w)->isHidden());
        }
        home h;
        session_bus_fixture bus(false);
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        QCOMPARE(env_set("user", "TW_SESSION_A", "1"), 1);
        main_window w;
        QVERIFY(w.state().message().isEmpty());
        QVERIFY(session_button(w)->isHidden());
        QAction *push = w.action(main_window::act::apply_session);
        QVERIFY(push->isEnabled());
        push->trigger();
        QCOMPARE(w.state().message(), k_bus_only);
        QCOMPARE(QString::fromStdString(bus.activated_environment()["TW_SESSION_A"]), QString("1"));
    }

    // A manager that comes up after the window (a window started before
    // the session is) is seen at the next reload, and a push reaches it.
    void aManagerThatComesLaterIsSeen() {
        home h;
        session_bus_fixture bus(false);
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        QCOMPARE(env_set("user", "TW_SESSION_A", "1"), 1);
        main_window w;
        QVERIFY(!reach(w, "TW_SESSION_A").contains(k_marked));
        w.action(main_window::act::reload)->trigger();  // still none
        QVERIFY(!reach(w, "TW_SESSION_A").contains(k_marked));
        late_manager manager;
        QVERIFY(manager.up());
        w.action(main_window::act::reload)->trigger();
        QVERIFY2(reach(w, "TW_SESSION_A").contains(k_marked), qPrintable(reach(w, "TW_SESSION_A")));
        QCOMPARE(w.state().message(), offer_of(1));
        w.action(main_window::act::apply_session)->trigger();
        QCOMPARE(w.state().message(), k_applied);
        QVERIFY2(manager.environment().contains("TW_SESSION_A=1\n"),
                 qPrintable(manager.environment()));
        QVERIFY(!reach(w, "TW_SESSION_A").contains(k_marked));
    }

    // A bus that never answers is asked once (the diff's message says it
    // does not answer; one that refuses answers at once): the bar says so,
    // and reloads (F5, Apply's, the watcher's) ask no more until the user
    // asks with File's Apply to This Session; a bus that answers again is
    // then asked on every reload as before.
    void aHungBusIsNotAskedOnEveryReload() {
        home h;
        QCOMPARE(env_set("user", "TW_SESSION_A", "1"), 1);
        std::unique_ptr<hung_bus> hung = std::make_unique<hung_bus>();
        QVERIFY(hung->up());
        std::unique_ptr<main_window> w;
        ms_of([&w] { w = std::make_unique<main_window>(); });
        const QString said = w->state().message();
        QVERIFY2(said.startsWith("The running session could not be asked") &&
                     said.endsWith("until you use Apply to This Session in the File menu."),
                 qPrintable(said));
        QVERIFY(session_button(*w)->isHidden());
        // Any call to the bus would wait out its 3 s timeout.
        const qint64 reloads = ms_of([&w] {
            for (int i = 0; i < 3; ++i) w->action(main_window::act::reload)->trigger();
            apply_in_window(*w, "TW_SESSION_B", "1");
        });
        QVERIFY2(reloads < 2500, qPrintable(QString::number(reloads)));
        QVERIFY2(w->state().message().startsWith("Applied 1 change."),
                 qPrintable(w->state().message()));
        QVERIFY(!reach(*w, "TW_SESSION_A").contains(k_marked));
        // The push asks, and fails: the bar has the push's word, and
        // reloads still do not ask.
        QVERIFY(!session_button(*w)->isHidden());
        session_button(*w)->click();
        QVERIFY2(w->state().message().contains("does not answer"),
                 qPrintable(w->state().message()));
        const qint64 after_push = ms_of([&w] { w->action(main_window::act::reload)->trigger(); });
        QVERIFY2(after_push < 2500, qPrintable(QString::number(after_push)));

        // The bus answers again: reloads wait for the user, who asks.
        hung.reset();
        session_bus_fixture bus;
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        w->action(main_window::act::reload)->trigger();
        QVERIFY(bus.manager_calls().empty());
        QVERIFY(!reach(*w, "TW_SESSION_A").contains(k_marked));
        w->action(main_window::act::apply_session)->trigger();
        QCOMPARE(w->state().message(), k_applied);
        QCOMPARE(QString::fromStdString(bus.manager_environment()["TW_SESSION_A"]), QString("1"));
        QCOMPARE(env_set("user", "TW_SESSION_A", "2"), 1);
        w->action(main_window::act::reload)->trigger();
        QVERIFY2(reach(*w, "TW_SESSION_A").contains(k_marked),
                 qPrintable(reach(*w, "TW_SESSION_A")));
    }

    // A manager that refuses the push answered: the bar has its word, the
    // marks stay (the diff is read again), and later changes are marked and
    // offered on reloads as before.  One that never answers the push is not
    // asked on reloads until the user asks again.
    void aRefusedPushKeepsTheMarksAndTheChecks() {
        {
            home h;
            session_bus_fixture bus(true, {"LANG=C.UTF-8"}, manager_quirk::refusing_set);
            QVERIFY2(bus.error().empty(), bus.error().c_str());
            QCOMPARE(env_set("user", "TW_SESSION_A", "old"), 1);
            QCOMPARE(env_set("user", "TW_SESSION_B", "b"), 1);
            push_now();  // unsets nothing: taken
            QCOMPARE(env_del("user", "TW_SESSION_B"), 1);
            QCOMPARE(env_set("user", "TW_SESSION_A", "new"), 1);
            main_window w;
            QVERIFY(reach(w, "TW_SESSION_A").startsWith(k_mark));
            w.action(main_window::act::apply_session)->trigger();  // unsets B: refused
            QVERIFY2(w.state().message().startsWith("cannot tell the systemd user manager"),
                     qPrintable(w.state().message()));
            QVERIFY2(reach(w, "TW_SESSION_A").startsWith(k_mark),
                     qPrintable(reach(w, "TW_SESSION_A")));
            QCOMPARE(env_set("user", "TW_SESSION_C", "c"), 1);
            QTRY_VERIFY2(reach(w, "TW_SESSION_C").startsWith(k_mark_added),
                         qPrintable(reach(w, "TW_SESSION_C")));
            QVERIFY2(w.state().message().startsWith(offer_of(2)), qPrintable(w.state().message()));
            QVERIFY(!session_button(w)->isHidden());
            QCOMPARE(env_set("user", "TW_SESSION_D", "d"), 1);
            w.action(main_window::act::reload)->trigger();
            QVERIFY2(reach(w, "TW_SESSION_D").startsWith(k_mark_added),
                     qPrintable(reach(w, "TW_SESSION_D")));
        }
        home h;
        session_bus_fixture bus(true, {"LANG=C.UTF-8"}, manager_quirk::hung_set);
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        QCOMPARE(env_set("user", "TW_SESSION_A", "1"), 1);
        main_window w;
        QVERIFY(reach(w, "TW_SESSION_A").startsWith(k_mark_added));
        w.action(main_window::act::apply_session)->trigger();
        const QString said = w.state().message();
        QVERIFY2(said.startsWith("cannot tell the systemd user manager"), qPrintable(said));
        QCOMPARE(env_set("user", "TW_SESSION_B", "2"), 1);
        w.action(main_window::act::reload)->trigger();
        QVERIFY2(!reach(w, "TW_SESSION_B").contains(k_marked),
                 qPrintable(reach(w, "TW_SESSION_B")));
    }

    // The mark's tooltip gives the running value, as the other cells give
    // values: escaped where it would read as markup, and cut short.
    void theMarkSaysWhatTheSessionRuns() {
        home h;
        const std::string long_value(500, 'x');
        session_bus_fixture bus(
            true, {"LANG=C.UTF-8", "TW_SESSION_A=<b>running</b>", "TW_SESSION_B=" + long_value});
        QVERIFY2(bus.error().empty(), bus.error().c_str());
        QCOMPARE(env_set("user", "TW_SESSION_A", "new"), 1);
        QCOMPARE(env_set("user", "TW_SESSION_B", "new"), 1);
        main_window w;
        const auto tip = [&w](const std::string &name) { return reach(w, name, Qt::ToolTipRole); };
        QVERIFY2(reach(w, "TW_SESSION_A").startsWith(k_mark), qPrintable(reach(w, "TW_SESSION_A")));
        const QString a = tip("TW_SESSION_A");
        // As it stands, in a tooltip Qt shows as plain text.
        QVERIFY2(a.contains("\nRunning value: <b>running</b>") && !Qt::mightBeRichText(a),
                 qPrintable(a));
        const QString b = tip("TW_SESSION_B");
        QVERIFY2(b.contains("Running value: " + QString(80, 'x') + '\n'), qPrintable(b));
        QVERIFY2(!b.contains(QString::fromStdString(long_value)), qPrintable(b));
    }

    // With no push to offer, Apply says when the desktop's programs get the
    // change: at the next login when this desktop loads it, else where to
    // look.
    void applyWithoutAManagerSaysWhenTheDesktopGetsIt() {
        if (QFileInfo::exists("/etc/X11/default-display-manager"))
            QSKIP("this machine names a display manager");
        const QString pointer(
            "No shell or session loads the exports yet: Loaded by (Ctrl+3) shows the line to add.");
        const struct {
            const char *type, *desktop;
            bool linked;
            QString said;
        } rows[] = {
            {"wayland", "KDE", true,
             "Applied 1 change. Programs you start from your desktop get it after you log in "
             "again."},
            {"wayland", "KDE", false, "Applied 1 change. " + pointer},
            {"x11", "XFCE", true,
             "Applied 1 change. Loaded by (Ctrl+3) says when programs you start from your "
             "desktop get it."},
        };
        for (const auto &r : rows) {
            home h;
            no_session_bus none;
            const char *keep[] = {"XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"};
            QByteArray was[2];
            for (int i = 0; i < 2; ++i) was[i] = qgetenv(keep[i]);
            setenv("XDG_SESSION_TYPE", r.type, 1);
            setenv("XDG_CURRENT_DESKTOP", r.desktop, 1);
            QCOMPARE(env_set("user", "TW_SESSION_A", "old"), 1);
            {
                main_window w;
                if (r.linked) QVERIFY(w.state().enable_desktop_session());
                apply_in_window(w, "TW_SESSION_A", "new");
                QCOMPARE(w.state().message(), r.said);
                QVERIFY(session_button(w)->isHidden());
            }
            for (int i = 0; i < 2; ++i)
                if (was[i].isNull())
                    qunsetenv(keep[i]);
                else
                    qputenv(keep[i], was[i]);
        }
    }

    // What the bar says of each result of a push.
    void whatTheBarSaysOfAPush() {
        const auto side = [](const char *state, const char *message = "") {
            return std::string("{\"state\":\"") + state + "\",\"message\":\"" + message + "\"}";
        };
        const auto doc = [](const std::string &systemd, const std::string &activation,
                            const char *skipped = "[]", const char *message = "",
                            const char *unset = "[]") {
            return "{\"scope\":\"user\",\"systemd\":" + systemd + ",\"activation\":" + activation +
                   ",\"pushed\":[],\"unset\":" + unset + ",\"skipped\":" + skipped +
                   ",\"message\":\"" + message + "\"}";
        };
        struct row {
            std::string document;
            QString said;
            bool absent;
        };
        const row rows[] = {
            {doc(side("applied"), side("applied")), k_applied, false},
            {doc(side("absent", "no session bus"), side("absent", "no session bus")), k_absent,
             true},
            {doc(side("absent", "no systemd user manager on the session bus"), side("applied")),
             k_bus_only, true},
            {doc(side("absent", "no systemd user manager on the session bus"), side("applied"),
                 "[{\"name\":\"A\",\"reason\":\"r\"}]"),
             k_bus_only + " Left out: A (r).", true},
            {doc(side("failed", "the systemd user manager refused the change: Access denied"),
                 side("applied")),
             "the systemd user manager refused the change: Access denied", false},
            {doc(side("applied"), side("failed", "the session bus refused the change: x")),
             "the session bus refused the change: x", false},
            {doc(side("failed", "the systemd user manager refused the change: a"),
                 side("failed", "the session bus refused the change: b")),
             "the systemd user manager refused the change: a; the session bus refused the "
             "change: b",
             false},
            {doc(side("applied"), side("applied"),
                 "[{\"name\":\"XDG_SEAT\",\"reason\":\"the login session's own variable\"}]"),
             k_applied + " Left out: XDG_SEAT (the login session's own variable).", false},
            {doc(side("applied"), side("applied"),
                 "[{\"name\":\"A\",\"reason\":\"r\"},{\"name\":\"B\",\"reason\":\"r\"},"
                 "{\"name\":\"C\",\"reason\":\"r\"},{\"name\":\"D\",\"reason\":\"r\"},"
                 "{\"name\":\"E\",\"reason\":\"r\"}]"),
             k_applied + " Left out: A (r), B (r), C (r) and 2 more.", false},
            {doc(side("applied"), side("applied"), "[{\"name\":\"A\\nB\",\"reason\":\"r\"}]"),
             k_applied + " Left out: A\\nB (r).", false},
            {doc(side("applied"), side("applied"), "[]", "the push is not remembered: x"),
             k_applied + " the push is not remembered: x", false},
            // The manager unsets; the session bus cannot.
            {doc(side("applied"), side("applied"), "[]", "", "[\"A\"]"),
             k_applied +
                 " Unset in the systemd user manager only: A; programs started through D-Bus "
                 "keep it until the next login.",
             false},
            {doc(side("applied"), side("applied"), "[{\"name\":\"S\",\"reason\":\"r\"}]", "",
                 "[\"A\",\"B\",\"C\",\"D\"]"),
             k_applied +
                 " Left out: S (r). Unset in the systemd user manager only: A, B, C and 1 more; "
                 "programs started through D-Bus keep them until the next login.",
             false},
            {"not json", "", false},
        };
        for (const row &r : rows) {
            const session_push_outcome got = read_session_push(r.document);
            QCOMPARE(got.text, r.said);
            QCOMPARE(got.manager_absent, r.absent);
        }
    }
};

int main(int argc, char **argv) {
    return run_window_test<SessionTest>(argc, argv, TARNWICK_ENV_GUI_QM_DIR);
}

#include "test_session.moc"
