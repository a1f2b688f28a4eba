// Which prices each technique gets exactly right: runs every technique of the companion benchmark
// over amounts that are whole numbers of units by design and prints, as Markdown, the share exact
// per decade, the border below which all came out exact and the first wrong text of each decade.
//
//   price_exactness                 writes the report to standard output
//   price_exactness --page FILE     rewrites the report part of FILE (docs/exactness.md) in place
//   --samples N                     amounts drawn per decade from 10^3 up (100000)
//
// Progress goes to standard error; the report itself depends only on the seed and the build.

#include <boost/version.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "exact_texts.hpp"
#include "exactness_count.hpp"
#include "exactness_report.hpp"
#include "price/expression/price_grammar.hpp"
#include "techniques/techniques.hpp"

namespace {

constexpr std::uint64_t seed = 20260611;

// The page keeps its own words around the report; only the part between these lines is rewritten.
constexpr char const* report_begins = "<!-- exactness report begins -->\n";
constexpr char const* report_ends = "<!-- exactness report ends -->\n";

std::string build_description() {
  std::string compiler =
#if defined(__clang__)
      "clang " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
      std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
      "g++ " __VERSION__;
#elif defined(_MSC_VER)
      "MSVC " + std::to_string(_MSC_VER);
#else
      "an unknown compiler";
#endif
  std::string boost = BOOST_LIB_VERSION;
  for (char& c : boost) {
    if (c == '_') {
      c = '.';
    }
  }
  return compiler + ", Boost " + boost;
}

bool write_file(char const* path, std::string const& contents) {
  // Binary, so that the page has the same bytes on every platform.
  std::ofstream file(path, std::ios::binary);
  file << contents;
  file.close();
  return static_cast<bool>(file);
}

// Replaces the text between the two marker lines of the page at `path` with `report`.
bool update_page(char const* path, std::string const& report) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  std::string page = contents.str();
  std::size_t const begin = page.find(report_begins);
  std::size_t const end = page.find(report_ends);
  if (!file || begin == std::string::npos || end == std::string::npos || end < begin) {
    std::fprintf(stderr, "price_exactness: %s has no report markers\n", path);
    return false;
  }
  std::size_t const from = begin + std::strlen(report_begins);
  page.replace(from, end - from, report);
  if (!write_file(path, page)) {
    std::fprintf(stderr, "price_exactness: cannot write %s\n", path);
    return false;
  }
  return true;
}

void usage() { std::fprintf(stderr, "usage: price_exactness [--samples N] [--page FILE]\n"); }

}  // namespace

int main(int argc, char** argv) {
  char const* page = nullptr;
  std::uint64_t samples = 100000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      page = argv[++i];
    } else if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) {
      samples = std::strtoull(argv[++i], nullptr, 10);
    } else {
      usage();
      return 2;
    }
  }
  if (samples == 0) {
    usage();
    return 2;
  }

  price_grammar const grammar;
  std::vector<technique> const techniques = make_techniques(grammar);
  std::vector<text_group> const groups = exactness_groups(samples);

  auto const start = std::chrono::steady_clock::now();
  std::vector<technique_count> const counts = count_exact(techniques, groups, seed, [&](std::size_t g) {
    std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%s, %s: %llu texts, %.1f s in all\n", notation_title(groups[g].kind),
                 decade_label(groups[g].decade).c_str(),
                 static_cast<unsigned long long>(groups[g].text_count()), elapsed.count());
  });

  for (technique_count const& row : counts) {
    std::fprintf(stderr, "%s: %.1f s\n", row.name.c_str(), row.seconds);
  }

  std::string const report = exactness_report(groups, counts, {seed, samples, build_description()});
  if (page == nullptr) {
    std::cout << report;
    return std::cout ? 0 : 1;
  }
  return update_page(page, report) ? 0 : 1;
}
