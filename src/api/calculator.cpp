// The library's public face (zorm/zorm.h): a Calculator is the evaluator core
// over streams that collect in memory or forward to the embedder's.
#include "zorm/zorm.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>

#include <unistd.h>

#include "api/effects.h"
#include "api/sink.h"
#include "core/compiled.h"
#include "core/evaluator.h"
#include "lexer/host_names.h"
#include "lexer/lexer.h"
#include "report/failure.h"
#include "util/padded.h"

namespace zorm {

namespace {

// The interface's failure codes are the core's.
constexpr bool same_codes() {
  const std::pair<Failure, FailureCode> pairs[] = {
      {Failure::none, FailureCode::none},
      {Failure::syntax, FailureCode::syntax},
      {Failure::unbound_variable, FailureCode::unbound_variable},
      {Failure::lexical, FailureCode::lexical},
      {Failure::bad_number, FailureCode::bad_number},
      {Failure::domain, FailureCode::domain},
      {Failure::too_big, FailureCode::too_big},
      {Failure::out_of_memory, FailureCode::out_of_memory},
      {Failure::output, FailureCode::output},
      {Failure::host_function, FailureCode::host_function},
  };
  for (const auto& [outside, inside] : pairs)
    if (static_cast<int>(outside) != static_cast<int>(inside)) return false;
  return true;
}
static_assert(same_codes());

// What a calculator holds on to between statements, at most, for the copy
// of a statement and for the parse stacks; a larger statement's memory goes
// back after it.
constexpr std::size_t kKeptBytes = std::size_t{1} << 16;

// How a name given to the calculator reads: not as one name at all, as a
// keyword (a built-in function, constant or operator word), as a host's
// definition, or as a variable.
enum class NameKind { not_a_name, keyword, defined, variable };

NameKind name_kind(std::string_view name, const HostNames* names) {
  if (name.empty() || !in_class(static_cast<unsigned char>(name[0]), kIdStart)) return NameKind::not_a_name;
  for (char c : name.substr(1))
    if (!in_class(static_cast<unsigned char>(c), kIdCont)) return NameKind::not_a_name;
  // An identifier-shaped run: the lexer reads it whole, as one token.
  const PaddedString padded(name);
  std::size_t pos = 0, start = 0;
  double number = 0.0;
  switch (scan_wide(padded.view(), pos, start, &number, names)) {
    case Tok::VAR:
      return NameKind::variable;
    case Tok::HOST_FUNCTION:
    case Tok::HOST_FUNCTION2:
    case Tok::HOST_CONSTANT:
      return NameKind::defined;
    default:
      return NameKind::keyword;
  }
}

[[noreturn]] void refuse_formula() {
  throw std::invalid_argument("zorm::Calculator: a formula compiled by another calculator, or none");
}

[[noreturn]] void refuse_entry() {
  throw std::logic_error("zorm::Calculator: called from one of its own host functions");
}

// Refuses a second entry while a host function runs (see zorm.h).
class Entry {
 public:
  explicit Entry(bool& busy) : busy_(busy) {
    if (busy_) refuse_entry();
    busy_ = true;
  }
  ~Entry() { busy_ = false; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

 private:
  bool& busy_;
};

// A seed for a calculator made without one: the system's entropy, and a
// count of the seeds made in the process, so that calculators made at once
// in any threads differ also where the entropy would repeat itself.
std::uint64_t fresh_seed() {
  static std::atomic<std::uint64_t> made{0};
  const std::uint64_t count = made.fetch_add(1, std::memory_order_relaxed);
  std::uint64_t entropy;
  try {
    std::random_device device;
    entropy = (std::uint64_t{device()} << 32) ^ device();
  } catch (const std::exception&) {
    // No entropy to be had: the clock and the process id.
    entropy = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
              (static_cast<std::uint64_t>(getpid()) << 40);
  }
  // Distinct counts give distinct seeds for any one entropy.
  return entropy ^ (count * 0x9E3779B97F4A7C15ull);
}

// The options, each applied to the core or to the calculator's streams: one
// name for every field, so that a field added to Options and applied nowhere
// does not build.
struct Applied {
  CoreSettings core;
  std::ostream* output;
  std::ostream* errors;
  std::size_t report_line_limit;
};
Applied apply(const Options& options) {
  const auto& [print_xp, print_newline, print_unit, print_symbol, print_errors, show_error, echo_input, unit_string,
               seed, output, errors, report_line_limit] = options;
  return {CoreSettings{ResultFormat{print_xp, print_newline, print_unit, print_symbol, unit_string},
                       ReportFlags{print_errors, show_error, echo_input}, seed ? *seed : fresh_seed()},
          output, errors, report_line_limit};
}

// The options of a calculator moved from.
const Options kDefaultOptions{};

}  // namespace

struct Calculator::State {
  State(Options o, const Applied& applied)
      : options(std::move(o)),
        out(applied.output, applied.output == nullptr, 0, Sink::WhenShort::fail),
        err(applied.errors, true, applied.report_line_limit, Sink::WhenShort::cut),
        core(out, err, applied.core) {}
  explicit State(Options o) : State(o, apply(o)) {}

