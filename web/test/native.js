// The native programs of a build folder, run as a user runs them: logverif copied into a
// folder of its own with trusted-keys.txt beside it, the IGC file in that folder.
//
// LOGTOOLS_BUILD names the build folder (default: build in the source tree), which must
// hold bin/logverif, bin/logtrans, bin/make-dsf and bin/verifier_tests.
'use strict';

const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const SOURCE_DIR = path.resolve(__dirname, '..', '..');
const BUILD_DIR = path.resolve(process.env.LOGTOOLS_BUILD || path.join(SOURCE_DIR, 'build'));
const SAMPLE_NAME = '91JD0011.igc';

function builtProgram(name) {
  const program = path.join(BUILD_DIR, 'bin', name);
  assert.ok(fs.existsSync(program), `${program} is missing: build the native programs first (README)`);
  return program;
}

function scratchFolder(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// The settings a user may have that change where logverif seeks its keys, its language and
// its encoding: the module has none of them, so the native program runs without them too.
const USER_SETTINGS = ['HOME', 'XDG_CONFIG_HOME', 'APPDATA', 'LOGTOOLS_KEYS', 'LOGTOOLS_LANG', 'LOGTOOLS_ENCODING'];

function environmentWithoutUserSettings() {
  const env = { ...process.env };
  for (const name of USER_SETTINGS) delete env[name];
  return env;
}

function run(program, args, cwd, env) {
  const result = spawnSync(program, args, { cwd, env, maxBuffer: 1 << 28 });
  if (result.error) throw result.error;
  return result;
}

// One folder holding a copy of logverif; each run puts its key file and IGC file there.
class NativeLogverif {
  constructor() {
    this.folder = scratchFolder('logverif-native-');
    this.program = path.join(this.folder, 'logverif');
    fs.copyFileSync(builtProgram('logverif'), this.program);
    fs.chmodSync(this.program, 0o755);
    this.keysFile = path.join(this.folder, 'trusted-keys.txt');
  }

  // Same shape as verify()'s result; the exit code is null when a signal ended the run.
  verify(bytes, name, trustedKeys) {
    if (trustedKeys === null) fs.rmSync(this.keysFile, { force: true });
    else fs.writeFileSync(this.keysFile, trustedKeys);
    // No file for a name that cannot be one, as in the module.
    const file = ['', '.', '..'].includes(name) ? null : path.join(this.folder, name);
    if (file !== null) fs.writeFileSync(file, bytes);
    try {
      const result = run(this.program, [name], this.folder, environmentWithoutUserSettings());
      return { exitCode: result.status, signal: result.signal, stdout: result.stdout, stderr: result.stderr };
    } finally {
      if (file !== null) fs.rmSync(file, { force: true });
    }
  }

  remove() {
    fs.rmSync(this.folder, { recursive: true, force: true });
  }
}

// The bundled sample converted by logtrans: the signed IGC file and its key file.
function convertedSample() {
  const folder = scratchFolder('logverif-sample-');
  try {
    for (const file of ['91JD0011.dsf', '91JD0011.dfo', 'trusted-keys.txt']) {
      fs.copyFileSync(path.join(SOURCE_DIR, 'examples', file), path.join(folder, file));
    }
    fs.copyFileSync(builtProgram('logtrans'), path.join(folder, 'logtrans'));
    const result = run('./logtrans', ['91JD0011.dsf'], folder);
    assert.strictEqual(result.status, 0, `logtrans failed on the sample: ${result.stderr}`);
    return {
      igc: fs.readFileSync(path.join(folder, SAMPLE_NAME)),
      keys: fs.readFileSync(path.join(folder, 'trusted-keys.txt')),
    };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// A key file that trusts every test key of tests/data/keys (the keys the fuzz targets trust).
function testKeysFile() {
  const keysDir = path.join(SOURCE_DIR, 'tests', 'data', 'keys');
  const lines = fs
    .readdirSync(keysDir)
    .filter((file) => file.endsWith('.txt'))
    .sort()
    .map((file) => {
      const result = run(builtProgram('make-dsf'), ['--trusted-line', path.join(keysDir, file)]);
      assert.strictEqual(result.status, 0, `make-dsf --trusted-line ${file} failed: ${result.stderr}`);
      return result.stdout.toString('latin1').trim();
    });
  return Buffer.from(lines.join('\n') + '\n', 'latin1');
}

// The inputs of the end-to-end runs of the verifier's tests (round trips, tamper tables,
// driver cases), recorded by verifier_tests with LOGVERIF_RECORD_DIR.
function recordedVerifierRuns() {
  const folder = scratchFolder('logverif-recorded-');
  try {
    const env = { ...process.env, LOGVERIF_RECORD_DIR: folder };
    const result = run(builtProgram('verifier_tests'), [], folder, env);
    assert.strictEqual(result.status, 0, `verifier_tests failed:\n${result.stdout}`);
    return fs
      .readdirSync(folder)
      .sort()
      .map((caseName) => {
        const caseDir = path.join(folder, caseName);
        const keysFile = path.join(caseDir, 'trusted-keys.txt');
        return {
          label: caseName,
          name: fs.readFileSync(path.join(caseDir, 'name'), 'utf8'),
          bytes: fs.readFileSync(path.join(caseDir, 'flight')),
          keys: fs.existsSync(keysFile) ? fs.readFileSync(keysFile) : null,
        };
      });
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

function fuzzCorpus(target) {
  const folder = path.join(SOURCE_DIR, 'fuzz', 'corpus', target);
  return fs
    .readdirSync(folder)
    .sort()
    .map((file) => ({ label: `${target}/${file}`, bytes: fs.readFileSync(path.join(folder, file)) }));
}

module.exports = {
  SAMPLE_NAME,
  NativeLogverif,
  convertedSample,
  testKeysFile,
  recordedVerifierRuns,
  fuzzCorpus,
};
