// SPDX-License-Identifier: MIT
// Pings a window every 50 ms as a window manager does (_NET_WM_PING), to see how long it goes
// without answering while it handles something the user did, and how it answers afterwards.
// Usage: bench_ping PID WINDOW AFTER_SECONDS
//   Pings from the start; on SIGUSR1 (sent just before the user's action) it marks the time. The
//   action counts as handled when the first ping sent after the mark is answered; it then goes on
//   for AFTER_SECONDS and reports.
// Prints: handled_ms=... longest_ms=... after_max_ms=... after_cpu_s=... hwm_mb=...

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kInterval = std::chrono::milliseconds(50);
constexpr auto kGiveUp = std::chrono::seconds(180);

std::atomic<bool> g_marked = false;

void onMark(int)
{
    g_marked = true;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const auto cookie
        = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
    std::free(reply);
    return found;
}

double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; rest >> field; ++index) {
        if (index == 14 || index == 15)
            ticks += std::stod(field);
        if (index == 15)
            break;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long hwmKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct Ping {
    Clock::time_point sent;
    Clock::time_point answered;
    bool isAnswered = false;
};

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PID WINDOW AFTER_SECONDS\n", argv[0]);
        return 2;
    }
    const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const auto after = std::chrono::duration<double>(std::atof(argv[3]));
    std::signal(SIGUSR1, onMark);

    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connected(
        xcb_connect(nullptr, &screenNumber), xcb_disconnect);
    xcb_connection_t* connection = connected.get();
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // The window answers to the root with StructureNotify | SubstructureRedirect: no window manager
    // runs here to take the latter, and the former is free to select.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(connection, "_NET_WM_PING");

    std::vector<Ping> pings;
    std::size_t firstAfterMark = SIZE_MAX;
    Clock::time_point mark;
    Clock::time_point handled;
    double cpuAtHandled = 0;
    bool isHandled = false;
    const Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    const int fd = xcb_get_file_descriptor(connection);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (g_marked && firstAfterMark == SIZE_MAX) {
            mark = now;
            firstAfterMark = pings.size();
            next = now;
        }
        if (isHandled && now - handled > after)
            break;
        if (now - start > kGiveUp)
            break;
        if (now >= next) {
            xcb_client_message_event_t event {};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            // No timestamp (CurrentTime): the window takes a ping's time as the server's.
            event.data.data32[0] = ping;
            event.data.data32[1] = XCB_CURRENT_TIME;
            event.data.data32[2] = window;
            event.data.data32[3] = static_cast<uint32_t>(pings.size());
            xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                reinterpret_cast<const char*>(&event));
            xcb_flush(connection);
            pings.push_back({ now, {}, false });
            next += kInterval;
        }
        pollfd readable { fd, POLLIN, 0 };
        const auto wait
            = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        poll(&readable, 1, static_cast<int>(std::clamp<long>(wait.count(), 0, 50)));
        while (xcb_generic_event_t* generic = xcb_poll_for_event(connection)) {
            if ((generic->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* reply = reinterpret_cast<xcb_client_message_event_t*>(generic);
                const std::size_t index = reply->data.data32[3];
                if (reply->data.data32[0] == ping && index < pings.size()
                    && !pings[index].isAnswered) {
                    pings[index].answered = Clock::now();
                    pings[index].isAnswered = true;
                    if (!isHandled && firstAfterMark != SIZE_MAX && index >= firstAfterMark) {
                        isHandled = true;
                        handled = pings[index].answered;
                        cpuAtHandled = cpuSeconds(pid);
                    }
                }
            }
            std::free(generic);
        }
        if (xcb_connection_has_error(connection))
            return 1;
    }
    const Clock::time_point end = Clock::now();
    double longest = 0;
    double afterMax = 0;
    for (const Ping& each : pings) {
        const double waited = ms((each.isAnswered ? each.answered : end) - each.sent);
        longest = std::max(longest, waited);
        if (isHandled && each.sent > handled)
            afterMax = std::max(afterMax, waited);
    }
    if (!isHandled) {
        std::fprintf(stderr, "the window did not answer after the action\n");
        return 1;
    }
    std::printf("handled_ms=%.1f longest_ms=%.1f after_max_ms=%.1f after_cpu_s=%.3f hwm_mb=%.1f\n",
        ms(handled - mark), longest, afterMax, cpuSeconds(pid) - cpuAtHandled,
        static_cast<double>(hwmKb(pid)) / 1024.0);
    return 0;
}
