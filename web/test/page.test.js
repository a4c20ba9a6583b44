// The page in a real browser, driven as a user drives it: Chromium, headless, through the
// DevTools protocol (puppeteer-core), the page served from 127.0.0.1 and opened from its
// file:// URL. Files go in through the file inputs and by drop, downloads land in a
// folder of the test's, and the screenshots of each step in build/.
//
// CHROMIUM names the browser (default: chromium on PATH); LOGTOOLS_SCREENSHOTS the folder
// of the screenshots (default: build/ in the source tree).
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { pathToFileURL } = require('node:url');

const puppeteer = require('puppeteer-core');
const { verify } = require('../logtools.js');
const native = require('./native.js');

const WEB_DIR = path.resolve(__dirname, '..');
const SOURCE_DIR = path.resolve(WEB_DIR, '..');
const SCREENSHOTS = path.resolve(process.env.LOGTOOLS_SCREENSHOTS || path.join(SOURCE_DIR, 'build'));
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};
const VERDICT_FIELDS = ['exit_code', 'file', 'line', 'message', 'message_en', 'result', 'signed', 'warnings'];

let server;
let origin;
let browser;
let files;
let profile;
let downloads;
const requests = [];

// The page's folder, read only: files below web/, nothing else; with /unbuilt/ in front,
// the page as it is before web/build (no dist/).
function serveWebFolder(request, response) {
  let pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const unbuilt = pathname.startsWith('/unbuilt/');
  if (unbuilt) pathname = pathname.slice('/unbuilt'.length);
  const file = path.join(WEB_DIR, path.normalize(pathname));
  const inside = file.startsWith(WEB_DIR + path.sep) && !file.includes(`${path.sep}node_modules${path.sep}`) &&
    !(unbuilt && file.startsWith(path.join(WEB_DIR, 'dist') + path.sep));
  if (request.method !== 'GET' || !inside || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
  response.end(fs.readFileSync(file));
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

function changedFix(text) {
  const tampered = text.replace(/\r\nB(\d)/, (m, d) => `\r\nB${(Number(d) + 1) % 10}`);
  assert.notStrictEqual(tampered, text);
  return tampered;
}

// A day's files: the sample converted by logtrans, a copy with one fix changed, the same
// file under a name that gives another flight of the day and under a long name, a
// picture and a text file; the sample's containers (the task's extension in upper case,
// as a memory card hands it over) and the example key file.
function writeInputs() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'logtools-page-'));
  const sample = native.convertedSample();
  const containers = native.sampleContainers();
  const text = sample.igc.toString('latin1');
  const inFolder = (...parts) => path.join(folder, ...parts);
  fs.mkdirSync(inFolder('copy'));
  const result = {
    folder,
    igc: sample.igc,
    sample: inFolder(native.SAMPLE_NAME),
    tampered: inFolder('copy', native.SAMPLE_NAME),
    renamed: inFolder('91JD0012.igc'),
    longName: inFolder('1999-01-19-DRV-00001-01-wasserkuppe-club-class-day-three-task-of-the-day.igc'),
    picture: inFolder('barogram.png'),
    notes: inFolder('notes-of-the-day-written-by-the-competition-office-for-the-pilots-briefing-at-nine.txt'),
    flight: inFolder('91JD0011.dsf'),
    task: inFolder('91JD0011.DFO'),
    keys: inFolder('trusted-keys.txt'),
  };
  fs.writeFileSync(result.sample, sample.igc);
  fs.writeFileSync(result.tampered, changedFix(text), 'latin1');
  fs.writeFileSync(result.renamed, sample.igc);
  fs.writeFileSync(result.longName, sample.igc);
  fs.writeFileSync(result.picture, Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489', 'hex'));
  fs.writeFileSync(result.notes, 'Flights of the day\n');
  fs.writeFileSync(result.flight, containers.flight);
  fs.writeFileSync(result.task, containers.task);
  fs.writeFileSync(result.keys, containers.keys);
  return result;
}

