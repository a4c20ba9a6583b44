'use strict';
// IGC conformance: every IGC file that logtrans wrote for a case is read with the
// igc-parser package, a widely used independent IGC reader, and what it finds is
// compared with the flight it came from: the case's description NAME.txt, from which
// make-dsf built the flight container NAME.dsf and the task container NAME.dfo.
//
// LOGTOOLS_CONFORMANCE_CASES names the folder with the descriptions, after make-dsf and
// logtrans have run there (.ci/conformance-check prepares it). Where the reader and the
// file disagree by the nature of the format, the test states the disagreement (QUIRK
// below) and checks that it is exactly that and nothing more; README.md lists them.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const IGCParser = require('igc-parser');
const { parseDescription, expectedFixes, expectedTask, expectedDate, taskTexts } = require('./expected');

const casesDir = process.env.LOGTOOLS_CONFORMANCE_CASES;
if (!casesDir) throw new Error('LOGTOOLS_CONFORMANCE_CASES is not set');

// Descriptions and IGC files are read as latin1, which keeps every byte as the one
// character of that number: the task texts of a case may hold code page 437 letters, and
// the IGC file carries those bytes as they were declared.
const cases = fs.readdirSync(casesDir)
  .filter((f) => f.endsWith('.txt') && f !== 'trusted-keys.txt')
  .sort()
  .map((f) => {
    const flight = parseDescription(fs.readFileSync(path.join(casesDir, f), 'latin1'));
    flight.name = path.basename(f, '.txt');
    return { flight, text: fs.readFileSync(path.join(casesDir, `${flight.name}.igc`), 'latin1') };
  });

const NON_ASCII = /[\x80-\xff]/;
const hasCodePage437Texts = (flight) => flight.task !== null && taskTexts(flight.task).some((t) => NON_ASCII.test(t));

// The German letters of code page 437, the bytes the recorders' DOS software writes.
const CODE_PAGE_437_LETTERS = {
  '\x84': '\u00e4', '\x94': '\u00f6', '\x81': '\u00fc', '\x8e': '\u00c4', '\x99': '\u00d6', '\x9a': '\u00dc', '\xe1': '\u00df',
};
// A text in quotes, each control character that latin1 gives some bytes written as its
// number (<81> for 0x81).
const shown = (text) => JSON.stringify(text).replace(/[\x7f-\x9f]/g, (c) => `<${c.charCodeAt(0).toString(16)}>`);

function fromCodePage437(text) {
  return text.replace(/[\x80-\xff]/g, (byte) => {
    const letter = CODE_PAGE_437_LETTERS[byte];
    if (letter === undefined) throw new Error(`not a German letter of code page 437: 0x${byte.charCodeAt(0).toString(16)}`);
    return letter;
  });
}

const ONE_DAY = 24 * 3600 * 1000;
// The coordinates travel in thousandths of a minute.
const COORDINATE_TOLERANCE = 1e-9;

test('there are cases in both record forms, with and without a task, the largest flight, code page 437 texts', () => {
  assert.ok(cases.some((c) => c.flight.version > 256 && c.flight.task));
  assert.ok(cases.some((c) => c.flight.version > 256 && !c.flight.task));
  assert.ok(cases.some((c) => c.flight.version <= 256));
  assert.ok(cases.some((c) => c.flight.records.length === 10000 && c.flight.task.turnPoints.length === 14));
  assert.ok(cases.some((c) => c.flight.version > 256 && hasCodePage437Texts(c.flight)));
});

test('every line ends with CR LF and holds only printable ASCII, but for declared code page 437 letters', () => {
  for (const { flight, text } of cases) {
    const lines = text.split('\r\n');
    assert.equal(lines.pop(), '', `${flight.name}: the file does not end with CR LF`);
    for (const [n, line] of lines.entries()) {
      // The H and C records carry the task texts as declared, their bytes unchanged.
      const taskLine = (line[0] === 'H' || line[0] === 'C') && hasCodePage437Texts(flight);
      assert.match(line, taskLine ? /^[\x20-\x7e\x80-\xff]+$/ : /^[\x20-\x7e]+$/,
        `${flight.name} line ${n + 1}: ${JSON.stringify(line)}`);
    }
  }
});

