// The C interface (zorm/zorm_c.h) over the C++ one: a handle holds a
// Calculator and the last statement's result, whose texts are copied out
// into the caller's buffers. Nothing C++ crosses: every function catches.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "api/effects.h"
#include "report/failure.h"
#include "zorm/zorm.h"
#include "zorm/zorm_c.h"

namespace {

using zorm::Failure;
using zorm::Kind;

// The C interface's kinds and failure codes are the C++ interface's.
constexpr bool same_codes() {
  const std::pair<int, Kind> kinds[] = {{ZORM_KIND_NUMBER, Kind::number},
                                        {ZORM_KIND_NO_VALUE, Kind::no_value},
                                        {ZORM_KIND_FAILURE, Kind::failure}};
  for (const auto& [c, cpp] : kinds)
    if (c != static_cast<int>(cpp)) return false;
  const std::pair<int, Failure> failures[] = {
      {ZORM_FAILURE_NONE, Failure::none},
      {ZORM_FAILURE_SYNTAX, Failure::syntax},
      {ZORM_FAILURE_UNBOUND_VARIABLE, Failure::unbound_variable},
      {ZORM_FAILURE_LEXICAL, Failure::lexical},
      {ZORM_FAILURE_BAD_NUMBER, Failure::bad_number},
      {ZORM_FAILURE_DOMAIN, Failure::domain},
      {ZORM_FAILURE_TOO_BIG, Failure::too_big},
      {ZORM_FAILURE_OUT_OF_MEMORY, Failure::out_of_memory},
      {ZORM_FAILURE_OUTPUT, Failure::output},
      {ZORM_FAILURE_HOST_FUNCTION, Failure::host_function},
  };
  for (const auto& [c, cpp] : failures)
    if (c != static_cast<int>(cpp)) return false;
  return true;
}
static_assert(same_codes());

// Writes text as zorm_buffer says and returns its length.
std::size_t copy_out(std::string_view text, char* data, std::size_t capacity) {
  // A null buffer or zero capacity writes nothing, yet the full length is still returned, so a
  // caller can ask for the size first. Otherwise at most capacity - 1 bytes are copied and a
  // terminator follows. For example, "12.5" into capacity 3 writes "12\0" and returns 4, and a
  // return value of at least capacity marks the text as cut.
  if (data != nullptr && capacity > 0) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    if (n > 0) std::memcpy(data, text.data(), n);
    data[n] = '\0';
  }
  return text.size();
}

// buffer.size receives the full length of the text, not the count of bytes copied, so a result
// smaller than capacity means nothing was cut.
void copy_out(std::string_view text, zorm_buffer& buffer) {
  buffer.size = copy_out(text, buffer.data, buffer.capacity);
}

// A null pointer is accepted only with length 0, because every caller rejects null with a nonzero
// length first, so this yields an empty view rather than reading through null.
std::string_view as_view(const char* data, std::size_t length) {
  return {data == nullptr ? "" : data, length};
}

}  // namespace

// The handle that zorm_variable_handle gives out. It is owned by its calculator's handles map, so
// the pointer stays the same for each later request of that name.
struct zorm_variable {
  zorm::Variable variable;
};

// The calculator behind a C handle. last keeps the whole texts of the latest statement, which the
// zorm_last_* functions copy out again at any capacity.
struct zorm_calculator {
  explicit zorm_calculator(zorm::Options options) : calc(std::move(options)) {}
  zorm::Calculator calc;
  zorm::Result last;
  // The handles of zorm_variable_handle, one a name.
  std::unordered_map<std::string, std::unique_ptr<zorm_variable>> handles;
};

// A compiled formula remembers its calculator, so that zorm_run and zorm_number can refuse it when
// it is paired with another calculator.
struct zorm_formula {
  zorm_calculator* calc;
  zorm::Formula formula;
};

