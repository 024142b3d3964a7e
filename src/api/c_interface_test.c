/* The C interface as a C program sees it: zorm/zorm_c.h alone, compiled as
 * C99. Prints each failed check and exits with status 1 after any. */
#include <stdio.h>
#include <string.h>

#include "zorm/zorm_c.h"

/* Counts the failed checks across all the test functions, and main turns any nonzero count into
   exit status 1. */
static int failures = 0;

/* The do/while(0) makes the macro act as one statement, even after an unbraced if. A failed check
   prints the file, the line, the label and the condition's own text, then carries on, so one run
   reports every failure. */
#define CHECK(cond, what)                                                  \
  do {                                                                     \
    if (!(cond)) {                                                         \
      fprintf(stderr, "%s:%d: %s: %s\n", __FILE__, __LINE__, what, #cond); \
      ++failures;                                                          \
    }                                                                      \
  } while (0)

/* A result whose texts go into buffers of `capacity` bytes. */
typedef struct {
  /* zorm_result_init fills this in, then init_texts points its three buffers at the arrays below. */
  zorm_result r;
  /* Holds 64 bytes, but init_texts may advertise less than that to test truncation. */
  char text[64];
  char report[128];
  char output[128];
} texts;

/* zorm_result_init runs first so the fields not set here keep their defaults; misuse() shows that
   a zeroed size field is refused. The capacity is clamped to the array, so init_texts(&t, 4) gives
   4 and init_texts(&t, 100) gives 64. */
static void init_texts(texts* t, size_t capacity) {
  zorm_result_init(&t->r);
  t->r.text.data = t->text;
  t->r.text.capacity = capacity < sizeof t->text ? capacity : sizeof t->text;
  t->r.report.data = t->report;
  t->r.report.capacity = sizeof t->report;
  t->r.output.data = t->output;
  t->r.output.capacity = sizeof t->output;
}

/* Passes the length from strlen, so statements given here cannot hold a NUL; the NUL case calls
   zorm_evaluate directly. */
static int eval(zorm_calculator* calc, const char* statement, texts* t) {
  return zorm_evaluate(calc, statement, strlen(statement), &t->r);
}

/* Each statement in turn in one calculator (later rows see earlier ones). */
static void outcomes(void) {
  /* Each row gives a statement and what it must yield. span_end is one past the last byte, so `pi`
     at 7 and 8 has span 7 to 9, while the report prints pos 7-8. */
  static const struct {
    const char* statement;
    int kind, failure, has_span;
    size_t start, end;
    const char* text;
    const char* report;
  } cases[] = {
      {"1 + 2 * 3", ZORM_KIND_NUMBER, ZORM_FAILURE_NONE, 0, 0, 0, "7", ""},
      {"x = 2 ^ 30", ZORM_KIND_NO_VALUE, ZORM_FAILURE_NONE, 0, 0, 0, "()", ""},
      {"x", ZORM_KIND_NUMBER, ZORM_FAILURE_NONE, 0, 0, 0, "1073741824.", ""},
      {"0 / 0", ZORM_KIND_NUMBER, ZORM_FAILURE_NONE, 0, 0, 0, "NaN", ""},
      {"1 +", ZORM_KIND_FAILURE, ZORM_FAILURE_SYNTAX, 1, 3, 3, "Error.", "   ^\n{Parsing failed on pos 3}\n"},
      {"1 + pi pi", ZORM_KIND_FAILURE, ZORM_FAILURE_SYNTAX, 1, 7, 9, "Error.",
       "       ^^\n{Parsing failed on pos 7-8: `pi'}\n"},
      {"2 * yy", ZORM_KIND_FAILURE, ZORM_FAILURE_UNBOUND_VARIABLE, 1, 4, 6, "Error.",
       "    ^^\n{Parsing failed on pos 4-5: `yy'}\n{Unbound variable: `yy'}\n"},
      {"2 $ 2", ZORM_KIND_FAILURE, ZORM_FAILURE_LEXICAL, 1, 2, 3, "Error.", ""},
      {"1 + .", ZORM_KIND_FAILURE, ZORM_FAILURE_BAD_NUMBER, 1, 4, 5, "Error.", ""},
      {"factorial 2.5", ZORM_KIND_FAILURE, ZORM_FAILURE_DOMAIN, 1, 0, 13, "Error.", ""},
      {"factorial 22", ZORM_KIND_FAILURE, ZORM_FAILURE_TOO_BIG, 1, 0, 12, "Error.", ""},
      {"x / 2 ^ 29", ZORM_KIND_NUMBER, ZORM_FAILURE_NONE, 0, 0, 0, "2", ""},
  };
  /* Passing NULL options asks for the defaults. */
  zorm_calculator* calc;
  CHECK(zorm_new(NULL, &calc) == ZORM_STATUS_OK, "new");
  /* The rows share one calculator, so their order matters. `x` needs row 2's assignment, and the
     last row computes 2^30 / 2^29 = 2. */
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    texts t;
    /* A fresh texts per row keeps one row's buffers from leaking into the next row's checks. */
    init_texts(&t, sizeof t.text);
    const char* s = cases[i].statement;
    CHECK(eval(calc, s, &t) == ZORM_STATUS_OK, s);
    CHECK(t.r.kind == cases[i].kind, s);
    CHECK(t.r.failure == cases[i].failure, s);
    CHECK(t.r.has_span == cases[i].has_span, s);
    CHECK(t.r.span_start == cases[i].start && t.r.span_end == cases[i].end, s);
    /* The content and the size are compared separately; a size equal to strlen shows the reported
       size leaves out the terminating NUL. */
    CHECK(strcmp(t.text, cases[i].text) == 0 && t.r.text.size == strlen(cases[i].text), s);
    CHECK(strcmp(t.report, cases[i].report) == 0 && t.r.report.size == strlen(cases[i].report), s);
    /* None of these statements print, yet the output buffer must still be NUL-terminated and
       empty. */
    CHECK(t.r.output.size == 0 && t.output[0] == '\0', s);
    CHECK(!t.r.exit, s);
  }
  /* This t is reused without re-initialising, so each evaluation must overwrite every field the
     following checks read. */
  texts t;
  init_texts(&t, sizeof t.text);
  /* print takes only the 2: the output is "2\n", but the statement's value is the whole 2 + 3 = 5. */
  CHECK(eval(calc, "print 2 + 3", &t) == ZORM_STATUS_OK && t.r.value == 5.0, "print");
  CHECK(strcmp(t.output, "2\n") == 0, "print");
  /* @exit sets the exit flag, yields no value and writes its farewell to the output. */
  CHECK(eval(calc, "@exit", &t) == ZORM_STATUS_OK && t.r.exit && t.r.kind == ZORM_KIND_NO_VALUE, "@exit");
  CHECK(strcmp(t.output, "Bye-bye!\n") == 0, "@exit");
  /* A statement is bytes: a NUL is a byte that begins no token. */
  CHECK(zorm_evaluate(calc, "1\0+", 3, &t.r) == ZORM_STATUS_OK && t.r.failure == ZORM_FAILURE_LEXICAL &&
            t.r.span_start == 1,
        "NUL");
  /* A NULL statement with length 0 counts as empty and yields no value; misuse() shows that NULL
     with length 1 is refused. */
  CHECK(zorm_evaluate(calc, NULL, 0, &t.r) == ZORM_STATUS_OK && t.r.kind == ZORM_KIND_NO_VALUE, "empty");
  zorm_free(calc);
}

