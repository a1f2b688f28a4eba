#pragma once

#include <string>

// The Markdown page that shows, notation by notation, what each of the four parser entries makes
// of a text: the price, "no", the price with the text it left unread, or the exception it threw.
// Computed by running the real parsers, so that docs/notations.md can be checked against them.
std::string notation_table_page();
