// SPDX-License-Identifier: MIT
#include "window/runtimedir.h"

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavendro {

namespace {

bool runtimeDirUnset()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return !dir || !*dir;
}

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void dropRuntimeDirWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"))
        return;
    // Every other message to the handler before, Qt's own when there was none.
    const QtMessageHandler ours = qInstallMessageHandler(previousHandler());
    qt_message_output(type, context, text);
    qInstallMessageHandler(ours);
}

// The folder QStandardPaths falls back to: runtime-USER, by the user's login name, in the
// temporary folder (QDir::tempPath: TMPDIR, else /tmp).
std::string qtFallbackRuntimeDir()
{
    const passwd* user = getpwuid(geteuid());
    const std::string name = user && user->pw_name ? user->pw_name : std::to_string(geteuid());
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = temporary && *temporary ? temporary : "/tmp";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + "/runtime-" + name;
}

} // namespace

std::optional<std::string> sessionRuntimeDir(const std::string& root, uid_t uid)
{
    const std::string dir = root + '/' + std::to_string(uid);
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid
        || (info.st_mode & 07777) != 0700)
        return std::nullopt;
    return dir;
}

void settleRuntimeDir()
{
    if (!runtimeDirUnset())
        return;
    if (const auto dir = sessionRuntimeDir("/run/user", geteuid()))
        setenv("XDG_RUNTIME_DIR", dir->c_str(), 1);
}

QuietRuntimeDirLookup::QuietRuntimeDirLookup()
    : m_active(runtimeDirUnset())
{
    if (!m_active)
        return;
    const std::string fallback = qtFallbackRuntimeDir();
    struct stat info {};
    if (lstat(fallback.c_str(), &info) != 0)
        m_fallback = fallback;
    previousHandler() = qInstallMessageHandler(dropRuntimeDirWarning);
}

QuietRuntimeDirLookup::~QuietRuntimeDirLookup()
{
    if (!m_active)
        return;
    qInstallMessageHandler(previousHandler());
    // Only an empty folder goes: anything another program put there since stays.
    if (!m_fallback.empty())
        rmdir(m_fallback.c_str());
}

} // namespace tavendro
