#pragma once

#include <string>
#include <string_view>

// Any bytes shown on one line of a message or a report.

// `text` with printable ASCII as it is and every other byte, and each byte of `hex_too`, as \xHH.
std::string hex_escaped(std::string_view text, std::string_view hex_too = "\\");

// `text` as a C string's contents: a quote and a backslash as \" and \\, a tab, CR and LF as
// \t, \r and \n, any other byte outside printable ASCII as \xHH.
std::string c_escaped(std::string_view text);
