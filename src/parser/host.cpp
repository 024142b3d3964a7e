// A host's functions and constants.
#include "parser/host.h"

#include <utility>

namespace zorm {

// The function is stored first so its index is the deque's new last slot; if registering the name
// throws, pop_back undoes the push, keeping every index in names_ pointing at a stored function. A
// deque never moves existing elements on push_back, so addresses held elsewhere stay valid.
void HostDefinitions::add(std::string_view name, Function f) {
  functions_.push_back(std::move(f));
  try {
    names_.add(name, {Tok::HOST_FUNCTION, static_cast<std::uint32_t>(functions_.size() - 1)});
  } catch (...) {
    functions_.pop_back();
    throw;
  }
}

void HostDefinitions::add(std::string_view name, Function2 f) {
  functions2_.push_back(std::move(f));
  try {
    names_.add(name, {Tok::HOST_FUNCTION2, static_cast<std::uint32_t>(functions2_.size() - 1)});
  } catch (...) {
    functions2_.pop_back();
    throw;
  }
}

void HostDefinitions::add_constant(std::string_view name, double value) {
  constants_.push_back(value);
  try {
    names_.add(name, {Tok::HOST_CONSTANT, static_cast<std::uint32_t>(constants_.size() - 1)});
  } catch (...) {
    constants_.pop_back();
    throw;
  }
}

// A std::exception thrown by f becomes an EvalFailure over span, via host_value and fail.
double call_host(HostDefinitions& host, const HostDefinitions::Function& f, double x, Span span) {
  return host_value(host, span, [&] { return f(x); });
}

double call_host(HostDefinitions& host, const HostDefinitions::Function2& f, double a, double b, Span span) {
  return host_value(host, span, [&] { return f(a, b); });
}

void HostDefinitions::fail(const std::exception& e, Span span) {
  // The message is copied into failure_, so it outlives e and the handler, until the next failure
  // overwrites it.
  failure_ = e.what();
  throw EvalFailure(FailureCode::host_function, span, failure_.c_str());
}

}  // namespace zorm
