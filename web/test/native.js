// The native programs of a build folder, run as a user runs them: logverif or logtrans
// copied into a folder of its own with trusted-keys.txt beside it, the files in that folder.
//
// LOGTOOLS_BUILD names the build folder (default: build in the source tree), which must
// hold bin/logverif, bin/logtrans, bin/make-dsf, bin/make-largest and bin/verifier_tests.
'use strict';

const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { decodeCodePage437 } = require('../logtools.js');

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

  // Same shape as verify()'s result, with the verdict of logverif --json on the same file;
  // the exit code is null when a signal ended the run.
  verify(bytes, name, trustedKeys) {
    if (trustedKeys === null) fs.rmSync(this.keysFile, { force: true });
    else fs.writeFileSync(this.keysFile, trustedKeys);
    // No file for a name that cannot be one, as in the module.
    const file = ['', '.', '..'].includes(name) ? null : path.join(this.folder, name);
    if (file !== null) fs.writeFileSync(file, bytes);
    try {
      const env = environmentWithoutUserSettings();
      const result = run(this.program, [name], this.folder, env);
      const json = run(this.program, ['--json', name], this.folder, env).stdout.toString('utf8');
      return {
        exitCode: result.status,
        signal: result.signal,
        stdout: result.stdout,
        stderr: result.stderr,
        verdict: json === '' ? null : JSON.parse(json),
      };
    } finally {
      if (file !== null) fs.rmSync(file, { force: true });
    }
  }

  remove() {
    fs.rmSync(this.folder, { recursive: true, force: true });
  }
}

// One folder holding a copy of logtrans; each run puts its key file and containers there
// and takes the IGC file out.
class NativeLogtrans {
  constructor() {
    this.folder = scratchFolder('logtrans-native-');
    this.program = path.join(this.folder, 'logtrans');
    fs.copyFileSync(builtProgram('logtrans'), this.program);
    fs.chmodSync(this.program, 0o755);
    this.keysFile = path.join(this.folder, 'trusted-keys.txt');
  }

  // Same shape as convert()'s result; the task container lies under taskName, else under
  // the name logtrans derives first.
  convert(flight, task, name, trustedKeys, taskName) {
    if (trustedKeys === null) fs.rmSync(this.keysFile, { force: true });
    else fs.writeFileSync(this.keysFile, trustedKeys);
    const inFolder = (file) => (['', '.', '..'].includes(file) ? null : path.join(this.folder, file));
    const stem = name.includes('.') ? name.slice(0, name.lastIndexOf('.')) : name;
    const files = [inFolder(name), task === null ? null : inFolder(taskName || `${stem}.dfo`), inFolder(`${stem}.igc`)];
    const [flightFile, taskFile, igcFile] = files;
    if (flightFile !== null) fs.writeFileSync(flightFile, flight);
    if (taskFile !== null) fs.writeFileSync(taskFile, task);
    try {
      const result = run(this.program, [name], this.folder, environmentWithoutUserSettings());
      const igc = igcFile !== null && igcFile !== flightFile && fs.existsSync(igcFile) ? fs.readFileSync(igcFile) : null;
      return { exitCode: result.status, signal: result.signal, stdout: result.stdout, stderr: result.stderr, igc };
    } finally {
      for (const file of files) if (file !== null) fs.rmSync(file, { force: true });
    }
  }

  remove() {
    fs.rmSync(this.folder, { recursive: true, force: true });
  }
}

// The native program names its key file by its path where the module names it as the
// caller does (trusted-keys.txt unless told otherwise), and, when it finds none, also the
// system-wide file, which the module has not.
const MODULE_KEYS_NAME = Buffer.from('trusted-keys.txt');

function withKeysNameOfTheModule(stderr, nativeKeysFile) {
  stderr = withoutSystemKeysFile(stderr);
  const nativePath = Buffer.from(nativeKeysFile);
  const parts = [];
  let from = 0;
  for (let at = stderr.indexOf(nativePath); at >= 0; at = stderr.indexOf(nativePath, from)) {
    parts.push(stderr.subarray(from, at), MODULE_KEYS_NAME);
    from = at + nativePath.length;
  }
  parts.push(stderr.subarray(from));
  return Buffer.concat(parts);
}

function withoutSystemKeysFile(stderr) {
  const text = stderr.toString('latin1');
  return Buffer.from(text.replace(/(\(gesucht: [^,)]*), dann [^)]*\)/, '$1)'), 'latin1');
}

