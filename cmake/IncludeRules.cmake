# SPDX-License-Identifier: MIT
# tavendro_keep_includes_within(target dir...): the build of target stops when one of its sources
# includes a file of the program that lies outside the given folders, so a lower layer can never
# come to depend on one above it.
function(tavendro_keep_includes_within target)
    tavendro_check_includes(${target} "" ${target}_includes ${ARGN})
endfunction()

# tavendro_keep_folder_includes_within(target folder dir... [EXCEPT dir...]): the same rule for
# the target's sources in one of its folders (relative to the target's own), which may include
# only files in the given folders, and none in the folders after EXCEPT: folders of the program,
# or of a library's headers (Qt's widgets, say). A folder after EXCEPT that lies inside this one
# is left to a rule of its own.
function(tavendro_keep_folder_includes_within target folder)
    string(MAKE_C_IDENTIFIER "${target}_${folder}_includes" name)
    tavendro_check_includes(${target} "${folder}" ${name} ${ARGN})
endfunction()

# The check itself, run before the target compiles (cmake/checkincludes.cmake).
function(tavendro_check_includes target folder name)
    cmake_parse_arguments(PARSE_ARGV 3 rule "" "" "EXCEPT")
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(under "${source_dir}")
    set(what "${target}")
    if(folder)
        set(under "${source_dir}/${folder}")
        set(what "${target}'s ${folder}/")
    endif()
    set(files "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE absolute)
        cmake_path(IS_PREFIX under "${absolute}" NORMALIZE inside)
        # A folder closed to this one, inside it, keeps a rule of its own.
        foreach(closed IN LISTS rule_EXCEPT)
            cmake_path(IS_PREFIX closed "${absolute}" NORMALIZE within)
            if(within)
                set(inside FALSE)
            endif()
        endforeach()
        if(inside AND absolute MATCHES "\\.(cpp|h)$" AND EXISTS "${absolute}")
            list(APPEND files "${absolute}")
        endif()
    endforeach()
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} "-DROOT=${PROJECT_SOURCE_DIR}/src"
            "-DALLOWED=${rule_UNPARSED_ARGUMENTS}" "-DDENIED=${rule_EXCEPT}" "-DFILES=${files}"
            "-DSTAMP=${stamp}" -P "${PROJECT_SOURCE_DIR}/cmake/checkincludes.cmake"
        DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/checkincludes.cmake"
        COMMENT "Checking that ${what} includes nothing it may not" VERBATIM)
    add_custom_target(${name} DEPENDS "${stamp}")
    add_dependencies(${target} ${name})
endfunction()
