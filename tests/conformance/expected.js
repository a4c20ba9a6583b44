'use strict';
// What an IGC reader must find in the file that logtrans writes from a flight, derived
// from the flight as the fixture library describes it: the make-dsf description
// (tools/README.md) that the flight container NAME.dsf and the task container NAME.dfo
// were built from. Each flight record gives at most one fix:
//  - a fix or a photo-mark fix: its own time, position, validity and both altitudes;
//  - a switch-on (or switch-off) event: a fix at the event time with the position of
//    the next (or previous) record when that one is a fix, else the zero position;
//  - a switch record with any other state: nothing.

// The fixture library's defaults for what a description leaves out.
const DEFAULT_FLIGHT = { version: 257, serial: 4711, date: { day: 17, month: 7, year: 2001 } };
const DEFAULT_TASK = {
  pilot: 'Hans Mustermann',
  gliderType: 'ASW 24',
  competitionClass: 'Standard',
  gliderId: 'D-1234',
  taskType: 'Dreieck',
  startType: 'Windenstart',
  firmware: { major: 3, minor: 2 },
};

const words = (line) => line.trim().split(/\s+/);
const restAfterKeyword = (line) => line.trim().replace(/^\S+\s*/, '');
const pad2 = (n) => String(n).padStart(2, '0');

function parseTime(text) {
  const [h, m, s] = text.split(':').map((n) => parseInt(n, 10));
  return `${pad2(h)}:${pad2(m)}:${pad2(s)}`;
}

// fix|photo HH:MM:SS LATDEG LATMIN N|S LONDEG LONMIN E|W A|V PALT GALT [REX [Y|N]]
function parseFix(w) {
  const latitude = parseInt(w[2], 10) + parseInt(w[3], 10) / 60000;
  const longitude = parseInt(w[5], 10) + parseInt(w[6], 10) / 60000;
  return {
    kind: w[0],
    time: parseTime(w[1]),
    latitude: w[4] === 'S' ? -latitude : latitude,
    longitude: w[7] === 'W' ? -longitude : longitude,
    valid: w[8] === 'A',
    pressureAltitude: parseInt(w[9], 10),
    gpsAltitude: parseInt(w[10], 10),
    extensionValue: w.length > 11 ? parseInt(w[11], 10) : 0,
    eon: w.length > 12 && w[12] === 'Y',
  };
}

// A point: NAME... DDMMSSH DDDMMSSH, the name's words joined by single blanks.
function parsePoint(line) {
  const w = words(restAfterKeyword(line));
  const lat = w[w.length - 2];
  const lon = w[w.length - 1];
  const latitude = parseInt(lat.slice(0, 2), 10) + parseInt(lat.slice(2, 4), 10) / 60 + parseInt(lat.slice(4, 6), 10) / 3600;
  const longitude = parseInt(lon.slice(0, 3), 10) + parseInt(lon.slice(3, 5), 10) / 60 + parseInt(lon.slice(5, 7), 10) / 3600;
  return {
    name: w.slice(0, -2).join(' '),
    latitude: lat[6] === 'S' ? -latitude : latitude,
    longitude: lon[7] === 'W' ? -longitude : longitude,
  };
}