/* A buffer too small gets what fits and a NUL, and the size of the whole;
 * the whole is there until the next statement. */
static void buffers(void) {
  zorm_calculator* calc;
  CHECK(zorm_new(NULL, &calc) == ZORM_STATUS_OK, "new");
  texts t;
  /* With room for 4 bytes, a text gets 3 characters plus the NUL. */
  init_texts(&t, 4);
  CHECK(eval(calc, "1 / 3", &t) == ZORM_STATUS_OK, "1 / 3");
  /* The text of 1 / 3 is 14 bytes, "0.333333333333". The buffer keeps "0.3", while size still
     reports 14. */
  CHECK(t.r.text.size == 14 && strcmp(t.text, "0.3") == 0, "cut text");
  /* Holds 14 characters plus the NUL. */
  char whole[15];
  CHECK(zorm_last_text(calc, whole, sizeof whole) == 14 && strcmp(whole, "0.333333333333") == 0, "last text");
  /* A NULL buffer with capacity 0 asks only for the size. */
  CHECK(zorm_last_text(calc, NULL, 0) == 14, "size alone");
  /* After zorm_result_init this result has no buffers attached, yet it still receives the sizes.
     "Error." is 6 bytes, and the report is 5 + 26 = 31 bytes. */
  zorm_result sizes;
  zorm_result_init(&sizes);
  CHECK(zorm_evaluate(calc, "1 +", 3, &sizes) == ZORM_STATUS_OK && sizes.text.size == 6 &&
            sizes.report.size == 31,
        "sizes alone");
  /* This buffer is reused for the output query below, which overwrites it with an empty string. */
  char report[64];
  CHECK(zorm_last_report(calc, report, sizeof report) == 31 &&
            strcmp(report, "   ^\n{Parsing failed on pos 3}\n") == 0,
        "last report");
  CHECK(zorm_last_output(calc, report, sizeof report) == 0 && report[0] == '\0', "last output");
  zorm_free(calc);
}

