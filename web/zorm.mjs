// zorm for JavaScript: the zorm calculator's evaluator, compiled to
// WebAssembly, in Node and in browsers.
//
//   import { load } from 'zorm';
//   const zorm = await load();
//   const calc = new zorm.Calculator({ seed: 7 });
//   calc.text('x = 2 ^ 10');        // '()': an assignment has no value
//   calc.evaluate('x / 4').value;   // 256
//   calc.evaluate('1 +').report;    // '   ^\n{Parsing failed on pos 3}\n'
//   calc.free();
//
// The module is the C interface (zorm/zorm_c.h) and a few functions of its
// own (src/web/wasm_module.cpp); this file turns them into a class. Texts
// cross as UTF-8: a statement given as a string comes back as strings, one
// given as a Uint8Array (any bytes) comes back as Uint8Arrays.

const DEFAULT_WASM = new URL('./zorm.wasm', import.meta.url);

const KINDS = ['number', 'no_value', 'failure'];
// The failure codes of zorm_c.h (enum zorm_failure), in their order.
const FAILURES = ['none', 'syntax', 'unbound_variable', 'lexical', 'bad_number', 'domain', 'too_big',
  'out_of_memory', 'output', 'host_function'];
const STATUS_OK = 0;
const STATUS_INVALID_ARGUMENT = 1;
const STATUS_NOT_A_NAME = 2;
const STATUS_UNBOUND = 3;
const HOST_FUNCTION_FAILURE = FAILURES.indexOf('host_function');
const FREED = 'zorm: the calculator has been freed';
const BUSY = 'zorm: called from one of the calculator\'s own host functions';

const OPTION_FLAGS = {
  printXp: 'print_xp',
  printNewline: 'print_newline',
  printUnit: 'print_unit',
  printSymbol: 'print_symbol',
  printErrors: 'print_errors',
  showError: 'show_error',
  echoInput: 'echo_input',
};
const OPTION_NAMES = new Set([...Object.keys(OPTION_FLAGS), 'seed', 'unitString', 'reportLineLimit',
  'delimiters']);

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let defaultModule = null;

/**
 * Loads the module: a promise of an object with the Calculator class. With
 * no argument the module beside this file is loaded once and shared; `wasm`
 * may name another (a URL or a path string), or give its bytes or a compiled
 * WebAssembly.Module.
 */
export function load({ wasm } = {}) {
  if (wasm !== undefined) return instantiate(wasm).then(build);
  if (defaultModule === null) {
    defaultModule = instantiate(DEFAULT_WASM).then(build);
    defaultModule.catch(() => { defaultModule = null; });
  }
  return defaultModule;
}

// The functions the module imports: the few bits of a system that the C
// library's start-up may ask for, and the calls of the host's functions,
// which `hosts` makes once the module is built.
function moduleImports(memory, hosts) {
  const ERRNO_BADF = 8;
  const ERRNO_NOSYS = 52;
  const wasi = {
    proc_exit(status) { throw new Error(`zorm: the module exited with status ${status}`); },
    fd_write: () => ERRNO_BADF,
    fd_read: () => ERRNO_BADF,
    fd_close: () => ERRNO_BADF,
    fd_seek: () => ERRNO_BADF,
    fd_fdstat_get: () => ERRNO_BADF,
    environ_sizes_get(count, size) {
      const v = new DataView(memory().buffer);
      v.setUint32(count, 0, true);
      v.setUint32(size, 0, true);
      return 0;
    },
    environ_get: () => 0,
    clock_time_get(id, precision, out) {
      const ns = BigInt(Math.round((performance.timeOrigin + performance.now()) * 1e6));
      new DataView(memory().buffer).setBigUint64(out, ns, true);
      return 0;
    },
    random_get(at, length) {
      crypto.getRandomValues(new Uint8Array(memory().buffer, at, length));
      return 0;
    },
  };
  const env = {
    getentropy: (at, length) => wasi.random_get(at, length),
    // The views of the memory are made anew when it has grown (see build).
    emscripten_notify_memory_growth() {},
    zorm_wasm_call_function: (number, x, failureAt) => hosts.call(number, x, 0, failureAt),
    zorm_wasm_call_function2: (number, a, b, failureAt) => hosts.call(number, a, b, failureAt),
  };
  return (module) => {
    const imports = {};
    for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
      if (kind !== 'function') continue;
      imports[from] ??= {};
      imports[from][name] = (from === 'env' ? env : wasi)[name] ?? (() => {
        if (from === 'wasi_snapshot_preview1') return ERRNO_NOSYS;
        throw new Error(`zorm: the module called ${from}.${name}, which this loader does not provide`);
      });
    }
    return imports;
  };
}

