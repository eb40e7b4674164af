# SPDX-License-Identifier: MIT
# Filler text of any length, shared by the test support and the benchmarks, which build without
# the test library; whichever includes this first defines it.
include_guard(GLOBAL)
add_library(tavendro_filler STATIC ${CMAKE_CURRENT_LIST_DIR}/filler.cpp ${CMAKE_CURRENT_LIST_DIR}/filler.h)
target_include_directories(tavendro_filler PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tavendro_filler PUBLIC Qt6::Core)
