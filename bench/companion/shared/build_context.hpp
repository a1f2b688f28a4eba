#pragma once

#include <string>
#include <utility>
#include <vector>

// The record of how and where a figure was taken, for the programs' JSON.

// The compiler that built the programs, "g++ 12.2.0" or "clang ..."; empty for another one.
std::string compiler_name();

// The build type's flags, the language level and the project's own options.
std::string build_flags();

// The processor's name as the kernel reports it; "unknown" where it does not.
std::string processor_model();

// processor, compiler and build_flags, in that order, each as (name, value); without a compiler
// that compiler_name does not know.
std::vector<std::pair<std::string, std::string>> build_context();
