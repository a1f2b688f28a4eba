#pragma once

// The hand-written price parser's version, for a caller that builds against more than one
// (#include <hand_written_price_version.hpp> beside hand_written_price.hpp). The build reads it
// from here for the library's soname and for the installed CMake and pkg-config packages.
#define HAND_WRITTEN_PRICE_VERSION_MAJOR 1
#define HAND_WRITTEN_PRICE_VERSION_MINOR 1
#define HAND_WRITTEN_PRICE_VERSION_PATCH 0