static void variables(void) {
  zorm_calculator* calc;
  CHECK(zorm_new(NULL, &calc) == ZORM_STATUS_OK, "new");
  /* Starts at -1 so the check can prove a failed lookup leaves the value untouched. */
  double v = -1;
  CHECK(zorm_value(calc, "n", 1, &v) == ZORM_STATUS_UNBOUND && v == -1, "unbound");
  CHECK(zorm_bind(calc, "n", 1, 5) == ZORM_STATUS_OK, "bind");
  /* A trailing apostrophe is allowed in a name. */
  CHECK(zorm_bind(calc, "rate'", 5, 0.5) == ZORM_STATUS_OK, "bind");
  /* A built-in constant, a name with a space and an empty name are all refused the same way. */
  CHECK(zorm_bind(calc, "pi", 2, 1) == ZORM_STATUS_NOT_A_NAME, "pi");
  CHECK(zorm_bind(calc, "a b", 3, 1) == ZORM_STATUS_NOT_A_NAME, "a b");
  CHECK(zorm_bind(calc, "", 0, 1) == ZORM_STATUS_NOT_A_NAME, "empty name");
  texts t;
  init_texts(&t, sizeof t.text);
  /* 5 * 2 + 0.5 = 10.5. */
  CHECK(eval(calc, "n * 2 + rate'", &t) == ZORM_STATUS_OK && strcmp(t.text, "10.5") == 0, "bound");
  CHECK(zorm_value(calc, "n", 1, &v) == ZORM_STATUS_OK && v == 5, "value");

  char names[16];
  double values[2];
  size_t count = 0;
  /* The names are written NUL-separated, each with its own terminator: "n\0" plus "rate'\0" makes
     size 8. */
  zorm_buffer listing = {names, sizeof names, 0};
  /* The two values may come back in either order, which is why the values check below accepts
     both. */
  CHECK(
      zorm_variables(calc, &listing, values, 2, &count) == ZORM_STATUS_OK && count == 2 && listing.size == 8,
      "variables");
  /* The order of the @vars listing. */
  CHECK(eval(calc, "@vars", &t) == ZORM_STATUS_OK, "@vars");
  /* The second name begins just past the first name's NUL. */
  const char* first = strstr(t.output, names);
  const char* second = strstr(t.output, names + strlen(names) + 1);
  /* The names must come out in the same order as the @vars listing. */
  CHECK(first != NULL && second != NULL && first < second, "listing order");
  CHECK((values[0] == 5 && values[1] == 0.5) || (values[0] == 0.5 && values[1] == 5), "values");
  /* Room for one name alone: one entry written, the sizes of all. */
  listing.capacity = 5;
  count = 0;
  /* A sentinel: it stays -1 only if no value is written for a name that did not fit, while count
     and size still cover both entries. */
  values[1] = -1;
  CHECK(zorm_variables(calc, &listing, values, 2, &count) == ZORM_STATUS_OK && count == 2 &&
            listing.size == 8 && values[1] == -1,
        "variables cut");

  CHECK(zorm_unbind(calc, "n", 1) == ZORM_STATUS_OK, "unbind");
  /* A second unbind finds nothing and reports UNBOUND. */
  CHECK(zorm_unbind(calc, "n", 1) == ZORM_STATUS_UNBOUND, "unbind twice");
  CHECK(eval(calc, "n", &t) == ZORM_STATUS_OK && t.r.failure == ZORM_FAILURE_UNBOUND_VARIABLE,
        "unbound again");
  CHECK(zorm_clear(calc) == ZORM_STATUS_OK, "clear");
  /* NULL buffers with a zero count still report how many variables there are. */
  CHECK(zorm_variables(calc, NULL, NULL, 0, &count) == ZORM_STATUS_OK && count == 0, "cleared");
  zorm_free(calc);
}

