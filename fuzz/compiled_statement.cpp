// Fuzz target: one statement of any bytes, evaluated, compiled and run, and
// compiled in the plain replay and run, each in a core of its own in the same
// state; then all three again after the variable x has taken another value.
//
// The first byte picks the settings: bit 0 flips print-errors, bit 1 flips
// show-error, bit 2 flips echo-input, bit 3 gives the cores a host's
// functions and constant (twice, fails, hyp, tau), bit 4 binds u. The next
// 16 bytes are two values of x (their bits), the rest is the statement (at
// most 4 KB).
//
// Invariants: every run gives the same outcome (value bits, kind, failure
// code, message, span), output, reports (chunk by chunk) and variables
// (order and bits) as evaluating the text does at that moment; and the
// number path gives the same value bits, or nothing, with the same reports.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/compiled.h"
#include "core/evaluator.h"
#include "fuzz_support.h"

using namespace zorm;
using namespace zorm::fuzz;

namespace {

constexpr std::size_t kMaxStatement = 4096;

struct Core {
  ChunkOutput out;
  ChunkOutput err;
  Evaluator core{out, err, CoreSettings{{}, {}, std::uint64_t{9}}};
  HostDefinitions host;
  VariableSlots slots{core.parser().vars()};

  Core(std::uint8_t sel, double x) {
    ReportFlags& f = core.report_flags();
    if (sel & 1) f.print_errors = !f.print_errors;
    if (sel & 2) f.show_error = !f.show_error;
    if (sel & 4) f.echo_input = !f.echo_input;
    if (sel & 8) {
      host.add("twice", HostDefinitions::Function([](double v) { return 2 * v; }));
      host.add("fails", HostDefinitions::Function([](double v) -> double {
                 if (v > 1) throw std::domain_error("fails: too big");
                 return v;
               }));
      host.add("hyp", HostDefinitions::Function2([](double a, double b) { return a * a + b * b; }));
      host.add_constant("tau", 6.283185307179586);
      core.parser().set_host(&host);
    }
    Parser& p = core.parser();
    p.bind_variable("x", x);
    p.bind_variable("y", -0.0);
    if (sel & 16) p.bind_variable("u", 1e300);
    for (int k = 0; k < 21; ++k) p.bind_variable("v" + std::to_string(k), k);  // a table grown once
  }
  HostDefinitions* hosted() { return host.empty() ? nullptr : &host; }
};

struct Trace {
  Outcome outcome;
  bool exited = false;
  std::vector<std::string> out;
  std::vector<std::string> err;
  Snapshot variables;
};

template <class Run>
Trace trace(Core& c, Run run) {
  Trace t;
  c.out.chunks.clear();
  c.err.chunks.clear();
  try {
    t.outcome = run();
  } catch (const ExitRequest&) {
    t.exited = true;
  }
  c.out.flush();
  c.err.flush();
  t.out = c.out.chunks;
  t.err = c.err.chunks;
  t.variables = snapshot(c.core.parser().vars());
  return t;
}

void same(const Trace& a, const Trace& b, const char* what, const std::string& text) {
  const Outcome& x = a.outcome;
  const Outcome& y = b.outcome;
  if (a.exited != b.exited || x.kind != y.kind || x.code != y.code || std::memcmp(&x.value, &y.value, sizeof x.value) != 0 ||
      std::strcmp(x.message, y.message) != 0 || x.has_span != y.has_span || x.span != y.span)
    fail(what, text);
  if (a.out != b.out || a.err != b.err) fail(what, text);
  if (a.variables != b.variables) fail(what, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 17 || size > kMaxStatement + 17) return -1;
  const std::uint8_t sel = data[0];
  double x[2];
  std::memcpy(x, data + 1, sizeof x);
  const std::string text(reinterpret_cast<const char*>(data + 17), size - 17);

  Core evaluated(sel, x[0]), compiled(sel, x[0]), replayed(sel, x[0]), numbered(sel, x[0]);
  CompiledStatement fast(text, compiled.hosted(), compiled.slots);
  CompiledStatement plain(text, replayed.hosted(), replayed.slots, CompileMode::replay);
  CompiledStatement alone(text, numbered.hosted(), numbered.slots);
  for (int round = 0; round < 2; ++round) {
    if (round == 1)
      for (Core* c : {&evaluated, &compiled, &replayed, &numbered}) c->core.parser().bind_variable("x", x[1]);
    const Trace want = trace(evaluated, [&] { return evaluated.core.evaluate(text); });
    same(trace(compiled, [&] { return compiled.core.run(fast); }), want, "the compiled statement differs", text);
    same(trace(replayed, [&] { return replayed.core.run(plain); }), want, "the replayed statement differs", text);
    double value = 0.0;
    bool number = false;
    const Trace got = trace(numbered, [&] {
      number = numbered.core.run_number(alone, &value);
      return Outcome{};
    });
    const bool want_number = !want.exited && want.outcome.kind == OutcomeKind::number;
    if (number != want_number || (number && std::memcmp(&value, &want.outcome.value, sizeof value) != 0))
      fail("the number path gives another value", text);
    if (got.out != want.out || got.err != want.err || got.variables != want.variables)
      fail("the number path writes or binds otherwise", text);
  }
  return 0;
}
