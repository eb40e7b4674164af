# SPDX-License-Identifier: MIT
# Run by the format and check-format targets (FormatTargets.cmake) with CLANG_FORMAT, GIT,
# SOURCE_DIR, MODE (format or check-format) and NAME, the clang-format the layout follows.
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "${NAME} is missing: scripts/deps.sh test installs it on a release that "
        "packages it (Debian 12 and 13); another version would lay the code out otherwise")
endif()
if(NOT GIT)
    message(FATAL_ERROR "git is missing: the files to format are those git tracks")
endif()
execute_process(COMMAND "${GIT}" ls-files -- "*.cpp" "*.h" WORKING_DIRECTORY "${SOURCE_DIR}"
    OUTPUT_VARIABLE listed RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}: not a git checkout?")
endif()
string(REPLACE "\n" ";" files "${listed}")
if(MODE STREQUAL "format")
    set(options -i)
else()
    set(options --dry-run --Werror)
endif()
execute_process(COMMAND "${CLANG_FORMAT}" ${options} ${files} WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    if(MODE STREQUAL "format")
        message(FATAL_ERROR "${NAME} failed")
    endif()
    message(FATAL_ERROR "Files above differ from .clang-format: cmake --build BUILD --target format")
endif()
