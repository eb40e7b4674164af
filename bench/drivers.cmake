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