static void options(void) {
  zorm_options o;
  zorm_options_init(&o);
  /* zorm_options_init records the struct's size, which misuse() shows must not be 0. */
  CHECK(o.size == sizeof o && o.print_symbol && o.print_errors && o.show_error && !o.echo_input, "defaults");
  CHECK(o.report_line_limit == 4096, "defaults");
  /* The unit string comes with an explicit length; misuse() shows a length without a string is
     refused. */
  o.unit_string = "none";
  o.unit_string_length = 4;
  o.print_unit = 1;
  o.print_symbol = 0;
  o.echo_input = 1;
  /* Both calculators get seed 7, so their random draws must match. */
  o.seeded = 1;
  o.seed = 7;
  zorm_calculator* a;
  zorm_calculator* b;
  CHECK(zorm_new(&o, &a) == ZORM_STATUS_OK && zorm_new(&o, &b) == ZORM_STATUS_OK, "new");
  texts t, u;
  init_texts(&t, sizeof t.text);
  init_texts(&u, sizeof u.text);
  /* Printing an assignment with print_unit on and the symbol off writes just the unit string. */
  CHECK(zorm_print(a, "x = 1", 5, &t.r) == ZORM_STATUS_OK && strcmp(t.output, "none\n") == 0, "unit string");
  /* echo_input puts the statement itself before the caret line. */
  CHECK(
      eval(a, "1 +", &t) == ZORM_STATUS_OK && strcmp(t.report, "1 +\n   ^\n{Parsing failed on pos 3}\n") == 0,
      "echo");
  CHECK(eval(a, "rand 1000000", &t) == ZORM_STATUS_OK && eval(b, "rand 1000000", &u) == ZORM_STATUS_OK &&
            strcmp(t.text, u.text) == 0,
        "seed");
  zorm_free(a);
  zorm_free(b);

  /* Unseeded calculators differ. */
  CHECK(zorm_new(NULL, &a) == ZORM_STATUS_OK && zorm_new(NULL, &b) == ZORM_STATUS_OK, "new");
  /* Each calculator draws twice, which makes a chance match far less likely than with a single
     draw. */
  CHECK(eval(a, "rand 1000000 + rand 1000000 * 1000000", &t) == ZORM_STATUS_OK &&
            eval(b, "rand 1000000 + rand 1000000 * 1000000", &u) == ZORM_STATUS_OK &&
            strcmp(t.text, u.text) != 0,
        "unseeded");
  zorm_free(a);
  zorm_free(b);
}

