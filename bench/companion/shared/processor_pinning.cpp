/*
 * Reads and sets the processors that a thread may run on. Linux's cpu_set_t and Windows's bit mask
 * are both turned into lists of processor numbers and back, so that the public functions can share
 * their logic. A saved_affinity has to be made before the thread is pinned, since it gives back
 * what it found when made.
 */
#include "shared/processor_pinning.hpp"

#include <cstddef>
#include <thread>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace {

#if defined(__linux__)
// Counts upwards, so the list is ascending and its front is the lowest processor.
std::vector<int> processors_of(cpu_set_t const& set) {
  std::vector<int> processors;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) {
      processors.push_back(cpu);
    }
  }
  return processors;
}

// Replaces the thread's whole set; it does not add to it.
bool pin_calling_thread_to(std::vector<int> const& processors) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int const cpu : processors) {
    CPU_SET(cpu, &set);
  }
  // The pthread functions return an error number, and 0 for success.
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}
#elif defined(_WIN32)
std::vector<int> processors_of(DWORD_PTR mask) {
  std::vector<int> processors;
  for (int cpu = 0; cpu != static_cast<int>(sizeof mask * 8); ++cpu) {
    if ((mask & (DWORD_PTR{1} << cpu)) != 0) {
      processors.push_back(cpu);
    }
  }
  return processors;
}

bool pin_calling_thread_to(std::vector<int> const& processors) {
  DWORD_PTR mask = 0;
  for (int const cpu : processors) {
    // The 1 is a DWORD_PTR because shifting an int would not reach processor 32 and above. `cpu`
    // must be below the mask's width in bits.
    mask |= DWORD_PTR{1} << cpu;
  }
  // Returns the previous mask, which is 0 only on failure.
  return SetThreadAffinityMask(GetCurrentThread(), mask) != 0;
}
#else
bool pin_calling_thread_to(std::vector<int> const&) { return false; }
#endif

}  // namespace

bool pinning_supported() {
#if defined(__linux__) || defined(_WIN32)
  return true;
#else
  return false;
#endif
}

std::vector<int> allowed_processors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 means the calling thread, so ask before pinning it: afterwards the answer is the pinned
  // set alone.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return processors_of(set);
  }
#elif defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    return processors_of(process);
  }
#endif
  return {};
}

bool pin_calling_thread(int processor) { return pin_calling_thread_to({processor}); }

int pin_to_one_processor() {
  std::vector<int> const processors = allowed_processors();
  if (processors.empty()) {
    return -1;
  }
  return pin_calling_thread(processors.front()) ? processors.front() : -1;
}

saved_affinity::saved_affinity() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) == 0) {
    processors_ = processors_of(set);
  }
#elif defined(_WIN32)
  // A thread's mask cannot be read, only swapped: it is the process's until pinned.
  processors_ = allowed_processors();
#endif
}

// Has to run on the thread that made the object, since it sets the affinity of whichever thread
// calls it.
saved_affinity::~saved_affinity() {
  if (!processors_.empty()) {
    pin_calling_thread_to(processors_);
  }
}

unsigned usable_processors(char const** how) {
  std::size_t const allowed = allowed_processors().size();
  if (how != nullptr) {
    *how = allowed != 0 ? "the processors this process may use (its affinity)"
                        : "std::thread::hardware_concurrency()";
  }
  // hardware_concurrency() may itself return 0 for unknown, hence the 1 on the next line.
  std::size_t const count = allowed != 0 ? allowed : std::thread::hardware_concurrency();
  return static_cast<unsigned>(count != 0 ? count : 1);
}
