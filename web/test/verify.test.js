// verify() and convert() as a caller sees them: the results' fields, independent runs on
// the one instance, arguments.
'use strict';

const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const { before, test } = require('node:test');

const { convert, verify, useWasm, decodeCodePage437 } = require('../logtools.js');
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

test('the verdict as logverif --json names it: result, message, line, warnings, signed', async () => {
  const passed = await verify(sample.igc, '91JD0011.igc', sample.keys);
  assert.deepStrictEqual([passed.result, passed.line, passed.warnings], ['PASSED', null, []]);
  assert.strictEqual(passed.message, 'OK! Die Flugdaten wurden nicht geändert! OK! Die Flugaufgabe wurde nicht geändert!');
  assert.strictEqual(passed.message_en, 'OK! The flight data have not been changed! OK! The task has not been changed!');
  assert.deepStrictEqual(
    [passed.signed.date, passed.signed.serial, passed.signed.pilot, passed.signed.glider_id, passed.signed.records],
    ['1999-01-19', 1, 'Erika Mustermann', 'D-8888', 39],
  );
  assert.deepStrictEqual(passed.signed.task.points.map((p) => p.role)[0], 'takeoff');
  assert.deepStrictEqual(Object.keys(passed.verdict), ['exit_code', 'file', 'line', 'message', 'message_en', 'result', 'signed', 'warnings']);
  assert.strictEqual(passed.fixes, undefined);

  const changed = await verify(changedFix(sample.igc), '91JD0011.igc', sample.keys);
  assert.deepStrictEqual([changed.result, changed.signed], ['FAILED', null]);
  assert.deepStrictEqual(changed.line, { number: 21, expected: 'B1058125029933N00956250EA009500097502N' });

  // The name gives flight 2 of the day; the recorder signed flight 1.
  const renamed = await verify(sample.igc, '91JD0012.igc', sample.keys);
  assert.strictEqual(renamed.result, 'PASSED');
  assert.deepStrictEqual(renamed.warnings.map((w) => w.code), ['renamed_file']);
  assert.ok(renamed.stderrText.includes(renamed.warnings[0].text));

  const refused = await verify(sample.igc, 'flight.igc', sample.keys);
  assert.deepStrictEqual([refused.result, refused.exitCode, refused.signed, refused.nameExplanation], ['ERROR', 5, null, '']);
});

test('the fixes of a file that passed, when asked for: as the B records state them', async () => {
  const { fixes } = await verify(sample.igc, '91JD0011.igc', sample.keys, { fixes: true });
  // 37 fixes and photo marks; the B records of the two switch events are not fixes.
  assert.strictEqual(fixes.count, 37);
  assert.ok(fixes.latitude instanceof Float64Array && fixes.pressureAltitude instanceof Int16Array);
  assert.deepStrictEqual(
    [fixes.secondsOfDay[0], fixes.latitude[0], fixes.longitude[0], fixes.pressureAltitude[0], fixes.gpsAltitude[0], fixes.valid[0]],
    [11 * 3600, 50 + 29.933 / 60, 9 + 56.25 / 60, 950, 975, 1],
  );
  assert.deepStrictEqual(Array.from(fixes.eventMark).reduce((a, b) => a + b), 2);
  const failed = await verify(changedFix(sample.igc), '91JD0011.igc', sample.keys, { fixes: true });
  assert.strictEqual(failed.fixes.count, 0);
});

test('convert: the IGC file, its name, the console and the warnings', async () => {
  const containers = native.sampleContainers();
  const result = await convert(containers.flight, containers.task, '91JD0011.dsf', containers.keys);
  assert.strictEqual(result.exitCode, 0);
  assert.ok(result.igc instanceof Uint8Array);
  assert.strictEqual(Buffer.compare(Buffer.from(result.igc), sample.igc), 0);
  assert.deepStrictEqual([result.igcName, result.warnings, result.stderrText], ['91JD0011.igc', [], '']);
  assert.ok(result.stdoutText.includes('Öffne Aufgabe 91JD0011.dfo: '));
  const withoutTask = await convert(containers.flight, null, '91JD0011.dsf', containers.keys);
  assert.ok(withoutTask.stdoutText.includes('Öffne Aufgabe 91JD0011.dfo: Failed\n'));
  const refused = await convert(containers.task, containers.flight, '91JD0011.dsf', containers.keys);
  assert.notStrictEqual(refused.exitCode, 0);
  assert.strictEqual(refused.igc, null);
  const upperCase = await convert(containers.flight, containers.task, '91JD0011.DSF', containers.keys, { taskName: '91JD0011.DFO' });
  assert.deepStrictEqual([upperCase.exitCode, upperCase.igcName], [0, '91JD0011.igc']);
  assert.ok(upperCase.stdoutText.includes('Öffne Aufgabe 91JD0011.DFO: '));
});

