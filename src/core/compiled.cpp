// Compiled statements: the recording of a statement's parse and its run.
#include "core/compiled.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "core/evaluator.h"
#include "lexer/lexer.h"
#include "parser/generated_tables.h"
#include "parser/numeric.h"
#include "util/padded.h"

namespace zorm {

namespace {

using tables::Action;
using Code = CompiledStatement::Code;

// Computes, at compile time, the longest right-hand side among the generated rules. run_rest()
// sizes its on-stack frame array with it, so replaying a reduction site never allocates.
constexpr std::uint32_t max_rule_length() {
  std::uint32_t n = 0;
  for (const tables::RuleInfo& r : tables::kRules) n = r.length > n ? r.length : n;
  return n;
}
constexpr std::uint32_t kMaxRuleLength = max_rule_length();

// The value of a pure operation on constant operands, as the run computes it.
double pure_value(Code code, double a, double b, double c, UnaryFn fn) {
  switch (code) {
    case Code::add:
      return a + b;
    case Code::subtract:
      return a - b;
    case Code::multiply:
      return a * b;
    case Code::divide:
      return a / b;
    case Code::modulo:
      return pure::modulo(a, b);
    case Code::power:
      return pure::power(a, b);
    case Code::scale10:
      return pure::scale10(a, b);
    case Code::log_base:
      return log_base(a, b);
    case Code::equals:
      return pure::equals(a, b);
    case Code::differs:
      return pure::differs(a, b);
    case Code::greater_equal:
      return pure::greater_equal(a, b);
    case Code::less_equal:
      return pure::less_equal(a, b);
    case Code::greater:
      return pure::greater(a, b);
    case Code::less:
      return pure::less(a, b);
    case Code::logical_and:
      return pure::logical_and(a, b);
    case Code::logical_or:
      return pure::logical_or(a, b);
    case Code::logical_xor:
      return pure::logical_xor(a, b);
    case Code::exp10:
      return pure::exp10(a);
    case Code::negate:
      return pure::negate(a);
    case Code::absolute:
      return pure::absolute(a);
    case Code::square_root:
      return pure::square_root(a);
    case Code::logical_not:
      return pure::logical_not(a);
    case Code::function:
      return fn(a);
    case Code::choose:
      return pure::choose(a, b, c);
    default:
      break;
  }
  return 0.0;
}

// The constant table is keyed by bit pattern, not by value. So 0.0 and -0.0 get separate
// registers, and a NaN, which never compares equal to itself, still finds its own entry.
std::uint64_t bits_of(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

// Returns the slot for `name`, making it on first use. Each slot is owned through a unique_ptr, so
// its address stays fixed as the map grows; recorded load operations keep raw pointers to it. A
// new slot gets the table's `vars_`, which the run's epoch check reads.
VariableSlot& VariableSlots::of(std::string_view name) {
  auto it = slots_.find(name);
  if (it != slots_.end()) return *it->second;
  auto slot = std::make_unique<VariableSlot>();
  slot->name = std::string(name);
  slot->vars = vars_;
  VariableSlot& made = *slot;
  slots_.emplace(made.name, std::move(slot));
  return made;
}

// Unlike of(), makes no slot: nullptr means no compiled statement has asked for this name.
VariableSlot* VariableSlots::find(std::string_view name) const {
  auto it = slots_.find(name);
  return it == slots_.end() ? nullptr : it->second.get();
}

// The recording: the plain LALR loop over the generated tables (as
// Parser::parse_plain), whose frames hold registers instead of values.
class StatementRecorder {
 public:
  using Op = CompiledStatement::Op;

  StatementRecorder(CompiledStatement& s, HostDefinitions* host, VariableSlots& slots, CompileMode mode)
      : s_(s), host_(host), slots_(slots), mode_(mode) {}

  // Records by running the parse once. `states` and `frames` always have the same size: both start
  // with one entry, a shift pushes one onto each, and a reduction leaves base + 1 in each. The
  // first frame's constant(0.0) is the first register made, so register 0 holds the constant 0.0.
  void record() {
    const PaddedString padded(s_.text_);
    const PaddedView text = padded.view();
    // Null when the calculator has no host definitions.
    const HostNames* names = host_ != nullptr ? &host_->names() : nullptr;
    std::vector<int> states{0};
    std::vector<Symbol> frames{Symbol{constant(0.0), 0, 0}};
    std::size_t pos = 0;
    bool held = false;  // whether `token` holds the lookahead
    int lookahead = 0;
    Symbol token;
    for (;;) {
      const int state = states.back();
      // A state with a default reduction reduces without reading a token. A negative entry means
      // the lookahead decides.
      int rule = tables::kDefaultReduction[state];
      if (rule < 0) {
        // A token is scanned only when none is held. A shift consumes it, but a reduction keeps it
        // for the next state.
        if (!held) {
          double number = 0.0;
          std::size_t start = 0;
          try {
            lookahead = static_cast<int>(scan_wide(text, pos, start, &number, names));
          } catch (const EvalFailure& f) {
            // A scanning failure becomes a failure operation indexed into failures_. The run
            // throws it there, so the statement fails at run time as evaluate() fails it.
            s_.failures_.push_back({f.code(), f.has_span(), f.span()});
            emit(Code::failure, 0, static_cast<std::uint32_t>(s_.failures_.size() - 1));
            return;
          }
          // The token's register holds the scanned number as a constant. For a host's name,
          // index_of() later reads the definition's number back from it.
          token = Symbol{constant(number), start, pos};
          held = true;
        }
        // Encoding of an action: positive shifts to state action - 1 (5 shifts to 4), zero is a
        // syntax error, and negative reduces by rule -action (-3 reduces by rule 3).
        const int action = tables::kActions[state][lookahead];
        if (action > 0) {
          states.push_back(action - 1);
          frames.push_back(token);
          held = false;
          continue;
        }
        if (action == 0) {
          // Only the offending token's span is recorded; the run reports it.
          s_.spans_.push_back(Span{token.start, token.end});
          emit(Code::syntax_error, 0, static_cast<std::uint32_t>(s_.spans_.size() - 1));
          return;
        }
        rule = -action;
      }
      const tables::RuleInfo& info = tables::kRules[rule];
      // The rule's right side is the top info.length frames. With 6 frames and a rule of length 3,
      // base is 3, and the span runs from frame 3's start to frame 5's end.
      const std::size_t base = frames.size() - info.length;
      const std::size_t start = frames[base].start;
      const std::size_t end = frames.back().end;
      std::uint32_t result = 0;
      if (!reduction(rule, &frames[base], Span{start, end}, &result)) return;
      if (info.lhs == tables::NonTerm::evalf) {
        // The statement's value. If its register is the one last emitted, the run takes it from
        // the accumulator without a read. The empty check matters because last_ starts at 0, the
        // register of the constant 0.0. For "1", no operation is emitted, and `value` reads the
        // constant's register.
        emit(!s_.code_.empty() && result == last_ ? Code::value_of_accumulator : Code::value, 0, result);
        return;
      }
      // Pops the rule's frames and pushes one for its left side. States are cut to base, so the
      // goto is taken from the state below the rule.
      frames.resize(base + 1);
      frames[base] = Symbol{result, start, end};
      states.resize(base);
      states.push_back(tables::kGotos[states.back()][static_cast<int>(info.lhs)]);
    }
  }

 private:
  // A symbol on the recording's stack: the register of its value and its span.
  struct Symbol {
    std::uint32_t reg = 0;
    std::size_t start = 0;
    std::size_t end = 0;
  };

  // Records the reduction by `rule` over `rhs`, whose value goes to
  // *result; false when the statement ends with it.
  bool reduction(int rule, const Symbol* rhs, Span span, std::uint32_t* result) {
    const tables::RuleInfo& info = tables::kRules[rule];
    const bool ends = info.action == Action::no_value || info.action == Action::run_command;
    if (mode_ == CompileMode::replay) {
      *result = site(rule, rhs, span);
      return !ends;
    }
    // The register of the i-th symbol on the rule's right side.
    auto r = [rhs](int i) { return rhs[i].reg; };
    std::uint32_t& v = *result;
    switch (info.action) {
      // Ends the statement: reduce() would return no_value.
      case Action::no_value:
        emit(Code::no_value);
        return false;
      case Action::run_command:
        // A site, so that reduce() runs the command at run time. Recording stops there.
        site(rule, rhs, span);
        return false;
      // Effects and failures: made by reduce().
      case Action::bind:
      case Action::increment:
      case Action::decrement:
      case Action::random:
      case Action::print:
      case Action::factorial:
        v = site(rule, rhs, span);
        return true;
      case Action::lookup:
        // The name is cut from the statement's text by the symbol's span.
        v = load(std::string_view(s_.text_).substr(rhs[0].start, rhs[0].end - rhs[0].start), span);
        return true;
      // A value passed on.
      case Action::pass_value:
        // These emit nothing: the rule's value is the register of one of its symbols.
        v = r(0);
        return true;
      case Action::inner:
      case Action::pass_operand:
        v = r(1);
        return true;
      case Action::trailing:
        v = r(info.length - 1);
        return true;
      // Constants.
      case Action::nothing:
      case Action::false_value:
        v = constant(0.0);
        return true;
      case Action::true_value:
        v = constant(1.0);
        return true;
      case Action::pi:
        v = constant(kPi);
        return true;
      case Action::host_constant:
        // The constant's value is read from the host definitions while recording and stored as a
        // constant register, so it folds like pi.
        v = constant(host_->constant(index_of(r(0))));
        return true;
      // Pure operations.
      case Action::add:
      case Action::subtract:
      case Action::multiply:
      case Action::divide:
        // Relies on Action::add to divide lying in the same order as Code::add to divide.
        // Action::divide is 3 past Action::add, so it maps to Code::add + 3, Code::divide.
        v = operation(static_cast<Code>(static_cast<int>(Code::add) + static_cast<int>(info.action) -
                                        static_cast<int>(Action::add)),
                      r(0), r(2));
        return true;
      case Action::modulo:
        v = operation(Code::modulo, r(0), r(2));
        return true;
      case Action::power:
        v = operation(Code::power, r(0), r(2));
        return true;
      case Action::scale10:
        v = operation(Code::scale10, r(0), r(2));
        return true;
      case Action::log_base:
        // The operands are the second and third symbols, after the keyword: for "logb 2 (8)", they
        // are 2 and 8.
        v = operation(Code::log_base, r(1), r(2));
        return true;
      case Action::equals:
        v = operation(Code::equals, r(0), r(2));
        return true;
      case Action::differs:
        v = operation(Code::differs, r(0), r(2));
        return true;
      case Action::greater_equal:
        v = operation(Code::greater_equal, r(0), r(2));
        return true;
      case Action::less_equal:
        v = operation(Code::less_equal, r(0), r(2));
        return true;
      case Action::greater:
        v = operation(Code::greater, r(0), r(2));
        return true;
      case Action::less:
        v = operation(Code::less, r(0), r(2));
        return true;
      case Action::logical_and:
        v = operation(Code::logical_and, r(0), r(2));
        return true;
      case Action::logical_or:
        v = operation(Code::logical_or, r(0), r(2));
        return true;
      case Action::logical_xor:
        v = operation(Code::logical_xor, r(0), r(2));
        return true;
      case Action::exp10:
        v = operation(Code::exp10, r(1));
        return true;
      case Action::negate:
        v = operation(Code::negate, r(1));
        return true;
      case Action::abs_pair:
        v = operation(Code::absolute, r(1));
        return true;
      case Action::logical_not:
        v = operation(Code::logical_not, r(1));
        return true;
      case Action::function:
        // The rule's head token picks the built-in function.
        v = function(builtin_function(static_cast<Tok>(info.head)), r(1));
        return true;
      case Action::ternary:
        // For "c ? t : e", the three operands sit at positions 0, 2 and 4. The if_then_else form
        // has a leading keyword, so its operands sit one further on, at 1, 3 and 5.
        v = choose(r(0), r(2), r(4));
        return true;
      case Action::if_then_else:
        v = choose(r(1), r(3), r(5));
        return true;
      // A host's functions: calls that may do anything.
      case Action::host_function:
        // Host calls are never folded, even with constant arguments, and host_call() forgets
        // cached loads.
        v = host_call(&host_->function(index_of(r(0))), nullptr, r(1), 0, span);
        return true;
      case Action::host_function2:
        v = host_call(nullptr, &host_->function2(index_of(r(0))), r(1), r(2), span);
        return true;
      // Never reduced: the loop fails at the offending token, and returns on evalf.
      case Action::syntax_error:
      case Action::accept:
        break;
    }
    // The default result is the constant 0.0.
    v = constant(0.0);
    return true;
  }

  // Every emitted operation sets last_ to its destination, which keeps the rule that the
  // accumulator holds the value of the last operation. The returned reference stays valid only
  // until the next push to code_.
  Op& emit_op(Code code, std::uint32_t d = 0, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0) {
    Op op;
    op.code = code;
    op.d = d;
    op.a = a;
    op.b = b;
    op.c = c;
    s_.code_.push_back(op);
    last_ = d;
    return s_.code_.back();
  }
  std::uint32_t emit(Code code, std::uint32_t d = 0, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0) {
    return emit_op(code, d, a, b, c).d;
  }

  // Codes up to divide_acc_right are the single-operator arithmetic forms. Their groups of four
  // follow add in operator order, which operator_of() and nth() rely on.
  static bool single_arithmetic(Code code) { return code <= Code::divide_acc_right; }
  // Gives the operator's place in its group: multiply_acc_left is add + 4 + 2, and (6) % 4 = 2,
  // multiply.
  static int operator_of(Code code) { return (static_cast<int>(code) - static_cast<int>(Code::add)) % 4; }
  static Code nth(Code first, int k) { return static_cast<Code>(static_cast<int>(first) + k); }

  // An arithmetic operator `code` (add, subtract, multiply or divide) of a
  // and b: made together with the operator before when that one computed
  // one of them (its only use: every value but a variable's is the operand
  // of one production), else on the accumulator when it holds one of them.
  std::uint32_t arithmetic(Code code, std::uint32_t a, std::uint32_t b) {
    const int k = operator_of(code);
    const bool after = !s_.code_.empty() && (a == last_) != (b == last_);
    if (after && single_arithmetic(s_.code_.back().code)) {
      Op& inner = s_.code_.back();
      const int i = operator_of(inner.code);
      const std::uint32_t other = a == last_ ? b : a;
      const Code pair = nth(a == last_ ? Code::add_then_add : Code::add_into_add, 4 * i + k);
      const std::uint32_t d = temporary();
      inner.code = pair;
      inner.d = d;
      inner.c = other;
      last_ = d;
      return d;
    }
    // When the last operation cannot fuse, as for a load, the accumulator forms read it from acc:
    // "x + 1" after loading x gives add_acc_left, computing acc + r[b].
    if (after && a == last_) return emit(nth(Code::add_acc_left, k), temporary(), a, b);
    if (after && b == last_) return emit(nth(Code::add_acc_right, k), temporary(), a, b);
    return emit(code, temporary(), a, b);
  }

  // Each result gets a fresh register that starts at 0.0 and is marked not constant.
  std::uint32_t temporary() {
    s_.registers_.push_back(0.0);
    constant_.push_back(false);
    return static_cast<std::uint32_t>(s_.registers_.size() - 1);
  }
  // Equal constants share a register: in "x * 2 + y * 2", both 2s use one.
  std::uint32_t constant(double value) {
    auto it = constants_.find(bits_of(value));
    if (it != constants_.end()) return it->second;
    s_.registers_.push_back(value);
    constant_.push_back(true);
    const auto reg = static_cast<std::uint32_t>(s_.registers_.size() - 1);
    constants_.emplace(bits_of(value), reg);
    return reg;
  }
  bool is_constant(std::uint32_t reg) const { return constant_[reg]; }
  double value_of(std::uint32_t reg) const { return s_.registers_[reg]; }
  // The number of a host's definition, which its token carries.
  std::uint32_t index_of(std::uint32_t reg) const { return static_cast<std::uint32_t>(value_of(reg)); }

  // A pure operation: folded when its operands are constants.
  std::uint32_t operation(Code code, std::uint32_t a, std::uint32_t b = 0) {
    if (is_constant(a) && is_constant(b)) return constant(pure_value(code, value_of(a), value_of(b), 0.0, nullptr));
    // The four arithmetic operators go through arithmetic(), which may fuse them.
    if (code <= Code::divide) return arithmetic(code, a, b);
    return emit(code, temporary(), a, b);
  }
  std::uint32_t function(UnaryFn fn, std::uint32_t a) {
    // A constant argument is folded by calling the built-in function now.
    if (is_constant(a)) return constant(pure_value(Code::function, value_of(a), 0.0, 0.0, fn));
    // The square root without the call.
    if (fn == pure::square_root) return emit(Code::square_root, temporary(), a);
    Op& op = emit_op(Code::function, temporary(), a);
    op.function = fn;
    return op.d;
  }
  std::uint32_t choose(std::uint32_t condition, std::uint32_t then, std::uint32_t otherwise) {
    // A constant condition picks a register while recording and emits no operation.
    // pure::choose(cond, 1, 0) tests truth as the run would, so "1 ? x : y" gives x's register.
    if (is_constant(condition)) return pure::choose(value_of(condition), 1.0, 0.0) != 0.0 ? then : otherwise;
    return emit(Code::choose, temporary(), condition, then, otherwise);
  }

  // A variable's value. Until something that may change variables runs
  // (a production made by reduce(), a host's function), a name read again
  // has the value read first.
  std::uint32_t load(std::string_view name, Span span) {
    VariableSlot* slot = &slots_.of(name);
    auto it = loaded_.find(slot);
    if (it != loaded_.end()) return it->second;
    // The span is kept for the run's report on an unbound variable.
    s_.spans_.push_back(span);
    Op& op = emit_op(Code::load, temporary(), static_cast<std::uint32_t>(s_.spans_.size() - 1));
    op.slot = slot;
    loaded_.emplace(slot, op.d);
    return op.d;
  }

  // Copies each right-side symbol's register and span into site_frames_. At run time, the frames
  // for reduce_compiled() are rebuilt from the registers' values at that point.
  std::uint32_t site(int rule, const Symbol* rhs, Span span) {
    const auto first = static_cast<std::uint32_t>(s_.site_frames_.size());
    const std::uint32_t length = tables::kRules[rule].length;
    for (std::uint32_t i = 0; i < length; ++i) s_.site_frames_.push_back({rhs[i].reg, rhs[i].start, rhs[i].end});
    s_.sites_.push_back({rule, first, length, span});
    loaded_.clear();
    return emit(Code::reduce, temporary(), static_cast<std::uint32_t>(s_.sites_.size() - 1));
  }

  std::uint32_t host_call(const HostDefinitions::Function* f, const HostDefinitions::Function2* f2, std::uint32_t a,
                          std::uint32_t b, Span span) {
    CompiledStatement::HostCall& call = s_.calls_.emplace_back();
    call.host = host_;
    call.f = f;
    call.f2 = f2;
    // std::function::target<T>() is nullptr unless the stored target has exactly type T. When it
    // does, call() calls the plain pointer directly.
    if (f != nullptr && f->target<double (*)(double)>() != nullptr) call.plain = *f->target<double (*)(double)>();
    if (f2 != nullptr && f2->target<double (*)(double, double)>() != nullptr)
      call.plain2 = *f2->target<double (*)(double, double)>();
    call.span = span;
    loaded_.clear();
    Op& op = emit_op(f != nullptr ? Code::host_function : Code::host_function2, temporary(), a, b);
    op.call = &call;
    return op.d;
  }

  CompiledStatement& s_;
  HostDefinitions* host_;
  VariableSlots& slots_;
  CompileMode mode_;
  // Runs parallel to registers_: true for constant registers, which fold.
  std::vector<bool> constant_;                           // by register
  std::unordered_map<std::uint64_t, std::uint32_t> constants_;  // register by bits
  // Maps each slot loaded since the last site or host call to the register holding its value.
  std::unordered_map<const VariableSlot*, std::uint32_t> loaded_;
  std::uint32_t last_ = 0;  // the register of the operation last emitted, whose value the accumulator holds
};

CompiledStatement::CompiledStatement(std::string_view text, HostDefinitions* host, VariableSlots& slots,
                                     CompileMode mode)
    : text_(text) {
  // Recording happens here. The recorder lives only for this statement's construction, and what it
  // makes stays in the statement's vectors.
  StatementRecorder(*this, host, slots, mode).record();
}

namespace {

// A host's call, out of line: the handling of what the function throws stays
// out of the operations' loop.
[[gnu::noinline]] double call(const CompiledStatement::HostCall& h, double x) {
  // Uses the plain function pointer when one was found while recording, and the std::function
  // otherwise.
  return host_value(*h.host, h.span, [&] { return h.plain != nullptr ? h.plain(x) : (*h.f)(x); });
}
[[gnu::noinline]] double call(const CompiledStatement::HostCall& h, double x, double y) {
  return host_value(*h.host, h.span, [&] { return h.plain2 != nullptr ? h.plain2(x, y) : (*h.f2)(x, y); });
}

}  // namespace

// The pure operations from `op` on, with the accumulator `acc`, up to the
// first operation of another kind, or a load whose variable is to be found
// again, which they return (the accumulator is in the register of the
// operation before it); nullptr when they end with the statement's value in
// *value. Kept apart from the rest, which calls out
// of line and needs a larger frame.
[[gnu::noinline]] const CompiledStatement::Op* CompiledStatement::quick_steps(const Op* op, double* r,
                                                                                       double acc, double* value) {
  // Each case leaves its result in acc, which is then also stored in the operation's register, so
  // both the accumulator forms and the register reads see it.
  for (;; ++op) {
    switch (op->code) {
      case Code::value_of_accumulator:
        *value = acc;
        return nullptr;
      case Code::value:
        *value = r[op->a];
        return nullptr;
      case Code::reduce:
      case Code::no_value:
      case Code::syntax_error:
      case Code::failure:
        return op;
      case Code::add:
        acc = r[op->a] + r[op->b];
        break;
      case Code::subtract:
        acc = r[op->a] - r[op->b];
        break;
      case Code::multiply:
        acc = r[op->a] * r[op->b];
        break;
      case Code::divide:
        acc = r[op->a] / r[op->b];
        break;
      case Code::add_acc_left:
        acc = acc + r[op->b];
        break;
      case Code::subtract_acc_left:
        acc = acc - r[op->b];
        break;
      case Code::multiply_acc_left:
        acc = acc * r[op->b];
        break;
      case Code::divide_acc_left:
        acc = acc / r[op->b];
        break;
      case Code::add_acc_right:
        acc = r[op->a] + acc;
        break;
      case Code::subtract_acc_right:
        acc = r[op->a] - acc;
        break;
      case Code::multiply_acc_right:
        acc = r[op->a] * acc;
        break;
      case Code::divide_acc_right:
        acc = r[op->a] / acc;
        break;
      case Code::add_then_add:
        acc = (r[op->a] + r[op->b]) + r[op->c];
        break;
      case Code::add_then_subtract:
        acc = (r[op->a] + r[op->b]) - r[op->c];
        break;
      case Code::add_then_multiply:
        acc = (r[op->a] + r[op->b]) * r[op->c];
        break;
      case Code::add_then_divide:
        acc = (r[op->a] + r[op->b]) / r[op->c];
        break;
      case Code::subtract_then_add:
        acc = (r[op->a] - r[op->b]) + r[op->c];
        break;
      case Code::subtract_then_subtract:
        acc = (r[op->a] - r[op->b]) - r[op->c];
        break;
      case Code::subtract_then_multiply:
        acc = (r[op->a] - r[op->b]) * r[op->c];
        break;
      case Code::subtract_then_divide:
        acc = (r[op->a] - r[op->b]) / r[op->c];
        break;
      case Code::multiply_then_add:
        acc = (r[op->a] * r[op->b]) + r[op->c];
        break;
      case Code::multiply_then_subtract:
        acc = (r[op->a] * r[op->b]) - r[op->c];
        break;
      case Code::multiply_then_multiply:
        acc = (r[op->a] * r[op->b]) * r[op->c];
        break;
      case Code::multiply_then_divide:
        acc = (r[op->a] * r[op->b]) / r[op->c];
        break;
      case Code::divide_then_add:
        acc = (r[op->a] / r[op->b]) + r[op->c];
        break;
      case Code::divide_then_subtract:
        acc = (r[op->a] / r[op->b]) - r[op->c];
        break;
      case Code::divide_then_multiply:
        acc = (r[op->a] / r[op->b]) * r[op->c];
        break;
      case Code::divide_then_divide:
        acc = (r[op->a] / r[op->b]) / r[op->c];
        break;
      case Code::add_into_add:
        acc = r[op->c] + (r[op->a] + r[op->b]);
        break;
      case Code::add_into_subtract:
        acc = r[op->c] - (r[op->a] + r[op->b]);
        break;
      case Code::add_into_multiply:
        acc = r[op->c] * (r[op->a] + r[op->b]);
        break;
      case Code::add_into_divide:
        acc = r[op->c] / (r[op->a] + r[op->b]);
        break;
      case Code::subtract_into_add:
        acc = r[op->c] + (r[op->a] - r[op->b]);
        break;
      case Code::subtract_into_subtract:
        acc = r[op->c] - (r[op->a] - r[op->b]);
        break;
      case Code::subtract_into_multiply:
        acc = r[op->c] * (r[op->a] - r[op->b]);
        break;
      case Code::subtract_into_divide:
        acc = r[op->c] / (r[op->a] - r[op->b]);
        break;
      case Code::multiply_into_add:
        acc = r[op->c] + (r[op->a] * r[op->b]);
        break;
      case Code::multiply_into_subtract:
        acc = r[op->c] - (r[op->a] * r[op->b]);
        break;
      case Code::multiply_into_multiply:
        acc = r[op->c] * (r[op->a] * r[op->b]);
        break;
      case Code::multiply_into_divide:
        acc = r[op->c] / (r[op->a] * r[op->b]);
        break;
      case Code::divide_into_add:
        acc = r[op->c] + (r[op->a] / r[op->b]);
        break;
      case Code::divide_into_subtract:
        acc = r[op->c] - (r[op->a] / r[op->b]);
        break;
      case Code::divide_into_multiply:
        acc = r[op->c] * (r[op->a] / r[op->b]);
        break;
      case Code::divide_into_divide:
        acc = r[op->c] / (r[op->a] / r[op->b]);
        break;
      case Code::modulo:
        acc = pure::modulo(r[op->a], r[op->b]);
        break;
      case Code::power:
        acc = pure::power(r[op->a], r[op->b]);
        break;
      case Code::scale10:
        acc = pure::scale10(r[op->a], r[op->b]);
        break;
      case Code::log_base:
        acc = log_base(r[op->a], r[op->b]);
        break;
      case Code::equals:
        acc = pure::equals(r[op->a], r[op->b]);
        break;
      case Code::differs:
        acc = pure::differs(r[op->a], r[op->b]);
        break;
      case Code::greater_equal:
        acc = pure::greater_equal(r[op->a], r[op->b]);
        break;
      case Code::less_equal:
        acc = pure::less_equal(r[op->a], r[op->b]);
        break;
      case Code::greater:
        acc = pure::greater(r[op->a], r[op->b]);
        break;
      case Code::less:
        acc = pure::less(r[op->a], r[op->b]);
        break;
      case Code::logical_and:
        acc = pure::logical_and(r[op->a], r[op->b]);
        break;
      case Code::logical_or:
        acc = pure::logical_or(r[op->a], r[op->b]);
        break;
      case Code::logical_xor:
        acc = pure::logical_xor(r[op->a], r[op->b]);
        break;
      case Code::exp10:
        acc = pure::exp10(r[op->a]);
        break;
      case Code::negate:
        acc = pure::negate(r[op->a]);
        break;
      case Code::absolute:
        acc = pure::absolute(r[op->a]);
        break;
      case Code::square_root:
        acc = pure::square_root(r[op->a]);
        break;
      case Code::logical_not:
        acc = pure::logical_not(r[op->a]);
        break;
      case Code::function:
        acc = op->function(r[op->a]);
        break;
      case Code::choose:
        acc = pure::choose(r[op->a], r[op->b], r[op->c]);
        break;
      case Code::load: {
        const VariableSlot& slot = *op->slot;
        // The quick path reads a slot only while it is bound and its epoch matches the table's.
        // Otherwise it returns the load, and run_rest() looks the name up again, reporting the
        // variable if it is unbound.
        if (slot.value == nullptr || slot.epoch != slot.vars->epoch()) [[unlikely]] {
          return op;
        }
        acc = *slot.value;
        break;
      }
      case Code::host_function:
        acc = call(*op->call, r[op->a]);
        break;
      case Code::host_function2:
        acc = call(*op->call, r[op->a], r[op->b]);
        break;
      default:
        __builtin_unreachable();
    }
    r[op->d] = acc;
  }
}

// Most statements finish in the quick part. run_rest() is entered only at an operation that needs
// the parser.
bool CompiledStatement::run(Parser& parser, double* value) {
  const Op* op = quick_steps(code_.data(), registers_.data(), 0.0, value);
  if (op == nullptr) [[likely]]
    return true;
  return run_rest(parser, op, value);
}

// The statement is set on the parser first, because reports and lookups refer to its text. After
// each slow operation, control goes back to quick_steps() from the next operation with the current
// accumulator.
bool CompiledStatement::run_rest(Parser& parser, const Op* op, double* value) {
  parser.set_statement(text_);
  double* const r = registers_.data();
  for (;;) {
    // The accumulator: the value of the operation before, also in its register.
    double acc = op == code_.data() ? 0.0 : r[op[-1].d];
    switch (op->code) {
      case Code::load: {
        VariableSlot& slot = *op->slot;
        const double* v = slot.find();
        // If the slot has no value, the parser's lookup is the full path. Per the comment on this
        // line, it reports and fails when the name is unbound.
        acc = v != nullptr ? *v : parser.lookup_variable(slot.name, spans_[op->a]);  // reports and fails
        break;
      }
      case Code::reduce: {
        const Site& site = sites_[op->a];
        // The rule's frames are rebuilt on the stack with the registers' current values.
        // kMaxRuleLength bounds site.length.
        WideFrame rhs[kMaxRuleLength];
        for (std::uint32_t i = 0; i < site.length; ++i) {
          const SiteFrame& f = site_frames_[site.first + i];
          rhs[i] = WideFrame{r[f.reg], f.start, f.end};
        }
        acc = 0.0;
        // A reduction with no value ends the statement without a number.
        if (reduce_compiled(parser, site.rule, rhs, site.span, &acc) == Reduced::no_value) return false;
        break;
      }
      case Code::value:
        *value = r[op->a];
        return true;
      case Code::value_of_accumulator:
        *value = acc;
        return true;
      case Code::no_value:
        return false;
      case Code::syntax_error:
        parser.reporter().complain(parser.statement(), spans_[op->a]);
      case Code::failure: {
        const Failure& f = failures_[op->a];
        if (f.has_span) throw EvalFailure(f.code, f.span);
        throw EvalFailure(f.code);
      }
      default:
        __builtin_unreachable();
    }
    r[op->d] = acc;
    op = quick_steps(op + 1, r, acc, value);
    if (op == nullptr) return true;
  }
}

// Serves number(). `quick_done` lets a caller that already ran the quick part, and got no value
// from it, go straight on. Each failure, an exit request and running out of memory all give false,
// after out_of_memory() in the last case. The test shows "@exit" giving nullopt.
bool Evaluator::run_number(CompiledStatement& statement, double* value, bool quick_done) {
  try {
    // The quick part first: most formulas are that alone.
    if (!quick_done && statement.run_quick(value)) [[likely]]
      return true;
    return statement.run_rest(parser_, value);
  } catch (const EvalFailure&) {
  } catch (const std::bad_alloc&) {
    out_of_memory();
  } catch (const ExitRequest&) {
  }
  return false;
}

// The outcome's kind becomes number only when the statement gives a value. An EvalFailure is
// turned into the outcome by failed(). Other exceptions, such as an exit request, are not caught
// here.
Outcome Evaluator::run(CompiledStatement& statement) {
  Outcome outcome;
  try {
    if (statement.run(parser_, &outcome.value)) outcome.kind = OutcomeKind::number;
  } catch (const EvalFailure& f) {
    failed(f, outcome);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
  return outcome;
}

}  // namespace zorm
