// SPDX-License-Identifier: MIT
// Which display the program starts on, and the line it prints when none answers.
#include "window/display.h"
#include "window/runtimedir.h"
#include "window/sessionbus.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace std::chrono_literals;
using tavendro::DisplayEnvironment;
using tavendro::DisplayProbes;
using tavendro::ProbeResult;

Q_DECLARE_METATYPE(ProbeResult)

namespace {

const QString kHeadless = QStringLiteral(
    "; to show the window without a display, run tavendro-vnc (scripts/run.sh in a source tree)");

// Probes that answer for the listed Wayland socket paths and X display names, take the
// connection and say nothing for the silent ones, and find nothing anywhere else.
DisplayProbes answeringOnly(const QStringList& sockets, const QStringList& displays,
    const QStringList& silent = {}, std::chrono::milliseconds deadline = tavendro::kProbeDeadline)
{
    const auto probe = [silent](const QStringList& answering) {
        return [answering, silent](const std::string& name) {
            const QString key = QString::fromStdString(name);
            if (silent.contains(key))
                return ProbeResult::silent;
            return answering.contains(key) ? ProbeResult::answers : ProbeResult::unreachable;
        };
    };
    // The platforms a Qt of Debian's has, without its X11 and Wayland ones.
    const auto platforms
        = [] { return std::vector<std::string> { "eglfs", "minimal", "offscreen", "vnc" }; };
    return { probe(sockets), probe(displays), deadline, platforms };
}

// A Unix socket bound to path (a leading '@' names an abstract one), listening or not; -1 when
// it cannot be made.
int boundSocket(const std::string& path, bool listening)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    socklen_t size = sizeof address;
    if (path.starts_with('@')) {
        address.sun_path[0] = '\0';
        size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0
        || (listening && listen(fd, 1) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// An X display of our own that takes connections and never answers, as a stale ssh forward or
// a stopped server does: the abstract socket libxcb tries first for ":N". Sets display.
int silentXServer(std::string& display)
{
    for (int number = 5900 + static_cast<int>(getpid() % 1000); number < 7000; ++number) {
        const int fd = boundSocket("@/tmp/.X11-unix/X" + std::to_string(number), true);
        if (fd >= 0) {
            display = ':' + std::to_string(number);
            return fd;
        }
    }
    return -1;
}

// A compositor that takes one client and answers its first request, as a live one answers
// wl_display.sync with the callback's done event.
void answerOneClient(int server)
{
    const int client = accept(server, nullptr, nullptr);
    if (client < 0)
        return;
    char request[12];
    if (recv(client, request, sizeof request, MSG_WAITALL) == sizeof request) {
        const std::uint32_t done[] = { 2, 12u << 16, 1 };
        (void)send(client, done, sizeof done, MSG_NOSIGNAL);
    }
    close(client);
}

bool hasChildren()
{
    return !(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

} // namespace

class DisplayTest : public QObject {
    Q_OBJECT

private slots:
    void choosesAnAnsweringDisplay_data();
    void choosesAnAnsweringDisplay();
    void namesADisplayThatDoesNotAnswer_data();
    void namesADisplayThatDoesNotAnswer();
    void probesRealSockets_data();
    void probesRealSockets();
    void theProgramGivesUpOnASilentDisplay();
    void theProgramNamesAPlatformItDoesNotHave();
    void startsNoSessionBusOfItsOwn_data();
    void startsNoSessionBusOfItsOwn();
    void takesTheSessionsRuntimeDir_data();
    void takesTheSessionsRuntimeDir();
};

void DisplayTest::choosesAnAnsweringDisplay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("waylandSocket");
    QTest::addColumn<QString>("runtimeDir");
    QTest::addColumn<QString>("x11Display");
    QTest::addColumn<QStringList>("answeringSockets");
    QTest::addColumn<QStringList>("answeringDisplays");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("problem");

    const QString run = QStringLiteral("/run/user/1000");
    const QStringList socket1 { QStringLiteral("/run/user/1000/wayland-1") };
    const QStringList none;
    const QStringList x0 { QStringLiteral(":0") };

    QTest::newRow("a Wayland session that answers is preferred to its X server")
        << ""
        << "wayland-1"
        << "" << run << ":0" << socket1 << x0 << "wayland"
        << "";
    QTest::newRow("a Wayland socket that is gone falls back to an X server that answers")
        << ""
        << "wayland-1"
        << "" << run << ":0" << none << x0 << "xcb"
        << "";
    QTest::newRow("an absolute WAYLAND_DISPLAY is the socket's path")
        << ""
        << "/tmp/w/sock"
        << ""
        << ""
        << "" << QStringList { "/tmp/w/sock" } << none << "wayland"
        << "";
    QTest::newRow("a relative WAYLAND_DISPLAY without a runtime directory is not reachable")
        << ""
        << "wayland-1"
        << ""
        << ""
        << "" << QStringList { "wayland-1" } << none << ""
        << "tavendro: cannot open the Wayland display \"wayland-1\"" + kHeadless;
    QTest::newRow("a socket handed over in WAYLAND_SOCKET is used as it is")
        << ""
        << ""
        << "7"
        << ""
        << "" << none << none << "wayland"
        << "";
    QTest::newRow("an X display alone that answers") << ""
                                                     << ""
                                                     << "" << run << ":0" << none << x0 << "xcb"
                                                     << "";
    QTest::newRow("an X display alone that does not answer is named")
        << ""
        << ""
        << "" << run << ":55" << none << x0 << ""
        << "tavendro: cannot open the X display \":55\"" + kHeadless;
    QTest::newRow("when neither answers both are named")
        << ""
        << "wayland-1"
        << "" << run << "localhost:10.0" << none << x0 << ""
        << "tavendro: cannot open the Wayland display \"wayland-1\" or the X display "
           "\"localhost:10.0\""
            + kHeadless;
    QTest::newRow("no display set at all")
        << ""
        << ""
        << "" << run << "" << socket1 << x0 << ""
        << "tavendro: no display is set (DISPLAY and WAYLAND_DISPLAY are empty)" + kHeadless;
    QTest::newRow("a platform that needs no display is left to Qt") << "offscreen"
                                                                    << ""
                                                                    << ""
                                                                    << ""
                                                                    << "" << none << none << ""
                                                                    << "";
    QTest::newRow("a platform named in capitals is Qt's all the same") << "OffScreen"
                                                                       << ""
                                                                       << ""
                                                                       << ""
                                                                       << "" << none << none << ""
                                                                       << "";
    QTest::newRow("a platform that is not installed is named with those that are")
        << "bogus"
        << ""
        << "" << run << ":0" << none << x0 << ""
        << "tavendro: cannot open the Qt platform \"bogus\", which is not installed (installed: "
           "eglfs minimal offscreen vnc)"
            + kHeadless;
    QTest::newRow("a platform that is not installed, then one that answers: Qt moves on to it")
        << "bogus;xcb"
        << ""
        << "" << run << ":0" << none << x0 << ""
        << "";
    QTest::newRow("QT_QPA_PLATFORM=xcb with options checks the X display")
        << "xcb:nomitshm"
        << "wayland-1"
        << "" << run << ":55" << socket1 << x0 << ""
        << "tavendro: cannot open the X display \":55\"" + kHeadless;
    QTest::newRow("QT_QPA_PLATFORM=xcb with DISPLAY unset says so")
        << "xcb"
        << ""
        << "" << run << "" << socket1 << x0 << ""
        << "tavendro: cannot open the X display (DISPLAY is not set)" + kHeadless;
    QTest::newRow("QT_QPA_PLATFORM lists a fallback that answers: Qt moves on to it")
        << "wayland;xcb"
        << "wayland-1"
        << "" << run << ":0" << none << x0 << ""
        << "";
    QTest::newRow("QT_QPA_PLATFORM=wayland-egl looks for wayland-0 in the runtime directory")
        << "wayland-egl"
        << ""
        << "" << run << ":0" << QStringList { "/run/user/1000/wayland-0" } << none << ""
        << "";
    QTest::newRow("QT_QPA_PLATFORM lists only displays that do not answer")
        << "wayland;xcb"
        << ""
        << "" << run << ":55" << none << x0 << ""
        << "tavendro: cannot open the Wayland display \"wayland-0\" or the X display \":55\""
            + kHeadless;
}

void DisplayTest::choosesAnAnsweringDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, waylandSocket);
    QFETCH(QString, runtimeDir);
    QFETCH(QString, x11Display);
    QFETCH(QStringList, answeringSockets);
    QFETCH(QStringList, answeringDisplays);
    QFETCH(QString, chosen);
    QFETCH(QString, problem);

    const DisplayEnvironment environment { platform.toStdString(), waylandDisplay.toStdString(),
        waylandSocket.toStdString(), runtimeDir.toStdString(), x11Display.toStdString() };
    const auto choice
        = tavendro::chooseDisplay(environment, answeringOnly(answeringSockets, answeringDisplays));

    QCOMPARE(QString::fromStdString(choice.platform), chosen);
    QCOMPARE(QString::fromStdString(choice.problem), problem);
}

void DisplayTest::namesADisplayThatDoesNotAnswer_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("x11Display");
    QTest::addColumn<QStringList>("silent");
    QTest::addColumn<int>("deadline");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("problem");

