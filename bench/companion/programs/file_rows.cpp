#include "programs/file_rows.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <thread>
#include <utility>

#include "shared/processor_pinning.hpp"
#include "workloads/price_file.hpp"
#include "workloads/progress_meter.hpp"
#include "workloads/tally_json.hpp"
#include "workloads/tally_lines.hpp"
#include "workloads/tally_table.hpp"
#include "workloads/text_agreement.hpp"

// Every row on the texts of the file (or of the sample of it) that every row reads to the same
// price, after a report of what each row makes of them, also written as JSON to the tally file
// when given. The check is spread over the machine's cores, with its progress on standard
// error. False, after saying why, when there is nothing to time: the file cannot be read, holds
// no text, or no text that all rows read alike; or when the JSON cannot be written.
bool register_file_rows(std::vector<technique> const& rows, file_run const& run, kept_inputs& kept,
                        threaded_run const& threads) {
  std::string const& path = run.path;
  std::uint64_t texts_in_file = 0;
  price_file_notes notes;
  try {
    if (run.sample) {
      price_sample sample = read_price_sample(path, *run.sample, price_sample_seed);
      texts_in_file = sample.texts_in_file;
      notes = sample.notes;
      kept.stores.push_back(std::move(sample.texts));
    } else {
      kept.stores.push_back(read_price_file(path, &notes));
      texts_in_file = kept.stores.back().size();
    }
  } catch (price_file_error const& error) {
    std::cerr << "price_companion_benchmark: " << error.what() << '\n';
    return false;
  }
  text_store& store = kept.stores.back();
  if (texts_in_file > store.size()) {
    std::cerr << "A sample of " << store.size() << " of the " << texts_in_file << " texts of \"" << path
              << "\", drawn uniformly (seed " << price_sample_seed
              << "); the check and every row run on it.\n";
    benchmark::AddCustomContext("prices_file_sample", std::to_string(store.size()) + " of " +
                                                          std::to_string(texts_in_file) + " texts, seed " +
                                                          std::to_string(price_sample_seed));
  }
  std::size_t const reference =
      static_cast<std::size_t>(&technique_named(rows, "parse_spirit_quick_new") - rows.data());

  // The checking threads follow the processors this process may use, not the machine's count.
  char const* counted_by = "";
  unsigned const cores = usable_processors(&counted_by);
  progress_meter meter(std::cerr, isatty(STDERR_FILENO) == 1,
                       "texts checked against " + std::string(rows[reference].name) + " on " +
                           std::to_string(cores) + (cores == 1 ? " core" : " cores") + ", " + counted_by,
                       store.size());
  tally_spread spread;
  spread.threads = cores;
  spread.make = run.make_grammar_rows;
  spread.progress = [&meter](std::size_t checked) { meter.update(checked); };
  text_agreement agreement = tally_agreement(rows, reference, store.take_ranges(), spread);
  meter.finish(agreement.texts);

  print_agreement(std::cerr, rows, reference, agreement);
  line_numbering const lines = [&store](std::size_t index) { return store.line(index); };
  print_findings(std::cerr, path, rows, agreement, lines, 3, notes);
  if (run.tally_out) {
    std::ofstream out(*run.tally_out, std::ios::binary);
    write_agreement_json(out, path, rows, reference, agreement, lines, texts_in_file, notes);
    out.close();
    if (!out) {
      std::cerr << "price_companion_benchmark: cannot write the tally to \"" << *run.tally_out << "\"\n";
      return false;
    }
  }
  if (agreement.common.empty()) {
    std::cerr << "price_companion_benchmark: no text of \"" << path
              << "\" is read to the same price by every technique: nothing to time\n";
    return false;
  }
  benchmark::AddCustomContext("prices_file", path);
  benchmark::AddCustomContext("prices_file_texts", std::to_string(agreement.texts));
  benchmark::AddCustomContext("prices_file_texts_timed", std::to_string(agreement.common.size()));
  kept.texts.push_back(std::move(agreement.common));
  for (technique const& row : rows) {
    register_rows_of(row, "file", kept.texts.back(), threads, kept);
  }
  say_not_reentrant(rows, "file", threads);
  return true;
}
