// Compiled statements, variable handles and a host's functions and constants,
// through zorm/zorm.h alone (compiled as C++17, as an embedder may).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zorm/zorm.h"

// Counts the allocations of this program, for the number path that must
// make none.
namespace {
std::atomic<long> allocations{0};
}  // namespace
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using zorm::Calculator;
using zorm::Formula;
using zorm::Kind;
using zorm::Result;
using zorm::Variable;

void expect_same(const Result& got, const Result& want, const std::string& statement) {
  EXPECT_EQ(got.kind, want.kind) << statement;
  EXPECT_EQ(got.failure, want.failure) << statement;
  EXPECT_EQ(got.span, want.span) << statement;
  EXPECT_EQ(got.text, want.text) << statement;
  EXPECT_EQ(got.message, want.message) << statement;
  EXPECT_EQ(got.report, want.report) << statement;
  EXPECT_EQ(got.output, want.output) << statement;
  EXPECT_EQ(got.exit, want.exit) << statement;
  if (got.kind == Kind::number && !std::isnan(want.value)) {
    EXPECT_EQ(got.value, want.value) << statement;
  }
}

// Each statement in two calculators in turn: evaluated in one, compiled and
// run in the other; number() agrees with the value.
TEST(Formula, RunsAsEvaluated) {
  const char* const statements[] = {
      "x = 2 ^ 10", "x / 4",          "y * 2",       "1 +",        "2 $ 2",      "print x + 1", "@vars",
      "x++ 3",      "let q = 3; q * x", "1 ? 2 : print 3", "factorial 30", "rand 10",  "@clear",      "x",
      "",           "// note",        "@exit",       "(x = 1",     "x",          "-2^2",        "logb 2 (8)"};
  zorm::Options seeded;
  seeded.seed = 3;
  Calculator evaluated(seeded), compiled(seeded), numbered(seeded);
  for (const char* s : statements) {
    const Formula f = compiled.compile(s);
    EXPECT_EQ(f.text(), s);
    const Result want = evaluated.evaluate(s);
    expect_same(compiled.run(f), want, s);
    const std::optional<double> n = numbered.number(numbered.compile(s));
    EXPECT_EQ(n.has_value(), want.kind == Kind::number) << s;
    if (n && !std::isnan(want.value)) {
      EXPECT_EQ(*n, want.value) << s;
    }
  }
  EXPECT_EQ(compiled.variables().size(), evaluated.variables().size());
}

// A handle reads and writes the table: assignments by statements are seen
// through it, @clear unbinds its variable (compiled statements then report
// it as evaluate() does), and set() binds it again.
TEST(Formula, VariableHandles) {
  Calculator calc;
  Variable x = calc.variable("x");
  EXPECT_EQ(x.name(), "x");
  EXPECT_EQ(calc.value("x"), 0.0);  // bound when the handle was made
  x.set(5);
  EXPECT_EQ(calc.text("x"), "5");
  calc.evaluate("x = 7");
  EXPECT_EQ(x.get(), 7.0);
  const Formula twice = calc.compile("x * 2");
  x.set(3);
  EXPECT_EQ(calc.number(twice), 6.0);
  calc.evaluate("@clear");
  EXPECT_EQ(x.get(), std::nullopt);
  EXPECT_EQ(calc.number(twice), std::nullopt);
  const Result unbound = calc.run(twice);
  expect_same(unbound, calc.evaluate("x * 2"), "x * 2");
  EXPECT_EQ(unbound.report, "^\n{Parsing failed on pos 0: `x'}\n{Unbound variable: `x'}\n");
  x.set(1);
  EXPECT_EQ(calc.number(twice), 2.0);

  // set() keeps the binding's place in the listing; bind() moves it to the
  // head of its chain, as an assignment does ("a" and "k" share a bucket).
  Calculator order;
  order.bind("a", 1);
  order.bind("k", 2);
  Variable a = order.variable("a");
  a.set(5);
  EXPECT_EQ(order.variables()[0].name, "k");
  order.bind("a", 6);
  EXPECT_EQ(order.variables()[0].name, "a");
  EXPECT_EQ(a.get(), 6.0);

  EXPECT_THROW(calc.variable("pi"), std::invalid_argument);
  EXPECT_THROW(calc.variable("a b"), std::invalid_argument);
  Variable none;
  EXPECT_THROW(none.set(1), std::logic_error);
  EXPECT_THROW(none.get(), std::logic_error);
}

