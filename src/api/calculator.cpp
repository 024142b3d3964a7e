// The library's public face (zorm/zorm.h): a Calculator is the evaluator core
// over streams that collect in memory or forward to the embedder's.
#include "zorm/zorm.h"

#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "core/compiled.h"
#include "core/evaluator.h"
#include "lexer/host_names.h"
#include "lexer/lexer.h"
#include "report/failure.h"
#include "util/io.h"
#include "util/padded.h"

namespace zorm {

namespace {

// What a calculator is doing: nothing, a statement for its result, or a
// compiled statement for its number alone (whose output and reports are not
// collected).
enum class Busy : std::uint8_t { idle, result, number };

// A stream of the calculator: written on to the embedder's std::ostream, when
// there is one, as it is flushed, and collected when `collect` is set.
class Sink final : public Output {
 public:
  // Collects only while `busy` is not Busy::number.
  Sink(std::ostream* forward, bool collect, const Busy& busy) : forward_(forward), collect_(collect), busy_(busy) {}

  // What was collected since the last discard.
  std::string collected() {
    flush();
    return text_;
  }
  // Empties the collection; it keeps its capacity.
  void discard() { text_.clear(); }

 protected:
  // Not inlined: where link-time optimisation inlines it into a write of a
  // small buffer, GCC 12 cannot tell that the buffer is never handed on
  // whole and warns of an overread (-Wstringop-overread).
  [[gnu::noinline]] void sink(const char* data, std::size_t size) override {
    if (forward_ != nullptr) forward_->write(data, static_cast<std::streamsize>(size));
    if (collect_ && busy_ != Busy::number) text_.append(data, size);
  }

 private:
  std::ostream* forward_;
  bool collect_;
  const Busy& busy_;
  std::string text_;
};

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
  Entry(Busy& busy, Busy doing) : busy_(busy) {
    if (busy_ != Busy::idle) refuse_entry();
    busy_ = doing;
  }
  ~Entry() { busy_ = Busy::idle; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

 private:
  Busy& busy_;
};

// The options, each applied to the core or to the calculator's streams: one
// name for every field, so that a field added to Options and applied nowhere
// does not build.
struct Applied {
  CoreSettings core;
  std::ostream* output;
  std::ostream* errors;
};
Applied apply(const Options& options) {
  const auto& [print_xp, print_newline, print_unit, print_symbol, print_errors, show_error, echo_input, unit_string,
               seed, output, errors] = options;
  return {CoreSettings{ResultFormat{print_xp, print_newline, print_unit, print_symbol, unit_string},
                       ReportFlags{print_errors, show_error, echo_input}, seed},
          output, errors};
}

}  // namespace

struct Calculator::State {
  State(Options o, const Applied& applied)
      : options(std::move(o)),
        out(applied.output, applied.output == nullptr, busy),
        err(applied.errors, true, busy),
        core(out, err, applied.core) {}
  explicit State(Options o) : State(o, apply(o)) {}

  // Evaluates a statement, writing its result line when `print` is set.
  Result run(std::string_view statement, bool print) {
    return result_of([&] { return core.evaluate(statement); }, statement, print);
  }

  // The result of the statement that `evaluate` evaluates.
  template <class Evaluate>
  Result result_of(Evaluate evaluate, std::string_view statement, bool print) {
    const Entry entry(busy, Busy::result);
    // Also when making the result fails, the next statement starts afresh.
    struct Fresh {
      Sink& out;
      Sink& err;
      ~Fresh() {
        out.discard();
        err.discard();
      }
    } fresh{out, err};
    Result r;
    Outcome outcome;
    try {
      outcome = evaluate();
    } catch (const ExitRequest&) {
      r.exit = true;
    } catch (const std::bad_alloc&) {
      // The notice of a statement that ran out of memory could not be kept.
      outcome.kind = OutcomeKind::failure;
      outcome.message = "Out of memory";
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
        r.message = outcome.message;
        break;
    }
    r.text = core.result_text(outcome);
    if (print) core.write_result_line(statement, outcome);
    r.report = err.collected();
    r.output = out.collected();
    return r;
  }

  // The number of a compiled statement; its output and reports are
  // forwarded to the embedder's streams (when there are) and not collected.
  std::optional<double> number(CompiledStatement& statement) {
    const Entry entry(busy, Busy::number);
    double value;
    const bool yielded = core.run_number(statement, &value);
    out.flush();
    err.flush();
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

  Busy busy = Busy::idle;
  const Options options;
  Sink out;
  Sink err;
  Evaluator core;
  HostDefinitions host;
  VariableSlots slots{core.parser().vars()};
};

const char* version() noexcept { return ZORM_VERSION; }

Calculator::Calculator(Options options) : state_(std::make_unique<State>(std::move(options))) {}
Calculator::~Calculator() = default;
Calculator::Calculator(Calculator&&) noexcept = default;
Calculator& Calculator::operator=(Calculator&&) noexcept = default;

const Options& Calculator::options() const { return state_->options; }

std::string Calculator::text(std::string_view statement) { return state_->run(statement, false).text; }

Result Calculator::evaluate(std::string_view statement) { return state_->run(statement, false); }

Result Calculator::print(std::string_view statement) { return state_->run(statement, true); }

std::optional<double> Calculator::value(std::string_view name) const {
  const double* v = state_->core.parser().vars().find(name);
  if (v == nullptr) return std::nullopt;
  return *v;
}

void Calculator::bind(std::string_view name, double value) {
  if (name_kind(name, state_->host.names_or_null()) != NameKind::variable)
    throw std::invalid_argument("not a variable name: " + std::string(name));
  state_->core.parser().bind_variable(name, value);
}

std::vector<Binding> Calculator::variables() const {
  std::vector<Binding> all;
  const VarTable& vars = state_->core.parser().vars();
  all.reserve(vars.size());
  vars.traverse([&all](std::string_view name, double value) { all.push_back({std::string(name), value}); });
  return all;
}

Formula Calculator::compile(std::string_view statement) {
  State& s = *state_;
  Formula f;
  f.statement_ = std::make_shared<CompiledStatement>(statement, s.host.empty() ? nullptr : &s.host, s.slots);
  f.owner_ = &s;
  return f;
}

Result Calculator::run(const Formula& formula) {
  State& s = *state_;
  if (formula.statement_ == nullptr || formula.owner_ != &s) refuse_formula();
  CompiledStatement& statement = *formula.statement_;
  return s.result_of([&] { return s.core.run(statement); }, statement.text(), false);
}

std::optional<double> Calculator::number(const Formula& formula) {
  State& s = *state_;
  CompiledStatement* statement = formula.statement_.get();
  if (statement == nullptr || formula.owner_ != &s) refuse_formula();
  return s.number(*statement);
}

Variable Calculator::variable(std::string_view name) {
  State& s = *state_;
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
  State& s = *state_;
  const Entry entry(s.busy, Busy::result);
  s.definable(name);
  if (!function) throw std::invalid_argument("zorm::Calculator: an empty function");
  s.host.add(name, std::move(function));
  s.defined();
}

void Calculator::define_function(std::string_view name, std::function<double(double, double)> function) {
  State& s = *state_;
  const Entry entry(s.busy, Busy::result);
  s.definable(name);
  if (!function) throw std::invalid_argument("zorm::Calculator: an empty function");
  s.host.add(name, std::move(function));
  s.defined();
}

void Calculator::define_constant(std::string_view name, double value) {
  State& s = *state_;
  const Entry entry(s.busy, Busy::result);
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