function parseDescription(text) {
  const flight = { ...DEFAULT_FLIGHT, records: [], task: null };
  let section = null;
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    const w = words(line);
    const keyword = w[0];
    if (keyword === 'key') continue;
    if (keyword === 'flight' || keyword === 'task') {
      section = keyword;
      if (keyword === 'task') {
        flight.task = { ...DEFAULT_TASK, old: w[1] === 'old', turnPoints: [] };
      }
    } else if (section === 'flight') {
      if (keyword === 'version') flight.version = parseInt(w[1], 10);
      else if (keyword === 'serial') flight.serial = parseInt(w[1], 10);
      else if (keyword === 'date') flight.date = { day: +w[1], month: +w[2], year: +w[3] };
      else if (keyword === 'fix' || keyword === 'photo') flight.records.push(parseFix(w));
      else if (keyword === 'switch') flight.records.push({ kind: 'switch', state: w[1], time: parseTime(w[2]) });
      else if (keyword !== 'datum' && keyword !== 'recordsize') throw new Error(`unknown flight line: ${line}`);
    } else if (section === 'task') {
      const t = flight.task;
      if (keyword === 'pilot') t.pilot = restAfterKeyword(line);
      else if (keyword === 'glidertype') t.gliderType = restAfterKeyword(line);
      else if (keyword === 'class') t.competitionClass = restAfterKeyword(line);
      else if (keyword === 'gliderid') t.gliderId = restAfterKeyword(line);
      else if (keyword === 'tasktype') t.taskType = restAfterKeyword(line);
      else if (keyword === 'starttype') t.startType = restAfterKeyword(line);
      else if (keyword === 'takeoff' || keyword === 'start' || keyword === 'finish') t[keyword] = parsePoint(line);
      else if (keyword === 'turnpoint') {
        if (restAfterKeyword(line) === '-') throw new Error('the conformance cases hold no vacant turn point slots');
        t.turnPoints.push(parsePoint(line));
      } else if (keyword === 'firmware') t.firmware = { major: +w[1], minor: +w[2] };
      else if (keyword !== 'flightnumber') throw new Error(`unknown task line: ${line}`);
    }
  }
  return flight;
}

const isFix = (record) => record !== undefined && (record.kind === 'fix' || record.kind === 'photo');

const ZERO_POSITION = {
  latitude: 0,
  longitude: 0,
  valid: false,
  pressureAltitude: 0,
  gpsAltitude: 0,
  extensionValue: 0,
  eon: false,
};

// The fixes in file order, each with the index of the record it came from.
function expectedFixes(flight) {
  const fixes = [];
  flight.records.forEach((record, i) => {
    if (isFix(record)) {
      // The older record form has no GPS altitude: it reads 0 wherever it is written.
      const gpsAltitude = flight.version > 256 ? record.gpsAltitude : 0;
      fixes.push({ ...record, gpsAltitude, record: i });
    } else if (record.state === 'on' || record.state === 'off') {
      const neighbour = flight.records[record.state === 'on' ? i + 1 : i - 1];
      const position = isFix(neighbour) ? { ...neighbour } : { ...ZERO_POSITION };
      if (flight.version <= 256) position.gpsAltitude = 0;
      fixes.push({ ...position, kind: `switch ${record.state}`, time: record.time, record: i });
    }
  });
  return fixes;
}

// Takeoff, start, the turn points in order, finish, and the finish again as the
// landing point.
function expectedTask(flight) {
  const t = flight.task;
  if (!t) return null;
  for (const point of ['takeoff', 'start', 'finish']) {
    if (!t[point]) throw new Error(`the conformance cases give every task point (${point} missing)`);
  }
  return {
    pilot: t.pilot,
    gliderType: t.gliderType,
    competitionClass: t.competitionClass,
    gliderId: t.gliderId,
    firmwareVersion: `${t.firmware.major}.${t.firmware.minor}`,
    turnPointCount: t.turnPoints.length,
    points: [t.takeoff, t.start, ...t.turnPoints, t.finish, t.finish],
  };
}

// The texts of a task that the IGC file carries: the six text slots and the point names.
function taskTexts(task) {
  const points = [task.takeoff, task.start, ...task.turnPoints, task.finish].filter((p) => p);
  return [task.pilot, task.gliderType, task.competitionClass, task.gliderId, task.taskType, task.startType,
    ...points.map((p) => p.name)];
}

function expectedDate(flight) {
  const d = flight.date;
  return `${d.year}-${pad2(d.month)}-${pad2(d.day)}`;
}

module.exports = { parseDescription, expectedFixes, expectedTask, expectedDate, taskTexts };