// number() allocates nothing, for a value, for a failure (its report goes
// nowhere without an error stream) and for a statement with output.
TEST(Formula, NumberAllocatesNothing) {
  Calculator calc;
  Variable x = calc.variable("x");
  const Formula formulas[] = {calc.compile("x ^ 2 * 0.5 + sqrt(x + 1.25) - sin(x) / 3.5 + (x - 1) * 2"),
                              calc.compile("u + x"), calc.compile("print x"), calc.compile("x = x + 1; x"),
                              calc.compile("1 +")};
  for (const Formula& f : formulas) calc.number(f);  // warm: the first failure makes its buffers
  const long before = allocations;
  double sum = 0;
  for (int i = 0; i < 1000; ++i) {
    x.set(i * 0.25);
    for (const Formula& f : formulas) sum += calc.number(f).value_or(0);
  }
  EXPECT_EQ(allocations - before, 0);
  calc.compile("1");
  EXPECT_GT(allocations - before, 0);  // the count counts
  EXPECT_GT(sum, 0);
  // What number() wrote is not left for the next statement's result.
  const Result next = calc.evaluate("1");
  EXPECT_EQ(next.report, "");
  EXPECT_EQ(next.output, "");
}

// number() forwards output and reports to the embedder's streams.
TEST(Formula, NumberWritesToTheStreams) {
  std::ostringstream out, err;
  zorm::Options options;
  options.output = &out;
  options.errors = &err;
  Calculator calc(options);
  EXPECT_EQ(calc.number(calc.compile("print 2")), 2.0);
  EXPECT_EQ(calc.number(calc.compile("u")), std::nullopt);
  EXPECT_EQ(out.str(), "2\n");
  EXPECT_EQ(err.str(), "^\n{Parsing failed on pos 0: `u'}\n{Unbound variable: `u'}\n");
  EXPECT_EQ(calc.number(calc.compile("@exit")), std::nullopt);
  EXPECT_EQ(out.str(), "2\nBye-bye!\n");
}

TEST(Formula, OnlyItsCalculator) {
  Calculator a, b;
  const Formula f = a.compile("1");
  EXPECT_THROW(b.run(f), std::invalid_argument);
  EXPECT_THROW(b.number(f), std::invalid_argument);
  EXPECT_THROW(a.run(Formula()), std::invalid_argument);
  EXPECT_EQ(Formula().text(), "");
  Calculator moved = std::move(a);
  EXPECT_EQ(moved.number(f), 1.0);
}

// A host's function of one argument binds as the built-in ones: with the same
// name length, each statement reads as it does with abs.
TEST(HostFunctions, OneArgumentAsTheBuiltIns) {
  Calculator calc;
  calc.define_function("fab", [](double v) { return std::fabs(v); });
  const char* const statements[] = {"abs 2 ^ 3",     "abs 2 * 3",   "abs -3 + 1", "-abs 3",    "2 ^ abs -1",
                                    "sqrt abs 16",   "abs sqrt 16 ^ 2", "abs (1 - 4) * 2", "abs 2 E 2",
                                    "abs",           "abs 2 3",     "abs = 1",    "1 + abs",   "abs abs -2",
                                    "floor abs 2.5 + 1", "abs 1 ? 2 : 3"};
  for (const std::string s : statements) {
    std::string host = s;
    for (std::size_t at = host.find("abs"); at != std::string::npos; at = host.find("abs", at)) host.replace(at, 3, "fab");
    Result r = calc.evaluate(host);
    for (std::size_t at = r.report.find("fab"); at != std::string::npos; at = r.report.find("fab", at))
      r.report.replace(at, 3, "abs");
    expect_same(r, calc.evaluate(s), s);
    expect_same(calc.run(calc.compile(host)), calc.evaluate(host), host);
  }
}

