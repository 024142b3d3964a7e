// Formulas (compile, run, number), variable handles, and a host's functions
// and constants through the package, with the memory that they hold.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { load } from '../zorm.mjs';

const zorm = await load();
const { Calculator } = zorm;

test('a formula runs as its statement evaluates, effects and reports included', () => {
  const statements = [
    'x = 2 ^ 10', 'x / 4', 'y * 2', '1 +', '2 $ 2', 'print x + 1', '@vars', 'x++ 3', 'let q = 3; q * x',
    '1 ? 2 : print 3', 'factorial 30', 'rand 10', 'rand 10', '0/0', '1 + // é', '@clear', 'x', '', '// note',
    '@exit', '(x = 1', '-2^2', 'logb 2 (8)', new Uint8Array([0x32, 0x2a, 0x80]),
  ];
  const [evaluated, compiled, numbered] = [1, 2, 3].map(() => new Calculator({ seed: 3, echoInput: true }));
  for (const s of statements) {
    const want = evaluated.evaluate(s);
    assert.deepEqual(compiled.run(compiled.compile(s)), want, String(s));
    const n = numbered.number(numbered.compile(s));
    assert.deepEqual(n, want.kind === 'number' ? want.value : undefined, String(s));
    assert.deepEqual(compiled.variables(), evaluated.variables(), String(s));
    assert.deepEqual(numbered.variables(), evaluated.variables(), String(s));
  }
  // A formula reads the variables as they are when it runs.
  const f = compiled.compile('z * 2');
  for (const z of [1, -0.5, 1e300]) {
    compiled.bind('z', z);
    assert.equal(compiled.run(f).value, z * 2);
    assert.equal(compiled.number(f), z * 2);
  }
  for (const c of [evaluated, compiled, numbered]) c.free();
});

test('variable handles: set and read without a name, assignments seen through them', () => {
  const calc = new Calculator();
  const x = calc.variable('x');
  assert.equal(calc.value('x'), 0, 'a handle binds its variable');
  const f = calc.compile('x * x + 1');
  for (const v of [0, 3, -2.5, 1e154]) {
    x.set(v);
    assert.equal(calc.number(f), v * v + 1);
  }
  calc.text('x = 7');
  assert.equal(x.get(), 7);
  calc.run(calc.compile('x = x + 2'));
  assert.equal(calc.variable('x').get(), 9);
  calc.clear();
  assert.equal(x.get(), undefined);
  assert.equal(calc.number(f), undefined);
  assert.equal(calc.run(f).code, 'unbound_variable');
  x.set(2);
  assert.equal(calc.value('x'), 2);
  assert.equal(calc.number(f), 5);
  assert.equal(calc.number(calc.compile('y = 1')), undefined, 'no value');
  assert.equal(calc.value('y'), 1);
  assert.equal(calc.number(calc.compile('1 +')), undefined, 'a failure');
  for (const bad of ['sin', 'Upper', '1x', '']) assert.throws(() => calc.variable(bad), TypeError, bad);
  calc.free();
  assert.throws(() => x.get(), /freed/);
  assert.throws(() => x.set(1), /freed/);
});

test('formulas belong to their calculator and are freed with it or alone', () => {
  const a = new Calculator();
  const b = new Calculator();
  const f = a.compile('1 + 1');
  assert.throws(() => b.run(f), TypeError);
  assert.throws(() => b.number(f), TypeError);
  assert.throws(() => a.run({}), TypeError);
  assert.throws(() => a.number('1 + 1'), TypeError);
  assert.throws(() => new f.constructor(), TypeError);
  f.free();
  f.free();
  assert.throws(() => a.run(f), /freed/);
  const g = a.compile('2');
  a.free();
  g.free();
  assert.throws(() => a.run(g), /freed/);
  b.free();
});

test('host functions and constants are read as the built-in ones', () => {
  const calc = new Calculator();
  calc.defineFunction('root', Math.sqrt);
  calc.defineFunction('pair', (a, b) => a * 1000 + b);
  calc.defineFunction('arity', (...args) => args.length, 2);
  calc.defineConstant('tau', 6.25);
  // A function of one argument binds as sqrt does, in every form.
  const likeSqrt = ['root 2 ^ 2', 'root 16 * 2', '-root 4 mod 3', 'root(9) + 1', '2 ^ root 4', 'root root 16 ^ 2'];
  const texts = [
    ['pair 2 + 1 (5)', '3005'], ['pair 1 (2) ^ 2', '1004004'], ['pair 2 8', 'Error.'], ['arity 1 (2)', '2'],
    ['tau * 2', '12.5'], ['-tau ^ 2', '39.0625'], ['tau = 1', 'Error.'], ['tau++', 'Error.'], ['root = 1', 'Error.'],
  ];
  for (const [statement, want] of [...likeSqrt.map((s) => [s, calc.text(s.replaceAll('root', 'sqrt'))]), ...texts]) {
    assert.equal(calc.text(statement), want, statement);
    assert.deepEqual(calc.run(calc.compile(statement)), calc.evaluate(statement), statement);
  }
  assert.equal(calc.evaluate('tau = 1').report.split('\n')[2],
    "{Perhaps you are trying to bind a variable with a reserved name, such as `pi', `log' etc.}");
  assert.throws(() => calc.defineFunction('none', (...args) => 0), TypeError);
  assert.throws(() => calc.defineFunction('three', (a, b, c) => a + b + c), TypeError);
  assert.throws(() => calc.defineFunction('nothing', 4), TypeError);
  calc.free();
});