namespace {

// The failure of a host's function that set its failure message.
class HostFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes the result of `evaluate` and writes it into `result`.
template <class Evaluate>
int fill(zorm_calculator* calc, zorm_result* result, Evaluate evaluate) {
  // The last statement's texts go before this one runs.
  calc->last = zorm::Result{};
  // last was reset above, so a BUSY return leaves the zorm_last_* functions with empty texts
  // rather than those of an older statement.
  try {
    calc->last = evaluate();
  } catch (const std::logic_error&) {
    // Called from one of the calculator's own functions: nothing was done.
    return ZORM_STATUS_BUSY;
  } catch (...) {
    // std::bad_alloc, the one exception evaluate() raises: the result could
    // not be made. Its texts are short and need no memory.
    zorm::Result& r = calc->last;
    // Each field is reset before the failure is described, so no part of a partly made result
    // survives.
    r = zorm::Result{};
    r.kind = Kind::failure;
    r.failure = Failure::out_of_memory;
    r.message = zorm::failure_message(zorm::FailureCode::out_of_memory);
    r.text = "Error.";
  }
  // The span's ends are 0 when there is no span, and has_span tells that case apart from a real
  // span at 0.
  const zorm::Result& r = calc->last;
  result->kind = static_cast<int>(r.kind);
  result->failure = static_cast<int>(r.failure);
  result->value = r.value;
  result->has_span = r.span.has_value();
  result->span_start = r.span ? r.span->start : 0;
  result->span_end = r.span ? r.span->end : 0;
  result->exit = r.exit;
  // The buffers may cut the texts, but each buffer's size holds the full length, and the uncut
  // texts stay in calc->last.
  copy_out(r.text, result->text);
  copy_out(r.report, result->report);
  copy_out(r.output, result->output);
  return ZORM_STATUS_OK;
}

// The size check refuses a zorm_result smaller than this build's structure, for example one never
// set up by zorm_result_init. A null statement is allowed only with length 0, which gives an empty
// statement.
int run(zorm_calculator* calc, const char* statement, std::size_t length, zorm_result* result, bool print) {
  if (calc == nullptr || result == nullptr || result->size < sizeof(zorm_result) ||
      (statement == nullptr && length != 0))
    return ZORM_STATUS_INVALID_ARGUMENT;
  const std::string_view text = as_view(statement, length);
  return fill(calc, result, [&] { return print ? calc->calc.print(text) : calc->calc.evaluate(text); });
}

// The status of a definition that threw.
int refused_definition() {
  // This must be called inside a catch handler, since it rethrows the exception being handled.
  // std::invalid_argument is caught first because it derives from std::logic_error: in the other
  // order a bad name would come back as BUSY.
  try {
    throw;
  } catch (const std::invalid_argument&) {
    return ZORM_STATUS_NOT_A_NAME;
  } catch (const std::logic_error&) {
    return ZORM_STATUS_BUSY;
  } catch (...) {
    return ZORM_STATUS_OUT_OF_MEMORY;
  }
}

}  // namespace

std::uint64_t zorm::effect_count(zorm_calculator* calc) noexcept {
  // A null handle has no effects to count. Any exception also gives 0, so nothing escapes the
  // noexcept function.
  if (calc == nullptr) return 0;
  try {
    return effect_count(calc->calc);
  } catch (...) {
    // The state of a calculator moved from could not be made: it has no effects.
    return 0;
  }
}

