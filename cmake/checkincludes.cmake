# SPDX-License-Identifier: MIT
# Fails when a source file of a layer includes a file of the program outside that layer.
# Run as: cmake -DROOT=<src> -DALLOWED=<dir;dir> -DFILES=<file;file> -DSTAMP=<file> -P this
foreach(file IN LISTS FILES)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    get_filename_component(here "${file}" DIRECTORY)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" included
            "${line}")
        # Where the compiler would find it among the program's own files, if anywhere.
        set(found "")
        foreach(candidate "${here}/${included}" "${ROOT}/${included}")
            if(NOT found AND EXISTS "${candidate}")
                file(REAL_PATH "${candidate}" found)
            endif()
        endforeach()
        if(NOT found)
            continue()
        endif()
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