static void misuse(void) {
  /* Starts as NULL so the following checks can show that a refused zorm_new hands out no
     calculator. */
  zorm_calculator* calc = NULL;
  zorm_result r;
  zorm_result_init(&r);
  double v;
  CHECK(zorm_new(NULL, NULL) == ZORM_STATUS_INVALID_ARGUMENT, "new without a place");
  zorm_options o;
  zorm_options_init(&o);
  o.size = 0;
  CHECK(zorm_new(&o, &calc) == ZORM_STATUS_INVALID_ARGUMENT && calc == NULL, "options without size");
  zorm_options_init(&o);
  o.unit_string_length = 3;
  CHECK(zorm_new(&o, &calc) == ZORM_STATUS_INVALID_ARGUMENT && calc == NULL, "unit string without text");
  CHECK(zorm_evaluate(NULL, "1", 1, &r) == ZORM_STATUS_INVALID_ARGUMENT, "NULL calc");
  CHECK(zorm_new(NULL, &calc) == ZORM_STATUS_OK, "new");
  CHECK(zorm_evaluate(calc, "1", 1, NULL) == ZORM_STATUS_INVALID_ARGUMENT, "NULL result");
  CHECK(zorm_evaluate(calc, NULL, 1, &r) == ZORM_STATUS_INVALID_ARGUMENT, "NULL statement");
  /* A result whose size field is 0 is refused. */
  r.size = 0;
  CHECK(zorm_evaluate(calc, "1", 1, &r) == ZORM_STATUS_INVALID_ARGUMENT, "result without size");
  CHECK(zorm_bind(NULL, "a", 1, 1) == ZORM_STATUS_INVALID_ARGUMENT, "bind");
  CHECK(zorm_value(calc, "a", 1, NULL) == ZORM_STATUS_INVALID_ARGUMENT, "value");
  CHECK(zorm_value(NULL, "a", 1, &v) == ZORM_STATUS_INVALID_ARGUMENT, "value");
  /* A NULL calculator reports size 0 instead of failing. */
  CHECK(zorm_last_text(NULL, NULL, 0) == 0, "last text");
  zorm_free(calc);
  /* Freeing NULL must be accepted. */
  zorm_free(NULL);

  CHECK(strcmp(zorm_failure_message(ZORM_FAILURE_SYNTAX), "Bad expression") == 0, "message");
  CHECK(strcmp(zorm_failure_message(ZORM_FAILURE_NONE), "") == 0, "message");
  /* Codes outside the known range give an empty message. */
  CHECK(strcmp(zorm_failure_message(-1), "") == 0 && strcmp(zorm_failure_message(1000), "") == 0, "message");
  CHECK(strcmp(zorm_version(), ZORM_VERSION) == 0, "version");
}

/* A formula runs as its text evaluates, and its number path agrees; a
 * handle sets what statements read and sees what they assign. */