before(async () => {
  files = writeInputs();
  downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'logtools-downloads-'));
  fs.mkdirSync(SCREENSHOTS, { recursive: true });
  server = http.createServer(serveWebFolder);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'logtools-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--lang=en-US',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox; users' runs keep it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // Generous time limits: a loaded machine may be slow, never wrong.
  browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    timeout: 120000,
    protocolTimeout: 120000,
  });
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  for (const folder of [files && files.folder, profile, downloads]) {
    if (folder) fs.rmSync(folder, { recursive: true, force: true });
  }
});

// vectorless: the browser is made to refuse WebAssembly's vector instructions, as one
// without them refuses them (its answer to the loader's question; no engine at hand lacks them).
async function openPage(url, { width = 1280, height = 900, language = 'en', problemsAllowed = [], vectorless = false } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);
  await page.setViewport({ width, height });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' && !problemsAllowed.some((allowed) => allowed.test(message.text()))) {
      problems.push(`console: ${message.text()}`);
    }
  });
  page.on('request', (request) => requests.push(request.url()));
  // Each page starts with the language asked for and no key file kept.
  await page.evaluateOnNewDocument((chosen) => {
    if (!sessionStorage.getItem('started')) {
      sessionStorage.setItem('started', '1');
      localStorage.clear();
      localStorage.setItem('logtools.language', chosen);
    }
  }, language);
  if (vectorless) {
    await page.evaluateOnNewDocument(() => {
      WebAssembly.validate = () => false;
    });
  }
  await page.goto(url, { waitUntil: 'load' });
  return { page, problems };
}

async function chooseFiles(page, selector, paths) {
  const input = await page.$(selector);
  await input.uploadFile(...paths);
}

async function loadKeys(page) {
  await chooseFiles(page, '#keys-file', [files.keys]);
  await page.waitForFunction(() => document.getElementById('keys-status').textContent.startsWith('trusted-keys.txt'));
}

async function idle(page) {
  await page.waitForFunction(() => document.getElementById('day').dataset.busy === 'false');
}