// Two arguments as logb takes them, the second in brackets; a constant as pi.
TEST(HostFunctions, TwoArgumentsAndConstants) {
  Calculator calc;
  calc.define_function("pair", [](double a, double b) { return a * 1000 + b; });
  calc.define_constant("tau", 6.283185307179586);
  struct Case {
    const char* statement;
    const char* text;
  };
  const Case cases[] = {
      {"pair 2 (8)", "2008"},  {"pair 2 + 2 (16)", "4016"}, {"pair (2) [8]", "2008"}, {"pair 2 {3} + 1", "2004"},
      {"pair 1 (2) ^ 2", "1004004"}, {"pair 2 8", "Error."}, {"tau / 2", "3.14159265359"}, {"2 tau", "Error."},
      {"tau = 1", "Error."}, {"pair = 1", "Error."}, {"tau++", "Error."}, {"-tau * 2", "-12.5663706144"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calc.text(c.statement), c.text) << c.statement;
    expect_same(calc.run(calc.compile(c.statement)), calc.evaluate(c.statement), c.statement);
  }
  EXPECT_EQ(calc.evaluate("tau = 1").report,
            "    ^\n{Parsing failed on pos 4: `='}\n"
            "{Perhaps you are trying to bind a variable with a reserved name, such as `pi', `log' etc.}\n");
}

// An exception from a host function fails that statement, with its message
// and no report, and the calculator goes on; so does one that calls back
// into its calculator.
TEST(HostFunctions, ThrowingFunctions) {
  Calculator calc;
  calc.define_function("boom", [](double v) -> double {
    if (v > 1) throw std::runtime_error("boom: too big");
    return v;
  });
  calc.define_function("again", [&calc](double) { return calc.number(calc.compile("1")).value_or(0); });
  for (const char* s : {"print 1 + boom 2", "boom 1 + boom 3 + print 4", "again 1"}) {
    const Result r = calc.evaluate(s);
    EXPECT_EQ(r.kind, Kind::failure) << s;
    expect_same(calc.run(calc.compile(s)), r, s);
  }
  const Result boom = calc.evaluate("print 1 + boom 2");
  EXPECT_EQ(boom.message, "boom: too big");
  EXPECT_EQ(boom.failure, zorm::Failure::host_function);
  EXPECT_EQ(boom.span, (zorm::TextSpan{10, 16}));
  EXPECT_EQ(calc.evaluate("print 1 + boom 2").output, "1\n");
  EXPECT_EQ(calc.evaluate("again 1").message, "zorm::Calculator: called from one of its own host functions");
  EXPECT_EQ(calc.evaluate("boom 1").report, "");
  EXPECT_EQ(calc.text("boom 0.5 + 1"), "1.5");
}

// A name is refused for each reason, and statements compiled before a
// definition read its name as a variable's.
TEST(HostFunctions, Names) {
  Calculator calc;
  calc.define_function("twice", [](double v) { return 2 * v; });
  calc.bind("v", 1);
  Variable held = calc.variable("held");
  const Formula before = calc.compile("later");
  calc.evaluate("@clear");
  EXPECT_EQ(held.get(), std::nullopt);
  const std::function<double(double)> f = [](double v) { return v; };
  for (const char* bad : {"", "1x", "X", "a b", " a", "a+1",  // not a name
                          "sin", "pi", "let", "mod", "e", "r",  // keywords and built-ins
                          "twice",                              // defined already
                          "held"}) {                            // a handle holds it (unbound since @clear)
    EXPECT_THROW(calc.define_function(bad, f), std::invalid_argument) << bad;
    EXPECT_THROW(calc.define_constant(bad, 1), std::invalid_argument) << bad;
  }
  calc.bind("v", 1);
  EXPECT_THROW(calc.define_function("v", f), std::invalid_argument);  // a bound variable
  EXPECT_THROW(calc.define_function("w", std::function<double(double)>()), std::invalid_argument);
  EXPECT_THROW(calc.bind("twice", 1), std::invalid_argument);
  EXPECT_THROW(calc.variable("twice"), std::invalid_argument);
  calc.define_function("later", f);
  EXPECT_EQ(calc.text("later 2"), "2");
  EXPECT_EQ(calc.run(before).message, "Unbound variable");
  EXPECT_EQ(calc.run(calc.compile("later 2")).text, "2");
}

}  // namespace
