// Compiled statements: the operations of their own (the pure productions on
// an accumulator and in pairs, folded constants, variables through slots)
// against the plain replay, every production through reduce(), on the arith
// lines and on a formula of x for many values.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/compiled.h"
#include "core/evaluator.h"
#include "inputs.h"

namespace zorm::bench {
namespace {

struct Core {
  StringOutput out;
  StringOutput err;
  Evaluator core{out, err, CoreSettings{{}, {}, std::uint64_t{1}}};
  VariableSlots slots{core.parser().vars()};
  std::vector<std::unique_ptr<CompiledStatement>> statements;

  Core(const std::vector<std::string>& texts, CompileMode mode) {
    core.parser().bind_variable("x", 0.5);
    for (const std::string& t : texts) statements.push_back(std::make_unique<CompiledStatement>(t, nullptr, slots, mode));
  }
  double run(std::size_t i) {
    double value = 0.0;
    return core.run_number(*statements[i], &value) ? value : -1.0;
  }
};

std::vector<std::string> arith_texts() {
  std::vector<std::string> texts;
  for (PaddedView line : arith_lines().lines) {
    texts.emplace_back(line.text());
    if (texts.size() == 20000) break;
  }
  return texts;
}

void statements(benchmark::State& state, CompileMode mode, const std::vector<std::string>& texts) {
  {
    Core compiled(texts, CompileMode::compiled), replayed(texts, CompileMode::replay);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const double a = compiled.run(i), b = replayed.run(i);
      require(std::memcmp(&a, &b, sizeof a) == 0, "the compiled and the replayed statements compute the same");
    }
  }
  Core c(texts, mode);
  for (auto _ : state) {
    for (std::size_t i = 0; i < texts.size(); ++i) benchmark::DoNotOptimize(c.run(i));
  }
  set_items(state, texts.size(), "statement");
}

void arith(benchmark::State& state, CompileMode mode) { statements(state, mode, arith_texts()); }

// One formula of x, for 1,000 values of x a pass, as an embedder runs it.
void formula(benchmark::State& state, CompileMode mode) {
  const std::vector<std::string> texts{"x ^ 2 * 0.5 + sqrt(x + 1.25) - sin(x) / 3.5 + (x - 1) * 2",
                                       "(x + 1) * (x - 2) / (x * 3 + 4) - x / 5 + (x - 0.5) * 2"};
  Core c(texts, mode);
  double* x = c.slots.of("x").find();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      *x = 0.5 + i * 1e-3;
      benchmark::DoNotOptimize(c.run(0));
      benchmark::DoNotOptimize(c.run(1));
    }
  }
  set_items(state, 2000, "value");
}

BENCHMARK_CAPTURE(arith, compiled, CompileMode::compiled)->Name("CompiledArith/operations");
BENCHMARK_CAPTURE(arith, replay, CompileMode::replay)->Name("CompiledArith/plain_replay");
BENCHMARK_CAPTURE(formula, compiled, CompileMode::compiled)->Name("CompiledFormula/operations");
BENCHMARK_CAPTURE(formula, replay, CompileMode::replay)->Name("CompiledFormula/plain_replay");

}  // namespace
}  // namespace zorm::bench
