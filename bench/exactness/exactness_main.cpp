// Which prices each technique gets exactly right: runs every technique of the companion benchmark
// over amounts that are whole numbers of units by design and prints, as Markdown, the share exact
// per decade, the border below which all came out exact and the first wrong text of each decade.
//
//   price_exactness                 writes the report to standard output
//   price_exactness --results FILE  writes it as the JSON results file behind docs/exactness.md
//                                   (docs/results/exactness.json), naming the code's commit
//   --code-commit HASH              the commit to name there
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
#include "shared/json_writer.hpp"
#include "techniques/techniques.hpp"

namespace {

constexpr std::uint64_t seed = 20260611;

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

// The report as a JSON results file: tools/documents/write_documents.py puts it into the
// page between the markers of its block.
std::string results_json(std::string const& report, std::string const& code_commit) {
  std::ostringstream out;
  json_writer(out).object().field("code_commit", code_commit).field("report", report).end();
  return out.str();
}

void usage() {
  std::fprintf(stderr, "usage: price_exactness [--samples N] [--results FILE [--code-commit HASH]]\n");
}

}  // namespace

int main(int argc, char** argv) {
  char const* results = nullptr;
  std::string code_commit;
  std::uint64_t samples = 100000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--results") == 0 && i + 1 < argc) {
      results = argv[++i];
    } else if (std::strcmp(argv[i], "--code-commit") == 0 && i + 1 < argc) {
      code_commit = argv[++i];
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
  if (results == nullptr) {
    std::cout << report;
    return std::cout ? 0 : 1;
  }
  if (!write_file(results, results_json(report, code_commit))) {
    std::fprintf(stderr, "price_exactness: cannot write %s\n", results);
    return 1;
  }
  return 0;
}
