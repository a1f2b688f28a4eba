#include <tao/pegtl.hpp>

#include "ablation/ablation_steps.hpp"
#include "techniques/grammars/pegtl_price_grammar.hpp"

// PEGTL's row built up a rule at a time, each step a top rule of its own over the row's rules and
// actions (pegtl_price_grammar.hpp); the row itself is the step that adds the fraction.
namespace {

namespace pegtl = tao::pegtl;
using namespace pegtl_price;

// The decimal alone; then the whole number tried first, without its fraction.
struct decimal_text : pegtl::seq<blanks, decimal, blanks, pegtl::eof> {};
struct whole_or_decimal_text
    : pegtl::seq<blanks, pegtl::sor<pegtl::seq<whole, pegtl::not_at<blanks, pegtl::one<'.'>>>, decimal>,
                 blanks, pegtl::eof> {};

// The input as PEGTL's documentation first shows it: a std::string for the source name and
// positions tracked as the parse goes.
using default_input = pegtl::memory_input<>;

}  // namespace

namespace ablation {

bool pegtl_match_only(char const* first, char const* last, price& result) {
  pointer_input in(first, last, "");
  result = 0;
  return pegtl::parse<price_text>(in);
}

bool pegtl_decimal(char const* first, char const* last, price& result) {
  return parse_price<decimal_text>(first, last, result);
}

bool pegtl_whole(char const* first, char const* last, price& result) {
  return parse_price<whole_or_decimal_text>(first, last, result);
}

bool pegtl_default_input(char const* first, char const* last, price& result) {
  return parse_price<price_text, default_input>(first, last, result);
}

}  // namespace ablation
