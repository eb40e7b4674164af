// SPDX-License-Identifier: MIT
// Starts a program and times it from the start of its process to its top-level window being mapped
// on the X server, then reports its peak resident memory a fixed time after the start.
// Usage: bench_startup MEMORY_AFTER_MS PROGRAM [ARGS...]
// Prints: map_ms=... cpu_ms=... hwm_kb=... rss_kb=...   (cpu_ms: CPU time of all its threads
// until the window was mapped)

#include "process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMapTimeout = std::chrono::seconds(30);

// The _NET_WM_PID the window's owner set, or -1.
long windowPid(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    const std::string value = bench::windowProperty(connection, window, pidAtom);
    uint32_t pid = 0;
    if (value.size() != sizeof pid)
        return -1;
    std::memcpy(&pid, value.data(), sizeof pid);
    return pid;
}

// Waits for a top-level window of the process to be mapped; false on time-out or exit.
bool waitForMap(xcb_connection_t* connection, xcb_window_t root, pid_t pid, Clock::time_point end)
{
    const xcb_atom_t pidAtom = bench::atom(connection, "_NET_WM_PID");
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
    const double cpuToMap = mapped ? bench::cpuMilliseconds(pid) : 0;
    if (!mapped) {
        std::fprintf(stderr, "%s: no window was mapped\n", argv[2]);
        stop(pid);
        return 1;
    }
    std::this_thread::sleep_until(start + memoryAfter);
    const long peak = bench::procKb(pid, "status", "VmHWM");
    const long resident = bench::procKb(pid, "status", "VmRSS");
    stop(pid);
    xcb_disconnect(connection);
    const std::chrono::duration<double, std::milli> toMap = mappedAt - start;
    std::printf(
        "map_ms=%.2f cpu_ms=%.2f hwm_kb=%ld rss_kb=%ld\n", toMap.count(), cpuToMap, peak, resident);
    return 0;
}
