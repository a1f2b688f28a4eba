#include "exactness_report.hpp"

#include <cstddef>
#include <optional>
#include <sstream>

namespace {

// 1234567 as 1,234,567.
std::string grouped(std::uint64_t value) {
  std::string const digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) {
      text.push_back(',');
    }
    text.push_back(digits[i]);
  }
  return text;
}

std::string grouped_price(price value) {
  if (value < 0) {
    return "-" + grouped(static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value));
  }
  return grouped(static_cast<std::uint64_t>(value));
}

// A magnitude in units as currency units: a unit is 625 / 10^8, so eight decimals hold it exactly.
std::string amount(price units) {
  std::string text = grouped(static_cast<std::uint64_t>(units / price_scale));
  price const rest = units % price_scale;
  if (rest != 0) {
    std::string decimals = std::to_string(rest * 625);
    decimals.insert(0, 8 - decimals.size(), '0');
    decimals.erase(decimals.find_last_not_of('0') + 1);
    text += "." + decimals;
  }
  return text;
}

// Rounded down to a hundredth of a percent, so that a column says 100% only when every text was exact.
std::string share(group_count const& count) {
  if (count.exact == count.texts) {
    return "100%";
  }
  if (count.exact == 0) {
    return "0%";
  }
  std::uint64_t const hundredths = count.exact * 10000 / count.texts;
  if (hundredths == 0) {
    return "<0.01%";
  }
  std::string decimals = std::to_string(hundredths % 100);
  decimals.insert(0, 2 - decimals.size(), '0');
  return std::to_string(hundredths / 100) + "." + decimals + "%";
}

std::string magnitude_of(price value) { return amount(value < 0 ? -value : value); }

std::string code(std::string const& text) { return "`" + text + "`"; }

std::string given_text(wrong_text const& wrong) {
  return wrong.given ? grouped_price(*wrong.given) : wrong.failure;
}

void write_notation(std::ostringstream& out, notation kind, std::vector<text_group> const& groups,
                    std::vector<technique_count> const& counts) {
  std::vector<std::size_t> columns;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].kind == kind) {
      columns.push_back(g);
    }
  }
  out << "### " << notation_title(kind) << "\n\n";
  out << "| Technique |";
  for (std::size_t const g : columns) {
    out << ' ' << decade_label(groups[g].decade) << " |";
  }
  out << " Exact below |\n|---|";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    out << "---:|";
  }
  out << "---:|\n";

  for (technique_count const& row : counts) {
    out << "| `" << row.name << "` |";
    for (std::size_t const g : columns) {
      out << ' ' << share(row.groups[g]) << " |";
    }
    std::optional<price> const border = exact_below(row, groups, kind);
    out << ' ' << (border ? magnitude_of(*border) : std::string("all exact")) << " |\n";
  }

  // One row per decade and outcome: techniques that went wrong on the same first text in the same
  // way share it, so that the table stays short however many take the same double path.
  struct shared_row {
    std::size_t group;
    wrong_text wrong;
    std::string techniques;
  };
  std::vector<shared_row> rows;
  for (std::size_t const g : columns) {
    std::size_t const decade_begins = rows.size();
    for (technique_count const& row : counts) {
      std::optional<wrong_text> const& wrong = row.groups[g].first_wrong;
      if (!wrong) {
        continue;
      }
      std::string const name = code(row.name);
      bool joined = false;
      for (std::size_t r = decade_begins; r < rows.size() && !joined; ++r) {
        if (rows[r].wrong.text == wrong->text && rows[r].wrong.given == wrong->given &&
            rows[r].wrong.failure == wrong->failure) {
          rows[r].techniques += ", " + name;
          joined = true;
        }
      }
      if (!joined) {
        rows.push_back({g, *wrong, name});
      }
    }
  }
  if (!rows.empty()) {
    out << "\nThe first wrong text of each decade, its exact price and what the techniques gave, in "
           "units:\n\n"
           "| Decade | Techniques | Text | Exact | Given |\n|---:|---|---|---:|---|\n";
  }
  for (shared_row const& row : rows) {
    out << "| " << decade_label(groups[row.group].decade) << " | " << row.techniques << " | "
        << code(row.wrong.text) << " | " << grouped_price(row.wrong.exact) << " | " << given_text(row.wrong)
        << " |\n";
  }
  out << '\n';
}

}  // namespace

std::string exactness_report(std::vector<text_group> const& groups,
                             std::vector<technique_count> const& counts, report_setting const& setting) {
  std::uint64_t every_four_decimal = 0;
  std::uint64_t every_decimal_256ths = 0;
  std::uint64_t every_mixed_256ths = 0;
  for (text_group const& group : groups) {
    if (group.samples == 0 && group.kind == notation::four_decimals) {
      every_four_decimal += group.text_count();
    }
    if (group.samples == 0 && group.kind == notation::decimal_256ths) {
      every_decimal_256ths += group.text_count();
    }
    if (group.samples == 0 && group.kind == notation::mixed_256ths) {
      every_mixed_256ths += group.text_count();
    }
  }
  std::ostringstream out;
  out << "Texts: every amount below 10^3, the decimals in both signs (" << grouped(every_four_decimal)
      << " with four decimals, " << grouped(every_decimal_256ths) << " multiples of 1/256 as decimals, "
      << grouped(every_mixed_256ths) << " as mixed numbers), then " << grouped(setting.samples_per_decade)
      << " amounts drawn uniformly in each decade above, from seed " << setting.seed
      << ", decimals with either sign. Built with " << setting.build << ".\n\n"
      << "Each column is a decade of magnitudes in currency units: 10^n holds those from 10^n up to "
         "10^(n+1), the last from 10^13 up to the largest price, a little over 57,646,075,230,342. A cell is "
         "the share of texts whose price came out exact, rounded down. *Exact below* is the magnitude "
         "of the smallest text that was not: every text tried below it came out exact.\n\n";
  for (notation const kind : all_notations) {
    write_notation(out, kind, groups, counts);
  }
  return out.str();
}
