// The flight of a file that passed, drawn as plain SVG without any network: the barogram
// (pressure and GPS altitude over time, the event marks, the start and end of the
// recording) and the track (the positions projected, the declared task's points and
// legs). Pointing at the barogram shows that moment's values and marks the position on
// the track.
var flightPlot = (function () {
  'use strict';

  const SVG = 'http://www.w3.org/2000/svg';
  const KM_PER_DEGREE_LATITUDE = 111.2;

  function element(name, attributes, parent) {
    const node = document.createElementNS(SVG, name);
    for (const key in attributes) node.setAttribute(key, String(attributes[key]));
    if (parent) parent.append(node);
    return node;
  }

  function textAt(parent, x, y, text, className) {
    const node = element('text', { x: round(x), y: round(y), class: className || '' }, parent);
    node.textContent = text;
    return node;
  }

  function round(value) {
    return Math.round(value * 10) / 10;
  }

  function two(value) {
    return String(value).padStart(2, '0');
  }

  function clockText(seconds, withSeconds) {
    const s = ((Math.round(seconds) % 86400) + 86400) % 86400;
    const text = two(Math.floor(s / 3600)) + ':' + two(Math.floor(s / 60) % 60);
    return withSeconds ? text + ':' + two(s % 60) : text;
  }

  function fill(template, values) {
    return template.replace(/\{(\w+)\}/g, (m, key) => (key in values ? String(values[key]) : m));
  }

  // A step of 1, 2 or 5 times a power of ten (or of the clock's minutes) that gives about
  // `count` ticks over `range`.
  function niceStep(range, count, steps) {
    const raw = range / Math.max(count, 1);
    if (steps) return steps.find((step) => step >= raw) || steps[steps.length - 1];
    const power = Math.pow(10, Math.floor(Math.log10(raw || 1)));
    for (const factor of [1, 2, 5, 10]) if (factor * power >= raw) return factor * power;
    return 10 * power;
  }

  function ticksOf(min, max, step) {
    const ticks = [];
    for (let value = Math.ceil(min / step) * step; value <= max + 1e-9; value += step) ticks.push(value);
    return ticks;
  }

  const TIME_STEPS = [60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600];

  // Seconds from the first fix's day on, so that a flight over midnight runs on.
  function timeline(fixes) {
    const times = new Float64Array(fixes.count);
    let day = 0;
    for (let i = 0; i < fixes.count; i++) {
      if (i > 0 && fixes.secondsOfDay[i] + day < times[i - 1] - 43200) day += 86400;
      times[i] = fixes.secondsOfDay[i] + day;
    }
    return times;
  }

  function nearestIndex(times, time) {
    let low = 0;
    let high = times.length - 1;
    while (high - low > 1) {
      const middle = (low + high) >> 1;
      if (times[middle] < time) low = middle;
      else high = middle;
    }
    return Math.abs(times[high] - time) < Math.abs(times[low] - time) ? high : low;
  }

  function pointsText(count, x, y, include) {
    const parts = [];
    for (let i = 0; i < count; i++) if (!include || include(i)) parts.push(round(x(i)) + ',' + round(y(i)));
    return parts.join(' ');
  }

  // ---- barogram --------------------------------------------------------------------
  const BARO_MARGINS = { height: 280, left: 58, right: 16, top: 26, bottom: 42 };
  const BARO_WIDEST = 760;
  const BARO_NARROWEST = 320;

  // The barogram as wide as its place (between the narrowest and the widest), so that its
  // text keeps its size in a narrow window.
  function barogram(fixes, times, t, available) {
    const width = available > 0 ? Math.min(Math.max(available, BARO_NARROWEST), BARO_WIDEST) : BARO_WIDEST;
    const BARO = { ...BARO_MARGINS, width };
    const svg = element('svg', { viewBox: '0 0 ' + BARO.width + ' ' + BARO.height, class: 'barogram', role: 'img' });
    const first = times[0];
    const last = times[times.length - 1];
    let low = Infinity;
    let high = -Infinity;
    for (let i = 0; i < fixes.count; i++) {
      low = Math.min(low, fixes.pressureAltitude[i], fixes.gpsAltitude ? fixes.gpsAltitude[i] : Infinity);
      high = Math.max(high, fixes.pressureAltitude[i], fixes.gpsAltitude ? fixes.gpsAltitude[i] : -Infinity);
    }
    const altitudeStep = niceStep(Math.max(high - low, 100), 5);
    low = Math.floor(low / altitudeStep) * altitudeStep;
    high = Math.max(Math.ceil(high / altitudeStep) * altitudeStep, low + altitudeStep);
    const span = Math.max(last - first, 60);
    const plotWidth = BARO.width - BARO.left - BARO.right;
    const plotHeight = BARO.height - BARO.top - BARO.bottom;
    const x = (time) => BARO.left + ((time - first) / span) * plotWidth;
    const y = (altitude) => BARO.top + (1 - (altitude - low) / (high - low)) * plotHeight;

    const grid = element('g', { class: 'grid' }, svg);
    for (const altitude of ticksOf(low, high, altitudeStep)) {
      element('line', { x1: BARO.left, x2: BARO.width - BARO.right, y1: round(y(altitude)), y2: round(y(altitude)) }, grid);
      textAt(grid, BARO.left - 6, y(altitude) + 4, String(altitude), 'tick-y');
    }
    for (const time of ticksOf(first, first + span, niceStep(span, Math.round(width / 95), TIME_STEPS))) {
      element('line', { x1: round(x(time)), x2: round(x(time)), y1: BARO.top, y2: BARO.height - BARO.bottom }, grid);
      textAt(grid, x(time), BARO.height - BARO.bottom + 16, clockText(time), 'tick-x');
    }
    const yTitle = textAt(svg, 14, BARO.top + plotHeight / 2, t.altitudeAxis, 'axis-title');
    yTitle.setAttribute('transform', 'rotate(-90 14 ' + round(BARO.top + plotHeight / 2) + ')');
    textAt(svg, BARO.left + plotWidth / 2, BARO.height - 6, t.timeAxis, 'axis-title');

    for (const [time, label] of [[first, t.recordingStart], [last, t.recordingEnd]]) {
      const mark = element('g', { class: 'recording' }, svg);
      element('line', { x1: round(x(time)), x2: round(x(time)), y1: BARO.top - 8, y2: BARO.height - BARO.bottom }, mark);
      textAt(mark, x(time), BARO.top - 12, label + ' ' + clockText(time, true), time === first ? 'start' : 'end');
    }
    if (fixes.gpsAltitude) {
      element('polyline', {
        class: 'gps',
        points: pointsText(fixes.count, (i) => x(times[i]), (i) => y(fixes.gpsAltitude[i])),
      }, svg);
    }
    element('polyline', {
      class: 'pressure',
      points: pointsText(fixes.count, (i) => x(times[i]), (i) => y(fixes.pressureAltitude[i])),
    }, svg);
    const events = element('g', { class: 'events' }, svg);
    for (let i = 0; i < fixes.count; i++) {
      if (!fixes.eventMark[i]) continue;
      const mark = element('g', { class: 'event' }, events);
      element('line', { x1: round(x(times[i])), x2: round(x(times[i])), y1: BARO.top, y2: BARO.height - BARO.bottom }, mark);
      element('circle', { cx: round(x(times[i])), cy: round(y(fixes.pressureAltitude[i])), r: 4 }, mark);
      element('title', {}, mark).textContent = t.eventMark + ' ' + clockText(times[i], true);
    }
    const cursor = element('line', { class: 'cursor', y1: BARO.top, y2: BARO.height - BARO.bottom, visibility: 'hidden' }, svg);
    let highest = -Infinity;
    for (let i = 0; i < fixes.count; i++) highest = Math.max(highest, fixes.pressureAltitude[i]);
    svg.setAttribute('aria-label', fill(t.barogramLabel, {
      first: clockText(first, true), last: clockText(last, true), count: fixes.count, highest: highest,
    }));
    return {
      svg: svg,
      timeAt: (clientX) => {
        const box = svg.getBoundingClientRect();
        const inView = ((clientX - box.left) / box.width) * BARO.width;
        return first + ((inView - BARO.left) / plotWidth) * span;
      },
      showCursor: (time) => {
        cursor.setAttribute('x1', round(x(time)));
        cursor.setAttribute('x2', round(x(time)));
        cursor.setAttribute('visibility', 'visible');
      },
      hideCursor: () => cursor.setAttribute('visibility', 'hidden'),
    };
  }

  // ---- track -----------------------------------------------------------------------
  const TRACK = { width: 440, height: 440, margin: 28 };

  function taskPoints(signed) {
    const points = signed && signed.task ? signed.task.points : [];
    return points.filter((p) => p.latitude !== null && p.longitude !== null && p.name !== '');
  }

  function track(fixes, signed, t) {
    const svg = element('svg', { viewBox: '0 0 ' + TRACK.width + ' ' + TRACK.height, class: 'track', role: 'img' });
    const points = taskPoints(signed);
    const valid = (i) => fixes.valid[i] === 1;
    const latitudes = [];
    const longitudes = [];
    for (let i = 0; i < fixes.count; i++) {
      if (!valid(i)) continue;
      latitudes.push(fixes.latitude[i]);
      longitudes.push(fixes.longitude[i]);
    }
    for (const point of points) {
      latitudes.push(point.latitude);
      longitudes.push(point.longitude);
    }
    const south = Math.min(...latitudes);
    const north = Math.max(...latitudes);
    const west = Math.min(...longitudes);
    const east = Math.max(...longitudes);
    // An equirectangular projection at the middle latitude: true to scale for an area a
    // glider flies over in a day.
    const kmPerDegreeLongitude = KM_PER_DEGREE_LATITUDE * Math.cos((((south + north) / 2) * Math.PI) / 180);
    const widthKm = Math.max((east - west) * kmPerDegreeLongitude, 1);
    const heightKm = Math.max((north - south) * KM_PER_DEGREE_LATITUDE, 1);
    const inner = TRACK.width - 2 * TRACK.margin;
    const scale = inner / Math.max(widthKm, heightKm);  // pixels per km
    const offsetX = TRACK.margin + (inner - ((east - west) * kmPerDegreeLongitude) * scale) / 2;
    const offsetY = TRACK.margin + (inner - ((north - south) * KM_PER_DEGREE_LATITUDE) * scale) / 2;
    const px = (longitude) => offsetX + (longitude - west) * kmPerDegreeLongitude * scale;
    const py = (latitude) => offsetY + (north - latitude) * KM_PER_DEGREE_LATITUDE * scale;

    element('rect', { x: 0.5, y: 0.5, width: TRACK.width - 1, height: TRACK.height - 1, class: 'frame' }, svg);
    element('polyline', {
      class: 'path',
      points: pointsText(fixes.count, (i) => px(fixes.longitude[i]), (i) => py(fixes.latitude[i]), valid),
    }, svg);
    // The legs over the track, which a good flight follows closely.
    if (points.length > 1) {
      element('polyline', {
        class: 'legs',
        points: points.map((p) => round(px(p.longitude)) + ',' + round(py(p.latitude))).join(' '),
      }, svg);
    }
    const taskGroup = element('g', { class: 'task-points' }, svg);
    const placed = new Set();
    for (const point of points) {
      // A place the task names twice (takeoff, start and finish at one airfield) is marked once.
      const place = point.name + '@' + point.latitude + ',' + point.longitude;
      if (placed.has(place)) continue;
      placed.add(place);
      const mark = element('g', { class: 'task-point ' + point.role }, taskGroup);
      element('circle', { cx: round(px(point.longitude)), cy: round(py(point.latitude)), r: 5 }, mark);
      // A label right of its point, or left of it in the right half, so that it stays inside.
      const onRight = px(point.longitude) < TRACK.width / 2;
      const label = textAt(mark, px(point.longitude) + (onRight ? 8 : -8), py(point.latitude) - 6, point.name, 'label');
      if (!onRight) label.setAttribute('text-anchor', 'end');
      element('title', {}, mark).textContent = point.role + ': ' + point.name;
    }
    const ends = element('g', { class: 'ends' }, svg);
    const validIndices = [];
    for (let i = 0; i < fixes.count; i++) if (valid(i)) validIndices.push(i);
    if (validIndices.length > 0) {
      for (const [index, className] of [[validIndices[0], 'start'], [validIndices[validIndices.length - 1], 'end']]) {
        const radius = className === 'start' ? 6 : 3.5;
        element('circle', { cx: round(px(fixes.longitude[index])), cy: round(py(fixes.latitude[index])), r: radius, class: className }, ends);
      }
    }
    for (let i = 0; i < fixes.count; i++) {
      if (fixes.eventMark[i] && valid(i)) {
        element('circle', { cx: round(px(fixes.longitude[i])), cy: round(py(fixes.latitude[i])), r: 3, class: 'event' }, ends);
      }
    }
    const barKm = niceStep(Math.max(widthKm, heightKm) / 4, 1);
    const bar = element('g', { class: 'scale' }, svg);
    const barY = TRACK.height - 12;
    element('line', { x1: TRACK.margin, x2: round(TRACK.margin + barKm * scale), y1: barY, y2: barY }, bar);
    textAt(bar, TRACK.margin + barKm * scale + 6, barY + 4, barKm + ' km', 'label');
    textAt(svg, 16, 22, 'N \u2191', 'north');
    const marker = element('circle', { class: 'cursor', r: 5, visibility: 'hidden' }, svg);
    svg.setAttribute('aria-label', fill(t.trackLabel, { width: Math.round(widthKm), points: points.length }));
    return {
      svg: svg,
      showMarker: (i) => {
        if (!valid(i)) return;
        marker.setAttribute('cx', round(px(fixes.longitude[i])));
        marker.setAttribute('cy', round(py(fixes.latitude[i])));
        marker.setAttribute('visibility', 'visible');
      },
      hideMarker: () => marker.setAttribute('visibility', 'hidden'),
    };
  }

  function legendItem(list, className, text) {
    const item = document.createElement('li');
    const swatch = document.createElement('span');
    swatch.className = 'swatch ' + className;
    swatch.setAttribute('aria-hidden', 'true');
    item.append(swatch, text);
    list.append(item);
  }

  function figure(title, content, legend) {
    const node = document.createElement('figure');
    const caption = document.createElement('figcaption');
    caption.textContent = title;
    node.append(caption, content);
    if (legend) node.append(legend);
    return node;
  }

  // Draws the flight into `container`: fixes as verify() gives them with `fixes: true`,
  // `signed` the verdict's signed facts (for the task), `t` the page's texts.
  function draw(container, fixes, signed, t) {
    container.replaceChildren();
    if (!fixes || fixes.count === 0) {
      const note = document.createElement('p');
      note.textContent = t.noFixes;
      container.append(note);
      return;
    }
    const times = timeline(fixes);
    const baro = barogram(fixes, times, t, container.clientWidth);
    const path = track(fixes, signed, t);
    const legend = document.createElement('ul');
    legend.className = 'legend';
    legendItem(legend, 'pressure', t.pressureAltitude);
    if (fixes.gpsAltitude) legendItem(legend, 'gps', t.gpsAltitude);
    legendItem(legend, 'event', t.eventMark);
    legendItem(legend, 'recording', t.recordingStart + ' / ' + t.recordingEnd);
    const readout = document.createElement('p');
    readout.className = 'readout';
    readout.textContent = '\u00a0';
    const trackLegend = document.createElement('ul');
    trackLegend.className = 'legend';
    legendItem(trackLegend, 'path', t.track);
    if (taskPoints(signed).length > 0) legendItem(trackLegend, 'legs', t.taskLegs);
    legendItem(trackLegend, 'start', t.recordingStart);
    legendItem(trackLegend, 'end', t.recordingEnd);

    baro.svg.addEventListener('pointermove', (event) => {
      const i = nearestIndex(times, baro.timeAt(event.clientX));
      baro.showCursor(times[i]);
      path.showMarker(i);
      let text = fill(t.cursor, { time: clockText(times[i], true), pressure: fixes.pressureAltitude[i] });
      if (fixes.gpsAltitude) text += fill(t.cursorGps, { gps: fixes.gpsAltitude[i] });
      readout.textContent = text;
    });
    baro.svg.addEventListener('pointerleave', () => {
      baro.hideCursor();
      path.hideMarker();
    });
    const baroBlock = document.createElement('div');
    baroBlock.append(baro.svg, readout);
    container.append(figure(t.barogram, baroBlock, legend), figure(t.track, path.svg, trackLegend));
  }

  return { draw: draw, clockText: clockText };
})();
