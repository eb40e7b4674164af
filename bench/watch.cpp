// SPDX-License-Identifier: MIT
// Starts a program whose window has the given title and watches it as a user's desktop would see
// it: the time to its window being mapped and then first drawn on the X server, its memory, the
// CPU time of its process tree and of the X server over a measured span after a warm-up, and the
// frames that reach the server (from its damage reports) over a further span.
// Usage: bench_watch SERVER_PID TITLE WARMUP_S CPU_S FRAMES_S SETUP PROGRAM [ARGS...]
//   SETUP: a shell command run once the window is drawn, with WINDOW set to its id ("" for none)
// Prints: map_ms= shown_ms= start_cpu_ms= rss_kb= hwm_kb= dirty_kb= threads= cpu_s= server_s=
//         fps= spread_ms=

#include "process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <xcb/damage.h>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Two damage reports closer than this belong to the same frame: a toolkit that draws a frame in
// several requests is still drawing one frame.
constexpr Seconds kSameFrame { 0.004 };

// The X connection, closed with it, so that a sanitized build finds nothing left behind.
struct Watch {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    uint8_t damageEvent = 0;

    Watch() = default;
    Watch(Watch&& other) noexcept
        : connection(std::exchange(other.connection, nullptr))
        , root(other.root)
        , damageEvent(other.damageEvent)
    {
    }
    Watch& operator=(Watch&&) = delete;
    ~Watch()
    {
        if (connection)
            xcb_disconnect(connection);
    }
};

// Runs events until DEADLINE, giving each to HANDLE, which returns true to stop early.
template <typename Handle> bool pump(const Watch& watch, Clock::time_point deadline, Handle handle)
{
    pollfd descriptor { xcb_get_file_descriptor(watch.connection), POLLIN, 0 };
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(watch.connection)) {
            const bool done = handle(event);
            std::free(event);
            if (done)
                return true;
        }
        if (xcb_connection_has_error(watch.connection))
            return false;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        poll(&descriptor, 1, static_cast<int>(std::clamp<long>(left.count(), 1, 50)));
    }
    return false;
}

// Waits for the titled top-level window to be mapped; 0 on time-out.
xcb_window_t waitForMap(const Watch& watch, const std::string& title, Clock::time_point deadline)
{
    const xcb_atom_t wmName = bench::atom(watch.connection, "WM_NAME");
    xcb_window_t found = 0;
    pump(watch, deadline, [&](xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (notify->event != watch.root || notify->override_redirect
            || bench::windowProperty(watch.connection, notify->window, wmName) != title)
            return false;
        found = notify->window;
        return true;
    });
    return found;
}

xcb_damage_damage_t watchDamage(const Watch& watch, xcb_window_t window)
{
    const xcb_damage_damage_t damage = xcb_generate_id(watch.connection);
    xcb_damage_create(watch.connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(watch.connection);
    return damage;
}

// The times at which drawing reached the window until DEADLINE, or only the first when FIRST.
std::vector<Clock::time_point> damageTimes(
    const Watch& watch, xcb_damage_damage_t damage, Clock::time_point deadline, bool first)
{
    std::vector<Clock::time_point> times;
    pump(watch, deadline, [&](xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != watch.damageEvent + XCB_DAMAGE_NOTIFY)
            return false;
        times.push_back(Clock::now());
        xcb_damage_subtract(watch.connection, damage, XCB_NONE, XCB_NONE);
        xcb_flush(watch.connection);
        return first;
    });
    return times;
}

// Frames a second, and the spread of the intervals between frames: from the 5th to the 95th
// percentile, in ms, so that one stall in a span does not stand for the whole.
std::pair<double, double> frameRate(const std::vector<Clock::time_point>& times, Seconds span)
{
    std::vector<Clock::time_point> frames;
    for (const auto time : times) {
        if (frames.empty() || time - frames.back() > kSameFrame)
            frames.push_back(time);
    }
    const double rate = static_cast<double>(frames.size()) / span.count();
    if (frames.size() < 3)
        return { rate, 0 };
    std::vector<double> intervals;
    for (std::size_t index = 1; index < frames.size(); ++index)
        intervals.push_back(Seconds(frames[index] - frames[index - 1]).count() * 1e3);
    std::ranges::sort(intervals);
    const auto at = [&](double fraction) {
        return intervals[static_cast<std::size_t>(
            fraction * static_cast<double>(intervals.size() - 1))];
    };
    return { rate, at(0.95) - at(0.05) };
}

