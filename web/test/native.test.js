// The WebAssembly module against the native logverif of the same source tree: the same
// exit code, the same bytes on both console streams and the verdict of logverif --json,
// run on the same files with the same key file.
'use strict';

const assert = require('node:assert');
const util = require('node:util');
const { after, before, test } = require('node:test');

const { verify } = require('../logtools.js');
const native = require('./native.js');

let nativeLogverif;
let sample;
let testKeys;

before(() => {
  nativeLogverif = new native.NativeLogverif();
  sample = native.convertedSample();
  testKeys = native.testKeysFile();
});

after(() => nativeLogverif.remove());

// Runs every case both ways; fails with the first differences when any case differs.
async function expectSameAsNative(t, cases) {
  assert.ok(cases.length > 0, 'no cases to compare');
  const differences = [];
  for (const c of cases) {
    const expected = nativeLogverif.verify(c.bytes, c.name, c.keys);
    expected.stderr = native.withKeysNameOfTheModule(expected.stderr, nativeLogverif.keysFile);
    const actual = await verify(c.bytes, c.name, c.keys);
    const same =
      expected.exitCode === actual.exitCode &&
      Buffer.compare(expected.stdout, actual.stdout) === 0 &&
      Buffer.compare(expected.stderr, actual.stderr) === 0 &&
      util.isDeepStrictEqual(expected.verdict, actual.verdict);
    if (!same) differences.push(native.describeDifference(c, expected, actual));
  }
  t.diagnostic(`${cases.length} files compared`);
  assert.deepStrictEqual(differences.slice(0, 5), [], `${differences.length} of ${cases.length} files differ`);
}

test('the inputs of the verifier tests: round trips, tamper tables and driver cases', async (t) => {
  await expectSameAsNative(t, native.recordedVerifierRuns());
});

test('the fuzz corpora of the IGC reader and of the verdict, with the test keys trusted', async (t) => {
  const cases = [...native.fuzzCorpus('igc_file'), ...native.fuzzCorpus('igc_verdict')].map((c) => ({
    ...c,
    name: native.SAMPLE_NAME,
    keys: testKeys,
  }));
  await expectSameAsNative(t, cases);
});

test('task points named in bytes beyond ASCII', async (t) => {
  const odd = native.oddTaskPointsSample();
  await expectSameAsNative(t, [{ label: 'odd task points', name: native.SAMPLE_NAME, bytes: odd.igc, keys: odd.keys }]);
  const { signed } = await verify(odd.igc, native.SAMPLE_NAME, odd.keys);
  const names = signed.task.points.map((point) => point.name);
  assert.ok(names.includes('Münster ßö\u00a0'), JSON.stringify(names));
  assert.ok(names.includes('\u{1F600} "A\\B"'), JSON.stringify(names));
});

test('the fuzz corpus of the key file parser as the key file of the sample', async (t) => {
  const cases = native.fuzzCorpus('trusted_keys').map((c) => ({
    label: c.label,
    name: native.SAMPLE_NAME,
    bytes: sample.igc,
    keys: c.bytes,
  }));
  await expectSameAsNative(t, cases);
});

test('file names, key files and inputs at the edges', async (t) => {
  const igc = sample.igc;
  const text = igc.toString('latin1');
  const cases = [
    { label: 'sample', name: native.SAMPLE_NAME, bytes: igc, keys: sample.keys },
    { label: 'no key file', name: native.SAMPLE_NAME, bytes: igc, keys: null },
    { label: 'empty key file', name: native.SAMPLE_NAME, bytes: igc, keys: Buffer.alloc(0) },
    { label: 'lower-case name', name: '91jd0011.igc', bytes: igc, keys: sample.keys },
    { label: 'another extension', name: '91JD0011.txt', bytes: igc, keys: sample.keys },
    { label: 'month 0', name: '90JD0011.igc', bytes: igc, keys: sample.keys },
    { label: 'long name', name: '2019-01-19-DRV-001-01.igc', bytes: igc, keys: sample.keys },
    { label: 'name with umlaut', name: '91JD00Ü1.igc', bytes: igc, keys: sample.keys },
    { label: 'name with blanks', name: ' 91JD0011.igc', bytes: igc, keys: sample.keys },
    { label: 'empty name', name: '', bytes: igc, keys: sample.keys },
    { label: 'empty file', name: native.SAMPLE_NAME, bytes: Buffer.alloc(0), keys: sample.keys },
    { label: 'every byte value', name: native.SAMPLE_NAME, bytes: Buffer.from([...Array(256).keys()]), keys: sample.keys },
    { label: 'one line of a megabyte', name: native.SAMPLE_NAME, bytes: Buffer.alloc(1 << 20, 'B'), keys: sample.keys },
    {
      label: 'a hundred thousand comment lines before the file',
      name: native.SAMPLE_NAME,
      bytes: Buffer.concat([Buffer.from('L\r\n'.repeat(100000)), igc]),
      keys: sample.keys,
    },
    {
      label: 'line feeds only',
      name: native.SAMPLE_NAME,
      bytes: Buffer.from(text.replace(/\r\n/g, '\n'), 'latin1'),
      keys: sample.keys,
    },
    {
      // Read into 64 bits on both sides: a 32-bit long would hold it at another value, so
      // that the module named no line where the native program names one.
      label: 'a flight number beyond 32 bits',
      name: native.SAMPLE_NAME,
      bytes: Buffer.from(text.replace(/\r\nHFFNOFLIGHTNO:\d+/, '\r\nHFFNOFLIGHTNO:4294967297'), 'latin1'),
      keys: sample.keys,
    },
    {
      label: 'a fix changed',
      name: native.SAMPLE_NAME,
      bytes: Buffer.from(text.replace(/\r\nB(\d)/, (m, d) => `\r\nB${(Number(d) + 1) % 10}`), 'latin1'),
      keys: sample.keys,
    },
    {
      label: 'key file with malformed lines and CR LF line ends',
      name: native.SAMPLE_NAME,
      bytes: igc,
      keys: Buffer.concat([Buffer.from('zz 10001\r\nABC\r\n# comment\r\n'), sample.keys]),
    },
  ];
  await expectSameAsNative(t, cases);
});
