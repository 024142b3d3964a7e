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
// where its answer is in doubt: when the bits that a * a drops from the exact
// square (the low bits of the significand's square, in integers) put it within
// 0.45 ulp of a * a, a pow within 0.55 ulp (the C libraries' is within 0.54)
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
  // m = 2^52.5 up; the double keeps the top 53 of them.
  const std::uint64_t m = (a_bits & 0x000fffffffffffffu) | 0x0010000000000000u;
  const std::uint64_t ulp = std::uint64_t{1} << (m >= 6369051672525773u ? 53 : 52);
  const std::uint64_t dropped = (m * m) & (ulp - 1);
  const std::uint64_t half = ulp >> 1;
  const std::uint64_t from_half = dropped > half ? dropped - half : half - dropped;
  if (20 * from_half > ulp) [[likely]]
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