// When drawing first reached the window, if it did before DEADLINE.
std::optional<Clock::time_point> firstDrawn(
    const Watch& watch, xcb_window_t window, Clock::time_point deadline)
{
    const xcb_damage_damage_t damage = watchDamage(watch, window);
    const auto times = damageTimes(watch, damage, deadline, true);
    xcb_damage_destroy(watch.connection, damage);
    xcb_flush(watch.connection);
    if (times.empty())
        return std::nullopt;
    return times.front();
}

// Every time drawing reached the window over the span.
std::vector<Clock::time_point> frameTimes(const Watch& watch, xcb_window_t window, Seconds span)
{
    const xcb_damage_damage_t damage = watchDamage(watch, window);
    return damageTimes(
        watch, damage, Clock::now() + std::chrono::duration_cast<Clock::duration>(span), false);
}

double since(Clock::time_point start, Clock::time_point then)
{
    return std::chrono::duration<double, std::milli>(then - start).count();
}

int fail(pid_t pid, const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 1;
}

Watch connect()
{
    Watch watch;
    watch.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(watch.connection))
        return {};
    const xcb_query_extension_reply_t* damage
        = xcb_get_extension_data(watch.connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return {};
    watch.damageEvent = damage->first_event;
    std::free(xcb_damage_query_version_reply(
        watch.connection, xcb_damage_query_version(watch.connection, 1, 1), nullptr));
    watch.root = xcb_setup_roots_iterator(xcb_get_setup(watch.connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(watch.connection, watch.root, XCB_CW_EVENT_MASK, &mask);
    return watch;
}

// What a run measured once the window was on screen.
struct Settled {
    long rss = 0, hwm = 0, dirty = 0, threads = 0;
    double cpu = 0, serverCpu = 0;
};

// Memory once the window has settled (its own pages and all it maps), then the CPU time of the
// program's tree and of the X server over the measured span.
Settled settle(pid_t pid, pid_t server, Clock::time_point settled, Seconds measured)
{
    std::this_thread::sleep_until(settled);
    Settled figures;
    figures.rss = bench::procKb(pid, "status", "VmRSS");
    figures.hwm = bench::procKb(pid, "status", "VmHWM");
    figures.dirty = bench::procKb(pid, "smaps_rollup", "Private_Dirty");
    figures.threads = bench::procKb(pid, "status", "Threads");
    const double cpuBefore = bench::treeCpuMilliseconds(pid);
    const double serverBefore = bench::cpuMilliseconds(server);
    std::this_thread::sleep_for(measured);
    figures.cpu = (bench::treeCpuMilliseconds(pid) - cpuBefore) * 1e-3;
    figures.serverCpu = (bench::cpuMilliseconds(server) - serverBefore) * 1e-3;
    return figures;
}

pid_t launch(char** command)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    return pid;
}

// Runs the set-up command, if any, with WINDOW set to the window's id.
bool setUp(const char* command, xcb_window_t window)
{
    if (!command[0])
        return true;
    setenv("WINDOW", std::to_string(window).c_str(), 1);
    return std::system(command) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr,
            "usage: %s SERVER_PID TITLE WARMUP_S CPU_S FRAMES_S SETUP PROGRAM [ARGS...]\n",
            argv[0]);
        return 2;
    }
    const Seconds warmup { std::atof(argv[3]) }, measured { std::atof(argv[4]) },
        framed { std::atof(argv[5]) };
    const Watch watch = connect();
    if (!watch.connection) {
        std::fprintf(stderr, "no X server with the damage extension\n");
        return 1;
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = launch(argv + 7);
    const xcb_window_t window = waitForMap(watch, argv[2], start + std::chrono::seconds(30));
    const Clock::time_point mapped = Clock::now();
    if (!window)
        return fail(pid, "no window was mapped");
    const auto drawn = firstDrawn(watch, window, mapped + std::chrono::seconds(10));
    if (!drawn)
        return fail(pid, "the window was never drawn");
    const double startCpu = bench::treeCpuMilliseconds(pid);
    if (!setUp(argv[6], window))
        return fail(pid, "the set-up command failed");
    const Settled figures = settle(pid, std::atoi(argv[1]),
        *drawn + std::chrono::duration_cast<Clock::duration>(warmup), measured);
    const auto [fps, spread] = frameRate(frameTimes(watch, window, framed), framed);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::printf("map_ms=%.2f shown_ms=%.2f start_cpu_ms=%.2f rss_kb=%ld hwm_kb=%ld dirty_kb=%ld "
                "threads=%ld cpu_s=%.4f server_s=%.4f fps=%.2f spread_ms=%.3f\n",
        since(start, mapped), since(start, *drawn), startCpu, figures.rss, figures.hwm,
        figures.dirty, figures.threads, figures.cpu, figures.serverCpu, fps, spread);
    return 0;
}