for (const { flight, text } of cases.filter((c) => c.flight.version > 256)) {
  test(`${flight.name}: igc-parser reads the flight as it was recorded`, async (t) => {
    const igc = IGCParser.parse(text);  // strict: any line it cannot read throws
    const fixes = expectedFixes(flight);

    await t.test('date', () => {
      const date = expectedDate(flight);
      const year = flight.date.year;
      if (year >= 1980 && year <= 2079) {
        assert.equal(igc.date, date);
      } else {
        // QUIRK: HFDTE carries the year in two digits. logverif reads 95-99 as 1995-1999
        // and 00-94 as 2000-2094; igc-parser reads 80-99 as 1980-1999, so the years 2080
        // to 2094 come out a century early.
        assert.equal(igc.date.slice(4), date.slice(4));
        assert.equal(igc.date.slice(2, 4), date.slice(2, 4));
      }
    });

    await t.test('one fix per fix record and per switch event, in order', () => {
      assert.equal(igc.fixes.length, fixes.length);
    });

    await t.test('every fix: time, position with hemisphere, validity, altitudes, extensions', () => {
      let previous = null;
      let dayOffset = 0;
      for (const [n, want] of fixes.entries()) {
        const got = igc.fixes[n];
        const where = `${flight.name} fix ${n} (record ${want.record})`;
        assert.equal(got.time, want.time, `${where}: time`);
        assert.ok(Math.abs(got.latitude - want.latitude) < COORDINATE_TOLERANCE,
          `${where}: latitude ${got.latitude}, recorded ${want.latitude}`);
        assert.ok(Math.abs(got.longitude - want.longitude) < COORDINATE_TOLERANCE,
          `${where}: longitude ${got.longitude}, recorded ${want.longitude}`);
        assert.equal(Math.sign(got.latitude), Math.sign(want.latitude), `${where}: latitude hemisphere`);
        assert.equal(Math.sign(got.longitude), Math.sign(want.longitude), `${where}: longitude hemisphere`);
        assert.equal(got.valid, want.valid, `${where}: validity`);
        // QUIRK: the reader takes an altitude of 00000 as "no altitude" (null), so a
        // recorded altitude of exactly 0 m reads as missing.
        assert.equal(got.pressureAltitude, want.pressureAltitude === 0 ? null : want.pressureAltitude,
          `${where}: pressure altitude`);
        assert.equal(got.gpsAltitude, want.gpsAltitude === 0 ? null : want.gpsAltitude, `${where}: GPS altitude`);
        assert.deepEqual(got.extensions,
          { REX: String(want.extensionValue).padStart(2, '0'), EON: want.eon ? 'Y' : 'N' },
          `${where}: extensions`);

        // The time of day runs on past midnight into the next day.
        if (previous !== null && want.time < previous) dayOffset += ONE_DAY;
        previous = want.time;
        // On the date as read (checked above, with its quirk).
        assert.equal(got.timestamp, Date.parse(`${igc.date}T${want.time}Z`) + dayOffset, `${where}: timestamp`);
      }
    });

    await t.test('header records', () => {
      // QUIRK: the A record carries the recorder's serial number in five digits where
      // the IGC form has a three-character logger id, so the reader finds no id.
      assert.equal(igc.loggerManufacturer, 'DRV');
      assert.equal(igc.loggerId, null);
      assert.equal(igc.geoDatum, 'WGS-84');
      assert.ok(igc.security && igc.security.length === 8 * (4 + 64), 'the eight G records');
      const task = expectedTask(flight);
      if (task) {
        assert.equal(igc.pilot, task.pilot.replace(/_/g, ' '));
        assert.equal(igc.gliderType, task.gliderType.replace(/_/g, ' '));
        assert.equal(igc.competitionClass, task.competitionClass.replace(/_/g, ' '));
        assert.equal(igc.registration, task.gliderId.replace(/_/g, '-'));
        assert.equal(igc.firmwareVersion, task.firmwareVersion);
      } else {
        assert.equal(igc.pilot, '');
        assert.equal(igc.gliderType, '');
        assert.equal(igc.registration, '');
      }
    });

    await t.test('task: count, every point, names', () => {
      const task = expectedTask(flight);
      if (!task) {
        assert.equal(igc.task, null);
        return;
      }
      assert.equal(igc.task.numTurnpoints, task.turnPointCount);
      assert.equal(igc.task.comment, 'Flug-Aufgabe');
      // QUIRK: the declaration's date, time, flight date and task number are written as
      // zeros (the recorder does not sign them), which the reader takes as unknown.
      assert.equal(igc.task.flightDate, null);
      assert.equal(igc.task.taskNumber, null);
      assert.ok(Number.isNaN(igc.task.declarationTimestamp));
      assert.equal(igc.task.points.length, task.points.length);
      for (const [n, want] of task.points.entries()) {
        const got = igc.task.points[n];
        const where = `${flight.name} task point ${n} (${want.name})`;
        // QUIRK: the point's coordinates are declared in seconds of arc and travel in
        // thousandths of a minute, cut towards zero: up to 0.001' (about 1.9 m) less.
        for (const axis of ['latitude', 'longitude']) {
          const shortfall = Math.abs(want[axis]) - Math.abs(got[axis]);
          assert.equal(Math.sign(got[axis]), Math.sign(want[axis]), `${where}: ${axis} hemisphere`);
          assert.ok(shortfall > -COORDINATE_TOLERANCE && shortfall < 1 / 60000,
            `${where}: ${axis} ${got[axis]}, declared ${want[axis]}`);
        }
        // QUIRK: a five-digit point number ("00000") stands between the coordinates and
        // the name, so the reader takes it as the start of the name.
        assert.equal(got.name, `00000${want.name}`, `${where}: name`);
      }
    });
  });
}

