#include "exactness_count.hpp"

#include <boost/core/demangle.hpp>
#include <chrono>
#include <cstddef>
#include <exception>
#include <typeinfo>

namespace {

// The exception's own type: boost::throw_exception wraps what it throws in boost::wrapexcept<T>.
std::string exception_name(std::exception const& error) {
  std::string name = boost::core::demangle(typeid(error).name());
  std::string const wrapper = "boost::wrapexcept<";
  if (name.rfind(wrapper, 0) == 0 && name.back() == '>') {
    name = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
  }
  return name;
}

// Enough texts a batch to keep the calls in a tight loop, few enough to keep a batch in memory
// that is small beside the 10^7 texts below 10^3.
constexpr std::size_t batch_size = 1 << 20;

price magnitude_of(price value) { return value < 0 ? -value : value; }

// Whether `row` turns `text` into `exact`; if not, `wrong` says what it made of it instead.
bool is_exact(technique const& row, text_range const& text, price exact, wrong_text& wrong) {
  try {
    answer const result = row.parse(text);
    if (result.accepted && result.value == exact) {
      return true;
    }
    if (result.accepted) {
      wrong.given = result.value;
    } else {
      wrong.failure = "refused";
    }
  } catch (std::exception const& error) {
    wrong.failure = "throws " + exception_name(error);
  } catch (...) {
    wrong.failure = "throws";
  }
  wrong.text = std::string(text.text());
  wrong.exact = exact;
  return false;
}

void count_batch(technique const& row, std::vector<text_range> const& texts, std::vector<price> const& exact,
                 group_count& count) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    wrong_text wrong;
    ++count.texts;
    if (is_exact(row, texts[i], exact[i], wrong)) {
      ++count.exact;
      continue;
    }
    if (!count.smallest_wrong || magnitude_of(exact[i]) < magnitude_of(count.smallest_wrong->exact)) {
      count.smallest_wrong = wrong;
    }
    if (!count.first_wrong) {
      count.first_wrong = std::move(wrong);
    }
  }
}

}  // namespace

std::vector<technique_count> count_exact(std::vector<technique> const& techniques,
                                         std::vector<text_group> const& groups, std::uint64_t seed,
                                         std::function<void(std::size_t)> const& progress) {
  std::vector<technique_count> counts;
  for (technique const& row : techniques) {
    counts.push_back({row.name, std::vector<group_count>(groups.size())});
  }
  text_store store;
  std::vector<price> exact;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    group_texts texts(groups[g], seed + g);
    while (texts.next_batch(batch_size, store, exact)) {
      std::vector<text_range> const ranges = store.ranges();
      for (std::size_t t = 0; t < techniques.size(); ++t) {
        auto const start = std::chrono::steady_clock::now();
        count_batch(techniques[t], ranges, exact, counts[t].groups[g]);
        counts[t].seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    if (progress) {
      progress(g);
    }
  }
  return counts;
}

std::optional<price> exact_below(technique_count const& row, std::vector<text_group> const& groups,
                                 notation kind) {
  std::optional<price> border;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::optional<wrong_text> const& wrong = row.groups[g].smallest_wrong;
    if (groups[g].kind == kind && wrong && (!border || magnitude_of(wrong->exact) < magnitude_of(*border))) {
      border = wrong->exact;
    }
  }
  return border;
}
