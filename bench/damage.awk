#!/usr/bin/awk -f
# SPDX-License-Identifier: MIT
# Reads a Wayland client's protocol log (WAYLAND_DEBUG=client) and prints, over the commits that
# damage something from skip_ms after the log's first message on: how many there were, the median
# and the largest area they damage, in pixels (the sum of the rectangles of wl_surface.damage and
# damage_buffer since the surface's last commit; at scale 1 the two are alike).
# Usage: damage.awk [-v skip_ms=MS] [-v each=1] LOG   (each=1 prints every commit's area instead)
# The log stamps each message with the real-time clock: libwayland 1.21 and 1.23 (Debian 12, 13)
# in milliseconds ("[ 274764.243]"); 1.26 (Debian testing) as the time of day ("[04:29:01.786373]").
# Objects are interface@id in 1.21, interface#id from 1.23 on.

function stamp_ms(line, stamp, clock) {
    stamp = line
    sub(/^\[ */, "", stamp)
    sub(/\].*$/, "", stamp)
    if (split(stamp, clock, ":") == 3)
        return ((clock[1] * 60 + clock[2]) * 60 + clock[3]) * 1000
    return stamp + 0
}

function surface_of(line, surface) {
    surface = line
    sub(/^.*-> wl_surface[@#]/, "", surface)
    sub(/\..*$/, "", surface)
    return surface
}

/^\[/ && !started { first = stamp_ms($0); started = 1 }

/-> wl_surface[@#][0-9]+\.damage(_buffer)?\(/ {
    rect = $0
    sub(/^.*\.damage(_buffer)?\(/, "", rect)
    sub(/\).*$/, "", rect)
    split(rect, r, /, */)
    area[surface_of($0)] += r[3] * r[4]
}

/-> wl_surface[@#][0-9]+\.commit\(\)/ {
    surface = surface_of($0)
    if (area[surface] > 0 && stamp_ms($0) - first >= skip_ms) {
        if (each) print area[surface]
        areas[++count] = area[surface]
    }
    area[surface] = 0
}

END {
    if (each) exit
    if (count == 0) { print 0, 0, 0; exit }
    # Insertion sort: a few hundred commits at most.
    for (i = 2; i <= count; i++) {
        v = areas[i]
        for (j = i - 1; j >= 1 && areas[j] > v; j--) areas[j + 1] = areas[j]
        areas[j + 1] = v
    }
    median = (count % 2) ? areas[(count + 1) / 2] : (areas[count / 2] + areas[count / 2 + 1]) / 2
    print count, median, areas[count]
}
