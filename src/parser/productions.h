// The value and effect of every production of the grammar.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "parser/generated_tables.h"
#include "parser/numeric.h"
#include "parser/parse_loop.h"

namespace zorm {

enum class Reduced { value, no_value };

// expr -> expr PLUS expr | expr MINUS expr | expr TIMES expr | expr DIV expr
// by `k`, the action's place after Action::add (0 to 3). All four are
// computed and the one wanted picked without a branch, which costs less than
// the mispredicted jump of a switch on the operator.
// Trick branchless-arithmetic; plain: a switch on k; bench: Arithmetic/branchless vs Arithmetic/plain_switch.
[[gnu::always_inline]] inline double arithmetic(unsigned k, double a, double b) {
  const double results[4] = {a + b, a - b, a * b, a / b};
  return results[k];
}

// The values of the productions without effect or failure, which reduce()
// and the compiled statements (core/compiled.h) share.
namespace pure {
inline double exp10(double x) { return std::pow(10.0, x); }
inline double scale10(double a, double b) { return a * std::pow(10.0, b); }
inline double modulo(double a, double b) { return std::fmod(a, b); }
// The exponent goes to pow through a volatile, so that no compiler, knowing
// it is 2, makes the call a multiplication.
inline double pow_of_two_exponent(double a, double two) {
  const volatile double exponent = two;
  return std::pow(a, exponent);
}
// a ^ 2 (`two` is 2) as the C library's pow(a, 2) gives it, with the call only
// where its answer is in doubt. pow is within 0.54 ulp of the exact square, and
// within 0.52 from 2^-256 to 2^256, where its logarithm's error weighs little:
// when the bits that a * a drops (the low bits of the significand's square, in
// integers) put the square within 0.45 ulp of a * a (0.48 in that range), pow
// can only return a * a.
// Trick square-power; plain: pure::plain_power; bench: Power/square vs Power/plain_pow.
inline double square_as_pow(double a, double two) {
  const double hi = a * a;
  std::uint64_t hi_bits, a_bits;
  std::memcpy(&hi_bits, &hi, sizeof hi_bits);
  std::memcpy(&a_bits, &a, sizeof a_bits);
  // Squares from 2^-895 up to the largest finite double, of normal numbers.
  const std::uint64_t exponent = hi_bits & 0x7ff0000000000000u;
  if (exponent < (std::uint64_t{128} << 52) || exponent == 0x7ff0000000000000u) [[unlikely]]
    return pow_of_two_exponent(a, two);
  // The significand m (53 bits) squared has 105 bits, or 106 from
  // m = 2^52.5 up; the double keeps the top 53 of them. The ones it drops,
  // shifted to the top of a word, are the fraction of an ulp beyond a * a's
  // truncation; their distance from one half is how far the square lies
  // from the midpoint between two doubles.
  const std::uint64_t m = (a_bits & 0x000fffffffffffffu) | 0x0010000000000000u;
  const std::uint64_t dropped = (m * m) << (m >= 6369051672525773u ? 11 : 12);
  const std::uint64_t from_half = dropped - (std::uint64_t{1} << 63);
  const std::uint64_t distance = from_half >> 63 != 0 ? 0 - from_half : from_half;
  // Further than 0.02 ulp (0.05) from it: 1/50 (1/20) of the word's range.
  constexpr std::uint64_t kWord = ~std::uint64_t{0};
  const bool moderate = exponent - (std::uint64_t{1023 - 256} << 52) < (std::uint64_t{512} << 52);
  if (distance > (moderate ? kWord / 50 : kWord / 20)) [[likely]]
    return hi;
  return pow_of_two_exponent(a, two);
}
inline double plain_power(double a, double b) { return std::pow(a, b); }
inline double power(double a, double b) { return b == 2.0 ? square_as_pow(a, b) : std::pow(a, b); }
inline double absolute(double x) { return std::fabs(x); }
inline double square_root(double x) { return std::sqrt(x); }
inline double equals(double a, double b) { return truth_value(a == b); }
inline double differs(double a, double b) { return truth_value(!(a == b)); }
inline double greater_equal(double a, double b) { return truth_value(a >= b); }
inline double less_equal(double a, double b) { return truth_value(a <= b); }
inline double greater(double a, double b) { return truth_value(a > b); }
inline double less(double a, double b) { return truth_value(a < b); }
inline double logical_and(double a, double b) { return truth_value(is_true(a) && is_true(b)); }
inline double logical_or(double a, double b) { return truth_value(is_true(a) || is_true(b)); }
inline double logical_xor(double a, double b) { return truth_xor(a, b); }
inline double logical_not(double x) { return truth_value(!is_true(x)); }
// The ternary and the if form: `then` when the condition is true, else `otherwise`.
inline double choose(double condition, double then, double otherwise) { return is_true(condition) ? then : otherwise; }
inline double negate(double x) { return -x; }
}  // namespace pure

// The built-in function of the `function` rule whose body starts with `tok`
// (SQRT, FLOOR, ..., DEG).
using UnaryFn = double (*)(double);
UnaryFn builtin_function(Tok tok);

// Computes the production `rule` of the parser's statement over its body
// `rhs` (spanning `span`) and stores the value in *value, or returns
// Reduced::no_value when the statement ends without one. Failures raise
// EvalFailure or ExitRequest.
Reduced reduce(Parser& parser, int rule, const Frame* rhs, Span span, double* value);
// The same over the frames of statements of 4 GiB or more.
Reduced reduce(Parser& parser, int rule, const WideFrame* rhs, Span span, double* value);
// reduce() for the plain parse loop and for compiled statements: copies of
// their own, so that reduce() keeps the row-table loop as its one caller and
// is inlined there.
Reduced reduce_plain(Parser& parser, int rule, const WideFrame* rhs, Span span,
                     double* value);
Reduced reduce_compiled(Parser& parser, int rule, const WideFrame* rhs, Span span, double* value);

}  // namespace zorm
