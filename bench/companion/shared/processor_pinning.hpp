#pragma once

#include <cstdint>
#include <vector>

// Which processors a thread runs on (Linux: sched_getaffinity and pthread_setaffinity_np;
// Windows: the process's and the thread's affinity masks). Elsewhere nothing is pinned.

// Whether threads can be pinned here.
bool pinning_supported();

// The processors this process may run on, in order; empty where that cannot be asked.
std::vector<int> allowed_processors();

// How many processors this process may use: allowed_processors() where that can be asked,
// std::thread::hardware_concurrency() elsewhere; at least 1. `how` is set to say which.
unsigned usable_processors(char const** how = nullptr);

// Pins the calling thread to `processor`; false when it could not.
bool pin_calling_thread(int processor);

// Pins the calling thread to the first processor the process may use: that processor, or -1
// when it could not.
int pin_to_one_processor();

// The calling thread's processors when made, given back to it when destroyed: a thread pinned for
// a while is not left pinned.
class saved_affinity {
 public:
  saved_affinity();
  ~saved_affinity();
  saved_affinity(saved_affinity const&) = delete;
  saved_affinity& operator=(saved_affinity const&) = delete;

 private:
  std::vector<int> processors_;  // empty: nothing to give back
};
