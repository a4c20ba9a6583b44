// convert() of the WebAssembly module against the native logtrans of the same source
// tree: the same exit code, the same bytes on both console streams and the same IGC file
// (or none), run on the same containers with the same key file.
'use strict';

const assert = require('node:assert');
const { after, before, test } = require('node:test');

const { convert } = require('../logtools.js');
const native = require('./native.js');

let nativeLogtrans;
let sample;
let testKeys;

before(() => {
  nativeLogtrans = new native.NativeLogtrans();
  sample = native.sampleContainers();
  testKeys = native.testKeysFile();
});

after(() => nativeLogtrans.remove());

function sameBytes(a, b) {
  if (a === null || b === null) return a === b;
  return Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

// Runs every case both ways; fails with the first differences when any case differs.
async function expectSameAsNative(t, cases) {
  assert.ok(cases.length > 0, 'no cases to compare');
  const differences = [];
  for (const c of cases) {
    const expected = nativeLogtrans.convert(c.flight, c.task, c.name, c.keys, c.taskName);
    expected.stderr = native.withKeysNameOfTheModule(expected.stderr, nativeLogtrans.keysFile);
    const actual = await convert(c.flight, c.task, c.name, c.keys, c.taskName ? { taskName: c.taskName } : undefined);
    const same =
      expected.exitCode === actual.exitCode &&
      sameBytes(expected.stdout, actual.stdout) &&
      sameBytes(expected.stderr, actual.stderr) &&
      sameBytes(expected.igc, actual.igc);
    if (!same) {
      const igc = `  native IGC ${expected.igc && expected.igc.length} bytes, module IGC ${actual.igc && actual.igc.length}`;
      differences.push(native.describeDifference(c, expected, actual) + '\n' + igc);
    }
  }
  t.diagnostic(`${cases.length} conversions compared`);
  assert.deepStrictEqual(differences.slice(0, 5), [], `${differences.length} of ${cases.length} conversions differ`);
}

test('the fuzz corpus of the flight container, with and without the sample task, the test keys trusted', async (t) => {
  const corpus = native.fuzzCorpus('flight_container');
  const keys = Buffer.concat([testKeys, sample.keys]);
  const cases = [];
  for (const task of [null, sample.task]) {
    for (const c of corpus) cases.push({ label: c.label, name: '91JD0011.dsf', flight: c.bytes, task, keys });
  }
  await expectSameAsNative(t, cases);
});

test('the fuzz corpus of the task container beside the sample flight', async (t) => {
  const keys = Buffer.concat([testKeys, sample.keys]);
  const cases = native.fuzzCorpus('task_container').map((c) => ({
    label: c.label,
    name: '91JD0011.dsf',
    flight: sample.flight,
    task: c.bytes,
    keys,
  }));
  await expectSameAsNative(t, cases);
});

test('names, key files and containers at the edges', async (t) => {
  const { flight, task, keys } = sample;
  const wide = native.wideKeyContainers();
  const largest = native.largestContainers();
  const changed = Buffer.from(flight);
  changed[changed.length - 200] ^= 0x01;
  const cases = [
    { label: 'sample', name: '91JD0011.dsf', flight, task, keys },
    { label: 'no task container', name: '91JD0011.dsf', flight, task: null, keys },
    { label: 'task under the upper-case extension', name: '91JD0011.dsf', flight, task, keys, taskName: '91JD0011.DFO' },
    { label: 'task under a mixed-case extension', name: '91JD0011.dsf', flight, task, keys, taskName: '91JD0011.dFo' },
    { label: 'flight under the upper-case extension', name: '91JD0011.DSF', flight, task, keys, taskName: '91JD0011.DFO' },
    { label: 'lower-case name', name: '91jd0011.dsf', flight, task, keys },
    { label: 'no key file', name: '91JD0011.dsf', flight, task, keys: null },
    { label: 'empty key file', name: '91JD0011.dsf', flight, task, keys: Buffer.alloc(0) },
    { label: 'key file with malformed lines', name: '91JD0011.dsf', flight, task, keys: Buffer.concat([Buffer.from('zz 1\r\nABC\n'), keys]) },
    { label: 'not a short name', name: 'flight.dsf', flight, task, keys },
    { label: 'long name', name: '2019-01-19-DRV-001-01.dsf', flight, task, keys },
    { label: 'an IGC file as the argument', name: '91JD0011.IGC', flight, task, keys },
    { label: 'empty name', name: '', flight, task, keys },
    { label: 'empty flight container', name: '91JD0011.dsf', flight: Buffer.alloc(0), task, keys },
    { label: 'every byte value', name: '91JD0011.dsf', flight: Buffer.from([...Array(256).keys()]), task, keys },
    { label: 'a flight byte changed', name: '91JD0011.dsf', flight: changed, task, keys },
    { label: 'the task container as the flight', name: '91JD0011.dsf', flight: task, task: flight, keys },
    { label: 'a key wider than the IGC file carries', name: '91JD0011.dsf', ...wide },
    { label: 'the largest flight', ...largest },
  ];
  await expectSameAsNative(t, cases);
});