async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) return WebAssembly.compile(source);
  const url = source instanceof URL ? source : new URL(String(source), isNode() ? `file://${process.cwd()}/` : globalThis.location?.href);
  if (url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return WebAssembly.compile(await readFile(url));
  }
  if (typeof WebAssembly.compileStreaming === 'function') {
    try {
      return await WebAssembly.compileStreaming(fetch(url));
    } catch {
      // Served without the type application/wasm: compiled from its bytes.
    }
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`zorm: cannot load ${url}: ${response.status}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

function isNode() {
  return typeof process !== 'undefined' && typeof process.versions?.node === 'string';
}

async function instantiate(source) {
  const module = await compile(source);
  let instance = null;
  const hosts = { call: null };
  const imports = moduleImports(() => instance.exports.memory, hosts)(module);
  instance = await WebAssembly.instantiate(module, imports);
  const x = instance.exports;
  // A reactor module: its constructors run once, here.
  if (typeof x._initialize === 'function') x._initialize();
  return { x, hosts };
}

// The module object for one instance of the WebAssembly module.
function build({ x, hosts }) {
  const layoutAt = x.zorm_wasm_layout();
  if (layoutAt === 0) throw new RangeError('zorm: out of memory');
  // Views of the memory, made anew when it has grown (which detaches the
  // old buffer: its views then have no length).
  let U8;
  let I32;
  let U32;
  let F64;
  let words;
  const remake = () => {
    const buffer = x.memory.buffer;
    U8 = new Uint8Array(buffer);
    I32 = new Int32Array(buffer);
    U32 = new Uint32Array(buffer);
    F64 = new Float64Array(buffer);
    words = new DataView(buffer);
  };
  remake();
  const heap = () => {
    if (U8.length === 0) remake();
    return U8;
  };
  const view = () => {
    if (U8.length === 0) remake();
    return words;
  };
  const cString = (at) => {
    const b = heap();
    let end = at;
    while (b[end] !== 0) end++;
    return decoder.decode(b.subarray(at, end));
  };
  const L = Object.fromEntries(cString(layoutAt).trim().split('\n').map((line) => {
    const [name, value] = line.split('=');
    return [name, Number(value)];
  }));
  // Words at 4-byte aligned addresses, doubles at 8-byte aligned ones.
  const u32 = (at) => {
    if (U8.length === 0) remake();
    return U32[at >>> 2];
  };
  const i32 = (at) => {
    if (U8.length === 0) remake();
    return I32[at >>> 2];
  };
  const f64 = (at) => {
    if (U8.length === 0) remake();
    return F64[at >>> 3];
  };
  const setU32 = (at, v) => {
    if (U8.length === 0) remake();
    U32[at >>> 2] = v;
  };

  const alloc = (n) => {
    const at = x.zorm_wasm_alloc(n);
    if (at === 0) throw new RangeError('zorm: out of memory');
    return at;
  };

  // The text of `n` bytes at `at`: a string (UTF-8), or a copy of the bytes.
  const readText = (at, n, asBytes) => {
    if (asBytes) return heap().slice(at, at + n);
    if (n === 0) return '';
    const b = heap();
    if (n <= 24) {
      // Short texts (results, most reports) are ASCII: no decoder call.
      let s = '';
      for (let i = at; i < at + n; i++) {
        const c = b[i];
        if (c >= 0x80) return decoder.decode(b.subarray(at, at + n));
        s += String.fromCharCode(c);
      }
      return s;
    }
    return decoder.decode(b.subarray(at, at + n));
  };

  // The failure codes above are the module's: the last has a message, the
  // one after it none.
  if (cString(x.zorm_failure_message(FAILURES.length - 1)) === ''
      || cString(x.zorm_failure_message(FAILURES.length)) !== '') {
    throw new Error('zorm: the module\'s failure codes are not those of zorm.mjs');
  }

  const registry = typeof FinalizationRegistry === 'function'
    ? new FinalizationRegistry((held) => release(held))
    : null;

  // A calculator's formulas go before it.
  function release(held) {
    for (const f of held.formulas) {
      x.zorm_formula_free(f.at);
      f.at = 0;
    }
    held.formulas.clear();
    for (const number of held.functions) hostFunctions.delete(number);
    x.zorm_free(held.calc);
    held.calc = 0;
    x.zorm_wasm_release(held.block);
    for (const text of [held.input, held.aside]) if (text.at !== 0) x.zorm_wasm_release(text.at);
    for (const at of held.buffers) if (at !== 0) x.zorm_wasm_release(at);
  }

  const formulaRegistry = typeof FinalizationRegistry === 'function'
    ? new FinalizationRegistry((record) => releaseFormula(record))
    : null;

  function releaseFormula(record) {
    if (record.at === 0) return;
    x.zorm_formula_free(record.at);
    record.at = 0;
    record.owner.formulas.delete(record);
  }

  // The host's functions of every calculator by their number, which the
  // module passes back to zorm_wasm_call_function. A calculator holds its
  // functions, and this map holds them weakly: a function that refers to its
  // calculator does not keep it from the collector.
  const hostFunctions = new Map();
  let lastNumber = 0;
  const weakly = typeof WeakRef === 'function' ? (entry) => new WeakRef(entry) : (entry) => ({ deref: () => entry });
  // The message of the function that threw last, NUL-terminated, where the
  // module copies it from.
  let messageAt = alloc(256);
  let messageCapacity = 256;

  const setFailure = (failureAt, error) => {
    let message;
    try {
      message = error instanceof Error ? error.message : String(error);
    } catch {
      message = 'zorm: a host function threw';
    }
    const bytes = encoder.encode(message);
    if (bytes.length >= messageCapacity) {
      const at = x.zorm_wasm_alloc(bytes.length + 1);
      if (at !== 0) {
        x.zorm_wasm_release(messageAt);
        messageAt = at;
        messageCapacity = bytes.length + 1;
      }
    }
    // Cut, at a character's start, only when memory ran out.
    let n = Math.min(bytes.length, messageCapacity - 1);
    while (n < bytes.length && n > 0 && (bytes[n] & 0xc0) === 0x80) n--;
    const b = heap();
    b.set(bytes.subarray(0, n), messageAt);
    b[messageAt + n] = 0;
    setU32(failureAt, messageAt);
  };

  hosts.call = (number, a, b, failureAt) => {
    const entry = hostFunctions.get(number)?.deref();
    if (entry === undefined) {
      setFailure(failureAt, 'zorm: the function has been freed');
      return 0;
    }
    const h = entry.held;
    h.calling++;
    try {
      return Number(entry.arity === 2 ? entry.fn(a, b) : entry.fn(a));
    } catch (e) {
      setFailure(failureAt, e);
      return 0;
    } finally {
      h.calling--;
    }
  };

  // Formulas and variable handles are made by their calculator alone.
  const MAKING = Symbol('zorm');
  let formulaRecord;
  // The module's rewriting of a line is one at a time (its texts are the
  // module's until the next).
  let replacing = false;

  /** A statement compiled by Calculator.compile(), to be run by that calculator. */
  class Formula {
    #record;
    // Keeps the calculator alive as long as its formula.
    #calculator;

    constructor(making, calculator, record) {
      if (making !== MAKING) throw new TypeError('zorm: formulas are made by Calculator.compile()');
      this.#calculator = calculator;
      this.#record = record;
      formulaRegistry?.register(this, record, this);
    }

    static {
      formulaRecord = (f) => (f instanceof Formula ? f.#record : undefined);
    }

    /** Frees the formula's memory in the module; run() refuses it afterwards. */
    free() {
      const record = this.#record;
      if (record.at === 0) return;
      if (record.owner.calling !== 0) throw new Error(BUSY);
      formulaRegistry?.unregister(this);
      releaseFormula(record);
    }
  }

  /** A variable of a calculator, set and read without looking its name up. */
  class Variable {
    #held;
    #at;
    // Keeps the calculator alive as long as its variable.
    #calculator;

    constructor(making, calculator, held, at, name) {
      if (making !== MAKING) throw new TypeError('zorm: variables are made by Calculator.variable()');
      this.#calculator = calculator;
      this.#held = held;
      this.#at = at;
      /** The variable's name. */
      this.name = name;
    }

    /** Sets the variable, binding it again when it has been unbound. */
    set(value) {
      if (this.#held.calc === 0) throw new Error(FREED);
      if (x.zorm_variable_set(this.#at, Number(value)) !== STATUS_OK) throw new RangeError('zorm: out of memory');
    }

    /** The variable's value, or undefined while it is unbound. */
    get() {
      const h = this.#held;
      if (h.calc === 0) throw new Error(FREED);
      const at = h.block + L.zorm_result;
      return x.zorm_variable_get(this.#at, at) === STATUS_OK ? f64(at) : undefined;
    }
  }

  const RESULT_BUFFERS = [['text', 64], ['report', 1024], ['output', 1024]];
  // The offsets of the result's fields, looked up once.
  const R = Object.fromEntries(['kind', 'failure', 'has_span', 'exit', 'value', 'span_start', 'span_end']
    .map((f) => [f, L[`zorm_result.${f}`]]));
  if (R.value % 8 !== 0 || L.zorm_result % 8 !== 0) throw new Error('zorm: the result\'s value is not aligned');
  const SIZE_AT = RESULT_BUFFERS.map(([name]) => L[`zorm_result.${name}.size`]);
  const FETCH = [x.zorm_last_text, x.zorm_last_report, x.zorm_last_output];
  const MESSAGES = FAILURES.map((_, i) => cString(x.zorm_failure_message(i)));
  const SCRATCH = 64;  // a zorm_buffer and room for small outputs of the calls

  class Calculator {
    #held;
    #delimiters;
    // The entries of its host functions (see hostFunctions).
    #functions = [];

    /**
     * A calculator with variables and a random generator of its own.
     * Options: printXp, printNewline, printUnit, printSymbol, printErrors,
     * showError, echoInput (booleans, the program's defaults), unitString,
     * seed (a number or a BigInt; without one the generator starts from the
     * system's entropy), reportLineLimit, delimiters ([left, right] for
     * replace(), ['[[', ']]'] by default).
     */
    constructor(options = {}) {
      for (const name of Object.keys(options)) {
        if (!OPTION_NAMES.has(name)) throw new TypeError(`zorm: unknown option ${name}`);
      }
      const delimiters = options.delimiters ?? ['[[', ']]'];
      if (!Array.isArray(delimiters) || delimiters.length !== 2) {
        throw new TypeError('zorm: delimiters must be [left, right]');
      }
      this.#delimiters = delimiters.map((d) => (d instanceof Uint8Array ? d : encoder.encode(String(d))));

      const optionsAt = alloc(L.zorm_options + 8);
      const calcAt = optionsAt + L.zorm_options;
      let unitAt = 0;
      try {
        x.zorm_options_init(optionsAt);
        for (const [js, c] of Object.entries(OPTION_FLAGS)) {
          if (options[js] !== undefined) setU32(optionsAt + L[`zorm_options.${c}`], options[js] ? 1 : 0);
        }
        const seed = options.seed ?? randomSeed();
        setU32(optionsAt + L['zorm_options.seeded'], 1);
        view().setBigUint64(optionsAt + L['zorm_options.seed'], BigInt.asUintN(64, BigInt(seed)), true);
        if (options.unitString !== undefined) {
          const unit = toBytes(options.unitString);
          unitAt = alloc(unit.length);
          heap().set(unit, unitAt);
          setU32(optionsAt + L['zorm_options.unit_string'], unitAt);
          setU32(optionsAt + L['zorm_options.unit_string_length'], unit.length);
        }
        if (options.reportLineLimit !== undefined) {
          setU32(optionsAt + L['zorm_options.report_line_limit'], Number(options.reportLineLimit));
        }
        const status = x.zorm_new(optionsAt, calcAt);
        if (status !== STATUS_OK) {
          throw status === STATUS_INVALID_ARGUMENT ? new TypeError('zorm: invalid options')
            : new RangeError('zorm: out of memory');
        }
        const calc = u32(calcAt);
        // One block for the result struct and the scratch buffer; the
        // result's texts in buffers of their own, which grow.
        const block = x.zorm_wasm_alloc(L.zorm_result + SCRATCH);
        if (block === 0) {
          x.zorm_free(calc);
          throw new RangeError('zorm: out of memory');
        }
        this.#held = {
          calc,
          block,
          // Statements evaluated; the texts of the calls that a host function
          // may make while a statement of the input is being evaluated.
          input: { at: 0, capacity: 0 },
          aside: { at: 0, capacity: 0 },
          buffers: [0, 0, 0],
          capacities: [0, 0, 0],
          formulas: new Set(),
          functions: [],  // the numbers of its host functions
          calling: 0,  // one of its host functions is running
        };
        x.zorm_result_init(block);
        try {
          RESULT_BUFFERS.forEach(([, size], i) => this.#grow(i, size));
        } catch (e) {
          release(this.#held);
          this.#held = null;
          throw e;
        }
      } finally {
        x.zorm_wasm_release(optionsAt);
        if (unitAt !== 0) x.zorm_wasm_release(unitAt);
      }
      registry?.register(this, this.#held, this);
    }

    // Gives the result's i-th text a buffer of at least `size` bytes.
    #grow(i, size) {
      const h = this.#held;
      const at = alloc(size);
      if (h.buffers[i] !== 0) x.zorm_wasm_release(h.buffers[i]);
      h.buffers[i] = at;
      h.capacities[i] = size;
      const name = RESULT_BUFFERS[i][0];
      setU32(h.block + L[`zorm_result.${name}.data`], at);
      setU32(h.block + L[`zorm_result.${name}.capacity`], size);
    }

    #live() {
      if (this.#held === null) throw new Error(FREED);
      return this.#held;
    }

    // The calculator, for a call that evaluates or defines: refused from its
    // own host functions.
    #enter() {
      const h = this.#live();
      if (h.calling !== 0) throw new Error(BUSY);
      return h;
    }

    // Copies a text into one of the calculator's text buffers (which are
    // reused and grow) and returns its length in bytes.
    #put(text, buffer) {
      if (text instanceof Uint8Array) {
        this.#room(buffer, text.length);
        heap().set(text, buffer.at);
        return text.length;
      }
      const s = String(text);
      this.#room(buffer, s.length * 3);
      const b = heap();
      let n = 0;
      for (; n < s.length; n++) {
        const c = s.charCodeAt(n);
        if (c >= 0x80) break;
        b[buffer.at + n] = c;
      }
      if (n === s.length) return n;
      return n + encoder.encodeInto(s.slice(n), b.subarray(buffer.at + n, buffer.at + buffer.capacity)).written;
    }

    #room(buffer, n) {
      if (n <= buffer.capacity && buffer.at !== 0) return;
      const capacity = Math.max(n, 2 * buffer.capacity, 256);
      const at = alloc(capacity);
      if (buffer.at !== 0) x.zorm_wasm_release(buffer.at);
      buffer.at = at;
      buffer.capacity = capacity;
    }

    // A name or a statement to compile, into the buffer aside.
    #aside(text) {
      const h = this.#live();
      return [h, this.#put(text, h.aside)];
    }

    // One of the last statement's texts, whole: from its buffer, or fetched
    // again into a bigger one when it was cut.
    #text(i, asBytes) {
      const h = this.#held;
      const size = u32(h.block + SIZE_AT[i]);
      if (size === 0) return asBytes ? new Uint8Array(0) : '';
      if (size >= h.capacities[i]) {
        this.#grow(i, size + 1);
        FETCH[i](h.calc, h.buffers[i], size + 1);
      }
      return readText(h.buffers[i], size, asBytes);
    }

    #run(statement, print) {
      const h = this.#enter();
      const n = this.#put(statement, h.input);
      (print ? x.zorm_print : x.zorm_evaluate)(h.calc, h.input.at, n, h.block);
      return this.#result(statement instanceof Uint8Array);
    }

    // The last statement's result.
    #result(asBytes) {
      const r = this.#held.block;
      const failure = i32(r + R.failure);
      return {
        kind: KINDS[i32(r + R.kind)],
        value: f64(r + R.value),
        text: this.#text(0, asBytes),
        code: FAILURES[failure] ?? String(failure),
        message: failure === HOST_FUNCTION_FAILURE ? this.#message() : MESSAGES[failure] ?? '',
        span: i32(r + R.has_span) !== 0 ? { start: u32(r + R.span_start), end: u32(r + R.span_end) } : null,
        report: this.#text(1, asBytes),
        output: this.#text(2, asBytes),
        exit: i32(r + R.exit) !== 0,
      };
    }

    // The message of the host function that failed the last statement.
    #message() {
      const h = this.#held;
      const n = x.zorm_last_message(h.calc, 0, 0);
      const at = alloc(n + 1);
      try {
        x.zorm_last_message(h.calc, at, n + 1);
        return readText(at, n, false);
      } finally {
        x.zorm_wasm_release(at);
      }
    }

    /** Evaluates a statement and says what it yielded and wrote. */
    evaluate(statement) {
      return this.#run(statement, false);
    }

    /** evaluate(), with the result line in `output` as the program prints it. */
    print(statement) {
      return this.#run(statement, true);
    }

    /** Evaluates a statement and returns its result text. */
    text(statement) {
      const h = this.#enter();
      const n = this.#put(statement, h.input);
      x.zorm_evaluate(h.calc, h.input.at, n, h.block);
      return this.#text(0, statement instanceof Uint8Array);
    }

    /** Binds a variable, as `name = value` does. */
    bind(name, value) {
      const [h, n] = this.#aside(name);
      const status = x.zorm_bind(h.calc, h.aside.at, n, Number(value));
      if (status === STATUS_NOT_A_NAME) throw new TypeError(`zorm: not a variable name: ${name}`);
      if (status !== STATUS_OK) throw new RangeError('zorm: out of memory');
    }

    /** Removes a variable; says whether there was one. */
    unbind(name) {
      const [h, n] = this.#aside(name);
      return x.zorm_unbind(h.calc, h.aside.at, n) !== STATUS_UNBOUND;
    }

    /** Removes every variable, as @clear does. */
    clear() {
      x.zorm_clear(this.#live().calc);
    }

    /** The value bound to a variable, or undefined. */
    value(name) {
      const [h, n] = this.#aside(name);
      const at = h.block + L.zorm_result;
      if (x.zorm_value(h.calc, h.aside.at, n, at) !== STATUS_OK) return undefined;
      return f64(at);
    }

    /** Every variable, in the order of the @vars listing: [{name, value}]. */
    variables() {
      const h = this.#live();
      const buffer = h.block + L.zorm_result;
      const countAt = buffer + L.zorm_buffer;
      const at = (field) => buffer + L[`zorm_buffer.${field}`];
      setU32(at('data'), 0);
      setU32(at('capacity'), 0);
      x.zorm_variables(h.calc, buffer, 0, 0, countAt);
      const count = u32(countAt);
      const namesSize = u32(at('size'));
      if (count === 0) return [];
      const names = alloc(namesSize + 1);
      const values = alloc(8 * count);
      try {
        setU32(at('data'), names);
        setU32(at('capacity'), namesSize + 1);
        x.zorm_variables(h.calc, buffer, values, count, countAt);
        const list = [];
        let p = names;
        const v = view();
        for (let i = 0; i < count; i++) {
          const name = cString(p);
          p += encoder.encode(name).length + 1;
          list.push({ name, value: v.getFloat64(values + 8 * i, true) });
        }
        return list;
      } finally {
        x.zorm_wasm_release(names);
        x.zorm_wasm_release(values);
      }
    }

    /**
     * Rewrites one line as replace mode does: each statement between the
     * delimiters, the rightmost pair first, by its result text. Returns
     * {line, report, output, exit}. (The program turns echoInput on in
     * replace mode, so that a failure report repeats its statement.)
     */
    replace(line) {
      const h = this.#enter();
      if (replacing) throw new Error('zorm: replace() called while a line is being rewritten');
      const asBytes = line instanceof Uint8Array;
      const [left, right] = this.#delimiters;
      const text = asBytes ? line : encoder.encode(String(line));
      const all = alloc(left.length + right.length + text.length);
      replacing = true;
      try {
        const b = heap();
        b.set(left, all);
        b.set(right, all + left.length);
        b.set(text, all + left.length + right.length);
        const r = x.zorm_wasm_replace(h.calc, all, left.length, all + left.length, right.length,
          all + left.length + right.length, text.length);
        if (r === 0) throw new RangeError('zorm: out of memory');
        const field = (name) => u32(r + L[`zorm_wasm_rewrite.${name}`]);
        return {
          line: readText(field('line'), field('line_size'), asBytes),
          report: readText(field('report'), field('report_size'), asBytes),
          output: readText(field('output'), field('output_size'), asBytes),
          exit: field('exit') !== 0,
        };
      } finally {
        replacing = false;
        x.zorm_wasm_release(all);
      }
    }

    /**
     * Compiles a statement once, to be run many times by this calculator
     * (run(), number()). It reads its text as the calculator does now: names
     * defined afterwards are variable names in it.
     */
    compile(statement) {
      const [h, n] = this.#aside(statement);
      const at = h.block + L.zorm_result;
      if (x.zorm_compile(h.calc, h.aside.at, n, at) !== STATUS_OK) throw new RangeError('zorm: out of memory');
      const record = { at: u32(at), owner: h, asBytes: statement instanceof Uint8Array };
      h.formulas.add(record);
      try {
        return new Formula(MAKING, this, record);
      } catch (e) {
        releaseFormula(record);
        throw e;
      }
    }

    // The record of a formula of this calculator's.
    #formula(formula, h) {
      const f = formulaRecord(formula);
      if (f === undefined || f.owner !== h) throw new TypeError('zorm: not a formula of this calculator');
      if (f.at === 0) throw new Error('zorm: the formula has been freed');
      return f;
    }

    /** Runs a formula: what evaluate() of its statement would give now. */
    run(formula) {
      const h = this.#enter();
      const f = this.#formula(formula, h);
      x.zorm_run(h.calc, f.at, h.block);
      return this.#result(f.asBytes);
    }

    /**
     * Runs a formula for its number alone: the value, or undefined for a
     * statement without value and for a failure (run() has its report).
     */
    number(formula) {
      const h = this.#enter();
      const f = this.#formula(formula, h);
      const at = h.block + L.zorm_result;
      x.zorm_number(h.calc, f.at, at, at + 8);
      return i32(at + 8) !== 0 ? f64(at) : undefined;
    }

    /**
     * The variable `name`, set and read without looking its name up; it is
     * bound to 0 when unbound. It lives as long as the calculator.
     */
    variable(name) {
      const [h, n] = this.#aside(name);
      const at = h.block + L.zorm_result;
      const status = x.zorm_variable_handle(h.calc, h.aside.at, n, at);
      if (status === STATUS_NOT_A_NAME) throw new TypeError(`zorm: not a variable name: ${name}`);
      if (status !== STATUS_OK) throw new RangeError('zorm: out of memory');
      return new Variable(MAKING, this, h, u32(at), String(name));
    }

    /**
     * Adds a function to the language of this calculator: of one argument,
     * written and binding as sqrt is (`f 2 ^ 2` is f(4)), or of two, written
     * as logb is (`g a (b)`). The arity is fn.length unless given. What fn
     * throws fails the statement, with its message.
     */
    defineFunction(name, fn, arity = typeof fn === 'function' ? fn.length : undefined) {
      const h = this.#enter();
      if (typeof fn !== 'function') throw new TypeError('zorm: defineFunction() takes a function');
      if (arity !== 1 && arity !== 2) {
        throw new TypeError(`zorm: a function of one argument or of two, not of ${arity}`);
      }
      const n = this.#put(name, h.aside);
      const number = ++lastNumber;
      const entry = { fn, arity, held: h };
      hostFunctions.set(number, weakly(entry));
      const status = x.zorm_wasm_define_function(h.calc, h.aside.at, n, number, arity);
      if (status !== STATUS_OK) {
        hostFunctions.delete(number);
        throw refusedDefinition(status, name);
      }
      this.#functions.push(entry);
      h.functions.push(number);
    }

    /** Adds a constant to the language of this calculator, read as pi is. */
    defineConstant(name, value) {
      const h = this.#enter();
      const n = this.#put(name, h.aside);
      const status = x.zorm_define_constant(h.calc, h.aside.at, n, Number(value));
      if (status !== STATUS_OK) throw refusedDefinition(status, name);
    }

    /** Frees the calculator's memory in the module, its formulas' too; the object is unusable afterwards. */
    free() {
      if (this.#held === null) return;
      if (this.#held.calling !== 0) throw new Error(BUSY);
      registry?.unregister(this);
      release(this.#held);
      this.#held = null;
    }
  }

  return {
    Calculator,
    Formula,
    Variable,
    version: cString(x.zorm_version()),
    /** The module's memory (it grows, and never shrinks). */
    memory: x.memory,
    /** The message of a failure code ('syntax' gives 'Bad expression'). */
    failureMessage(code) {
      const i = FAILURES.indexOf(code);
      return i < 0 ? '' : cString(x.zorm_failure_message(i));
    },
    failureCodes: FAILURES.slice(),
  };
}

function refusedDefinition(status, name) {
  if (status === STATUS_NOT_A_NAME) {
    return new TypeError(`zorm: cannot define ${name}: not a variable name, or bound, held by a handle or defined already`);
  }
  return status === STATUS_INVALID_ARGUMENT ? new TypeError('zorm: invalid definition')
    : new RangeError('zorm: out of memory');
}

function toBytes(text) {
  return text instanceof Uint8Array ? text : encoder.encode(String(text));
}

function randomSeed() {
  const words = crypto.getRandomValues(new Uint32Array(2));
  return (BigInt(words[0]) << 32n) | BigInt(words[1]);
}