    const QString socket1 = QStringLiteral("/run/user/1000/wayland-1");
    QTest::newRow("an X display that takes the connection and says nothing")
        << "" << "" << "localhost:10.0" << QStringList { "localhost:10.0" } << 5000 << ""
        << "tavendro: cannot open the X display \"localhost:10.0\" (it took the connection but "
           "did not answer within 5 s)"
            + kHeadless;
    QTest::newRow("a silent compositor falls back to an X server that answers")
        << "" << "wayland-1" << ":0" << QStringList { socket1 } << 5000 << "xcb" << "";
    QTest::newRow("a silent compositor and an X display that is gone")
        << "" << "wayland-1" << ":55" << QStringList { socket1 } << 5000 << ""
        << "tavendro: cannot open the Wayland display \"wayland-1\" (it took the connection but "
           "did not answer within 5 s) or the X display \":55\""
            + kHeadless;
    QTest::newRow("QT_QPA_PLATFORM=xcb on a silent display, with a shorter deadline")
        << "xcb" << "" << ":0" << QStringList { ":0" } << 250 << ""
        << "tavendro: cannot open the X display \":0\" (it took the connection but did not "
           "answer within 250 ms)"
            + kHeadless;
}

void DisplayTest::namesADisplayThatDoesNotAnswer()
{
    QFETCH(QString, platform);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, x11Display);
    QFETCH(QStringList, silent);
    QFETCH(int, deadline);
    QFETCH(QString, chosen);
    QFETCH(QString, problem);

    const DisplayEnvironment environment { platform.toStdString(), waylandDisplay.toStdString(), {},
        "/run/user/1000", x11Display.toStdString() };
    const auto choice = tavendro::chooseDisplay(environment,
        answeringOnly({}, { QStringLiteral(":0") }, silent, std::chrono::milliseconds(deadline)));

    QCOMPARE(QString::fromStdString(choice.platform), chosen);
    QCOMPARE(QString::fromStdString(choice.problem), problem);
}