test('the console text in English when asked for, as the native program prints it with --lang=en', async () => {
  const german = await verify(new Uint8Array(sample.igc), '91JD0011.igc', sample.keys);
  const english = await verify(new Uint8Array(sample.igc), '91JD0011.igc', sample.keys, { language: 'en' });
  assert.strictEqual(english.exitCode, 0);
  assert.match(english.stdoutText, /LOGVERIF v1\.9 English Version/);
  assert.match(english.stdoutText, /OK! The flight data have not been changed!/);
  assert.strictEqual(english.message, german.message);  // the verdict's fields stay as they are
  const containers = native.sampleContainers();
  const converted = await convert(containers.flight, containers.task, '91JD0011.dsf', containers.keys, { language: 'en' });
  assert.strictEqual(converted.exitCode, 0);
  assert.match(converted.stdoutText, /LOGTRANS v1\.9 English Version/);
  await assert.rejects(verify(new Uint8Array(sample.igc), '91JD0011.igc', sample.keys, { language: 'fr' }), TypeError);
});

test('one instance serves every call', async () => {
  await verify(sample.igc, '91JD0011.igc', sample.keys);
  const instantiate = WebAssembly.instantiate;
  let instances = 0;
  WebAssembly.instantiate = (...args) => {
    instances++;
    return instantiate(...args);
  };
  try {
    const containers = native.sampleContainers();
    for (let i = 0; i < 20; i++) {
      await verify(sample.igc, '91JD0011.igc', sample.keys, { fixes: true });
      await convert(containers.flight, containers.task, '91JD0011.dsf', containers.keys);
    }
  } finally {
    WebAssembly.instantiate = instantiate;
  }
  assert.strictEqual(instances, 0);
});

test('a run ends with its exit code as a result; the host process goes on', async () => {
  const cases = [
    { name: '91JD0011.igc', bytes: changedFix(sample.igc), keys: sample.keys, exitCode: 9,
      stderr: '\u0007\nACHTUNG! Die Flugdaten wurden geändert!\nZeile 21 weicht ab, erwartet: B1058125029933N00956250EA009500097502N\n' },
    { name: '91JD0011.igc', bytes: sample.igc, keys: null, exitCode: 7,
      stderr: 'Warnung: keine Schlüsseldatei gefunden (gesucht: trusted-keys.txt) - kein Schlüssel gilt als vertrauenswürdig.\n' +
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
  await assert.rejects(verify(sample.igc, '91JD0011.igc', '', 'fixes'), TypeError);
  await assert.rejects(convert(sample.igc, 'task', '91JD0011.dsf', ''), TypeError);
  await assert.rejects(convert(sample.igc, null, '91JD0011.dsf', '', { taskName: 'a/91JD0011.dfo' }), TypeError);
});

test('code page 437 decoding agrees with iconv (glibc) on every byte, and on ASCII runs of any length', () => {
  const every = Buffer.from([...Array(256).keys()]);
  const all = Buffer.concat([every, Buffer.alloc(20000, 'A'), every, Buffer.from('x\x84y'), Buffer.alloc(8192, 'B')]);
  const iconv = spawnSync('iconv', ['-f', 'CP437', '-t', 'UTF-8'], { input: all });
  assert.ifError(iconv.error);
  assert.strictEqual(iconv.status, 0, String(iconv.stderr));
  assert.strictEqual(decodeCodePage437(all), iconv.stdout.toString('utf8'));
});

test('a module that does not compile is refused, and the next call loads the one beside logtools.js', async () => {
  await assert.rejects(useWasm(new Uint8Array([0, 1, 2, 3])), WebAssembly.CompileError);
  const result = await verify(sample.igc, '91JD0011.igc', sample.keys);
  assert.strictEqual(result.exitCode, 0);
});