extern "C" {

const char* zorm_failure_message(int failure) noexcept {
  // Codes run from 0 to ZORM_FAILURE_HOST_FUNCTION, the last entry of the table checked above.
  // Anything outside gives an empty string rather than an unchecked cast.
  if (failure < 0 || failure > ZORM_FAILURE_HOST_FUNCTION) return "";
  return zorm::failure_message(static_cast<zorm::FailureCode>(failure));
}

const char* zorm_version(void) noexcept { return zorm::version(); }

void zorm_options_init(zorm_options* options) noexcept {
  if (options == nullptr) return;
  // The C defaults are read from a default zorm::Options, so both interfaces start from the same
  // settings.
  const zorm::Options defaults;
  *options = zorm_options{};
  options->size = sizeof(zorm_options);
  options->print_xp = defaults.print_xp;
  options->print_newline = defaults.print_newline;
  options->print_unit = defaults.print_unit;
  options->print_symbol = defaults.print_symbol;
  options->print_errors = defaults.print_errors;
  options->show_error = defaults.show_error;
  options->echo_input = defaults.echo_input;
  // When the defaults have no seed, seeded is 0 and seed is 0.
  options->seeded = defaults.seed.has_value();
  options->seed = defaults.seed.value_or(0);
  options->unit_string = nullptr;  // the default's
  options->unit_string_length = 0;
  options->report_line_limit = defaults.report_line_limit;
}

int zorm_new(const zorm_options* options, zorm_calculator** calc) noexcept {
  if (calc == nullptr) return ZORM_STATUS_INVALID_ARGUMENT;
  *calc = nullptr;
  // *calc was set to null above, so every failing return leaves the caller a null handle. The
  // options are checked before anything is allocated.
  if (options != nullptr && (options->size < sizeof(zorm_options) ||
                             (options->unit_string == nullptr && options->unit_string_length != 0)))
    return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    zorm::Options o;
    if (options != nullptr) {
      o.print_xp = options->print_xp != 0;
      o.print_newline = options->print_newline != 0;
      o.print_unit = options->print_unit != 0;
      o.print_symbol = options->print_symbol != 0;
      o.print_errors = options->print_errors != 0;
      o.show_error = options->show_error != 0;
      o.echo_input = options->echo_input != 0;
      // When seeded is 0, the seed field is ignored and the seed of the default Options stands.
      if (options->seeded != 0) o.seed = options->seed;
      // A null unit_string keeps the default unit. A non-null one is taken with exactly
      // unit_string_length bytes, without looking for a terminator.
      if (options->unit_string != nullptr)
        o.unit_string.assign(options->unit_string, options->unit_string_length);
      o.report_line_limit = options->report_line_limit;
    }
    *calc = new zorm_calculator(std::move(o));
    return ZORM_STATUS_OK;
  } catch (...) {
    return ZORM_STATUS_OUT_OF_MEMORY;
  }
}

void zorm_free(zorm_calculator* calc) noexcept { delete calc; }

void zorm_result_init(zorm_result* result) noexcept {
  if (result == nullptr) return;
  *result = zorm_result{};
  // run and zorm_run accept a result only when size is at least this value.
  result->size = sizeof(zorm_result);
}

int zorm_evaluate(zorm_calculator* calc, const char* statement, size_t length, zorm_result* result) noexcept {
  return run(calc, statement, length, result, false);
}

int zorm_print(zorm_calculator* calc, const char* statement, size_t length, zorm_result* result) noexcept {
  return run(calc, statement, length, result, true);
}

size_t zorm_last_text(const zorm_calculator* calc, char* data, size_t capacity) noexcept {
  // These read calc->last, which the latest evaluate, print or run set. They need no status: a
  // null calculator gives 0.
  return calc == nullptr ? 0 : copy_out(calc->last.text, data, capacity);
}

size_t zorm_last_report(const zorm_calculator* calc, char* data, size_t capacity) noexcept {
  return calc == nullptr ? 0 : copy_out(calc->last.report, data, capacity);
}

size_t zorm_last_output(const zorm_calculator* calc, char* data, size_t capacity) noexcept {
  return calc == nullptr ? 0 : copy_out(calc->last.output, data, capacity);
}

int zorm_bind(zorm_calculator* calc, const char* name, size_t length, double value) noexcept {
  // A name the calculator refuses raises std::invalid_argument and becomes NOT_A_NAME. Any other
  // exception is reported as OUT_OF_MEMORY.
  if (calc == nullptr || (name == nullptr && length != 0)) return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    calc->calc.bind(as_view(name, length), value);
    return ZORM_STATUS_OK;
  } catch (const std::invalid_argument&) {
    return ZORM_STATUS_NOT_A_NAME;
  } catch (...) {
    return ZORM_STATUS_OUT_OF_MEMORY;
  }
}

int zorm_unbind(zorm_calculator* calc, const char* name, size_t length) noexcept {
  if (calc == nullptr || (name == nullptr && length != 0)) return ZORM_STATUS_INVALID_ARGUMENT;
  // unbind returns false for a name that was not bound, which becomes UNBOUND.
  return calc->calc.unbind(as_view(name, length)) ? ZORM_STATUS_OK : ZORM_STATUS_UNBOUND;
}

