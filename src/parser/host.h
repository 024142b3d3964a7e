// What a library host adds to the language of one calculator: functions of
// one and of two arguments and constants, each under a name that then lexes
// as its kind (HostNames). The program defines none.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/host_names.h"
#include "report/failure.h"

namespace zorm {

class HostDefinitions {
 public:
  using Function = std::function<double(double)>;
  using Function2 = std::function<double(double, double)>;

  const HostNames& names() const { return names_; }
  // The names, or null while there are none.
  const HostNames* names_or_null() const { return names_.empty() ? nullptr : &names_; }
  bool empty() const { return names_.empty(); }

  // Each defines a name that has no meaning yet (the caller checks it).
  // Definitions never move: a compiled statement holds them by address.
  void add(std::string_view name, Function f);
  void add(std::string_view name, Function2 f);
  void add_constant(std::string_view name, double value);

  const Function& function(std::uint32_t index) const { return functions_[index]; }
  const Function2& function2(std::uint32_t index) const { return functions2_[index]; }
  double constant(std::uint32_t index) const { return constants_[index]; }

  // The failure of a host function that threw `e`, over `span`: its message
  // is kept here until the next one.
  [[noreturn]] void fail(const std::exception& e, Span span);

 private:
  HostNames names_;
  std::deque<Function> functions_;
  std::deque<Function2> functions2_;
  std::vector<double> constants_;
  std::string failure_;
};

// The value of `call`, a call of a host's function: what it returns, or the
// failure of the statement, over `span`, with the message of the exception
// that it threw.
template <class Call>
double host_value(HostDefinitions& host, Span span, Call call) {
  try {
    return call();
  } catch (const std::exception& e) {
    host.fail(e, span);
  }
}

// host_value() of f(x) and of f(a, b), out of line: the exception's handling
// stays out of the productions.
double call_host(HostDefinitions& host, const HostDefinitions::Function& f, double x, Span span);
double call_host(HostDefinitions& host, const HostDefinitions::Function2& f, double a, double b, Span span);

}  // namespace zorm
