// The page in a real browser: Chromium, headless, driven through the DevTools protocol
// (puppeteer-core), the page served from 127.0.0.1 and opened from its file:// URL.
//
// CHROMIUM names the browser (default: chromium on PATH); LOGVERIF_SCREENSHOT the PNG
// written of the checked table (default: build/logverif-page.png in the source tree).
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
const native = require('./native.js');

const WEB_DIR = path.resolve(__dirname, '..');
const SOURCE_DIR = path.resolve(WEB_DIR, '..');
const SCREENSHOT = path.resolve(process.env.LOGVERIF_SCREENSHOT || path.join(SOURCE_DIR, 'build', 'logverif-page.png'));
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };

let server;
let origin;
let browser;
let files;
let profile;
const requests = [];

// The page's folder, read only: files below web/, nothing else.
function serveWebFolder(request, response) {
  const file = path.join(WEB_DIR, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
  const inside = file.startsWith(WEB_DIR + path.sep) && !file.includes(`${path.sep}node_modules${path.sep}`);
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

// The sample converted by logtrans, a copy with one fix changed, and the example key file.
function writeInputs() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'logverif-page-'));
  const sample = native.convertedSample();
  const text = sample.igc.toString('latin1');
  const tampered = text.replace(/\r\nB(\d)/, (m, d) => `\r\nB${(Number(d) + 1) % 10}`);
  assert.notStrictEqual(tampered, text);
  fs.mkdirSync(path.join(folder, 'copy'));
  const result = {
    folder,
    sample: path.join(folder, native.SAMPLE_NAME),
    tampered: path.join(folder, 'copy', native.SAMPLE_NAME),
    keys: path.join(folder, 'trusted-keys.txt'),
  };
  fs.writeFileSync(result.sample, sample.igc);
  fs.writeFileSync(result.tampered, tampered, 'latin1');
  fs.copyFileSync(path.join(SOURCE_DIR, 'examples', 'trusted-keys.txt'), result.keys);
  return result;
}

before(async () => {
  files = writeInputs();
  server = http.createServer(serveWebFolder);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'logverif-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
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
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (files) fs.rmSync(files.folder, { recursive: true, force: true });
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

async function openPage(url) {
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);
  await page.setViewport({ width: 1440, height: 800 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(url, { waitUntil: 'load' });
  return { page, problems };
}

async function chooseFiles(page, selector, paths) {
  const input = await page.$(selector);
  await input.uploadFile(...paths);
}

async function tableRows(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll('#results tbody tr').length === n, {}, count);
  return page.$$eval('#results tbody tr', (rows) =>
    rows.map((row) => ({
      cells: Array.from(row.children).slice(0, 6).map((td) => td.textContent),
      exitCode: row.dataset.exitCode,
      programText: row.querySelector('pre').textContent,
    })),
  );
}

test('served from 127.0.0.1: the sample and a tampered copy, with the example key file', async () => {
  const { page, problems } = await openPage(`${origin}/index.html`);
  assert.match(await page.$eval('#keys-status', (e) => e.textContent), /No key is trusted/);

  await chooseFiles(page, '#keys-file', [files.keys]);
  await page.waitForFunction(() => document.getElementById('keys-status').textContent.startsWith('trusted-keys.txt'));
  const requestsBeforeChecks = requests.length;
  await chooseFiles(page, '#igc-files', [files.sample, files.tampered]);
  await page.waitForFunction(() => document.querySelectorAll('#results tbody tr[data-exit-code]').length === 2);
  const [unchanged, changed] = await tableRows(page, 2);
  assert.strictEqual(requests.length, requestsBeforeChecks, 'the checks fetched something');

  const fields = ['91JD0011.igc', '19.01.99', 'Erika Mustermann', 'ASK 21, D-8888'];
  assert.deepStrictEqual(unchanged.cells, [...fields, 'unchanged', '']);
  assert.deepStrictEqual(changed.cells.slice(0, 5), [...fields, 'flight data changed']);
  assert.strictEqual(unchanged.exitCode, '0');
  assert.strictEqual(changed.exitCode, '9');
  assert.match(unchanged.programText, /OK! Die Flugaufgabe wurde nicht geändert!/);
  assert.match(changed.programText, /ACHTUNG! Die Flugdaten wurden geändert!/);

  await page.evaluate(() => document.querySelectorAll('#results details')[1].setAttribute('open', ''));
  fs.mkdirSync(path.dirname(SCREENSHOT), { recursive: true });
  await page.screenshot({ path: SCREENSHOT, fullPage: true });

  // The key file stays in the browser until it is removed; without it no key is trusted.
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('keys-status').textContent.startsWith('trusted-keys.txt'));
  await page.click('#keys-remove');
  await page.waitForFunction(() => /No key is trusted/.test(document.getElementById('keys-status').textContent));
  await chooseFiles(page, '#igc-files', [files.sample]);
  const [untrusted] = await tableRows(page, 1);
  assert.strictEqual(untrusted.cells[4], 'key not trusted');

  assert.deepStrictEqual(requests.filter((url) => !url.startsWith(`${origin}/`)), []);
  assert.deepStrictEqual(problems, []);
  await page.close();
});

test('opened from its file:// URL: a dropped file is checked, nothing is fetched', async () => {
  const url = pathToFileURL(path.join(WEB_DIR, 'index.html')).href;
  const { page, problems } = await openPage(url);
  await chooseFiles(page, '#keys-file', [files.keys]);
  await page.waitForFunction(() => document.getElementById('keys-status').textContent.startsWith('trusted-keys.txt'));
  const loaded = requests.length;
  const bytes = Array.from(fs.readFileSync(files.sample));
  await page.evaluate((content, name) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(content)], name));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, bytes, native.SAMPLE_NAME);
  await page.waitForFunction(() => document.querySelectorAll('#results tbody tr[data-exit-code]').length === 1);
  const [row] = await tableRows(page, 1);
  assert.strictEqual(row.cells[4], 'unchanged');
  assert.deepStrictEqual(requests.slice(loaded), []);
  assert.deepStrictEqual(problems, []);
  await page.close();
});