static void formulas(void) {
  zorm_calculator* calc;
  CHECK(zorm_new(NULL, &calc) == ZORM_STATUS_OK, "new");
  zorm_variable* x;
  CHECK(zorm_variable_handle(calc, "x", 1, &x) == ZORM_STATUS_OK && x != NULL, "handle");
  zorm_variable* again;
  /* Asking twice for the same name returns the same handle. */
  CHECK(zorm_variable_handle(calc, "x", 1, &again) == ZORM_STATUS_OK && again == x, "the same handle");
  /* A refused name also sets the output handle to NULL. */
  CHECK(zorm_variable_handle(calc, "pi", 2, &again) == ZORM_STATUS_NOT_A_NAME && again == NULL, "not a name");
  zorm_formula* f;
  const char* text = "x ^ 2 * 0.5 + sqrt(x + 1.25)";
  CHECK(zorm_compile(calc, text, strlen(text), &f) == ZORM_STATUS_OK, "compile");
  texts a, b;
  /* Six values from 0 to 2.5, all exact in binary. Each one is run through the compiled formula,
     through evaluating its text, and through zorm_number, and all three must agree. */
  for (double v = 0; v < 3; v += 0.5) {
    CHECK(zorm_variable_set(x, v) == ZORM_STATUS_OK, "set");
    init_texts(&a, 64);
    init_texts(&b, 64);
    CHECK(zorm_run(calc, f, &a.r) == ZORM_STATUS_OK && eval(calc, text, &b) == ZORM_STATUS_OK, "run");
    CHECK(a.r.kind == ZORM_KIND_NUMBER && a.r.value == b.r.value && strcmp(a.text, b.text) == 0, "run");
    double n = -1;
    int has = 0;
    CHECK(zorm_number(calc, f, &n, &has) == ZORM_STATUS_OK && has && n == b.r.value, "number");
  }
  init_texts(&a, 64);
  /* An assignment made by a statement is visible through the handle. */
  eval(calc, "x = 7", &a);
  double v = 0;
  CHECK(zorm_variable_get(x, &v) == ZORM_STATUS_OK && v == 7, "an assignment seen through the handle");
  /* After clear the handle still exists but reads as UNBOUND. */
  CHECK(zorm_clear(calc) == ZORM_STATUS_OK && zorm_variable_get(x, &v) == ZORM_STATUS_UNBOUND, "cleared");
  /* Preset to 1 so the check proves zorm_number clears it. */
  int has = 1;
  CHECK(zorm_number(calc, f, &v, &has) == ZORM_STATUS_OK && !has, "no number while x is unbound");
  init_texts(&a, 64);
  /* The report matches what evaluating the text would give: `x` is at position 0 of the formula. */
  CHECK(zorm_run(calc, f, &a.r) == ZORM_STATUS_OK && a.r.failure == ZORM_FAILURE_UNBOUND_VARIABLE &&
            strcmp(a.report, "^\n{Parsing failed on pos 0: `x'}\n{Unbound variable: `x'}\n") == 0,
        "unbound as evaluated");
  /* With x = 2.75: 2.75^2 * 0.5 = 3.78125, and sqrt(2.75 + 1.25) = 2. */
  CHECK(zorm_variable_set(x, 2.75) == ZORM_STATUS_OK && zorm_number(calc, f, &v, &has) == ZORM_STATUS_OK && has &&
            v == 3.78125 + 2,
        "bound again");

  zorm_calculator* other;
  CHECK(zorm_new(NULL, &other) == ZORM_STATUS_OK, "new");
  /* A formula is tied to the calculator that compiled it. */
  CHECK(zorm_run(other, f, &a.r) == ZORM_STATUS_INVALID_ARGUMENT, "another calculator's formula");
  CHECK(zorm_number(other, f, &v, &has) == ZORM_STATUS_INVALID_ARGUMENT, "another calculator's formula");
  zorm_formula_free(f);
  /* A NULL statement with nonzero length is refused, and f is set to NULL. */
  CHECK(zorm_compile(calc, NULL, 1, &f) == ZORM_STATUS_INVALID_ARGUMENT && f == NULL, "NULL statement");
  zorm_formula_free(NULL);
  zorm_free(other);
  zorm_free(calc);
}

/* The function's data: a scale, and the calculator it calls back into. */
typedef struct {
  double scale;
  zorm_calculator* calc;
  /* Written by reentering(); it starts at -1 so the check can tell that the call happened. */
  int status;
} scaler;

/* A negative argument sets the failure message, which the calculator turns into a host-function
   failure carrying that message. */
static double scaled(void* data, double v, const char** failure) {
  const scaler* s = (const scaler*)data;
  if (v < 0) *failure = "scaled: negative";
  return s->scale * v;
}

static double pair(void* data, double a, double b, const char** failure) {
  (void)data;
  (void)failure;
  /* Puts the two arguments in separate digit ranges, so "pair 2 + 1 (5)" giving 3005 shows the
     first argument was 2 + 1 and the second was 5. */
  return a * 1000 + b;
}

static double reentering(void* data, double v, const char** failure) {
  scaler* s = (scaler*)data;
  texts t;
  init_texts(&t, 64);
  /* Calls back into the calculator that is running this function and records the status returned. */
  s->status = eval(s->calc, "1", &t);
  (void)failure;
  return v;
}

