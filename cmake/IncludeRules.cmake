# SPDX-License-Identifier: MIT
# tavendro_keep_includes_within(target dir...): the build of target stops when one of its sources
# includes a file of the program that lies outside the given folders, so a lower layer can never
# come to depend on one above it.
function(tavendro_keep_includes_within target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(files "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE absolute)
        if(absolute MATCHES "\\.(cpp|h)$" AND EXISTS "${absolute}")
            list(APPEND files "${absolute}")
        endif()
    endforeach()
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} "-DROOT=${PROJECT_SOURCE_DIR}/src" "-DALLOWED=${ARGN}"
            "-DFILES=${files}" "-DSTAMP=${stamp}" -P "${PROJECT_SOURCE_DIR}/cmake/checkincludes.cmake"
        DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/checkincludes.cmake"
        COMMENT "Checking that ${target} includes nothing above its layer" VERBATIM)
    add_custom_target(${target}_includes DEPENDS "${stamp}")
    add_dependencies(${target} ${target}_includes)
endfunction()
