// Refuses every text: no claim may excuse it, since each claim holds texts the reference reads.
#include <cstdint>

bool refuses_everything(char const*, char const*, std::int64_t&) { return false; }
