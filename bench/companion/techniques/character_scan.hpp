#pragma once

// The character classes and skips of the hand-written techniques live with the hand-written
// parser's library, which needs them; the other techniques take them from there.
#include "hand_written/character_scan.hpp"
