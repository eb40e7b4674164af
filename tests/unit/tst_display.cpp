// SPDX-License-Identifier: MIT
// Which display the program starts on, and the line it prints when none answers.
#include "window/display.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using tavendro::DisplayEnvironment;
using tavendro::DisplayProbes;

namespace {

const QString kHeadless = QStringLiteral(
    "; to show the window without a display, run tavendro-vnc (scripts/run.sh in a source tree)");

// Probes that answer for the listed Wayland socket paths and X display names only.
DisplayProbes answeringOnly(const QStringList& sockets, const QStringList& displays)
{
    return {
        [sockets](
            const std::string& path) { return sockets.contains(QString::fromStdString(path)); },
        [displays](
            const std::string& name) { return displays.contains(QString::fromStdString(name)); },
    };
}

// A Unix socket bound to path, listening or not; -1 when it cannot be made.
int boundSocket(const std::string& path, bool listening)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || (listening && listen(fd, 1) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class DisplayTest : public QObject {
    Q_OBJECT

private slots:
    void choosesAnAnsweringDisplay_data();
    void choosesAnAnsweringDisplay();
    void probesRealSockets();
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

// The real probes: a listening socket answers; a socket file nobody listens on does not, as after
// a compositor crashed; nor does an X display nobody serves.
void DisplayTest::probesRealSockets()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const DisplayProbes probes = DisplayProbes::system();
    const std::string listening = directory.filePath(QStringLiteral("listening")).toStdString();
    const std::string stale = directory.filePath(QStringLiteral("stale")).toStdString();
    QVERIFY(!probes.wayland(listening));

    const int server = boundSocket(listening, true);
    QVERIFY(server >= 0);
    QVERIFY(probes.wayland(listening));
    close(server);

    const int gone = boundSocket(stale, false);
    QVERIFY(gone >= 0);
    close(gone);
    QVERIFY(QFileInfo::exists(QString::fromStdString(stale)));
    QVERIFY(!probes.wayland(stale));

    int unserved = 59000;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(unserved)))
        --unserved;
    QVERIFY(!probes.x11(":" + std::to_string(unserved)));
}

QTEST_GUILESS_MAIN(DisplayTest)
#include "tst_display.moc"