async function dropFiles(page, list) {
  const contents = list.map(([name, bytes]) => [name, Array.from(bytes)]);
  await page.evaluate((items) => {
    const transfer = new DataTransfer();
    for (const [name, content] of items) transfer.items.add(new File([new Uint8Array(content)], name));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, contents);
}

async function tableRows(page) {
  return page.$$eval('#results tbody tr:not(.plot)', (rows) =>
    rows.map((row) => ({
      name: row.querySelector('td.name').firstChild.textContent,
      kind: row.className.split(' ')[0],
      shown: row.offsetParent !== null,
      exitCode: row.dataset.exitCode,
      date: row.querySelector('td.date').textContent,
      pilot: row.querySelector('td.pilot').textContent,
      glider: row.querySelector('td.glider').textContent,
      word: row.querySelector('td.verdict .word').textContent,
      message: row.querySelector('td.verdict .message')?.textContent ?? '',
      notes: Array.from(row.querySelectorAll('td.verdict .note'), (note) => note.textContent),
      programText: Array.from(row.querySelectorAll('td.program pre'), (pre) => pre.textContent).join('\n'),
      download: row.querySelector('a.download')?.getAttribute('download') ?? null,
      flightButton: row.querySelector('button.show-flight') !== null,
    })),
  );
}

async function counts(page) {
  return page.$$eval('#summary .count', (chips) => Object.fromEntries(chips.map((c) => [c.dataset.kind, Number(c.dataset.count)])));
}

async function horizontalOverflow(page) {
  return page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
}

async function screenshot(page, name) {
  await page.screenshot({ path: path.join(SCREENSHOTS, name), fullPage: true });
}

// The file the browser saved under `name`, once it is complete.
async function downloaded(name) {
  const file = path.join(downloads, name);
  for (let waited = 0; waited < 30000; waited += 50) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) return fs.readFileSync(file);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${name} was not downloaded`);
}

function exportNamed(extension) {
  const name = fs.readdirSync(downloads).find((file) => file.startsWith('logtools-') && file.endsWith(`.${extension}`));
  return name === undefined ? null : name;
}

async function exported(page, button, extension) {
  for (const old of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, old));
  await page.click(button);
  for (let waited = 0; waited < 30000 && exportNamed(extension) === null; waited += 50) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.ok(exportNamed(extension), `no .${extension} export`);
  return (await downloaded(exportNamed(extension))).toString('utf8');
}

test('a day\'s files: counts, duplicates kept once, notes, files that are not IGC files, the filter, export, Clear', async () => {
  const { page, problems } = await openPage(`${origin}/index.html`);
  assert.match(await page.$eval('#keys-status', (e) => e.textContent), /No key is trusted/);
  // "Remove" is there only with a key file.
  assert.strictEqual(await page.$eval('#keys-remove', (e) => getComputedStyle(e).display), 'none');
  await loadKeys(page);
  assert.notStrictEqual(await page.$eval('#keys-remove', (e) => getComputedStyle(e).display), 'none');

  const requestsBeforeChecks = requests.length;
  await chooseFiles(page, '#input-files', [files.sample, files.tampered, files.renamed, files.longName, files.picture, files.notes]);
  await idle(page);
  let rows = await tableRows(page);
  assert.strictEqual(requests.length, requestsBeforeChecks, 'the checks fetched something');
  assert.deepStrictEqual(rows.map((r) => [r.kind, r.word]), [
    ['passed', 'unchanged'],
    ['changed', 'flight data changed'],
    ['passed', 'unchanged'],
    ['passed', 'unchanged'],
    ['error', 'not an IGC file'],
    ['error', 'not an IGC file'],
  ]);
  assert.deepStrictEqual(await counts(page), { passed: 3, changed: 1, error: 2 });
  const [unchanged, changed, renamed, longName] = rows;
  assert.deepStrictEqual([unchanged.date, unchanged.pilot, unchanged.glider], ['1999-01-19', 'Erika Mustermann', 'ASK 21, D-8888']);
  assert.strictEqual(unchanged.message, 'OK! The flight data have not been changed! OK! The task has not been changed!');
  assert.deepStrictEqual(unchanged.notes, []);
  // The page is in English, and so is the program text.
  assert.match(unchanged.programText, /OK! The task has not been changed!/);
  assert.strictEqual(changed.message, 'WARNING! The flight data have been changed! Line 21 differs, expected: B1058125029933N00956250EA009500097502N');
  assert.match(changed.programText, /WARNING! The flight data have been changed!/);
  assert.strictEqual(renamed.notes.length, 1);
  assert.match(renamed.notes[0], /file name gives another date/);
  assert.deepStrictEqual(longName.notes, []);
  assert.ok(rows.every((r) => r.flightButton === (r.kind === 'passed')));

  // The same file again, chosen and dropped: kept once.
  await dropFiles(page, [[native.SAMPLE_NAME, files.igc]]);
  await idle(page);
  assert.strictEqual((await tableRows(page)).length, 6);
  assert.match(await page.$eval('#status', (e) => e.textContent), /1 file\(s\) were in the table already/);

  // Every program text opened: the page stays as wide as the window.
  await page.$$eval('#results details', (all) => all.forEach((d) => d.setAttribute('open', '')));
  assert.ok((await horizontalOverflow(page)) <= 0, 'the page runs wider than 1280 px');
  await screenshot(page, 'web-page-day.png');

  await page.click('#problems-only');
  rows = await tableRows(page);
  assert.deepStrictEqual(rows.filter((r) => r.shown).map((r) => r.name),
    [native.SAMPLE_NAME, '91JD0012.igc', 'barogram.png', path.basename(files.notes)]);
  await screenshot(page, 'web-page-problems.png');
  await page.click('#problems-only');

  const json = JSON.parse(await exported(page, '#export-json', 'json'));
  assert.strictEqual(json.length, 6);
  for (const record of json) assert.deepStrictEqual(Object.keys(record).sort(), VERDICT_FIELDS);
  const expected = await verify(files.igc, native.SAMPLE_NAME, fs.readFileSync(files.keys), { keysName: 'trusted-keys.txt' });
  assert.deepStrictEqual(json[0], expected.verdict);
  assert.deepStrictEqual(json.map((r) => r.result), ['PASSED', 'FAILED', 'PASSED', 'PASSED', 'ERROR', 'ERROR']);
  assert.deepStrictEqual(json[1].line, { number: 21, expected: 'B1058125029933N00956250EA009500097502N' });

  const csv = (await exported(page, '#export-csv', 'csv')).replace(/^\ufeff/, '').trimEnd().split('\r\n');
  assert.strictEqual(csv.length, 7);
  assert.strictEqual(csv[0].split(',').slice(0, 8).join(','), 'file,result,exit_code,message,message_en,line_number,line_expected,warnings');
  assert.ok(csv[0].includes(',pilot,glider_type,glider_id,'));
  assert.ok(csv[1].startsWith('91JD0011.igc,PASSED,0,'));
  assert.ok(csv[2].includes(',21,B1058125029933N00956250EA009500097502N,'));
  assert.ok(csv[3].includes('renamed_file: '));

  await page.click('#clear');
  await page.waitForFunction(() => document.getElementById('day').hidden);
  assert.strictEqual((await tableRows(page)).length, 0);

  assert.deepStrictEqual(requests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith('blob:')), []);
  assert.deepStrictEqual(problems, []);
  await page.close();
});

test('logtrans in the browser: the .dsf with its .DFO converted, the IGC file downloaded, checked at once, its flight drawn', async () => {
  const { page, problems } = await openPage(`${origin}/index.html`);
  await loadKeys(page);
  await chooseFiles(page, '#input-files', [files.flight, files.task]);
  await idle(page);
  const [row] = await tableRows(page);
  assert.deepStrictEqual([row.name, row.kind, row.word, row.download], ['91JD0011.igc', 'passed', 'unchanged', '91JD0011.igc']);
  assert.match(row.programText, /Opening task 91JD0011\.DFO: \nOK! The task has not been changed!/);
  assert.match(row.programText, /OK! The task has not been changed!/);

  await page.click('a.download');
  assert.strictEqual(Buffer.compare(await downloaded('91JD0011.igc'), files.igc), 0, 'the IGC file is not logtrans\'s');

  await page.click('button.show-flight');
  await page.waitForSelector('tr.plot svg.track');
  const plot = await page.$eval('tr.plot', (p) => ({
    pressure: p.querySelector('svg.barogram polyline.pressure').getAttribute('points').split(' ').length,
    gps: p.querySelector('svg.barogram polyline.gps').getAttribute('points').split(' ').length,
    events: p.querySelectorAll('svg.barogram .event').length,
    recording: Array.from(p.querySelectorAll('svg.barogram .recording text'), (e) => e.textContent),
    path: p.querySelector('svg.track polyline.path').getAttribute('points').split(' ').length,
    taskPoints: Array.from(p.querySelectorAll('svg.track .task-point .label'), (e) => e.textContent),
    legs: p.querySelector('svg.track polyline.legs').getAttribute('points').split(' ').length,
    labels: Array.from(p.querySelectorAll('svg[role="img"]'), (svg) => svg.getAttribute('aria-label')),
  }));
  const { signed } = await verify(files.igc, native.SAMPLE_NAME, fs.readFileSync(files.keys));
  const named = signed.task.points.filter((point) => point.name !== '' && point.latitude !== null);
  assert.deepStrictEqual([plot.pressure, plot.gps, plot.events, plot.path], [37, 37, 2, 37]);
  assert.deepStrictEqual(plot.recording, ['Start 11:00:00', 'End 12:30:00']);
  // Takeoff, start and finish at the same airfield: marked once.
  assert.deepStrictEqual(plot.taskPoints, [...new Set(named.map((point) => point.name))]);
  assert.strictEqual(plot.legs, named.length);
  assert.match(plot.labels[0], /^Barogram from 11:00:00 to 12:30:00 UTC, 37 fixes/);

  // Pointing at the barogram shows that moment and marks it on the track.
  const box = await page.$eval('svg.barogram', (svg) => {
    const r = svg.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  assert.match(await page.$eval('.readout', (e) => e.textContent), /^\d\d:\d\d:\d\d UTC · pressure altitude \d+ m · GPS \d+ m$/);
  assert.strictEqual(await page.$eval('svg.track circle.cursor', (c) => c.getAttribute('visibility')), 'visible');
  assert.ok((await horizontalOverflow(page)) <= 0, 'the page runs wider than 1280 px');
  await screenshot(page, 'web-page-flight.png');

  // A flight container without its task, and a task container alone.
  await chooseFiles(page, '#input-files', [files.task]);
  await idle(page);
  const rows = await tableRows(page);
  assert.deepStrictEqual(rows.slice(1).map((r) => [r.name, r.word]), [['91JD0011.DFO', 'task container (.dfo) without its flight container (.dsf)']]);
  assert.deepStrictEqual(problems, []);
  await page.close();
});

test('both languages: the switch, kept in local storage; the verdict in English from the library\'s English text', async () => {
  const { page, problems } = await openPage(`${origin}/index.html`);
  await loadKeys(page);
  await chooseFiles(page, '#input-files', [files.sample, files.tampered]);
  await idle(page);
  assert.strictEqual(await page.$eval('#keys-title', (e) => e.textContent), 'Trusted keys');

  await page.click('button[data-language="de"]');
  assert.deepStrictEqual(await page.evaluate(() => [document.documentElement.lang, document.getElementById('keys-title').textContent,
    document.querySelector('th').textContent, document.querySelector('button[data-language="de"]').getAttribute('aria-pressed')]),
  ['de', 'Vertrauenswürdige Schlüssel', 'Datei', 'true']);
  let [unchanged, changed] = await tableRows(page);
  assert.deepStrictEqual([unchanged.word, unchanged.date, changed.word], ['unverändert', '19.01.1999', 'Flugdaten geändert']);
  assert.match(changed.message, /^ACHTUNG! Die Flugdaten wurden geändert!/);
  assert.deepStrictEqual(await counts(page), { passed: 1, changed: 1 });
  assert.match(await page.$eval('#summary', (e) => e.textContent), /^2 Dateien: 1 unverändert1 geändert$/);
  await screenshot(page, 'web-page-german.png');

  // Kept in the browser: a new visit starts in German.
  await page.reload({ waitUntil: 'load' });
  assert.strictEqual(await page.$eval('#keys-title', (e) => e.textContent), 'Vertrauenswürdige Schlüssel');
  await page.click('button[data-language="en"]');
  await chooseFiles(page, '#input-files', [files.tampered]);
  await idle(page);
  [changed] = await tableRows(page);
  assert.strictEqual(changed.message, 'WARNING! The flight data have been changed! Line 21 differs, expected: B1058125029933N00956250EA009500097502N');
  assert.strictEqual(await page.evaluate(() => localStorage.getItem('logtools.language')), 'en');
  assert.deepStrictEqual(problems, []);
  await page.close();
});

test('a window of 400 px: every row fits, the program text and the flight inside it', async () => {
  const { page, problems } = await openPage(`${origin}/index.html`, { width: 400, height: 800 });
  await loadKeys(page);
  await chooseFiles(page, '#input-files', [files.sample, files.tampered, files.longName, files.flight, files.task]);
  await idle(page);
  await page.$$eval('#results details', (all) => all.forEach((d) => d.setAttribute('open', '')));
  await page.click('button.show-flight');
  await page.waitForSelector('tr.plot svg.track');
  await screenshot(page, 'web-page-400px.png');
  assert.ok((await horizontalOverflow(page)) <= 0, 'the page runs wider than 400 px');
  const beyond = await page.$$eval('body *', (all) => all.filter((e) => e.getBoundingClientRect().right > 400)
    .map((e) => `${e.tagName.toLowerCase()}.${e.className.baseVal ?? e.className} ${Math.round(e.getBoundingClientRect().right)}`));
  assert.deepStrictEqual(beyond, [], 'elements beyond the window');
  assert.deepStrictEqual(problems, []);
  await page.close();
});

test('keyboard and screen-reader basics: axe-core finds nothing, in both languages, with the flight drawn', async () => {
  const axe = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  const { page, problems } = await openPage(`${origin}/index.html`);
  await loadKeys(page);
  await chooseFiles(page, '#input-files', [files.sample, files.tampered, files.picture]);
  await idle(page);
  await page.click('button.show-flight');
  await page.waitForSelector('tr.plot svg.track');
  await page.$eval('#results details', (d) => d.setAttribute('open', ''));
  await page.evaluate(axe);
  for (const language of ['en', 'de']) {
    await page.click(`button[data-language="${language}"]`);
    const found = await page.evaluate(async () => {
      const results = await axe.run(document, { resultTypes: ['violations'] });
      return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
    assert.deepStrictEqual(found, [], `axe-core (${language})`);
  }
  // The file inputs are reached with the keyboard.
  await page.focus('#input-files');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'input-files');
  assert.deepStrictEqual(problems, []);
  await page.close();
});

test('opened before web/build: the page says how to build the module', async () => {
  const { page, problems } = await openPage(`${origin}/unbuilt/index.html`, { problemsAllowed: [/Failed to load resource/] });
  const notice = await page.$eval('#unbuilt', (e) => ({ shown: e.offsetParent !== null, text: e.textContent }));
  assert.ok(notice.shown);
  assert.match(notice.text, /web\/build/);
  assert.strictEqual(await page.$eval('#drop', (e) => e.offsetParent), null);
  await screenshot(page, 'web-page-unbuilt.png');
  assert.deepStrictEqual(problems, []);
  await page.close();
});

test('opened from its file:// URL: a dropped file is checked, nothing is fetched', async () => {
  const url = pathToFileURL(path.join(WEB_DIR, 'index.html')).href;
  const { page, problems } = await openPage(url);
  await loadKeys(page);
  const loaded = requests.length;
  await dropFiles(page, [[native.SAMPLE_NAME, files.igc]]);
  await idle(page);
  const [row] = await tableRows(page);
  assert.strictEqual(row.word, 'unchanged');
  assert.deepStrictEqual(requests.slice(loaded), []);
  // The module without vector instructions is not loaded where the browser has them.
  assert.strictEqual(await page.evaluate(() => typeof LOGTOOLS_WASM_SCALAR_BASE64), 'undefined');
  assert.deepStrictEqual(problems, []);
  await page.close();
});

test('a browser without vector instructions, from file:// and served: the module without them gives the same rows', async () => {
  const rowsOf = async (url, vectorless) => {
    const { page, problems } = await openPage(url, { vectorless });
    await loadKeys(page);
    await chooseFiles(page, '#input-files', [files.sample, files.tampered, files.renamed, files.flight, files.task]);
    await idle(page);
    const rows = await tableRows(page);
    const scalarLoaded = await page.evaluate(() => typeof LOGTOOLS_WASM_SCALAR_BASE64 === 'string');
    assert.deepStrictEqual(problems, []);
    await page.close();
    return { rows, scalarLoaded };
  };
  for (const url of [pathToFileURL(path.join(WEB_DIR, 'index.html')).href, `${origin}/index.html`]) {
    const withVectors = await rowsOf(url, false);
    const without = await rowsOf(url, true);
    assert.deepStrictEqual([withVectors.scalarLoaded, without.scalarLoaded], [false, true], url);
    assert.deepStrictEqual(without.rows.map((r) => [r.kind, r.word]), [
      ['passed', 'unchanged'], ['changed', 'flight data changed'], ['passed', 'unchanged'], ['passed', 'unchanged'],
    ], url);
    assert.deepStrictEqual(without.rows, withVectors.rows, url);
  }
});
