// verify() as a caller sees it: the result's fields, independent runs, arguments.
'use strict';

const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const { before, test } = require('node:test');

const { verify, useWasm, decodeCodePage437 } = require('../verify.js');
const native = require('./native.js');

let sample;

before(() => {
  sample = native.convertedSample();
});

function changedFix(igc) {
  const text = igc.toString('latin1');
  return Buffer.from(text.replace(/\r\nB(\d)/, (m, d) => `\r\nB${(Number(d) + 1) % 10}`), 'latin1');
}

test('the sample: exit code, both streams as bytes and as text, the name explained', async () => {
  const result = await verify(new Uint8Array(sample.igc), '91JD0011.igc', sample.keys.toString('latin1'));
  assert.strictEqual(result.exitCode, 0);
  assert.ok(result.stdout instanceof Uint8Array && result.stderr instanceof Uint8Array);
  assert.strictEqual(result.stderr.length, 0);
  assert.strictEqual(result.nameExplanation, 'Datum: 19. Januar x9, Herst.: Dravinko Variometer, SN: 1, Flug-Nr.: 1');
  assert.ok(result.stdoutText.includes(`\n"${result.nameExplanation}"\n`));
  assert.ok(result.stdoutText.endsWith('\nOK! Die Flugaufgabe wurde nicht geändert!\n\n'));
  // "ä" is one byte in code page 437.
  assert.ok(Buffer.from(result.stdout).includes(Buffer.from('ge\x84ndert', 'latin1')));
});

test('a run ends with its exit code as a result; the host process goes on', async () => {
  const cases = [
    { name: '91JD0011.igc', bytes: changedFix(sample.igc), keys: sample.keys, exitCode: 9,
      stderr: '\u0007\nACHTUNG! Die Flugdaten wurden geändert!\nZeile 21 weicht ab, erwartet: B1058125029933N00956250EA009500097502N\n' },
    { name: '91JD0011.igc', bytes: sample.igc, keys: null, exitCode: 7,
      stderr: 'Warnung: keine Schlüsseldatei gefunden (gesucht: /logverif/trusted-keys.txt) - kein Schlüssel gilt als vertrauenswürdig.\n' +
        '\u0007Fehler! Entschlüsselung der Signatur nicht möglich.\n' },
    { name: 'flight.igc', bytes: sample.igc, keys: sample.keys, exitCode: 5,
      stderr: '\u0007Fehler! Ungültiger Dateiname flight.igc.\n' +
        'Erwartet: kurz wie 91JD0011.igc oder lang wie 2019-01-19-DRV-00001-01.igc.\n' },
    { name: '91JD0011.igc', bytes: Buffer.from('X\r\n'), keys: sample.keys, exitCode: 2, stderr: '\u0007Fehler! Unbekannte Kennung in Datei 91JD0011.igc.\n' },
  ];
  for (const c of cases) {
    const result = await verify(c.bytes, c.name, c.keys);
    assert.strictEqual(result.exitCode, c.exitCode, c.name);
    assert.strictEqual(result.stderrText, c.stderr);
  }
  assert.strictEqual(process.exitCode, undefined);
});

test('nothing of one run reaches the next, also when runs overlap', async () => {
  const keys = sample.keys;
  const good = sample.igc;
  const bad = changedFix(sample.igc);
  const runs = [
    [good, keys, 0],
    [good, null, 7],
    [bad, keys, 9],
    [good, keys, 0],
    [good, 'zz 1\n', 7],
    [good, keys, 0],
  ];
  const one = async ([bytes, trusted]) => {
    const result = await verify(bytes, '91JD0011.igc', trusted);
    return [result.exitCode, result.stdoutText, result.stderrText];
  };
  const inTurn = [];
  for (const run of runs) inTurn.push(await one(run));
  assert.deepStrictEqual(inTurn.map((r) => r[0]), runs.map((r) => r[2]));
  const overlapping = await Promise.all([...runs, ...runs].map(one));
  assert.deepStrictEqual(overlapping, [...inTurn, ...inTurn]);
});

test('the key file as text or as bytes', async () => {
  const asText = await verify(sample.igc, '91JD0011.igc', sample.keys.toString('latin1'));
  const asBytes = await verify(sample.igc, '91JD0011.igc', new Uint8Array(sample.keys));
  const asBuffer = await verify(sample.igc, '91JD0011.igc', sample.keys.buffer.slice(sample.keys.byteOffset, sample.keys.byteOffset + sample.keys.length));
  assert.deepStrictEqual([asText.exitCode, asBytes.exitCode, asBuffer.exitCode], [0, 0, 0]);
});

test('arguments that are not a file and its name are refused', async () => {
  await assert.rejects(verify('B1000', '91JD0011.igc', ''), TypeError);
  await assert.rejects(verify(sample.igc, 42, ''), TypeError);
  await assert.rejects(verify(sample.igc, 'flights/91JD0011.igc', ''), TypeError);
  await assert.rejects(verify(sample.igc, '91JD0011.igc\0x', ''), TypeError);
  await assert.rejects(verify(sample.igc, '91JD0011.igc', 17), TypeError);
});

test('code page 437 decoding agrees with iconv (glibc) on every byte', () => {
  const all = Buffer.from([...Array(256).keys()]);
  const iconv = spawnSync('iconv', ['-f', 'CP437', '-t', 'UTF-8'], { input: all });
  assert.ifError(iconv.error);
  assert.strictEqual(iconv.status, 0, String(iconv.stderr));
  assert.strictEqual(decodeCodePage437(all), iconv.stdout.toString('utf8'));
});

test('a module that does not compile is refused, and the next call loads the one beside verify.js', async () => {
  await assert.rejects(useWasm(new Uint8Array([0, 1, 2, 3])), WebAssembly.CompileError);
  const result = await verify(sample.igc, '91JD0011.igc', sample.keys);
  assert.strictEqual(result.exitCode, 0);
});
