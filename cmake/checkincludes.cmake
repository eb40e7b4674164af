# SPDX-License-Identifier: MIT
# Fails when a source file of a layer includes a file of the program outside that layer, or in a
# folder of it that is closed to it.
# Run as: cmake -DROOT=<src> -DALLOWED=<dir;dir> [-DDENIED=<dir;dir>] -DFILES=<file;file>
#         -DSTAMP=<file> -P this
foreach(file IN LISTS FILES)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    get_filename_component(here "${file}" DIRECTORY)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" included
            "${line}")
        # Where the compiler would find it among the program's own files, or in a folder closed
        # to this one, if anywhere.
        set(found "")
        set(candidates "${here}/${included}" "${ROOT}/${included}")
        foreach(denied IN LISTS DENIED)
            list(APPEND candidates "${denied}/${included}")
        endforeach()
        foreach(candidate IN LISTS candidates)
            if(NOT found AND EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
                file(REAL_PATH "${candidate}" found)
            endif()
        endforeach()
        if(NOT found)
            continue()
        endif()
        foreach(denied IN LISTS DENIED)
            file(REAL_PATH "${denied}" denied)
            cmake_path(IS_PREFIX denied "${found}" NORMALIZE prefix)
            if(prefix)
                message(FATAL_ERROR "${file}: includes ${included}, in ${denied}, which is not"
                    " for this folder to include")
            endif()
        endforeach()
        set(inside FALSE)
        foreach(allowed IN LISTS ALLOWED)
            file(REAL_PATH "${allowed}" allowed)
            cmake_path(IS_PREFIX allowed "${found}" NORMALIZE prefix)
            if(prefix)
                set(inside TRUE)
            endif()
        endforeach()
        if(NOT inside)
            message(FATAL_ERROR "${file}: includes ${included}, which lies above its layer"
                " (only ${ALLOWED} may be included from here)")
        endif()
    endforeach()
endforeach()
file(TOUCH "${STAMP}")