/* A host's functions with their data, in the forms of the built-in ones; a
 * function that fails; one that calls back; the names refused. */
static void host_functions(void) {
  zorm_calculator* calc;
  CHECK(zorm_new(NULL, &calc) == ZORM_STATUS_OK, "new");
  /* Scale 3 and the calculator to call back into; status starts at -1. */
  scaler s = {3, calc, -1};
  CHECK(zorm_define_function(calc, "scaled", 6, scaled, &s) == ZORM_STATUS_OK, "define");
  CHECK(zorm_define_function2(calc, "pair", 4, pair, NULL) == ZORM_STATUS_OK, "define two");
  CHECK(zorm_define_constant(calc, "tau", 3, 6.25) == ZORM_STATUS_OK, "define a constant");
  CHECK(zorm_define_function(calc, "again", 5, reentering, &s) == ZORM_STATUS_OK, "define");
  static const struct {
    const char* statement;
    const char* text;
  } cases[] = {{"scaled 2 ^ 2", "12"}, {"scaled 2 * 2", "12"}, {"pair 2 + 1 (5)", "3005"}, {"tau * 2", "12.5"},
               {"-scaled 1", "-3"}, {"tau = 1", "Error."}};
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    texts t;
    init_texts(&t, 64);
    CHECK(eval(calc, cases[i].statement, &t) == ZORM_STATUS_OK && strcmp(t.text, cases[i].text) == 0,
          cases[i].statement);
  }
  texts t;
  init_texts(&t, 64);
  char message[64];
  /* "1 + scaled -1" is 13 bytes, and the span 4 to 13 covers the failing call "scaled -1". */
  CHECK(eval(calc, "1 + scaled -1", &t) == ZORM_STATUS_OK && t.r.failure == ZORM_FAILURE_HOST_FUNCTION &&
            t.r.has_span && t.r.span_start == 4 && t.r.span_end == 13,
        "a failing function");
  /* 16 is strlen("scaled: negative"). */
  CHECK(zorm_last_message(calc, message, sizeof message) == 16 && strcmp(message, "scaled: negative") == 0,
        "its message");
  CHECK(strcmp(zorm_failure_message(ZORM_FAILURE_HOST_FUNCTION), "Host function failed") == 0, "the code's");
  init_texts(&t, 64);
  /* The inner call is refused with BUSY, yet the outer statement still yields the function's
     value. */
  CHECK(eval(calc, "again 2", &t) == ZORM_STATUS_OK && strcmp(t.text, "2") == 0 && s.status == ZORM_STATUS_BUSY,
        "a call back into the calculator is refused");
  CHECK(zorm_bind(calc, "v", 1, 1) == ZORM_STATUS_OK, "bind");
  /* An empty name, a leading digit, a built-in function and constant, a function and constant
     already defined, and a bound variable. */
  static const char* const refused[] = {"", "1x", "sin", "pi", "scaled", "tau", "v"};
  for (size_t i = 0; i < sizeof refused / sizeof refused[0]; ++i) {
    CHECK(zorm_define_function(calc, refused[i], strlen(refused[i]), scaled, &s) == ZORM_STATUS_NOT_A_NAME,
          refused[i]);
    CHECK(zorm_define_constant(calc, refused[i], strlen(refused[i]), 1) == ZORM_STATUS_NOT_A_NAME, refused[i]);
  }
  /* A NULL function pointer is refused. */
  CHECK(zorm_define_function(calc, "w", 1, NULL, NULL) == ZORM_STATUS_INVALID_ARGUMENT, "NULL function");
  zorm_free(calc);
}

int main(void) {
  outcomes();
  formulas();
  host_functions();
  buffers();
  variables();
  options();
  misuse();
  if (failures > 0) fprintf(stderr, "%d checks failed\n", failures);
  /* Returns status 1 if any check failed, otherwise 0. */
  return failures == 0 ? 0 : 1;
}
