// SPDX-License-Identifier: MIT
// The real connections behind DisplayProbes, each opened and closed at once, and given up when
// the display takes the connection but does not answer in time.
#include "window/display.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tavendro {

namespace {

using Clock = std::chrono::steady_clock;

// Whether fd has something to read (or has been closed) before the deadline.
bool readableBefore(int fd, Clock::time_point deadline)
{
    for (;;) {
        const auto left
            = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait { fd, POLLIN, 0 };
        const int ready = poll(&wait, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A connection alone proves nothing: a stopped compositor's socket still takes one. The probe
// asks for a round trip (wl_display.sync, a new wl_callback as object 2) and waits for the
// compositor's first reply, which is that callback's done event.
ProbeResult waylandAnswers(const std::string& socketPath, std::chrono::milliseconds deadline)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path)
        return ProbeResult::unreachable;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return ProbeResult::unreachable;
    const auto until = Clock::now() + deadline;
    ProbeResult result = ProbeResult::unreachable;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A full backlog: the compositor is there but takes no one in.
        if (errno == EAGAIN)
            result = ProbeResult::silent;
    } else {
        constexpr std::uint32_t kDisplay = 1, kSync = 0, kCallback = 2, kSize = 12;
        const std::uint32_t sync[] = { kDisplay, kSize << 16 | kSync, kCallback };
        if (send(fd, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync)) {
            char reply[kSize];
            if (!readableBefore(fd, until))
                result = ProbeResult::silent;
            else if (recv(fd, reply, sizeof reply, 0) > 0)
                result = ProbeResult::answers;
        }
    }
    close(fd);
    return result;
}

bool handshakeSucceeds(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// A full X handshake, so a server that refuses our credentials counts as not answering, as it
// would for Qt. libxcb waits for the server's reply without a limit, so the handshake runs on a
// thread of its own, which a silent server leaves blocked until the process ends. A thread rather
// than a child: a fork with Qt's libraries mapped copies their page tables, and every page the
// start-up writes afterwards faults and is copied, a millisecond or two before the window maps.
ProbeResult x11Answers(const std::string& display, std::chrono::milliseconds deadline)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable given;
        std::optional<bool> answers;
    };
    const auto answer = std::make_shared<Answer>();
    try {
        std::thread([answer, display] {
            const bool answers = handshakeSucceeds(display);
            const std::lock_guard lock(answer->mutex);
            answer->answers = answers;
            answer->given.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return handshakeSucceeds(display) ? ProbeResult::answers : ProbeResult::unreachable;
    }
    std::unique_lock lock(answer->mutex);
    if (!answer->given.wait_for(lock, deadline, [&] { return answer->answers.has_value(); }))
        return ProbeResult::silent;
    return *answer->answers ? ProbeResult::answers : ProbeResult::unreachable;
}

} // namespace

namespace {

// Where Qt looks for its platform plugins, before it starts: QT_QPA_PLATFORM_PLUGIN_PATH, the
// platforms folder of each of QT_PLUGIN_PATH's and of Qt's own plugin folder; each plugin is
// named by the keys of its metadata, read without loading it.
std::vector<std::string> installedPlatforms()
{
    QStringList folders;
    const QString pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!pluginPath.isEmpty())
        folders.append(pluginPath);
    const QStringList paths
        = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts)
        + QStringList { QLibraryInfo::path(QLibraryInfo::PluginsPath) };
    for (const QString& path : paths)
        folders.append(path + QStringLiteral("/platforms"));
    std::vector<std::string> names;
    for (const QString& folder : std::as_const(folders)) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList({ QStringLiteral("*.so") }, QDir::Files)) {
            const QJsonArray keys = QPluginLoader(dir.filePath(file))
                                        .metaData()
                                        .value(QLatin1String("MetaData"))
                                        .toObject()
                                        .value(QLatin1String("Keys"))
                                        .toArray();
            for (const QJsonValue& key : keys)
                names.push_back(key.toString().toLower().toStdString());
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace

DisplayProbes DisplayProbes::system(std::chrono::milliseconds deadline)
{
    return {
        [deadline](const std::string& socketPath) { return waylandAnswers(socketPath, deadline); },
        [deadline](const std::string& display) { return x11Answers(display, deadline); },
        deadline,
        installedPlatforms,
    };
}

} // namespace tavendro
