// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace tavendro {

// The session's runtime directory, /run/user/UID below the given root, where a login would have
// set XDG_RUNTIME_DIR to it: a directory of the user's that no one else may open (0700).
std::optional<std::string> sessionRuntimeDir(const std::string& root, uid_t uid);

// Where XDG_RUNTIME_DIR is unset or empty (su, sudo, cron, a bare ssh login), the session's
// directory is taken if there is one, so that the bus, Wayland and Qt find what the session has.
// Before anything reads the environment.
void settleRuntimeDir();

// While Qt starts without a runtime directory still: Qt 6.4's start looks one up, warns that
// XDG_RUNTIME_DIR is not set and makes /tmp/runtime-USER, none of which the program needs. For
// the object's life that one warning is dropped, every other message goes where it would have
// gone, and a folder Qt made and left empty is removed at the end.
class QuietRuntimeDirLookup {
public:
    QuietRuntimeDirLookup();
    ~QuietRuntimeDirLookup();
    QuietRuntimeDirLookup(const QuietRuntimeDirLookup&) = delete;
    QuietRuntimeDirLookup& operator=(const QuietRuntimeDirLookup&) = delete;

private:
    bool m_active = false;
    std::string m_fallback; // Qt's folder, where it was not there before
};

} // namespace tavendro
