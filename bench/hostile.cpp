// SPDX-License-Identifier: MIT
// Other programs at the far end of a paste, as hostile or as many as they come, to time how long
// the window goes without answering meanwhile (bench/hostile.sh, with bench_ping).
// Usage:
//   bench_hostile owner PART_BYTES SECONDS [TOTAL_BYTES]
//     owns CLIPBOARD and sends its text in parts of PART_BYTES without end, or a text of
//     TOTAL_BYTES in parts and then the end, for SECONDS from the first part on at most.
//     Prints: sent_mb=... ended=yes|no
//   bench_hostile drag WINDOW X Y never|endless|dies PART_BYTES SECONDS
//     drags a text onto WINDOW at X Y (the root window's pixels) and lets it go there, then never
//     answers the conversion, sends parts of PART_BYTES without end, or dies after a few parts;
//     waits for the window to say it is done with the drop, SECONDS at most.
//     Prints: accepted=yes|no|unseen finished=taken|refused|none sent_mb=... gone=yes|no
//   bench_hostile requestors COUNT read|stall SECONDS
//     COUNT programs ask for CLIPBOARD's UTF8_STRING at once, each on a connection of its own,
//     and read it all (read) or take the first part and go no further (stall), for SECONDS at
//     most. Prints: requestors=... finished=... bytes=...

#include "x11owner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

using Parts = test::OwnerAnswer::Parts;

QByteArray lorem(qsizetype size)
{
    return QByteArray("Lorem ipsum 0123456789, dolor sit amet 42; consectetur adipiscing elit.\n")
        .repeated(size / 70 + 1)
        .left(size);
}

double mb(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

Clock::time_point after(double seconds)
{
    return Clock::now()
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// total 0: without end.
int runOwner(qsizetype part, double seconds, qint64 total)
{
    const test::X11Owner owner({ { "UTF8_STRING", "UTF8_STRING", lorem(total > 0 ? total : part),
                                   total > 0 ? Parts::Whole : Parts::Endless } },
        part);
    // The seconds count from the first part sent.
    for (int wait = 0; owner.bytesSent() == 0 && wait < 60'000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto end = after(seconds);
    while (Clock::now() < end && (total == 0 || owner.bytesSent() < total))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The empty part that ends the text goes once the last one is taken.
    if (total > 0 && owner.bytesSent() >= total)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("sent_mb=%.1f ended=%s\n", mb(owner.bytesSent()),
        total > 0 && owner.bytesSent() >= total ? "yes" : "no");
    return 0;
}

int runDrag(xcb_window_t window, std::int16_t x, std::int16_t y, const std::string& how,
    qsizetype part, double seconds)
{
    const Parts parts = how == "never" ? Parts::NoNotice
        : how == "endless"             ? Parts::Endless
                                       : Parts::Dies;
    // Dying after a few parts, the text must be longer than they are.
    test::X11Owner source(
        { { "UTF8_STRING", "UTF8_STRING", lorem(parts == Parts::Dies ? 8 * part : part), parts } },
        part, "XdndSelection");
    source.dragOnto(window, x, y, "XdndActionCopy");
    const auto end = after(seconds);
    while (Clock::now() < end && !source.statusSeen())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (source.statusAccepted())
        source.drop(window);
    while (Clock::now() < end && source.statusAccepted() && source.finished() < 0 && !source.gone())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int finished = source.finished();
    std::printf("accepted=%s finished=%s sent_mb=%.1f gone=%s\n",
        !source.statusSeen()          ? "unseen"
            : source.statusAccepted() ? "yes"
                                      : "no",
        finished < 0   ? "none"
            : finished ? "taken"
                       : "refused",
        mb(source.bytesSent()), source.gone() ? "yes" : "no");
    return 0;
}

struct Requestor {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t incremental = XCB_ATOM_NONE;
    bool inParts = false;
    bool finished = false;
    bool stalled = false;
    qint64 bytes = 0;
};

// Reads and deletes the property: the owner then sends the next part. False at the end.
bool take(Requestor& r)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(r.c,
            xcb_get_property(r.c, 1, r.window, r.property, XCB_ATOM_ANY, 0, 0x3fffffff), nullptr),
        &std::free);
    xcb_flush(r.c);
    if (!reply)
        return false;
    if (reply->type == r.incremental) {
        r.inParts = true;
        return true;
    }
    const int length = xcb_get_property_value_length(reply.get());
    r.bytes += length;
    return r.inParts && length > 0;
}

int runRequestors(int count, bool stall, double seconds)
{
    std::vector<Requestor> requestors(static_cast<std::size_t>(count));
    for (Requestor& r : requestors) {
        r.c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(r.c))
            return 1;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(r.c)).data;
        r.window = xcb_generate_id(r.c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(r.c, XCB_COPY_FROM_PARENT, r.window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        r.property = test::x11Atom(r.c, "BENCH_PASTE");
        r.incremental = test::x11Atom(r.c, "INCR");
    }
    for (Requestor& r : requestors) {
        xcb_convert_selection(r.c, r.window, test::x11Atom(r.c, "CLIPBOARD"),
            test::x11Atom(r.c, "UTF8_STRING"), r.property, XCB_CURRENT_TIME);
        xcb_flush(r.c);
    }
    const auto end = after(seconds);
    int finished = 0;
    std::vector<pollfd> fds;
    while (Clock::now() < end && finished < count) {
        fds.clear();
        for (const Requestor& r : requestors)
            fds.push_back({ xcb_get_file_descriptor(r.c), POLLIN, 0 });
        poll(fds.data(), fds.size(), 50);
        for (Requestor& r : requestors) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(r.c)) {
                const auto kind = event->response_type & ~0x80;
                const bool notice = kind == XCB_SELECTION_NOTIFY;
                const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
                const bool part = kind == XCB_PROPERTY_NOTIFY && change->window == r.window
                    && change->atom == r.property && change->state == XCB_PROPERTY_NEW_VALUE
                    && r.inParts;
                std::free(event);
                if (r.finished || r.stalled || !(notice || part))
                    continue;
                if (stall && part) {
                    r.stalled = true; // the first part stays where the owner put it
                    continue;
                }
                if (!take(r) || (notice && !r.inParts)) {
                    r.finished = true;
                    ++finished;
                }
            }
        }
    }
    qint64 bytes = 0;
    for (const Requestor& r : requestors) {
        bytes += r.bytes;
        xcb_disconnect(r.c);
    }
    std::printf(
        "requestors=%d finished=%d bytes=%lld\n", count, finished, static_cast<long long>(bytes));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "owner" && (argc == 4 || argc == 5))
        return runOwner(
            std::atoll(argv[2]), std::atof(argv[3]), argc == 5 ? std::atoll(argv[4]) : 0);
    if (mode == "drag" && argc == 8)
        return runDrag(xcb_window_t(std::strtoul(argv[2], nullptr, 0)),
            std::int16_t(std::atoi(argv[3])), std::int16_t(std::atoi(argv[4])), argv[5],
            std::atoll(argv[6]), std::atof(argv[7]));
    if (mode == "requestors" && argc == 5)
        return runRequestors(
            std::atoi(argv[2]), std::strcmp(argv[3], "stall") == 0, std::atof(argv[4]));
    std::fprintf(stderr,
        "usage: %s owner PART_BYTES SECONDS [TOTAL_BYTES] | drag WINDOW X Y never|endless|dies "
        "PART_BYTES SECONDS | requestors COUNT read|stall SECONDS\n",
        argv[0]);
    return 2;
}