void DisplayTest::probesRealSockets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("server");
    QTest::addColumn<ProbeResult>("expected");

    QTest::newRow("no Wayland socket") << "wayland" << "none" << ProbeResult::unreachable;
    QTest::newRow("a Wayland socket file nobody listens on, as after a crash")
        << "wayland" << "stale" << ProbeResult::unreachable;
    QTest::newRow("a compositor that answers") << "wayland" << "answers" << ProbeResult::answers;
    QTest::newRow("a compositor that takes the connection and never answers")
        << "wayland" << "silent" << ProbeResult::silent;
    QTest::newRow("an X display nobody serves") << "x11" << "none" << ProbeResult::unreachable;
    QTest::newRow("an X display that takes the connection and never answers")
        << "x11" << "silent" << ProbeResult::silent;
    QTest::newRow("DISPLAY naming a socket that never answers by its path")
        << "x11" << "path" << ProbeResult::silent;
}

// The real probes against real sockets, a silent one given up after a short deadline with no
// process of the probe's left behind. Without the deadline the silent rows never return.
void DisplayTest::probesRealSockets()
{
    QFETCH(QString, kind);
    QFETCH(QString, server);
    QFETCH(ProbeResult, expected);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const DisplayProbes probes = DisplayProbes::system(300ms);
    std::string name = directory.filePath(QStringLiteral("X0")).toStdString();
    int fd = -1;
    std::thread compositor;
    if (kind == u"x11" && server == u"none") {
        int unserved = 59000;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(unserved)))
            --unserved;
        name = ':' + std::to_string(unserved);
    } else if (kind == u"x11" && server == u"silent") {
        fd = silentXServer(name);
    } else if (server == u"path") {
        // libxcb takes a socket's path for DISPLAY from 1.16 on.
        char* host = nullptr;
        int number = 0;
        if (!xcb_parse_display(name.c_str(), &host, &number, nullptr))
            QSKIP("this libxcb takes no socket path for DISPLAY");
        std::free(host);
        fd = boundSocket(name, true);
    } else if (server != u"none") {
        fd = boundSocket(name, server != u"stale");
        if (server == u"stale") {
            close(fd);
            QVERIFY(QFileInfo::exists(QString::fromStdString(name)));
        } else if (server == u"answers") {
            compositor = std::thread(answerOneClient, fd);
        }
    }
    QVERIFY(server == u"none" || server == u"stale" || fd >= 0);

    const ProbeResult result = kind == u"x11" ? probes.x11(name) : probes.wayland(name);
    if (compositor.joinable())
        compositor.join();
    if (fd >= 0 && server != u"stale")
        close(fd);
    QCOMPARE(result, expected);
    QVERIFY(!hasChildren());
}