int zorm_clear(zorm_calculator* calc) noexcept {
  if (calc == nullptr) return ZORM_STATUS_INVALID_ARGUMENT;
  calc->calc.clear();
  return ZORM_STATUS_OK;
}

int zorm_value(const zorm_calculator* calc, const char* name, size_t length, double* value) noexcept {
  if (calc == nullptr || value == nullptr || (name == nullptr && length != 0))
    return ZORM_STATUS_INVALID_ARGUMENT;
  // An unbound name gives UNBOUND and leaves *value untouched.
  const std::optional<double> v = calc->calc.value(as_view(name, length));
  if (!v) return ZORM_STATUS_UNBOUND;
  *value = *v;
  return ZORM_STATUS_OK;
}

int zorm_variables(const zorm_calculator* calc, zorm_buffer* names, double* values, size_t values_capacity,
                   size_t* count) noexcept {
  if (calc == nullptr) return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    const std::vector<zorm::Binding> all = calc->calc.variables();
    // bytes counts every name with its terminator, including names that did not fit, so
    // names->size ends up as the capacity needed. written counts the entries actually stored.
    std::size_t bytes = 0, written = 0;
    bool room = true;
    for (const zorm::Binding& b : all) {
      const std::size_t at = bytes;
      bytes += b.name.size() + 1;
      // Once room is false it stays false, so the stored names and values are always a prefix of
      // the list. For example, with names "a" and "bc" and capacity 4, "a" fits (bytes 2), "bc"
      // does not (bytes 5). Only "a" is written, size becomes 5 and count becomes 2. A null values
      // array puts no limit on the count.
      room = room && written < (values == nullptr ? all.size() : values_capacity) &&
             (names == nullptr || (names->data != nullptr && bytes <= names->capacity));
      if (!room) continue;
      // The names are packed end to end, each with its own terminator.
      if (names != nullptr) std::memcpy(names->data + at, b.name.c_str(), b.name.size() + 1);
      if (values != nullptr) values[written] = b.value;
      ++written;
    }
    if (names != nullptr) names->size = bytes;
    // count is the total number of variables, whatever fitted.
    if (count != nullptr) *count = all.size();
    return ZORM_STATUS_OK;
  } catch (...) {
    return ZORM_STATUS_OUT_OF_MEMORY;
  }
}

size_t zorm_last_message(const zorm_calculator* calc, char* data, size_t capacity) noexcept {
  return calc == nullptr ? 0 : copy_out(calc->last.message, data, capacity);
}

int zorm_compile(zorm_calculator* calc, const char* statement, size_t length, zorm_formula** formula) noexcept {
  // *formula is cleared before the arguments are checked, so every failure leaves a null formula.
  if (formula != nullptr) *formula = nullptr;
  if (calc == nullptr || formula == nullptr || (statement == nullptr && length != 0))
    return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    *formula = new zorm_formula{calc, calc->calc.compile(as_view(statement, length))};
    return ZORM_STATUS_OK;
  } catch (...) {
    return ZORM_STATUS_OUT_OF_MEMORY;
  }
}

void zorm_formula_free(zorm_formula* formula) noexcept { delete formula; }

int zorm_run(zorm_calculator* calc, const zorm_formula* formula, zorm_result* result) noexcept {
  if (calc == nullptr || formula == nullptr || formula->calc != calc || result == nullptr ||
      result->size < sizeof(zorm_result))
    return ZORM_STATUS_INVALID_ARGUMENT;
  // The result is filled exactly as for zorm_evaluate, including the BUSY case.
  return fill(calc, result, [&] { return calc->calc.run(formula->formula); });
}

int zorm_number(zorm_calculator* calc, const zorm_formula* formula, double* value, int* has_value) noexcept {
  if (calc == nullptr || formula == nullptr || formula->calc != calc || value == nullptr || has_value == nullptr)
    return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    // Unlike zorm_run, this neither sets nor clears calc->last.
    const std::optional<double> v = calc->calc.number(formula->formula);
    *has_value = v.has_value();
    // When there is no number, *has_value is 0 and *value keeps what it held.
    if (v) *value = *v;
    return ZORM_STATUS_OK;
  } catch (const std::logic_error&) {
    return ZORM_STATUS_BUSY;
  } catch (...) {
    return ZORM_STATUS_OUT_OF_MEMORY;
  }
}