  // Evaluates a statement, writing its result line when `print` is set.
  Result run(std::string_view statement, bool print) {
    return result_of([&] { return core.evaluate(statement); }, statement, print);
  }

  // The result of the statement that `evaluate` evaluates.
  template <class Evaluate>
  Result result_of(Evaluate evaluate, std::string_view statement, bool print) {
    const Entry entry(busy);
    // Nothing is left of the last statement, also when making its result
    // failed or a stream failed; and what this one takes beyond a short
    // statement's needs goes back after it, however it ends.
    if (!clean) {
      out.reset();
      err.reset();
    }
    clean = false;
    struct GiveBack {
      Evaluator& core;
      ~GiveBack() { core.give_back(kKeptBytes); }
    } give_back{core};
    Result r;
    Outcome outcome;
    try {
      outcome = evaluate();
    } catch (const ExitRequest&) {
      r.exit = true;
    } catch (const std::bad_alloc&) {
      // The notice of a statement that ran out of memory could not be kept.
      outcome.kind = OutcomeKind::failure;
      outcome.code = FailureCode::out_of_memory;
      outcome.message = failure_message(outcome.code);
    }
    if (print) core.write_result_line(statement, outcome);
    err.take(r.report);
    out.take(r.output);
    const bool stream_failed = out.forward_failed() || err.forward_failed();
    clean = !stream_failed;
    if (stream_failed && outcome.kind != OutcomeKind::failure) {
      outcome = Outcome{};
      outcome.kind = OutcomeKind::failure;
      outcome.code = FailureCode::output;
      outcome.message = failure_message(outcome.code);
    }
    switch (outcome.kind) {
      case OutcomeKind::number:
        r.kind = Kind::number;
        r.value = outcome.value;
        break;
      case OutcomeKind::no_value:
        r.kind = Kind::no_value;
        break;
      case OutcomeKind::failure:
        r.kind = Kind::failure;
        r.failure = static_cast<Failure>(outcome.code);
        r.message = outcome.message;
        if (outcome.has_span) r.span = TextSpan{outcome.span.start, outcome.span.end};
        break;
    }
    r.text = core.result_text(outcome);
    return r;
  }

  // The number of a compiled statement. Its output and reports go to the
  // embedder's streams (when there are) and are not collected; a stream
  // that fails makes it fail, as it makes a result's statement fail.
  // (Calculator::number() runs the quick operations itself when it can.)
  [[gnu::noinline]] std::optional<double> number(CompiledStatement& statement) {
    const Entry entry(busy);
    if (!clean) {
      out.reset();
      err.reset();
      clean = true;
    }
    return number_with_streams(statement, false);
  }
  // The rest of number() after run_quick() stopped short of the end.
  [[gnu::noinline]] std::optional<double> number_after_quick(CompiledStatement& statement) {
    const Entry entry(busy);
    return number_with_streams(statement, true);
  }

