// The names that a library host has given meanings of its own in one
// calculator (its functions and constants): the lexer reads such a name as
// the token of its meaning instead of VAR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lexer/lexer.h"

namespace zorm {

class HostNames {
 public:
  // What a name means: its token (HOST_FUNCTION, HOST_FUNCTION2 or
  // HOST_CONSTANT) and the number of the definition among those of its kind.
  struct Meaning {
    Tok tok = Tok::VAR;
    std::uint32_t index = 0;
  };

  // The meaning of `name`, or nullptr.
  const Meaning* find(std::string_view name) const {
    auto it = meanings_.find(name);
    return it == meanings_.end() ? nullptr : &it->second;
  }
  // Gives `name`, which has no meaning yet, the meaning `m`.
  void add(std::string_view name, Meaning m) { meanings_.emplace(std::string(name), m); }
  bool empty() const { return meanings_.empty(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Meaning, Hash, std::equal_to<>> meanings_;
};

}  // namespace zorm
