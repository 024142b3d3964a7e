// Compiled statements against evaluate(): generated statements (accepted and
// rejected, with effects, commands, declarations, random numbers under a
// seed, a host's functions and constants), run in the compiled form and in
// the plain replay, each in a core of its own in the same state as one that
// evaluates the text.
#include "core/compiled.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/evaluator.h"
#include "util/io.h"

namespace zorm {
namespace {

// A core over memory streams, with a host's definitions: the same in every
// core, so that the names read alike.
struct Core {
  StringOutput out;
  StringOutput err;
  Evaluator core{out, err, CoreSettings{{}, {}, std::uint64_t{42}}};
  HostDefinitions host;
  VariableSlots slots{core.parser().vars()};
  bool exited = false;

  explicit Core(bool defined) {
    if (defined) {
      host.add("twice", HostDefinitions::Function([](double v) { return 2 * v; }));
      host.add("fails", HostDefinitions::Function([](double v) -> double {
                 if (v > 1) throw std::domain_error("fails: too big");
                 return v;
               }));
      host.add("hyp", HostDefinitions::Function2([](double a, double b) { return std::hypot(a, b); }));
      host.add_constant("tau", 6.283185307179586);
      core.parser().set_host(&host);
    }
  }
  // Sets a state that later statements read, the same in every core.
  void prepare(ReportFlags flags) {
    core.report_flags() = flags;
    Parser& p = core.parser();
    p.bind_variable("x", 1.5);
    p.bind_variable("y", -0.0);
    p.bind_variable("n", 3);
    p.bind_variable("nan", std::numeric_limits<double>::quiet_NaN());
  }
};

// Everything a statement left: its outcome, what it wrote, the variables.
struct Trace {
  OutcomeKind kind = OutcomeKind::no_value;
  FailureCode code = FailureCode::none;
  std::uint64_t value_bits = 0;
  std::string message;
  bool has_span = false;
  Span span;
  bool exited = false;
  std::string out;
  std::string err;
  std::vector<std::pair<std::string, std::uint64_t>> variables;
  bool operator==(const Trace&) const = default;
};

std::uint64_t bits_of(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

template <class Run>
Trace trace(Core& c, Run run) {
  Trace t;
  Outcome o;
  try {
    o = run();
  } catch (const ExitRequest&) {
    t.exited = true;
  }
  t.kind = o.kind;
  t.code = o.code;
  t.value_bits = o.kind == OutcomeKind::number ? bits_of(o.value) : 0;
  t.message = o.message;
  t.has_span = o.has_span;
  t.span = o.span;
  t.out = c.out.text();
  t.err = c.err.text();
  c.core.parser().vars().traverse(
      [&](std::string_view name, double value) { t.variables.emplace_back(std::string(name), bits_of(value)); });
  return t;
}

// Statements of three sorts: expressions made by the grammar's rules (with
// declarations, commands, prints and random numbers), the same with one
// token dropped or doubled, and token soup, with every kind of token the
// language has.
class Statements {
 public:
  explicit Statements(unsigned seed) : rng_(seed) {}

  std::string next() {
    switch (pick(0, 5)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return expression(pick(1, 4));
      case 4:
        return mutated(expression(3));
      default:
        return soup();
    }
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <std::size_t n>
  const char* one_of(const char* const (&words)[n]) {
    return words[pick(0, static_cast<int>(n) - 1)];
  }

  std::string expression(int depth) {
    static const char* const kOperands[] = {"1", "2", "0", "2.5", ".5", "10", "x", "y", "n", "nan",
                                            "pi", "true", "tau", "0.1", "3"};
    static const char* const kInfix[] = {"+", "-", "*", "/", "^", "%", "E", "==", "!=", "<", "<=", ">", ">=",
                                         "&&", "||", "xor"};
    static const char* const kPrefix[] = {"-", "+", "!", "sqrt", "sin", "floor", "round", "abs", "ln", "exp",
                                          "deg", "factorial", "print", "rand", "twice", "fails", "E"};
    if (depth == 0) return one_of(kOperands);
    const std::string a = expression(depth - 1);
    switch (pick(0, 12)) {
      case 0:
      case 1:
      case 2:
        return a + " " + one_of(kInfix) + " " + expression(depth - 1);
      case 3:
      case 4:
        return std::string(one_of(kPrefix)) + " " + a;
      case 5:
        return "(" + a + ")";
      case 6:
        return "logb " + a + " (" + expression(depth - 1) + ")";
      case 7:
        return "hyp " + a + " [" + expression(depth - 1) + "]";
      case 8:
        return a + " ? " + expression(depth - 1) + " : " + expression(depth - 1);
      case 9:
        return "if " + a + " then " + expression(depth - 1) + " else " + expression(depth - 1);
      case 10:
        return "|" + a + "|";
      case 11:
        return std::string(pick(0, 1) ? "let " : "") + one_of({"x", "y", "u", "w"}) + " = " + a + ", n++; " +
               expression(depth - 1);
      default:
        return one_of({"@vars", "@clear", "@help", "@bogus", "@exit", "x--", "u++", "// note", "()",
                       "x = 2", "w = n", "n = n * 2", "u", "w"});
    }
  }

  std::string mutated(std::string text) {
    const std::size_t at = static_cast<std::size_t>(pick(0, static_cast<int>(text.size())));
    if (pick(0, 1) == 0 && at < text.size()) return text.erase(at, 1);
    return text.insert(at, one_of({"(", ")", "$", ".", "=", "1", "x", "|", "?", ";"}));
  }

  std::string soup() {
    static const char* const kPieces[] = {
        "1", "2.5", "x", "u", "+", "-", "*", "/", "^", "%", "==", "<", "&&", "!", "?", ":", "(", ")", "[",
        "]", "|", "=", "++", "--", ",", ";", "let", "in", "and", "if", "then", "else", "sqrt", "logb",
        "print", "rand", "#", "twice", "hyp", "tau", "@", "vars", "clear", "bogus", "E", "//", "$", ".",
        "()", "pi"};
    std::string s;
    const int tokens = pick(1, 10);
    for (int i = 0; i < tokens; ++i) {
      if (!s.empty() && pick(0, 9) != 0) s += ' ';
      s += one_of(kPieces);
    }
    return s;
  }

  std::mt19937 rng_;
};

// Each statement in cores in the same state: evaluated, compiled, replayed;
// the compiled one also again, after a statement of its own has run.
TEST(CompiledStatement, SameAsEvaluating) {
  const ReportFlags flag_sets[] = {{true, true, false}, {true, false, true}, {false, true, false}};
  int statements = 0, numbers = 0, failures = 0;
  for (bool defined : {false, true}) {
    for (const ReportFlags& flags : flag_sets) {
      Core evaluated(defined), compiled(defined), replayed(defined);
      for (Core* c : {&evaluated, &compiled, &replayed}) c->prepare(flags);
      Statements gen(defined ? 7u : 11u);
      for (int i = 0; i < 700; ++i) {
        const std::string text = gen.next();
        CompiledStatement fast(text, defined ? &compiled.host : nullptr, compiled.slots);
        CompiledStatement plain(text, defined ? &replayed.host : nullptr, replayed.slots, CompileMode::replay);
        const Trace want = trace(evaluated, [&] { return evaluated.core.evaluate(text); });
        const Trace got = trace(compiled, [&] { return compiled.core.run(fast); });
        const Trace replay = trace(replayed, [&] { return replayed.core.run(plain); });
        ASSERT_EQ(got, want) << "compiled: " << text;
        ASSERT_EQ(replay, want) << "replayed: " << text;
        // Once more, each core in the state the first run left.
        const Trace again = trace(evaluated, [&] { return evaluated.core.evaluate(text); });
        ASSERT_EQ(trace(compiled, [&] { return compiled.core.run(fast); }), again) << "compiled again: " << text;
        ASSERT_EQ(trace(replayed, [&] { return replayed.core.run(plain); }), again) << "replayed again: " << text;
        ++statements;
        numbers += want.kind == OutcomeKind::number;
        failures += want.kind == OutcomeKind::failure;
        // A fresh table now and then, so that names are bound and unbound
        // in turn.
        if (i % 200 == 199)
          for (Core* c : {&evaluated, &compiled, &replayed}) c->prepare(flags);
      }
    }
  }
  // The soup has numbers and failures enough to mean something.
  EXPECT_GT(numbers, statements / 10);
  EXPECT_GT(failures, statements / 4);
}

// The number path gives the value of the full run, and nothing for no value
// and for failures, after the same reports.
TEST(CompiledStatement, NumberAlone) {
  const char* const texts[] = {"x * 2 + 1",  "sqrt(x + 1.25) - sin x / 3.5", "u + 1", "x = 3", "1 +",
                               "factorial 30", "2 $", "print x", "@vars",          "x ^ 2 * 0.5"};
  for (const char* text : texts) {
    Core full(false), alone(false);
    for (Core* c : {&full, &alone}) c->prepare({});
    CompiledStatement a(text, nullptr, full.slots), b(text, nullptr, alone.slots);
    const Outcome o = full.core.run(a);
    double value = 0.0;
    const bool number = alone.core.run_number(b, &value);
    EXPECT_EQ(number, o.kind == OutcomeKind::number) << text;
    if (number) {
      EXPECT_EQ(bits_of(value), bits_of(o.value)) << text;
    }
    EXPECT_EQ(alone.err.text(), full.err.text()) << text;
    EXPECT_EQ(alone.out.text(), full.out.text()) << text;
  }
}

// A variable's slot keeps the place of its value while the table's epoch
// stays; @clear moves it on, and the statement reports the unbound name as
// evaluating does.
TEST(CompiledStatement, SlotsFollowClear) {
  Core c(false);
  c.prepare({});
  CompiledStatement read("x + 1", nullptr, c.slots);
  EXPECT_EQ(c.core.run(read).value, 2.5);
  const std::uint64_t epoch = c.core.parser().vars().epoch();
  EXPECT_EQ(c.core.evaluate("@clear").kind, OutcomeKind::no_value);
  EXPECT_NE(c.core.parser().vars().epoch(), epoch);
  const Outcome unbound = c.core.run(read);
  EXPECT_EQ(unbound.kind, OutcomeKind::failure);
  EXPECT_STREQ(unbound.message, "Unbound variable");
  EXPECT_EQ(c.err.text(), "^\n{Parsing failed on pos 0: `x'}\n{Unbound variable: `x'}\n");
  c.core.evaluate("x = 4");
  const Outcome bound = c.core.run(read);
  EXPECT_EQ(bound.kind, OutcomeKind::number);
  EXPECT_EQ(bound.value, 5.0);
}

}  // namespace
}  // namespace zorm
