// SPDX-License-Identifier: MIT
// Another Wayland program holding the clipboard or the primary selection, through the
// data-control protocol so that it needs no window or focus, and answering as told: well, or as a
// hostile or broken program would. Prints "ready" once its selection is set, then for each request
// "asked MIME", and "sent N" when a transfer ends with N bytes written.
//
//   tavendro_wayland_source clipboard|primary whole|endless|silent|dies TEXT MIME...
//
//   whole    TEXT, then the pipe closed: the end of the text;
//   endless  TEXT over and over, until the reader closes its end;
//   silent   nothing written, the pipe held open;
//   dies     TEXT, then the program ends at once, the pipe with it.
// TEXT is bytes as given, \xHH in it the byte HH; @FILE is the bytes of FILE.
#include "datacontrolinterfaces.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

struct Source {
    std::string behaviour;
    std::string text;
    std::vector<int> held; // pipes of silent transfers
    zwlr_data_control_manager_v1* manager = nullptr;
    wl_seat* seat = nullptr;
    bool cancelled = false;
};

std::string unescape(const char* given)
{
    if (given[0] == '@') {
        std::ifstream file(given + 1, std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }
    std::string bytes;
    for (const char* c = given; *c; ++c) {
        if (c[0] == '\\' && c[1] == 'x' && c[2] && c[3]) {
            const char hex[] = { c[2], c[3], 0 };
            bytes += char(std::strtol(hex, nullptr, 16));
            c += 3;
        } else {
            bytes += *c;
        }
    }
    return bytes;
}

// All of bytes, or as much as the reader took before it closed its end; the count written.
long long writeAll(int fd, const std::string& bytes)
{
    long long written = 0;
    while (written < static_cast<long long>(bytes.size())) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return -written - 1;
        written += count;
    }
    return written;
}

void send(void* data, zwlr_data_control_source_v1*, const char* mimeType, int fd)
{
    auto* source = static_cast<Source*>(data);
    std::printf("asked %s\n", mimeType);
    std::fflush(stdout);
    if (source->behaviour == "silent") {
        source->held.push_back(fd);
        return;
    }
    long long sent = 0;
    if (source->behaviour == "endless") {
        while (true) {
            const long long written = writeAll(fd, source->text);
            if (written < 0) {
                sent += -written - 1;
                break;
            }
            sent += written;
        }
    } else {
        const long long written = writeAll(fd, source->text);
        sent = written < 0 ? -written - 1 : written;
    }
    std::printf("sent %lld\n", sent);
    std::fflush(stdout);
    if (source->behaviour == "dies")
        _exit(0);
    close(fd);
}

void cancelled(void* data, zwlr_data_control_source_v1*)
{
    static_cast<Source*>(data)->cancelled = true;
}

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
    std::uint32_t version)
{
    auto* source = static_cast<Source*>(data);
    // wlroots' protocol, or its standard form where a compositor offers only that.
    if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0
        && !source->manager)
        source->manager = static_cast<zwlr_data_control_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_data_control_manager_v1_interface, version < 2 ? version : 2));
    else if (std::strcmp(interface, tavendro::extDataControlManagerInterface()->name) == 0
        && !source->manager)
        source->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, tavendro::extDataControlManagerInterface(), 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !source->seat)
        source->seat
            = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t)
{
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s clipboard|primary whole|endless|silent|dies TEXT MIME...\n",
            argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    Source source;
    source.behaviour = argv[2];
    source.text = unescape(argv[3]);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    static const wl_registry_listener registryListener { &global, &globalRemove };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &source);
    wl_display_roundtrip(display);
    if (!source.manager || !source.seat) {
        std::fprintf(stderr, "the compositor offers no data control\n");
        return 1;
    }
    zwlr_data_control_device_v1* device
        = zwlr_data_control_manager_v1_get_data_device(source.manager, source.seat);
    zwlr_data_control_source_v1* offer
        = zwlr_data_control_manager_v1_create_data_source(source.manager);
    static const zwlr_data_control_source_v1_listener sourceListener { &send, &cancelled };
    zwlr_data_control_source_v1_add_listener(offer, &sourceListener, &source);
    for (int i = 4; i < argc; ++i)
        zwlr_data_control_source_v1_offer(offer, argv[i]);
    if (std::strcmp(argv[1], "primary") == 0)
        zwlr_data_control_device_v1_set_primary_selection(device, offer);
    else
        zwlr_data_control_device_v1_set_selection(device, offer);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    // Serves until another program takes the selection, or it is killed.
    while (!source.cancelled && wl_display_dispatch(display) >= 0) { }
    for (const int fd : source.held)
        close(fd);
    wl_display_disconnect(display);
    return 0;
}
