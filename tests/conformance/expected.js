'use strict';
// What an IGC reader must find in the file that logtrans writes from a flight, derived
// from the flight's records as they went into the flight container (the case file
// NAME.json beside NAME.dsf). Each FlightRecord gives at most one fix:
//  - a fix or a photo-mark fix: its own time, position, validity and both altitudes;
//  - a switch-on (or switch-off) event: a fix at the event time with the position of
//    the next (or previous) record when that one is a fix, else the zero position;
//  - a switch record with any other state: nothing.

const FLAG_SOUTH = 0x01;
const FLAG_WEST = 0x02;
const FLAG_VALID = 0x04;
const FLAG_EON = 0x08;

const RECORD_FIX = 0;
const RECORD_PHOTO_MARK = 1;
const RECORD_SWITCH = 2;

const pad2 = (n) => String(n).padStart(2, '0');

function isFix(record) {
  return record !== undefined && (record.kind === RECORD_FIX || record.kind === RECORD_PHOTO_MARK);
}

function positionOf(record, extended) {
  const flags = record.flags;
  const latitude = record.latDegrees + record.latMinutes / 60000;
  const longitude = record.lonDegrees + record.lonMinutes / 60000;
  return {
    latitude: flags & FLAG_SOUTH ? -latitude : latitude,
    longitude: flags & FLAG_WEST ? -longitude : longitude,
    valid: (flags & FLAG_VALID) !== 0,
    pressureAltitude: record.pressureAltitude,
    // The older record form has no GPS altitude; its slot reads 0.
    gpsAltitude: extended ? record.gpsAltitude : 0,
    extensionValue: flags >> 4,
    eon: (flags & FLAG_EON) !== 0,
  };
}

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
  const extended = flight.containerVersion > 256;
  const fixes = [];
  for (let i = 0; i < flight.records.length; i++) {
    const record = flight.records[i];
    if (isFix(record)) {
      fixes.push({
        record: i,
        time: `${pad2(record.hours)}:${pad2(record.minutes)}:${pad2(record.seconds)}`,
        photoMark: record.kind === RECORD_PHOTO_MARK,
        ...positionOf(record, extended),
      });
    } else if (record.kind === RECORD_SWITCH && (record.switchState === 0 || record.switchState === 1)) {
      const neighbour = flight.records[record.switchState === 1 ? i + 1 : i - 1];
      fixes.push({
        record: i,
        time: `${pad2(record.eventHours)}:${pad2(record.eventMinutes)}:${pad2(record.eventSeconds)}`,
        switchEvent: record.switchState === 1 ? 'on' : 'off',
        ...(isFix(neighbour) ? positionOf(neighbour, extended) : ZERO_POSITION),
      });
    } else if (record.kind !== RECORD_SWITCH) {
      break;  // logtrans refuses such a record; the cases hold none
    }
  }
  return fixes;
}

// A point slot of the task declaration: name in characters 0-19, "DDMMSS" and the
// hemisphere from character 21, "DDDMMSS" and the hemisphere from character 29.
function pointOfSlot(slot) {
  const number = (from, length) => parseInt(slot.substr(from, length), 10);
  const latitude = number(21, 2) + number(23, 2) / 60 + number(25, 2) / 3600;
  const longitude = number(29, 3) + number(32, 2) / 60 + number(34, 2) / 3600;
  return {
    name: slot.substr(0, 20).trimEnd(),
    latitude: slot[27] === 'S' ? -latitude : latitude,
    longitude: slot[36] === 'W' ? -longitude : longitude,
  };
}

const SLOT_PILOT = 0;
const SLOT_GLIDER_TYPE = 1;
const SLOT_COMPETITION_CLASS = 2;
const SLOT_GLIDER_ID = 3;
const SLOT_TAKEOFF = 5;
const SLOT_START = 7;
const SLOT_FINISH = 22;

function isPointSlot(slot) {
  return slot.length > 0 && slot.substr(0, 2) !== '  ';
}

// Takeoff, start, the turn points in slot order, finish, and the finish again as the
// landing point. The cases fill the turn point slots without gaps.
function expectedTask(flight) {
  if (!flight.task) return null;
  const slots = flight.task.slots;
  const turnPoints = slots.slice(8, 22).filter(isPointSlot).map(pointOfSlot);
  return {
    pilot: slots[SLOT_PILOT].trimEnd(),
    gliderType: slots[SLOT_GLIDER_TYPE].trimEnd(),
    competitionClass: slots[SLOT_COMPETITION_CLASS].trimEnd(),
    gliderId: slots[SLOT_GLIDER_ID].trimEnd(),
    firmwareVersion: `${flight.task.firmwareVersion & 0xff}.${flight.task.firmwareVersion >> 8}`,
    turnPointCount: turnPoints.length,
    points: [
      pointOfSlot(slots[SLOT_TAKEOFF]),
      pointOfSlot(slots[SLOT_START]),
      ...turnPoints,
      pointOfSlot(slots[SLOT_FINISH]),
      pointOfSlot(slots[SLOT_FINISH]),
    ],
  };
}

function expectedDate(flight) {
  const d = flight.flightDate;
  return `${d.year}-${pad2(d.month)}-${pad2(d.day)}`;
}

module.exports = { expectedFixes, expectedTask, expectedDate };
