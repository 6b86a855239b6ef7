# The history file's tests that hold on every system (tests/portable), cross-built for Windows with
# Debian's googletest sources, to run under Wine (scripts/windows-history-tests). Only they and the
# layers they use (data, base) are built here.
set(HALVERN_GTEST_SOURCE /usr/src/googletest CACHE PATH "googletest's sources, built for Windows")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${HALVERN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB portable_test_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/portable/*.cpp)
add_executable(test_portable EXCLUDE_FROM_ALL ${portable_test_srcs})
target_compile_options(test_portable PRIVATE ${HALVERN_WARNINGS})
target_include_directories(test_portable PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_portable PRIVATE halvern_data gtest_main)