test('a host function that throws fails its statement with its message', () => {
  const calc = new Calculator();
  calc.defineFunction('boom', (v) => {
    if (v > 1) throw new RangeError('boom: too big');
    return v;
  });
  // The arity given: these take no parameters.
  calc.defineFunction('plain', () => { throw 'a plain é'; }, 1);  // eslint-disable-line no-throw-literal
  calc.defineFunction('symbol', () => Symbol('s'), 1);
  const boom = calc.evaluate('print 1 + boom 2');
  assert.deepEqual(boom, {
    kind: 'failure', value: 0, text: 'Error.', code: 'host_function', message: 'boom: too big',
    span: { start: 10, end: 16 }, report: '', output: '1\n', exit: false,
  });
  assert.deepEqual(calc.run(calc.compile('print 1 + boom 2')), boom);
  assert.equal(calc.number(calc.compile('boom 3')), undefined);
  assert.equal(calc.text('boom 0.5 + 1'), '1.5');
  assert.equal(calc.evaluate('plain 1').message, 'a plain é');
  assert.equal(calc.evaluate('symbol 1').message, 'Cannot convert a Symbol value to a number');
  assert.equal(calc.text('1 + 1'), '2');
  calc.free();
});

test('a host function may set variables, and not evaluate in its own calculator', () => {
  const calc = new Calculator({ echoInput: true, printXp: true });
  const other = new Calculator();
  calc.defineFunction('again', () => calc.evaluate('1').value, 1);
  calc.defineFunction('freeing', () => { calc.free(); return 0; }, 1);
  calc.defineFunction('aside', (v) => {
    calc.bind(`long${'_'.repeat(v)}`, v);
    calc.variable('w').set((calc.value('w') ?? 0) + v);
    return other.number(other.compile(`${v} * 3`));
  });
  for (const s of ['again 1', 'freeing 1']) {
    assert.equal(calc.evaluate(s).message, "zorm: called from one of the calculator's own host functions", s);
  }
  calc.bind('w', 1);
  assert.equal(calc.text('aside 2 + w'), '9');
  assert.equal(calc.value('w'), 3);
  // The statement's own text is intact after the function's calls: the
  // result line repeats it, and so does a report.
  assert.equal(calc.print('aside 40 + 1').output, 'aside 40 + 1 = > 121\n');
  const statement = 'aside 2 + aside 400 +';
  assert.equal(calc.evaluate(statement).report.split('\n')[0], statement);
  calc.free();
  other.free();
});

test('names refused for a definition, and formulas compiled before it', () => {
  const calc = new Calculator();
  calc.defineFunction('twice', (v) => 2 * v);
  calc.bind('bound', 1);
  calc.variable('held');
  calc.clear();
  const before = calc.compile('later * 2');
  for (const bad of ['', '1x', 'X', 'a b', ' a', 'a+1', 'sin', 'pi', 'let', 'mod', 'e', 'twice', 'held']) {
    assert.throws(() => calc.defineFunction(bad, Math.abs), TypeError, bad);
    assert.throws(() => calc.defineConstant(bad, 1), TypeError, bad);
  }
  calc.bind('bound', 1);
  assert.throws(() => calc.defineConstant('bound', 1), TypeError);
  assert.throws(() => calc.bind('twice', 1), TypeError);
  assert.throws(() => calc.variable('twice'), TypeError);
  calc.defineConstant('later', 4);
  assert.equal(calc.text('later * 2'), '8');
  assert.equal(calc.run(before).code, 'unbound_variable');
  calc.free();
});

test('the collector frees formulas and calculators never freed, host functions and all', async () => {
  assert.equal(typeof globalThis.gc, 'function', 'run with node --expose-gc');
  const long = `${'(x + 1) * '.repeat(200)}1`;
  const keeper = new Calculator();
  const round = () => {
    for (let i = 0; i < 100; i++) keeper.number(keeper.compile(long));
    for (let i = 0; i < 20; i++) {
      const calc = new Calculator();
      // A function that refers to its calculator does not keep it alive.
      calc.defineFunction('self', (v) => calc.value('x') + v);
      calc.variable('x').set(i);
      calc.run(calc.compile(`self 1 + ${long}`));
    }
  };
  const settle = async () => {
    for (let i = 0; i < 5; i++) {
      globalThis.gc();
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  };
  round();
  await settle();
  const before = zorm.memory.buffer.byteLength;
  for (let r = 0; r < 20; r++) {
    round();
    await settle();
  }
  assert.ok(zorm.memory.buffer.byteLength - before < 4 << 20,
    `memory grew from ${before} to ${zorm.memory.buffer.byteLength} bytes`);
  keeper.free();
});
