#!/usr/bin/env bash
# zorm against muparser (versus.cpp): installs Debian's libmuparser-dev when
# it is missing (for this benchmark only: nothing of zorm depends on it),
# builds the zorm library optimised, links versus.cpp with both as an
# embedder would (the archive's machine code, no link-time optimisation) and
# runs it on the formulas of formulas.py.
# Usage: bench/muparser/run.sh [ROUNDS]   (default 7)
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=${1:-7}
build=build/muparser-bench

if ! printf '#include <muParser.h>\nint main() { mu::Parser p; return 0; }\n' |
    c++ -x c++ - -o /dev/null -lmuparser >/dev/null 2>&1; then
  if command -v apt-get >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "installing libmuparser-dev" >&2
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq >&2 || true
    $sudo apt-get install -y -qq --no-install-recommends libmuparser-dev >&2
  else
    echo "bench/muparser/run.sh: needs muparser (Debian: libmuparser-dev)" >&2
    exit 1
  fi
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORM_TESTS=OFF -DZORM_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target zorm_library >/dev/null
c++ -std=c++17 -O2 -Wall -Wextra -Iinclude -I"$build/include" bench/muparser/versus.cpp "$build/libzorm.a" \
  -lmuparser -o "$build/versus"
python3 bench/muparser/formulas.py "$build/formulas"
"$build/versus" "$build/formulas" "$rounds"