int zorm_variable_handle(zorm_calculator* calc, const char* name, size_t length, zorm_variable** variable) noexcept {
  if (variable != nullptr) *variable = nullptr;
  if (calc == nullptr || variable == nullptr || (name == nullptr && length != 0))
    return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    const std::string key(as_view(name, length));
    // operator[] inserts an empty entry for a new name, and the Variable is made only while the
    // entry is still empty.
    std::unique_ptr<zorm_variable>& handle = calc->handles[key];
    if (handle == nullptr) {
      try {
        handle = std::make_unique<zorm_variable>(zorm_variable{calc->calc.variable(key)});
      } catch (...) {
        // If making the Variable throws, the empty entry is removed before the exception is passed
        // on, so the map holds no null handles.
        calc->handles.erase(key);
        throw;
      }
    }
    *variable = handle.get();
    return ZORM_STATUS_OK;
  } catch (const std::invalid_argument&) {
    return ZORM_STATUS_NOT_A_NAME;
  } catch (...) {
    return ZORM_STATUS_OUT_OF_MEMORY;
  }
}

int zorm_variable_set(zorm_variable* variable, double value) noexcept {
  if (variable == nullptr) return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    // Setting the value may allocate, so any exception becomes OUT_OF_MEMORY.
    variable->variable.set(value);
    return ZORM_STATUS_OK;
  } catch (...) {
    return ZORM_STATUS_OUT_OF_MEMORY;
  }
}

int zorm_variable_get(const zorm_variable* variable, double* value) noexcept {
  if (variable == nullptr || value == nullptr) return ZORM_STATUS_INVALID_ARGUMENT;
  // A handle whose name is not bound at the moment gives UNBOUND.
  const std::optional<double> v = variable->variable.get();
  if (!v) return ZORM_STATUS_UNBOUND;
  *value = *v;
  return ZORM_STATUS_OK;
}

int zorm_define_function(zorm_calculator* calc, const char* name, size_t length, zorm_function function,
                         void* data) noexcept {
  if (calc == nullptr || function == nullptr || (name == nullptr && length != 0))
    return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    // The host reports a failure by pointing failure at a message. The message is copied into a
    // HostFailure, which is thrown through the calculator instead of a value.
    calc->calc.define_function(as_view(name, length), [function, data](double x) {
      const char* failure = nullptr;
      const double v = function(data, x, &failure);
      if (failure != nullptr) throw HostFailure(failure);
      return v;
    });
    return ZORM_STATUS_OK;
  } catch (...) {
    // Any refusal, such as a bad name, a call while busy or a lack of memory, is sorted by
    // refused_definition.
    return refused_definition();
  }
}

int zorm_define_function2(zorm_calculator* calc, const char* name, size_t length, zorm_function2 function,
                          void* data) noexcept {
  if (calc == nullptr || function == nullptr || (name == nullptr && length != 0))
    return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    // This is the two-argument form, with the same failure convention as zorm_define_function.
    calc->calc.define_function(as_view(name, length), [function, data](double a, double b) {
      const char* failure = nullptr;
      const double v = function(data, a, b, &failure);
      if (failure != nullptr) throw HostFailure(failure);
      return v;
    });
    return ZORM_STATUS_OK;
  } catch (...) {
    return refused_definition();
  }
}

int zorm_define_constant(zorm_calculator* calc, const char* name, size_t length, double value) noexcept {
  if (calc == nullptr || (name == nullptr && length != 0)) return ZORM_STATUS_INVALID_ARGUMENT;
  try {
    // A constant takes the same refusals as a function, so it goes through the same status
    // mapping.
    calc->calc.define_constant(as_view(name, length), value);
    return ZORM_STATUS_OK;
  } catch (...) {
    return refused_definition();
  }
}

}  // extern "C"
