// The page's speed in headless Chromium (web/index.html with the built module), as a
// competition office uses it: the page opened from its file:// URL, a file dropped as
// soon as the page has loaded, and a day's 200 files dropped at once. Prints, as medians
// over the rounds, the milliseconds from the navigation's start to the page's load event
// and to the module's instance, from the load event to the first verdict in the table,
// and from the drop of 200 files to the last of their rows.
//
//   node bench/web_page_speed.js [--rounds N] [--build DIR]
//
// --build names the build folder of the native programs (default: build), for the inputs:
// the sample converted by logtrans and the largest flight (make-largest). Needs the
// module (web/build), chromium and web/node_modules (npm ci in web/).
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');

const WEB_DIR = path.resolve(__dirname, '..', 'web');
const puppeteer = require(path.join(WEB_DIR, 'node_modules', 'puppeteer-core'));

const { takeOption: option, median } = require('./node_bench.js');

// The IGC file and key file of a flight converted by the native logtrans.
function converted(build, folder, name, makeInputs) {
  makeInputs(folder);
  fs.copyFileSync(path.join(build, 'bin', 'logtrans'), path.join(folder, 'logtrans'));
  execFileSync('./logtrans', [name], { cwd: folder, stdio: 'ignore' });
  return {
    igc: fs.readFileSync(path.join(folder, name.replace(/\.dsf$/, '.igc'))),
    keys: fs.readFileSync(path.join(folder, 'trusted-keys.txt')),
  };
}

// 200 names of the long form for the same flight: the part after the first 23 characters
// is not read, so each file passes as the one flight it is.
function dayOfFiles(count) {
  return Array.from({ length: count }, (_, i) => `1999-01-19-DRV-00001-01-pilot-${String(i + 1).padStart(3, '0')}.igc`);
}

// Drops files of one content under the names given; resolves when the page has put the
// last of their rows into the table (the page's mark), with the times in the page's clock.
async function dropInto(page, names, content) {
  return page.evaluate(async (list, base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    for (const name of list) transfer.items.add(new File([bytes], name));
    const before = performance.getEntriesByName('logtools-batch-checked').length;
    const start = performance.now();
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    while (performance.getEntriesByName('logtools-batch-checked').length === before) {
      await new Promise((resolve) => setTimeout(resolve, 1));
    }
    const done = performance.getEntriesByName('logtools-batch-checked').pop().startTime;
    const rows = document.querySelectorAll('#results tbody tr.passed').length;
    return { start, done, rows };
  }, names, content.toString('base64'));
}

async function round(browser, url, sample, largest) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  const keysText = sample.keys.toString('latin1') + largest.keys.toString('latin1');
  // The key file is in the browser already, as on any visit after the first.
  await page.evaluateOnNewDocument((keys) => {
    localStorage.setItem('logtools.trustedKeys', JSON.stringify({ name: 'trusted-keys.txt', bytes: keys, loaded: '', kept: true }));
  }, keysText);
  await page.goto(url, { waitUntil: 'load' });
  const first = await dropInto(page, ['91JD0011.igc'], sample.igc);
  const timing = await page.evaluate(() => {
    const navigation = performance.getEntriesByType('navigation')[0];
    const mark = (name) => performance.getEntriesByName(name)[0].startTime;
    return { load: navigation.loadEventEnd, module: mark('logtools-module-ready'), verdict: mark('logtools-first-verdict') };
  });
  await page.evaluate(() => document.getElementById('clear').click());
  const small = await dropInto(page, dayOfFiles(200), sample.igc);
  await page.evaluate(() => document.getElementById('clear').click());
  const large = await dropInto(page, dayOfFiles(200), largest.igc);
  await page.close();
  if (first.rows !== 1 || small.rows !== 200 || large.rows !== 200) {
    throw new Error(`rows: ${first.rows}, ${small.rows}, ${large.rows}: not every file passed`);
  }
  return {
    load: timing.load,
    module: timing.module,
    firstVerdict: timing.verdict - timing.load,
    dropToVerdict: timing.verdict - first.start,
    small: small.done - small.start,
    large: large.done - large.start,
  };
}

async function main() {
  const args = process.argv.slice(2);
  const rounds = Number(option(args, '--rounds', 5));
  const build = path.resolve(option(args, '--build', path.join(__dirname, '..', 'build')));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'web-page-speed-'));
  try {
    const sampleFolder = path.join(scratch, 'sample');
    const largestFolder = path.join(scratch, 'largest');
    fs.mkdirSync(sampleFolder);
    fs.mkdirSync(largestFolder);
    const examples = path.join(__dirname, '..', 'examples');
    const sample = converted(build, sampleFolder, '91JD0011.dsf', (folder) => {
      for (const file of ['91JD0011.dsf', '91JD0011.dfo', 'trusted-keys.txt']) fs.copyFileSync(path.join(examples, file), path.join(folder, file));
    });
    const largest = converted(build, largestFolder, '91JDZZZ1.dsf', (folder) => {
      execFileSync(path.join(build, 'bin', 'make-largest'), [folder], { stdio: 'ignore' });
    });
    const browserArgs = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      `--user-data-dir=${path.join(scratch, 'profile')}`];
    if (process.getuid?.() === 0) browserArgs.push('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: browserArgs });
    const url = pathToFileURL(path.join(WEB_DIR, 'index.html')).href;
    const results = [];
    try {
      await round(browser, url, sample, largest);  // warm-up: the browser's caches
      for (let i = 0; i < rounds; i++) results.push(await round(browser, url, sample, largest));
    } finally {
      await browser.close();
    }
    const version = execFileSync(process.env.CHROMIUM || '/usr/bin/chromium', ['--version'], { encoding: 'utf8' }).trim();
    const show = (label, key, target) => {
      const value = median(results.map((r) => r[key]));
      const verdict = target === undefined ? '' : value <= target ? `target <= ${target}: met` : `target <= ${target}: MISSED`;
      console.log(`${label.padEnd(62)} ${value.toFixed(1).padStart(8)}   ${verdict}`);
    };
    console.log(`the page in ${version}, headless, ${os.cpus().length} cores; medians of ${rounds} rounds, ms`);
    console.log(`sample IGC file ${sample.igc.length} bytes, largest ${largest.igc.length} bytes`);
    console.log();
    show('navigation start to the load event', 'load');
    show('navigation start to the module\'s instance', 'module');
    show('load event to the first verdict (a file dropped at load)', 'firstVerdict', 100);
    show('drop of that file to its verdict', 'dropToVerdict');
    show('200 files of 39 records dropped at once, to the last row', 'small', 1000);
    show('200 largest files (10000 records each) dropped at once, to the last row', 'large');
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error.stack || error.message);
  process.exit(1);
});
