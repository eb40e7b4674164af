// SPDX-License-Identifier: MIT
// Starts a program and times it from the start of its process to its top-level window being mapped
// on the X server, then reports its peak resident memory a fixed time after the start.
// Usage: bench_launch MEMORY_AFTER_MS PROGRAM [ARGS...]
// Prints: map_ms=... cpu_ms=... hwm_kb=... rss_kb=...   (cpu_ms: CPU time of all its threads
// until the window was mapped)

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMapTimeout = std::chrono::seconds(30);

long statusKb(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

// CPU time so far of every thread of the process, from the scheduler's own account (in
// nanoseconds, unlike the clock ticks of /proc/PID/stat).
double cpuMilliseconds(pid_t pid)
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

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return found;
}

// The _NET_WM_PID the window's owner set, or -1.
long windowPid(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    auto cookie = xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    long pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

// Waits for a top-level window of the process to be mapped; false on time-out or exit.
bool waitForMap(xcb_connection_t* connection, xcb_window_t root, pid_t pid, Clock::time_point end)
{
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    pollfd descriptor { xcb_get_file_descriptor(connection), POLLIN, 0 };
    while (Clock::now() < end) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* notify = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const bool ours = map && notify->event == root && !notify->override_redirect
                && windowPid(connection, notify->window, pidAtom) == pid;
            std::free(event);
            if (ours)
                return true;
        }
        if (xcb_connection_has_error(connection) || waitpid(pid, nullptr, WNOHANG) != 0)
            return false;
        poll(&descriptor, 1, 50);
    }
    return false;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MEMORY_AFTER_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const auto memoryAfter = std::chrono::milliseconds(std::atol(argv[1]));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection,
        xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    const bool mapped = waitForMap(connection, root, pid, start + kMapTimeout);
    const Clock::time_point mappedAt = Clock::now();
    const double cpuToMap = mapped ? cpuMilliseconds(pid) : 0;
    if (!mapped) {
        std::fprintf(stderr, "%s: no window was mapped\n", argv[2]);
        stop(pid);
        return 1;
    }
    std::this_thread::sleep_until(start + memoryAfter);
    const long peak = statusKb(pid, "VmHWM");
    const long resident = statusKb(pid, "VmRSS");
    stop(pid);
    xcb_disconnect(connection);
    const std::chrono::duration<double, std::milli> toMap = mappedAt - start;
    std::printf(
        "map_ms=%.2f cpu_ms=%.2f hwm_kb=%ld rss_kb=%ld\n", toMap.count(), cpuToMap, peak, resident);
    return 0;
}
