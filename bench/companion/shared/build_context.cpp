/*
 * Collects the compiler, the build flags and the processor as pairs for a results record; the
 * first two are fixed at compile time, the processor is read at each call.
 */
#include "shared/build_context.hpp"

#include <fstream>

// Clang defines __GNUC__ as well, so it has to be asked for first.
std::string compiler_name() {
#if defined(__clang__)
  return "clang " __clang_version__;
#elif defined(__GNUC__)
  return "g++ " __VERSION__;
#else
  return {};
#endif
}

std::string build_flags() { return PRICE_COMPANION_BUILD_FLAGS; }

std::string processor_model() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      std::size_t const colon = line.find(':');
      // The value starts after the colon and one space. A line ending right there gives an empty
      // name; a shorter one would make substr throw.
      if (colon != std::string::npos && colon + 2 <= line.size()) {
        return line.substr(colon + 2);
      }
    }
  }
  return "unknown";
}

std::vector<std::pair<std::string, std::string>> build_context() {
  std::vector<std::pair<std::string, std::string>> context;
  context.emplace_back("processor", processor_model());
  if (std::string const compiler = compiler_name(); !compiler.empty()) {
    context.emplace_back("compiler", compiler);
  }
  context.emplace_back("build_flags", build_flags());
  return context;
}
