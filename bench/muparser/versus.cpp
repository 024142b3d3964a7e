// zorm against muparser, side by side in one process (run.sh builds and runs
// it): (a) each of 100,000 formulas parsed and evaluated once; (b) one formula
// compiled once and run for 1,000,000 values of x, on a formula with powers
// and functions, on the same with x * x for x ^ 2, and on one of + - * / and
// brackets alone; (c) the same with a
// host's function in the formula. The results are checked to agree before
// anything is timed: bit for bit where both compute the same IEEE operations,
// within a relative 1e-12 where muparser computes x^2 as x * x and zorm as
// pow(x, 2). Rounds alternate the libraries; the table gives the medians of
// the CPU time per item and the ratio muparser / zorm.
//
// usage: versus FORMULAS [ROUNDS]   (FORMULAS.zorm and FORMULAS.muparser)
#include <muParser.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "zorm/zorm.h"

namespace {

double cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "versus: cannot read %s\n", path.c_str());
    std::exit(2);
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

[[noreturn]] void disagree(const char* what, const std::string& detail) {
  std::fprintf(stderr, "versus: the results disagree: %s: %s\n", what, detail.c_str());
  std::exit(1);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool close(double a, double b) {
  if (same_bits(a, b) || (std::isnan(a) && std::isnan(b))) return true;
  return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

// Whether a formula has only the operations both libraries compute alike
// (muparser computes a power of 2 or 3 by multiplying).
bool exact_operations(const std::string& muparser_text) { return muparser_text.find('^') == std::string::npos; }

// The values of x: 1,000,000 from 0 up.
double x_of(int i) { return 0.5 + i * 4e-6; }
constexpr int kValues = 1000000;

// A host's function of one argument, defined in both libraries.
double saturate(double v) { return v / (1 + std::fabs(v)); }

// One workload: each library's run returns a checksum (so that nothing is
// optimised away); items is how many it makes a run.
struct Workload {
  const char* name;
  const char* item;
  long items;
  std::function<double()> zorm;
  std::function<double()> muparser;
  std::vector<double> zorm_times, muparser_times;
};

// The compiled workloads: one formula for kValues values of x, checked value
// by value first.
struct Compiled {
  zorm::Calculator calc;
  zorm::Variable x;
  zorm::Formula formula;
  mu::Parser parser;
  double mx = 0;

  Compiled(const std::string& text, bool exact, bool host) {
    if (host) {
      calc.define_function("sat", saturate);
      parser.DefineFun("sat", saturate);
    }
    x = calc.variable("x");
    formula = calc.compile(text);
    parser.DefineVar("x", &mx);
    parser.SetExpr(text);
    long identical = 0;
    for (int i = 0; i < kValues; ++i) {
      x.set(x_of(i));
      mx = x_of(i);
      const double a = calc.number(formula).value_or(NAN), b = parser.Eval();
      if (exact ? !same_bits(a, b) : !close(a, b)) disagree(text.c_str(), "x = " + std::to_string(x_of(i)));
      identical += same_bits(a, b);
    }
    std::printf("checked: %s: %d values agree%s, %ld of them bit for bit\n", text.c_str(), kValues,
                exact ? " bit for bit" : " within 1e-12", identical);
  }
  double run_zorm() {
    double sum = 0;
    for (int i = 0; i < kValues; ++i) {
      x.set(x_of(i));
      sum += calc.number(formula).value_or(NAN);
    }
    return sum;
  }
  double run_muparser() {
    double sum = 0;
    for (int i = 0; i < kValues; ++i) {
      mx = x_of(i);
      sum += parser.Eval();
    }
    return sum;
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: versus FORMULAS [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  const std::vector<std::string> zorm_texts = read_lines(std::string(argv[1]) + ".zorm");
  const std::vector<std::string> muparser_texts = read_lines(std::string(argv[1]) + ".muparser");
  if (zorm_texts.size() != muparser_texts.size()) disagree("formula files", "not as many lines");

  // (a) Once each: the values agree before anything is timed.
  zorm::Calculator once;
  mu::Parser once_parser;
  long identical = 0, exact = 0;
  for (std::size_t i = 0; i < zorm_texts.size(); ++i) {
    const zorm::Result r = once.evaluate(zorm_texts[i]);
    once_parser.SetExpr(muparser_texts[i]);
    const double b = once_parser.Eval();
    if (r.kind != zorm::Kind::number || !close(r.value, b)) disagree("once", zorm_texts[i]);
    if (exact_operations(muparser_texts[i])) {
      ++exact;
      if (!same_bits(r.value, b)) disagree("once, bit for bit", zorm_texts[i]);
    }
    identical += same_bits(r.value, b);
  }
  std::printf("checked: %zu formulas agree within 1e-12, %ld bit for bit; all %ld without powers bit for bit\n",
              zorm_texts.size(), identical, exact);

  const std::string with_functions = "x ^ 2 * 0.5 + sqrt(x + 1.25) - sin(x) / 3.5 + (x - 1) * 2";
  // The same with x * x, which both libraries compute as one multiplication.
  const std::string with_functions_product = "x * x * 0.5 + sqrt(x + 1.25) - sin(x) / 3.5 + (x - 1) * 2";
  const std::string arithmetic = "(x + 1) * (x - 2) / (x * 3 + 4) - x / 5 + (x - 0.5) * 2";
  const std::string hosted = "sat(x * 2 - 1) * 3 + x / 4";
  Compiled b1(with_functions, false, false), b1x(with_functions_product, true, false), b2(arithmetic, true, false), c(hosted, true, true);

  std::vector<Workload> workloads;
  workloads.push_back({"(a) parse and evaluate once", "formula", static_cast<long>(zorm_texts.size()),
                       [&] {
                         double sum = 0;
                         for (const std::string& t : zorm_texts) sum += once.evaluate(t).value;
                         return sum;
                       },
                       [&] {
                         double sum = 0;
                         for (const std::string& t : muparser_texts) {
                           once_parser.SetExpr(t);
                           sum += once_parser.Eval();
                         }
                         return sum;
                       },
                       {},
                       {}});
  workloads.push_back({"(b) compiled: x ^ 2 * 0.5 + sqrt(x + 1.25) - sin(x) / 3.5 + (x - 1) * 2", "value", kValues,
                       [&] { return b1.run_zorm(); }, [&] { return b1.run_muparser(); }, {}, {}});
  workloads.push_back({"(b) compiled: x * x * 0.5 + sqrt(x + 1.25) - sin(x) / 3.5 + (x - 1) * 2", "value", kValues,
                       [&] { return b1x.run_zorm(); }, [&] { return b1x.run_muparser(); }, {}, {}});
  workloads.push_back({"(b) compiled: (x + 1) * (x - 2) / (x * 3 + 4) - x / 5 + (x - 0.5) * 2", "value", kValues,
                       [&] { return b2.run_zorm(); }, [&] { return b2.run_muparser(); }, {}, {}});
  workloads.push_back({"(c) compiled, a host's function: sat(x * 2 - 1) * 3 + x / 4", "value", kValues,
                       [&] { return c.run_zorm(); }, [&] { return c.run_muparser(); }, {}, {}});

  double checksum = 0;
  for (int round = 0; round < rounds; ++round) {
    for (Workload& w : workloads) {
      // Each library in turn, the first one alternating from round to round.
      for (int k = 0; k < 2; ++k) {
        const bool zorm_now = (k == 0) == (round % 2 == 0);
        const double start = cpu_seconds();
        checksum += zorm_now ? w.zorm() : w.muparser();
        const double per = (cpu_seconds() - start) * 1e9 / static_cast<double>(w.items);
        (zorm_now ? w.zorm_times : w.muparser_times).push_back(per);
      }
    }
  }

  std::printf("\n%d rounds, each library in turn (the first alternating); medians of the CPU time per item\n\n",
              rounds);
  std::printf("| workload | zorm | muparser | muparser / zorm (lowest to highest round) |\n|---|---:|---:|---:|\n");
  for (const Workload& w : workloads) {
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) ratios.push_back(w.muparser_times[r] / w.zorm_times[r]);
    std::printf("| %s | %.1f ns a %s | %.1f ns a %s | %.2f (%.2f to %.2f) |\n", w.name, median(w.zorm_times),
                w.item, median(w.muparser_times), w.item, median(w.muparser_times) / median(w.zorm_times),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  }
  std::fprintf(stderr, "checksum %g\n", checksum);
  return 0;
}
