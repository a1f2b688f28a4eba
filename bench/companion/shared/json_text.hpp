#pragma once

#include <string>
#include <string_view>

// The one escaping of text into JSON, for every program that writes JSON.

// `text` as a JSON string, quotes included: control characters as escapes, UTF-8 as it is, a
// byte that is not part of a UTF-8 sequence as U+FFFD, so that the file stays JSON whatever a path
// or a text holds.
std::string json_string(std::string_view text);
