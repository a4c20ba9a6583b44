// The npm package as others get it: `npm pack` of web/, installed from the tarball into a
// fresh folder (no network, no other package), then used from a CommonJS script, an ES
// module and TypeScript there, as a caller of the package would.
'use strict';

const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');

const native = require('./native.js');

const WEB_DIR = path.resolve(__dirname, '..');
const PACKAGE = JSON.parse(fs.readFileSync(path.join(WEB_DIR, 'package.json'), 'utf8'));

let folder;
let user;
let tarball;

function npm(args, cwd) {
  return execFileSync('npm', [...args, '--no-audit', '--no-fund', '--loglevel=error'], { cwd, encoding: 'utf8' });
}

function node(args, cwd) {
  return execFileSync(process.execPath, args, { cwd, encoding: 'utf8' });
}

before(() => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'logtools-package-'));
  const packed = JSON.parse(npm(['pack', '--json', '--pack-destination', folder], WEB_DIR));
  tarball = { file: path.join(folder, packed[0].filename), files: packed[0].files.map((f) => f.path).sort() };
  user = path.join(folder, 'user');
  fs.mkdirSync(user);
  fs.writeFileSync(path.join(user, 'package.json'), JSON.stringify({ name: 'a-scoring-tool', version: '1.0.0', private: true }));
  npm(['install', '--offline', tarball.file], user);
  const sample = native.sampleContainers();
  fs.writeFileSync(path.join(user, '91JD0011.dsf'), sample.flight);
  fs.writeFileSync(path.join(user, '91JD0011.dfo'), sample.task);
  fs.writeFileSync(path.join(user, 'trusted-keys.txt'), sample.keys);
});

after(() => {
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test('the tarball: the module, both entry points, the types, the README; a license', () => {
  assert.deepStrictEqual(tarball.files, [
    'LICENSE', 'README.md', 'dist/logtools-scalar.wasm', 'dist/logtools.js', 'dist/logtools.wasm', 'index.d.ts', 'logtools.js',
    'logtools.mjs', 'package.json',
  ]);
  assert.strictEqual(PACKAGE.license, 'MIT');
});

// Converts the sample, verifies the IGC file it gets, and prints what a caller reads.
const USE = `
  const fs = require('node:fs');
  const keys = fs.readFileSync('trusted-keys.txt');
  const converted = await convert(fs.readFileSync('91JD0011.dsf'), fs.readFileSync('91JD0011.dfo'), '91JD0011.dsf', keys);
  const checked = await verify(converted.igc, converted.igcName, keys);
  console.log(JSON.stringify([converted.exitCode, converted.igcName, checked.result, checked.signed.pilot, checked.line]));
`;
const EXPECTED = JSON.stringify([0, '91JD0011.igc', 'PASSED', 'Erika Mustermann', null]);

test('used from CommonJS: require("logtools")', () => {
  fs.writeFileSync(path.join(user, 'check.cjs'),
    `const { convert, verify } = require('logtools');\n(async () => {${USE}})();\n`);
  assert.strictEqual(node(['check.cjs'], user).trim(), EXPECTED);
});

test('used from CommonJS in an engine without vector instructions: the module without them', () => {
  fs.writeFileSync(path.join(user, 'check-scalar.cjs'),
    `WebAssembly.validate = () => false;\nconst { convert, verify } = require('logtools');\n(async () => {${USE}})();\n`);
  assert.strictEqual(node(['check-scalar.cjs'], user).trim(), EXPECTED);
});

test('used from an ES module: import from "logtools"', () => {
  fs.writeFileSync(path.join(user, 'check.mjs'),
    `import { createRequire } from 'node:module';\nimport { convert, verify } from 'logtools';\n` +
    `import logtools from 'logtools';\nconst require = createRequire(import.meta.url);\n` +
    `if (logtools.verify !== verify) throw new Error('two instances');\n${USE}\n`);
  assert.strictEqual(node(['check.mjs'], user).trim(), EXPECTED);
});

test('typed: TypeScript with the Node resolution of both module forms', () => {
  const tsc = path.join(WEB_DIR, 'node_modules', 'typescript', 'bin', 'tsc');
  const source = (importLine) =>
    `${importLine}\nexport async function check(bytes: Uint8Array): Promise<string | null | undefined> {\n` +
    `  const result: VerifyResult = await verify(bytes, '91JD0011.igc', null);\n` +
    `  const igc: Uint8Array | null = (await convert(bytes, null, '91JD0011.dsf', null)).igc;\n` +
    `  return igc === null ? result.signed?.pilot : result.line?.expected;\n}\n`;
  fs.writeFileSync(path.join(user, 'check-esm.mts'), source("import { convert, verify, type VerifyResult } from 'logtools';"));
  fs.writeFileSync(path.join(user, 'check-cjs.cts'), source("import { convert, verify, type VerifyResult } from 'logtools';"));
  const options = ['--noEmit', '--strict', '--module', 'node16', '--moduleResolution', 'node16', '--lib', 'es2020,dom'];
  node([tsc, ...options, 'check-esm.mts', 'check-cjs.cts'], user);
});
