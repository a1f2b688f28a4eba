# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler; programs and tests run under
# wine. Usage: cmake -S . -B build-win -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
# (or the windows-cross preset).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model by name: the win32 model, which the plain names may point to, has no
# std::mutex.
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# Look for target libraries and packages only in the MinGW sysroot, for tools only on the build
# machine: the build machine's /usr/include and /usr/lib are Linux's.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static the programs need MinGW's runtime DLLs, and under wine they exit with code 53
# without a word.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# CTest, gtest_discover_tests and the report check run the .exe files through this.
find_program(MINGW_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${MINGW_WINE}")

# Boost (header-only here) and GoogleTest for the target, found by the project's own
# find_package calls; see the two files in mingw-w64/.
set(MINGW_BOOST_HEADERS /usr/include/boost CACHE PATH "The boost header folder used by the Windows build")
set(MINGW_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources built for the Windows build")
set(Boost_DIR "${CMAKE_CURRENT_LIST_DIR}/mingw-w64/boost" CACHE PATH "" FORCE)
set(GTest_DIR "${CMAKE_CURRENT_LIST_DIR}/mingw-w64/gtest" CACHE PATH "" FORCE)
