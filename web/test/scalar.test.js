// The module without vector instructions (dist/logtools-scalar.wasm), as the loader takes it
// in an engine that has none, against the module with them on the recorded cases: the same
// exit codes, console bytes, verdicts, fixes and IGC files. No engine at hand lacks the
// vector instructions, so the engine's answer to the loader's question is made a no.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { before, test } = require('node:test');

const withVectors = require('../logtools.js');
const native = require('./native.js');

const LOADER = require.resolve('../logtools.js');

// A second copy of the loader, with an instance of its own, that found no vector
// instructions; with the files it read for its module.
async function loaderOfAnEngineWithout() {
  delete require.cache[LOADER];
  const loader = require(LOADER);
  delete require.cache[LOADER];
  const validate = WebAssembly.validate;
  const readFileSync = fs.readFileSync;
  const read = [];
  WebAssembly.validate = () => false;
  fs.readFileSync = (file, ...rest) => {
    read.push(path.basename(String(file)));
    return readFileSync(file, ...rest);
  };
  try {
    await loader.verify(new Uint8Array(0), native.SAMPLE_NAME, null);
  } finally {
    WebAssembly.validate = validate;
    fs.readFileSync = readFileSync;
  }
  return { loader, read };
}

let without;
let sample;
let containers;
let testKeys;

before(async () => {
  without = await loaderOfAnEngineWithout();
  sample = native.convertedSample();
  containers = native.sampleContainers();
  testKeys = native.testKeysFile();
});

function sameBytes(a, b) {
  if (a === null || b === null) return a === b;
  return Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

function differenceOf(label, a, b, fields) {
  const differing = fields.filter((field) => {
    const [x, y] = [a[field], b[field]];
    if (x instanceof Uint8Array || y instanceof Uint8Array) return !sameBytes(x ?? null, y ?? null);
    return JSON.stringify(x) !== JSON.stringify(y);
  });
  return differing.length === 0 ? null : `${label}: ${differing.join(', ')} differ`;
}

async function expectSame(t, cases, run, fields) {
  assert.ok(cases.length > 0, 'no cases to compare');
  const differences = [];
  for (const c of cases) {
    const found = differenceOf(c.label, await run(withVectors, c), await run(without.loader, c), fields);
    if (found) differences.push(found);
  }
  t.diagnostic(`${cases.length} cases compared`);
  assert.deepStrictEqual(differences.slice(0, 5), [], `${differences.length} of ${cases.length} cases differ`);
}

// The fixes' typed arrays as plain lists, so that they compare as JSON.
function verifyWithFixes(loader, c) {
  return loader.verify(c.bytes, c.name, c.keys, { fixes: true }).then((result) => ({
    ...result,
    fixes: result.fixes && Object.fromEntries(Object.entries(result.fixes).map(([k, v]) => [k, v && Array.from(v)])),
  }));
}

const VERIFY_FIELDS = ['exitCode', 'stdout', 'stderr', 'verdict', 'nameExplanation', 'fixes'];

test('the loader of an engine without vector instructions takes logtools-scalar.wasm', () => {
  assert.deepStrictEqual(without.read, ['logtools-scalar.wasm']);
  assert.notStrictEqual(without.loader, withVectors);
});

test('verified the same: the verifier tests\' inputs, the fuzz corpora, the largest flight', async (t) => {
  const largest = native.largestContainers();
  const converted = await withVectors.convert(largest.flight, largest.task, largest.name, largest.keys);
  const cases = [
    ...native.recordedVerifierRuns(),
    ...[...native.fuzzCorpus('igc_file'), ...native.fuzzCorpus('igc_verdict')].map((c) => ({
      ...c,
      name: native.SAMPLE_NAME,
      keys: testKeys,
    })),
    { label: 'sample', name: native.SAMPLE_NAME, bytes: sample.igc, keys: sample.keys },
    { label: 'line feeds only', name: native.SAMPLE_NAME, bytes: Buffer.from(sample.igc.toString('latin1').replace(/\r\n/g, '\n'), 'latin1'), keys: sample.keys },
    { label: 'the largest flight', name: converted.igcName, bytes: converted.igc, keys: largest.keys },
  ];
  await expectSame(t, cases, verifyWithFixes, VERIFY_FIELDS);
});

test('converted the same: the fuzz corpora of both containers, the largest flight', async (t) => {
  const keys = Buffer.concat([testKeys, containers.keys]);
  const cases = [
    ...native.fuzzCorpus('flight_container').map((c) => ({ label: c.label, name: '91JD0011.dsf', flight: c.bytes, task: containers.task, keys })),
    ...native.fuzzCorpus('task_container').map((c) => ({ label: c.label, name: '91JD0011.dsf', flight: containers.flight, task: c.bytes, keys })),
    { label: 'the largest flight', ...native.largestContainers() },
  ];
  const run = (loader, c) => loader.convert(c.flight, c.task, c.name, c.keys);
  await expectSame(t, cases, run, ['exitCode', 'stdout', 'stderr', 'igc', 'igcName', 'warnings']);
});
