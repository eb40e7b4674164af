# SPDX-License-Identifier: MIT
# The benchmark's small programs. Included both by bench/ and by the test suite's smoke pass, so
# that a default build can run them; whichever comes first defines them.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVENDRO_BENCH_XCB REQUIRED IMPORTED_TARGET xcb)

set(TAVENDRO_BENCH_DIR ${PROJECT_BINARY_DIR}/bench)
include(${PROJECT_SOURCE_DIR}/tests/support/filler.cmake)

function(tavendro_add_bench_driver name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAVENDRO_BENCH_DIR})
endfunction()

# Start-up to the window mapped, and memory, of any program (bench_startup); a window manager's
# ping of a window, to time how long it goes without answering (bench_ping).
tavendro_add_bench_driver(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
target_link_libraries(bench_startup PRIVATE PkgConfig::TAVENDRO_BENCH_XCB)
tavendro_add_bench_driver(bench_ping ${CMAKE_CURRENT_LIST_DIR}/ping.cpp)
target_link_libraries(bench_ping PRIVATE PkgConfig::TAVENDRO_BENCH_XCB)
# The far end of a paste or a drop: an owner that sends without end or a long text, a dragging
# program that misbehaves, or many requestors that read or stall (bench_hostile), the owner as the
# tests' (tests/support/x11owner.h).
tavendro_add_bench_driver(bench_hostile ${CMAKE_CURRENT_LIST_DIR}/hostile.cpp)
target_include_directories(bench_hostile PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bench_hostile PRIVATE PkgConfig::TAVENDRO_BENCH_XCB Qt6::Core)
# A Wayland program holding the clipboard through data control, as the tests' (bench_wayland_source).
tavendro_add_bench_driver(bench_wayland_source
    ${PROJECT_SOURCE_DIR}/tests/support/waylandsource.cpp)
target_link_libraries(bench_wayland_source PRIVATE tavendro_wayland_protocols)

# The baselines, the least Qt itself allows for part of the job:
# bench_baseline_window  a bare window of the program's size and title (--label: with one label),
#                        for start-up and memory;
# bench_baseline_label   one plain label moved and recoloured a frame, for CPU;
# bench_baseline_tight   a tick's whole visible work a frame (a titled panel, a wrapped label, both
#                        given a new background), drawn with the least work, for CPU and
#                        instructions a tick.
foreach(baseline window label tight)
    tavendro_add_bench_driver(bench_baseline_${baseline}
        ${CMAKE_CURRENT_LIST_DIR}/baseline_${baseline}.cpp)
    target_link_libraries(bench_baseline_${baseline} PRIVATE Qt6::Widgets)
endforeach()

# A window that redraws one pixel, or the whole window, a frame and nothing else: what a
# compositor spends on a frame whatever its area (bench_damage_floor).
tavendro_add_bench_driver(bench_damage_floor ${CMAKE_CURRENT_LIST_DIR}/damage_floor.cpp)
target_link_libraries(bench_damage_floor PRIVATE Qt6::Widgets)

# Tavendro's own window, driven in process: CPU over a run (bench_cpu), the banner's paint by
# caption length (bench_banner_paint), instructions a tick (bench_tick_instructions), paints a
# tick (bench_paints_per_tick), memory over many ticks (bench_soak_memory), a key typed into a
# long message (bench_typing), an input method's long composition shown and cancelled
# (bench_preedit).
foreach(driver cpu banner_paint tick_instructions paints_per_tick soak_memory typing preedit)
    tavendro_add_bench_driver(bench_${driver} ${CMAKE_CURRENT_LIST_DIR}/${driver}.cpp)
    target_link_libraries(bench_${driver} PRIVATE tavendro_core tavendro_filler)
endforeach()

# A program watched from outside beside its peers: start-up, memory, CPU with the X server's,
# frames (bench_watch).
# The program alone builds without it: only the watch, and so the peers' run, needs xcb-damage.
pkg_check_modules(TAVENDRO_BENCH_DAMAGE QUIET IMPORTED_TARGET xcb-damage)
if(TAVENDRO_BENCH_DAMAGE_FOUND)
    tavendro_add_bench_driver(bench_watch ${CMAKE_CURRENT_LIST_DIR}/watch.cpp)
    target_link_libraries(bench_watch PRIVATE PkgConfig::TAVENDRO_BENCH_XCB
        PkgConfig::TAVENDRO_BENCH_DAMAGE)
else()
    message(STATUS "bench_watch is left out: it needs xcb-damage (Debian's libxcb-damage0-dev, "
        "which scripts/deps.sh test installs)")
endif()

# The Qt that programs run against, named in the bench's header (bench_qt_version).
tavendro_add_bench_driver(bench_qt_version ${CMAKE_CURRENT_LIST_DIR}/qtversion.cpp)
target_link_libraries(bench_qt_version PRIVATE Qt6::Core)

# The peers: the same window and animation in other toolkits and in plain Qt Widgets. GTK's is
# built only where its headers are installed; Tk's is a script for wish.
tavendro_add_bench_driver(bench_peer_qt ${CMAKE_CURRENT_LIST_DIR}/peers/qtwidgets.cpp)
target_link_libraries(bench_peer_qt PRIVATE Qt6::Widgets)
pkg_check_modules(TAVENDRO_BENCH_GTK QUIET IMPORTED_TARGET gtk+-3.0)
if(TAVENDRO_BENCH_GTK_FOUND)
    enable_language(C)
    tavendro_add_bench_driver(bench_peer_gtk ${CMAKE_CURRENT_LIST_DIR}/peers/gtk.c)
    target_link_libraries(bench_peer_gtk PRIVATE PkgConfig::TAVENDRO_BENCH_GTK)
endif()
