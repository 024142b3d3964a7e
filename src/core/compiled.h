// Compiled statements: a statement parsed once and run many times, with the
// outcome, reports, output and effects that evaluating its text would have
// at that moment.
//
// The parse of a statement depends on its tokens alone, never on values, so
// its shifts and reductions, and the point where it ends, are fixed by its
// text. Compiling records them once, with the registers that will hold the
// values of the symbols; running replays the reductions in their order over
// those registers. Productions with effects or failures (assignments,
// increments, commands, print, rand, the factorial) are made by reduce()
// itself, from frames rebuilt with the recorded spans; the pure ones, and the
// calls of a host's functions, run as operations of their own on the same
// value functions (productions.h, parser/host.h), with constant operands
// folded, and variables are read through slots that keep the place of their
// values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "parser/host.h"
#include "parser/productions.h"
#include "parser/variables.h"
#include "report/failure.h"

namespace zorm {

// A variable named by compiled statements or by a host's handle, with the
// place of its value in the table: found once, and kept for as long as the
// table's epoch does not change.
struct VariableSlot {
  std::string name;
  VarTable* vars = nullptr;
  double* value = nullptr;  // null: unbound when last looked up
  std::uint64_t epoch = 0;
  bool held = false;        // a host holds a handle to it

  // The place of the value, or nullptr while the name is unbound.
  double* find() {
    if (value != nullptr && epoch == vars->epoch()) [[likely]]
      return value;
    return refind();
  }
  double* refind() {
    value = vars->find(name);
    epoch = vars->epoch();
    return value;
  }
};

// A calculator's slots, one a name, which never move.
class VariableSlots {
 public:
  explicit VariableSlots(VarTable& vars) : vars_(&vars) {}
  VariableSlot& of(std::string_view name);
  // The slot of `name`, or nullptr when none was made.
  VariableSlot* find(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  VarTable* vars_;
  std::unordered_map<std::string, std::unique_ptr<VariableSlot>, Hash, std::equal_to<>> slots_;
};

// How a statement is compiled: with its pure productions as operations of
// their own (the form for use), or with every production made by reduce()
// (the plain replay, which the compiled form is checked and measured
// against).
// The operations work on registers and an accumulator, two operators at a
// time where they can, constants folded once and variables read through their
// slots: no frames to rebuild, no switch on the rule, no lookup of a name.
// Trick compiled-operations; plain: CompileMode::replay; bench: CompiledArith/operations vs CompiledArith/plain_replay, CompiledFormula/operations vs CompiledFormula/plain_replay.
enum class CompileMode { compiled, replay };

class CompiledStatement {
 public:
  // Records `text` as the lexer reads it with the host's names (when `host`
  // is not null). Raises std::bad_alloc.
  CompiledStatement(std::string_view text, HostDefinitions* host, VariableSlots& slots,
                    CompileMode mode = CompileMode::compiled);

  const std::string& text() const { return text_; }

  // The operation codes, the quick ones (see run_quick()) first. Every
  // operation but value_of_accumulator, value, no_value, syntax_error and
  // failure computes a value into the accumulator and into its register
  // r[d]: from r[a], r[b] and r[c], from `slot` or `function`, or from the
  // side tables that a, b and c name. The four arithmetic operators also
  // take the accumulator, which holds the value of the operation before, for
  // their left operand (_acc_left, without reading r[a]) or their right one
  // (_acc_right, without r[b]). The pairs make two of them at once: x_then_y
  // is (r[a] x r[b]) y r[c], and x_into_y is r[c] y (r[a] x r[b]).
  enum class Code : std::uint8_t {
    add, subtract, multiply, divide,
    add_acc_left, subtract_acc_left, multiply_acc_left, divide_acc_left,
    add_acc_right, subtract_acc_right, multiply_acc_right, divide_acc_right,
    add_then_add, add_then_subtract, add_then_multiply, add_then_divide,
    subtract_then_add, subtract_then_subtract, subtract_then_multiply, subtract_then_divide,
    multiply_then_add, multiply_then_subtract, multiply_then_multiply, multiply_then_divide,
    divide_then_add, divide_then_subtract, divide_then_multiply, divide_then_divide,
    add_into_add, add_into_subtract, add_into_multiply, add_into_divide,
    subtract_into_add, subtract_into_subtract, subtract_into_multiply, subtract_into_divide,
    multiply_into_add, multiply_into_subtract, multiply_into_multiply, multiply_into_divide,
    divide_into_add, divide_into_subtract, divide_into_multiply, divide_into_divide,
    modulo, power, scale10, log_base,
    equals, differs, greater_equal, less_equal, greater, less, logical_and, logical_or, logical_xor,
    exp10, negate, absolute, square_root, logical_not, function, choose,
    load, host_function, host_function2,
    value_of_accumulator, value, reduce, no_value, syntax_error, failure,
  };
  // A call of a host's function: the function (`plain` when it is a plain
  // function, of one or two arguments), and the span of its production.
  struct HostCall {
    HostDefinitions* host = nullptr;
    const HostDefinitions::Function* f = nullptr;
    const HostDefinitions::Function2* f2 = nullptr;
    double (*plain)(double) = nullptr;
    double (*plain2)(double, double) = nullptr;
    Span span;
  };
  struct Op {
    Code code;
    std::uint32_t d = 0, a = 0, b = 0, c = 0;
    union {
      VariableSlot* slot = nullptr;  // load
      UnaryFn function;              // function
      const HostCall* call;          // host_function, host_function2
    };
  };

  // Runs the statement on the parser's state, as Parser::parse would parse
  // it: returns true and sets *value for a number, false for no value;
  // failures raise EvalFailure (after their reports), the exit command
  // ExitRequest, memory running out std::bad_alloc. The statement's
  // registers are its own: one run at a time.
  bool run(Parser& parser, double* value);
  // run() in two parts: first the quick operations, which write nothing,
  // report nothing and need no statement text (arithmetic, functions, loads
  // of bound variables, a host's calls, whose failures raise EvalFailure):
  // true when they end the statement with the number in *value, false when
  // they stop at an operation of another kind; then run_rest() goes on from
  // there.
  bool run_quick(double* value) {
    stop_ = quick_steps(code_.data(), registers_.data(), 0.0, value);
    return stop_ == nullptr;
  }
  bool run_rest(Parser& parser, double* value) { return run_rest(parser, stop_, value); }

 private:
  friend class StatementRecorder;

  const Op* quick_steps(const Op* op, double* r, double acc, double* value);
  [[gnu::noinline]] bool run_rest(Parser& parser, const Op* op, double* value);

  // A reduction made by reduce(): its rule, its span, and its body's frames
  // (site_frames_[first, first + length)).
  struct Site {
    int rule = 0;
    std::uint32_t first = 0;
    std::uint32_t length = 0;
    Span span;
  };
  struct SiteFrame {
    std::uint32_t reg = 0;
    std::size_t start = 0;
    std::size_t end = 0;
  };
  struct Failure {
    FailureCode code = FailureCode::none;
    bool has_span = false;
    Span span;
  };

  std::string text_;
  std::vector<Op> code_;
  std::vector<double> registers_;  // the constants in place; the rest written by the run
  std::deque<HostCall> calls_;  // where the operations point
  std::vector<Site> sites_;
  std::vector<SiteFrame> site_frames_;
  std::vector<Span> spans_;
  std::vector<Failure> failures_;
  const Op* stop_ = nullptr;  // where run_quick() stopped
};

}  // namespace zorm