  // The rest of number(), which may write to the streams: after the quick
  // operations with `quick_done`, else from the start.
  std::optional<double> number_with_streams(CompiledStatement& statement, bool quick_done) {
    struct Uncollected {
      Sink& out;
      Sink& err;
      bool out_collects;
      bool err_collects;
      Uncollected(Sink& o, Sink& e) : out(o), err(e), out_collects(o.collecting()), err_collects(e.collecting()) {
        out.collect(false);
        err.collect(false);
      }
      ~Uncollected() {
        out.collect(out_collects);
        err.collect(err_collects);
      }
    } uncollected(out, err);
    double value;
    const bool yielded = core.run_number(statement, &value, quick_done);
    out.flush();
    err.flush();
    if (out.forward_failed() || err.forward_failed()) [[unlikely]] {
      out.reset();
      err.reset();
      return std::nullopt;
    }
    if (!yielded) return std::nullopt;
    return value;
  }

  // Refuses a name for a definition of the host's.
  void definable(std::string_view name) {
    const std::string quoted = "`" + std::string(name) + "'";
    switch (name_kind(name, host.names_or_null())) {
      case NameKind::not_a_name:
        throw std::invalid_argument("zorm::Calculator: not a name: " + quoted);
      case NameKind::keyword:
        throw std::invalid_argument("zorm::Calculator: a keyword or built-in: " + quoted);
      case NameKind::defined:
        throw std::invalid_argument("zorm::Calculator: defined already: " + quoted);
      case NameKind::variable:
        break;
    }
    const VariableSlot* slot = slots.find(name);
    if (core.parser().vars().find(name) != nullptr || (slot != nullptr && slot->held))
      throw std::invalid_argument("zorm::Calculator: a variable already: " + quoted);
  }
  void defined() { core.parser().set_host(&host); }

