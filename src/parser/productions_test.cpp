// The productions' values with rules of their own.
#include "parser/productions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace zorm {
namespace {

std::uint64_t bits_of(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// The power of 2 is the C library's pow(x, 2) bit for bit: on doubles of
// every magnitude and of the magnitudes where the square's band of doubt is
// narrower (among them the squares that pow rounds the other way from the
// multiplication), on the values the arith lines use, and on the edges.
TEST(Power, SquareIsThePowerFunctions) {
  const volatile double two = 2.0;
  int differ_from_product = 0;
  auto check = [&](double x) {
    const double want = std::pow(x, two);
    if (!(x * x == want) && !std::isnan(want)) ++differ_from_product;
    ASSERT_EQ(bits_of(pure::power(x, 2.0)), bits_of(want)) << x;
  };
  std::mt19937_64 rng(11);
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t random = rng();
    const std::uint64_t exponent = i % 2 == 0 ? rng() % 2047 : 1023 - 128 + rng() % 256;
    const std::uint64_t bits = (random & 0x800fffffffffffffu) | (exponent << 52);
    double x;
    std::memcpy(&x, &bits, sizeof x);
    check(x);
    check(0.001 * static_cast<double>(i % 100000) - 3.0);
  }
  const double kEdges[] = {0.0, -0.0, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MIN, std::ldexp(1.0, -448),
                           std::ldexp(1.0, -447) * 1.5, 1e-160, 1e154, std::sqrt(DBL_MAX), -std::sqrt(DBL_MAX),
                           std::nextafter(std::sqrt(DBL_MAX), HUGE_VAL), std::ldexp(1.0, 128),
                           std::nextafter(std::ldexp(1.0, 128), 0.0), std::ldexp(1.0, -128), DBL_MAX, -DBL_MAX, HUGE_VAL, -HUGE_VAL,
                           std::numeric_limits<double>::quiet_NaN(), 1.0, -1.0, 3.0};
  for (double x : kEdges) check(x);
  // The test reaches the squares where the answer is pow's alone.
  EXPECT_GT(differ_from_product, 0);
}

}  // namespace
}  // namespace zorm