// The program itself, on a display that never answers: one line naming it and status 1, after
// the real deadline, rather than a window that never comes.
void DisplayTest::theProgramGivesUpOnASilentDisplay()
{
    std::string display;
    const int server = silentXServer(display);
    QVERIFY(server >= 0);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : { "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVENDRO_PROGRAM), {});
    const bool finished = program.waitForFinished(30000);
    if (!finished) {
        program.kill();
        program.waitForFinished();
    }
    close(server);
    QVERIFY2(finished, "the program still waits for the display after 30 s");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
        "tavendro: cannot open the X display \"" + QString::fromStdString(display)
            + "\" (it took the connection but did not answer within 5 s)" + kHeadless + '\n');
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

// The program itself, told to use a platform that Qt does not have: one line naming it and the
// platforms there are, read from Qt's own plugins, and status 1, rather than Qt's abort.
void DisplayTest::theProgramNamesAPlatformItDoesNotHave()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nosuchplatform"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVENDRO_PROGRAM), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(error.startsWith(QStringLiteral("tavendro: cannot open the Qt platform "
                                             "\"nosuchplatform\", which is not installed "
                                             "(installed: ")),
        qPrintable(error));
    QVERIFY2(
        error.contains(QStringLiteral(" offscreen ")) && error.contains(QStringLiteral(" xcb")),
        qPrintable(error));
    QCOMPARE(error.count(u'\n'), 1);
}

