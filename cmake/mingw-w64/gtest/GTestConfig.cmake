# GoogleTest for the Windows cross build. The build machine's libgtest is a Linux library, so
# Debian's GoogleTest sources (package googletest) are built here for the target, as part of this
# build. GoogleTest's own CMake defines GTest::gtest and GTest::gtest_main.
if(TARGET GTest::gtest_main)
  set(GTest_FOUND TRUE)
  return()
endif()

if(NOT EXISTS "${MINGW_GTEST_SOURCE_DIR}/googletest/CMakeLists.txt")
  set(GTest_FOUND FALSE)
  set(GTest_NOT_FOUND_MESSAGE "no GoogleTest sources in ${MINGW_GTEST_SOURCE_DIR} (Debian: apt-get install googletest)")
  return()
endif()

set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock for the Windows build")
set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest from the Windows build")
add_subdirectory("${MINGW_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
set(GTest_FOUND TRUE)
