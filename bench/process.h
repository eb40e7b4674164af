// SPDX-License-Identifier: MIT
#pragma once

// What the drivers that start another program read of it from /proc: memory fields, CPU time of
// its threads and of its children, and on the X server the window it maps.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>
#include <xcb/xcb.h>

namespace bench {

// A field in kB of a /proc/PID file of "Name:   value kB" lines (status, smaps_rollup); -1 when
// absent.
inline long procKb(pid_t pid, const char* file, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// CPU time so far of every thread of the process, from the scheduler's own account (in
// nanoseconds, unlike the clock ticks of /proc/PID/stat).
inline double cpuMilliseconds(pid_t pid)
{
    double nanoseconds = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double onCpu = 0;
        if (schedstat >> onCpu)
            nanoseconds += onCpu;
    }
    return nanoseconds * 1e-6;
}

// The process and every live process below it.
inline std::vector<pid_t> processTree(pid_t root)
{
    std::vector<pid_t> tree { root };
    std::vector<std::pair<pid_t, pid_t>> parents;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (pid <= 0 || !std::getline(stat, line))
            continue;
        // The parent is the second field after the command name, which may hold spaces.
        const auto close = line.rfind(')');
        if (close != std::string::npos)
            parents.emplace_back(pid, std::atoi(line.c_str() + close + 4));
    }
    for (std::size_t index = 0; index < tree.size(); ++index) {
        for (const auto& [pid, parent] : parents) {
            if (parent == tree[index])
                tree.push_back(pid);
        }
    }
    return tree;
}

inline double treeCpuMilliseconds(pid_t root)
{
    double total = 0;
    for (const pid_t pid : processTree(root))
        total += cpuMilliseconds(pid);
    return total;
}

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return found;
}

// A window's property as bytes; empty when it has none.
inline std::string windowProperty(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name)
{
    auto cookie = xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string value;
    if (reply) {
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return value;
}

} // namespace bench