function describeDifference(c, expected, actual) {
  const show = (bytes) => JSON.stringify(decodeCodePage437(bytes));
  return (
    `${c.label} (${JSON.stringify(c.name)}): native exit ${expected.exitCode}` +
    (expected.signal ? ` (signal ${expected.signal})` : '') +
    `, module exit ${actual.exitCode}\n` +
    `  native stdout ${show(expected.stdout)}\n  module stdout ${show(actual.stdout)}\n` +
    `  native stderr ${show(expected.stderr)}\n  module stderr ${show(actual.stderr)}` +
    (expected.verdict === undefined
      ? ''
      : `\n  native verdict ${JSON.stringify(expected.verdict)}\n  module verdict ${JSON.stringify(actual.verdict)}`)
  );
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

// The bundled sample's containers and key file, as examples/ holds them.
function sampleContainers() {
  const read = (file) => fs.readFileSync(path.join(SOURCE_DIR, 'examples', file));
  return { flight: read('91JD0011.dsf'), task: read('91JD0011.dfo'), keys: read('trusted-keys.txt') };
}

// The sample's description (examples/91JD0011.txt) as `edit` changes it, signed by make-dsf:
// the flight and task containers.
function describedContainers(edit) {
  const folder = scratchFolder('make-dsf-');
  try {
    const description = edit(fs.readFileSync(path.join(SOURCE_DIR, 'examples', '91JD0011.txt'), 'latin1'));
    fs.writeFileSync(path.join(folder, 'flight.txt'), description, 'latin1');
    const made = run(builtProgram('make-dsf'), ['flight.txt', '91JD0011.dsf'], folder);
    assert.strictEqual(made.status, 0, `make-dsf failed: ${made.stderr}`);
    return { flight: fs.readFileSync(path.join(folder, '91JD0011.dsf')), task: fs.readFileSync(path.join(folder, '91JD0011.dfo')) };
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

function withKey(description, key) {
  return description.replace(/^key .*$/m, `key ${key}`);
}

// The sample's flight and task signed with the 1024-bit test key, of which the IGC file
// carries only the first 512 bits (logtrans warns), and the key file that trusts it.
function wideKeyContainers() {
  const key = path.join(SOURCE_DIR, 'tests', 'data', 'keys', 'test1024-e65537.txt');
  const line = run(builtProgram('make-dsf'), ['--trusted-line', key]);
  assert.strictEqual(line.status, 0, `make-dsf --trusted-line failed: ${line.stderr}`);
  return { ...describedContainers((text) => withKey(text, key)), keys: line.stdout };
}

// The sample with task points named in bytes beyond ASCII (code page 437 letters, a UTF-8
// character above U+FFFF, a quote and a backslash), converted by logtrans: the IGC file and
// its key file.
function oddTaskPointsSample() {
  const key = path.join(SOURCE_DIR, 'tests', 'data', 'keys', 'test512-e65537.txt');
  const containers = describedContainers((text) =>
    withKey(text, key)
      .replace('turnpoint Hohe Geba', 'turnpoint M\x81nster \xE1\x94\xFF')
      .replace('turnpoint Schmalkalden', 'turnpoint \xF0\x9F\x98\x80 "A\\B"'),
  );
  const logtrans = new NativeLogtrans();
  try {
    const keys = fs.readFileSync(path.join(SOURCE_DIR, 'examples', 'trusted-keys.txt'));
    const converted = logtrans.convert(containers.flight, containers.task, '91JD0011.dsf', keys, '');
    assert.strictEqual(converted.exitCode, 0, `logtrans failed: ${converted.stderr}`);
    return { igc: converted.igc, keys };
  } finally {
    logtrans.remove();
  }
}

// The largest flight the data model allows (make-largest): 91JDZZZ1.dsf, .dfo and its key file.
function largestContainers() {
  const folder = scratchFolder('logtrans-largest-');
  try {
    const made = run(builtProgram('make-largest'), [folder]);
    assert.strictEqual(made.status, 0, `make-largest failed: ${made.stderr}`);
    const read = (file) => fs.readFileSync(path.join(folder, file));
    return { name: '91JDZZZ1.dsf', flight: read('91JDZZZ1.dsf'), task: read('91JDZZZ1.dfo'), keys: read('trusted-keys.txt') };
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
  NativeLogtrans,
  withKeysNameOfTheModule,
  describeDifference,
  sampleContainers,
  wideKeyContainers,
  oddTaskPointsSample,
  largestContainers,
  convertedSample,
  testKeysFile,
  recordedVerifierRuns,
  fuzzCorpus,
};