void DisplayTest::startsNoSessionBusOfItsOwn_data()
{
    QTest::addColumn<bool>("addressSet");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("runtimeBus"); // what $XDG_RUNTIME_DIR/bus is: none, socket, file
    QTest::addColumn<bool>("autolaunches");

    QTest::newRow("no bus named and no runtime directory") << false << "" << "" << true;
    QTest::newRow("no bus named and none in the runtime directory")
        << false << "" << "none" << true;
    QTest::newRow("no bus named but the user bus in the runtime directory")
        << false << "" << "socket" << false;
    QTest::newRow("a file where the user bus would be") << false << "" << "file" << true;
    QTest::newRow("a bus named") << true << "unix:path=/run/user/1000/bus" << "" << false;
    QTest::newRow("an empty address, which libdbus takes as given") << true << "" << "" << false;
}

// libdbus autolaunches a session bus exactly where this says it would; the program then names
// the address that launches nothing.
void DisplayTest::startsNoSessionBusOfItsOwn()
{
    QFETCH(bool, addressSet);
    QFETCH(QString, address);
    QFETCH(QString, runtimeBus);
    QFETCH(bool, autolaunches);

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const std::string bus = runtime.filePath(QStringLiteral("bus")).toStdString();
    int server = -1;
    if (runtimeBus == u"socket")
        QVERIFY((server = boundSocket(bus, true)) >= 0);
    if (runtimeBus == u"file") {
        QFile file(QString::fromStdString(bus));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const std::string directory
        = runtimeBus.isEmpty() ? std::string() : runtime.path().toStdString();
    const QByteArray given = address.toUtf8();
    QCOMPARE(
        tavendro::wouldAutolaunchSessionBus(addressSet ? given.constData() : nullptr, directory),
        autolaunches);
    if (server >= 0)
        close(server);
}

void DisplayTest::takesTheSessionsRuntimeDir_data()
{
    QTest::addColumn<QString>("made"); // what ROOT/UID is: none, dir, file, link, others
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("taken");

    QTest::newRow("the session's directory") << "dir" << 0700 << true;
    QTest::newRow("none") << "none" << 0 << false;
    QTest::newRow("a directory others may read") << "dir" << 0755 << false;
    QTest::newRow("a directory others may enter") << "dir" << 0701 << false;
    QTest::newRow("a file") << "file" << 0700 << false;
    QTest::newRow("a link to a directory of the user's") << "link" << 0700 << false;
    QTest::newRow("another user's directory") << "others" << 0700 << false;
}

// The login's runtime directory is taken only where a login would have made it: the user's own,
// closed to everyone else, and no link to somewhere else.
void DisplayTest::takesTheSessionsRuntimeDir()
{
    QFETCH(QString, made);
    QFETCH(int, mode);
    QFETCH(bool, taken);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const uid_t uid = geteuid();
    const QByteArray path = root.filePath(QString::number(uid)).toLocal8Bit();
    if (made == u"dir" || made == u"others") {
        QVERIFY(mkdir(path.constData(), 0700) == 0);
        QVERIFY(chmod(path.constData(), mode_t(mode)) == 0);
    } else if (made == u"file") {
        QFile file(QString::fromLocal8Bit(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (made == u"link") {
        const QByteArray target = root.filePath(QStringLiteral("elsewhere")).toLocal8Bit();
        QVERIFY(mkdir(target.constData(), 0700) == 0);
        QVERIFY(symlink(target.constData(), path.constData()) == 0);
    }
    if (made == u"others") {
        if (uid != 0)
            QSKIP("only root can give a directory to another user");
        QVERIFY(chown(path.constData(), 65534, 65534) == 0);
    }
    const auto found = tavendro::sessionRuntimeDir(root.path().toStdString(), uid);
    QCOMPARE(found.has_value(), taken);
    if (taken)
        QCOMPARE(QByteArray::fromStdString(*found), path);
}

QTEST_GUILESS_MAIN(DisplayTest)
#include "tst_display.moc"