  const Options options;
  Sink out;
  Sink err;
  Evaluator core;
  bool clean = true;  // the last statement's result was made and its streams were fine
  HostDefinitions host;
  VariableSlots slots{core.parser().vars()};
  bool busy = false;  // a statement is being evaluated
};

const char* version() noexcept { return ZORM_VERSION; }

Calculator::Calculator(Options options) : state_(std::make_unique<State>(std::move(options))) {}
Calculator::~Calculator() = default;
Calculator::Calculator(Calculator&&) noexcept = default;
Calculator& Calculator::operator=(Calculator&&) noexcept = default;

// The state of a calculator, made anew for one moved from. Not a member, so
// that the library exports the interface alone.
struct CalculatorState {
  static Calculator::State& of(Calculator& calc) {
    if (!calc.state_) calc.state_ = std::make_unique<Calculator::State>(Options{});
    return *calc.state_;
  }
  // Calculator::number() when its quick path does not apply.
  [[gnu::noinline]] static std::optional<double> number(Calculator& calc, const void* owner,
                                                        CompiledStatement* statement) {
    Calculator::State& state = of(calc);
    if (statement == nullptr || owner != &state) refuse_formula();
    return state.number(*statement);
  }
};

std::uint64_t effect_count(Calculator& calc) { return CalculatorState::of(calc).core.parser().effects(); }

const Options& Calculator::options() const noexcept { return state_ ? state_->options : kDefaultOptions; }

std::string Calculator::text(std::string_view statement) { return CalculatorState::of(*this).run(statement, false).text; }

Result Calculator::evaluate(std::string_view statement) { return CalculatorState::of(*this).run(statement, false); }

Result Calculator::print(std::string_view statement) { return CalculatorState::of(*this).run(statement, true); }

std::optional<double> Calculator::value(std::string_view name) const noexcept {
  if (!state_) return std::nullopt;
  const double* v = state_->core.parser().vars().find(name);
  if (v == nullptr) return std::nullopt;
  return *v;
}

void Calculator::bind(std::string_view name, double value) {
  State& s = CalculatorState::of(*this);
  if (name_kind(name, s.host.names_or_null()) != NameKind::variable)
    throw std::invalid_argument("not a variable name: " + std::string(name));
  s.core.parser().bind_variable(name, value);
}

bool Calculator::unbind(std::string_view name) noexcept {
  return state_ && state_->core.parser().vars().remove(name);
}

void Calculator::clear() noexcept {
  if (state_) state_->core.parser().vars().clear();
}

std::vector<Binding> Calculator::variables() const {
  std::vector<Binding> all;
  if (!state_) return all;
  const VarTable& vars = state_->core.parser().vars();
  all.reserve(vars.size());
  vars.traverse([&all](std::string_view name, double value) { all.push_back({std::string(name), value}); });
  return all;
}

Formula Calculator::compile(std::string_view statement) {
  State& s = CalculatorState::of(*this);
  Formula f;
  f.statement_ = std::make_shared<CompiledStatement>(statement, s.host.empty() ? nullptr : &s.host, s.slots);
  f.owner_ = &s;
  return f;
}

Result Calculator::run(const Formula& formula) {
  State& s = CalculatorState::of(*this);
  if (formula.statement_ == nullptr || formula.owner_ != &s) refuse_formula();
  CompiledStatement& statement = *formula.statement_;
  return s.result_of([&] { return s.core.run(statement); }, statement.text(), false);
}

std::optional<double> Calculator::number(const Formula& formula) {
  State* s = state_.get();
  CompiledStatement* statement = formula.statement_.get();
  // The quick operations write nothing and report nothing, and their
  // failures (a host's function that threw) have no report: after a
  // statement that left the streams clean, a formula that is all quick
  // operations needs nothing of them.
  if (s != nullptr && statement != nullptr && formula.owner_ == s && s->clean) [[likely]] {
    {
      const Entry entry(s->busy);
      double value;
      bool done;
      try {
        done = statement->run_quick(&value);
      } catch (const EvalFailure&) {
        return std::nullopt;
      }
      if (done) [[likely]]
        return value;
    }
    return s->number_after_quick(*statement);
  }
  return CalculatorState::number(*this, formula.owner_, statement);
}

Variable Calculator::variable(std::string_view name) {
  State& s = CalculatorState::of(*this);
  if (name_kind(name, s.host.names_or_null()) != NameKind::variable)
    throw std::invalid_argument("not a variable name: " + std::string(name));
  VariableSlot& slot = s.slots.of(name);
  if (slot.find() == nullptr) {
    s.core.parser().bind_variable(name, 0.0);
    slot.refind();
  }
  slot.held = true;
  return Variable(&slot);
}

void Calculator::define_function(std::string_view name, std::function<double(double)> function) {
  State& s = CalculatorState::of(*this);
  const Entry entry(s.busy);
  s.definable(name);
  if (!function) throw std::invalid_argument("zorm::Calculator: an empty function");
  s.host.add(name, std::move(function));
  s.defined();
}

void Calculator::define_function(std::string_view name, std::function<double(double, double)> function) {
  State& s = CalculatorState::of(*this);
  const Entry entry(s.busy);
  s.definable(name);
  if (!function) throw std::invalid_argument("zorm::Calculator: an empty function");
  s.host.add(name, std::move(function));
  s.defined();
}

void Calculator::define_constant(std::string_view name, double value) {
  State& s = CalculatorState::of(*this);
  const Entry entry(s.busy);
  s.definable(name);
  s.host.add_constant(name, value);
  s.defined();
}

const std::string& Formula::text() const {
  static const std::string none;
  return statement_ != nullptr ? statement_->text() : none;
}

const std::string& Variable::name() const {
  if (slot_ == nullptr) throw std::logic_error("zorm::Variable: refers to no variable");
  return slot_->name;
}

Variable::Variable(VariableSlot* slot)
    : slot_(slot), value_(slot->find()), epoch_(slot->epoch), table_epoch_(slot->vars->epoch_place()) {}

void Variable::set_again(double value) {
  if (slot_ == nullptr) throw std::logic_error("zorm::Variable: refers to no variable");
  value_ = slot_->find();
  epoch_ = slot_->epoch;
  if (value_ == nullptr) {
    slot_->vars->bind(slot_->name, value);
    value_ = slot_->refind();
    epoch_ = slot_->epoch;
    return;
  }
  *value_ = value;
}

std::optional<double> Variable::get_again() const {
  if (slot_ == nullptr) throw std::logic_error("zorm::Variable: refers to no variable");
  value_ = slot_->find();
  epoch_ = slot_->epoch;
  if (value_ == nullptr) return std::nullopt;
  return *value_;
}

}  // namespace zorm
