# SPDX-License-Identifier: MIT
# The benchmark's small programs. Included both by bench/ and by the test suite's smoke pass, so
# that a default build can run them; whichever comes first defines them.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVENDRO_BENCH_XCB REQUIRED IMPORTED_TARGET xcb)

set(TAVENDRO_BENCH_DIR ${PROJECT_BINARY_DIR}/bench)

function(tavendro_add_bench_driver name)
    add_executable(${name} ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAVENDRO_BENCH_DIR})
endfunction()

tavendro_add_bench_driver(bench_launch ${CMAKE_CURRENT_LIST_DIR}/launch.cpp)
target_link_libraries(bench_launch PRIVATE PkgConfig::TAVENDRO_BENCH_XCB)

tavendro_add_bench_driver(bench_ping ${CMAKE_CURRENT_LIST_DIR}/ping.cpp)
target_link_libraries(bench_ping PRIVATE PkgConfig::TAVENDRO_BENCH_XCB)

tavendro_add_bench_driver(bench_floor_window ${CMAKE_CURRENT_LIST_DIR}/floorwindow.cpp)
target_link_libraries(bench_floor_window PRIVATE Qt6::Widgets)

tavendro_add_bench_driver(bench_floor_cpu ${CMAKE_CURRENT_LIST_DIR}/floorcpu.cpp)
target_link_libraries(bench_floor_cpu PRIVATE Qt6::Widgets)

tavendro_add_bench_driver(bench_floor_frame ${CMAKE_CURRENT_LIST_DIR}/floorframe.cpp)
target_link_libraries(bench_floor_frame PRIVATE Qt6::Widgets)

foreach(driver tavendro_cpu frame tick paints soak edit)
    string(REPLACE "tavendro_" "tavendro" source ${driver})
    tavendro_add_bench_driver(bench_${driver} ${CMAKE_CURRENT_LIST_DIR}/${source}.cpp)
    target_link_libraries(bench_${driver} PRIVATE tavendro_core)
endforeach()

pkg_check_modules(TAVENDRO_BENCH_DAMAGE REQUIRED IMPORTED_TARGET xcb-damage)
tavendro_add_bench_driver(bench_watch ${CMAKE_CURRENT_LIST_DIR}/watch.cpp)
target_link_libraries(bench_watch PRIVATE PkgConfig::TAVENDRO_BENCH_XCB PkgConfig::TAVENDRO_BENCH_DAMAGE)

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