for (const { flight, text } of cases.filter((c) => c.flight.version > 256 && hasCodePage437Texts(c.flight))) {
  test(`${flight.name}: task texts with code page 437 letters read as the bytes they are`, (t) => {
    const task = expectedTask(flight);
    const asLatin1 = IGCParser.parse(text);
    // QUIRK: an IGC file is ASCII by its format, so a reader takes the task texts in the
    // encoding it reads the file with. Read as UTF-8 (as a web portal commonly reads an
    // upload), each code page 437 letter is a byte that UTF-8 cannot read and shows as
    // U+FFFD; the texts here hold no sharp s before two umlauts, which would read as one
    // other character instead.
    const asUtf8 = IGCParser.parse(Buffer.from(text, 'latin1').toString('utf8'));
    const unreadable = (declared) => declared.replace(/[\x80-\xff]/g, '\ufffd');
    const fields = [
      ['pilot', task.pilot, (igc) => igc.pilot, (s) => s.replace(/_/g, ' ')],
      ['glider type', task.gliderType, (igc) => igc.gliderType, (s) => s.replace(/_/g, ' ')],
      ['competition class', task.competitionClass, (igc) => igc.competitionClass, (s) => s.replace(/_/g, ' ')],
      ['glider id', task.gliderId, (igc) => igc.registration, (s) => s.replace(/_/g, '-')],
      ...task.points.map((p, n) => [`task point ${n}`, p.name, (igc) => igc.task.points[n].name, (s) => `00000${s}`]),
    ];
    for (const [what, declared, read, asRead] of fields) {
      // Read as latin1 the reader keeps every byte, and code page 437 gives the letters back.
      assert.equal(read(asLatin1), asRead(declared), `${flight.name} ${what}`);
      assert.equal(fromCodePage437(read(asLatin1)), asRead(fromCodePage437(declared)), `${flight.name} ${what}`);
      assert.equal(read(asUtf8), asRead(unreadable(declared)), `${flight.name} ${what} read as UTF-8`);
      if (NON_ASCII.test(declared)) {
        t.diagnostic(`${what}: declared ${shown(fromCodePage437(declared))}; igc-parser shows ` +
          `${shown(read(asUtf8))} read as UTF-8, ${shown(read(asLatin1))} read as latin1`);
      }
    }
    // The type of task and of start (HFTOT, HFTOS) are records igc-parser does not read.
    // Everything else in the file reads alike either way.
    assert.equal(asUtf8.fixes.length, asLatin1.fixes.length);
    assert.deepEqual(asUtf8.fixes, asLatin1.fixes);
  });
}

for (const { flight, text } of cases.filter((c) => c.flight.records.length === 10000)) {
  test(`${flight.name}: the largest flight reads whole`, (t) => {
    const igc = IGCParser.parse(text);
    // The fix and task point checks above cover it; this states its size as read.
    assert.equal(igc.fixes.length, expectedFixes(flight).length);
    assert.equal(igc.task.points.length, expectedTask(flight).points.length);
    t.diagnostic(`igc-parser reads ${igc.fixes.length} fixes and ${igc.task.points.length} task points ` +
      `(${igc.task.numTurnpoints} turn points), texts of ${igc.pilot.length} characters`);
  });
}

for (const { flight, text } of cases.filter((c) => c.flight.version <= 256)) {
  test(`${flight.name}: the older record form is outside what igc-parser reads`, () => {
    // QUIRK: files of the older record form (container version 256 and below) have no
    // HFDTE date record and B records without the GPS altitude (32 characters), as the
    // recorders of that form wrote them; igc-parser needs both.
    assert.ok(!/^HFDTE/m.test(text));
    assert.throws(() => IGCParser.parse(text), /Missing HFDTE record/);
    const lenient = IGCParser.parse(`HFDTE010100\r\n${text}`, { lenient: true });
    const bLines = text.split('\r\n').filter((l) => l.startsWith('B'));
    const shortLines = bLines.filter((l) => l.length === 32);
    assert.ok(shortLines.length > 0);
    assert.equal(lenient.errors.length, shortLines.length);
    assert.ok(lenient.errors.every((e) => /Invalid B record/.test(e.message)));
    // The 38-character B lines after a switch event are of the extended form and read.
    assert.equal(lenient.fixes.length, bLines.length - shortLines.length);
  });
}
