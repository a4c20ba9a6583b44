// logverif and logtrans in Node and in browsers, compiled to WebAssembly (web/build):
// verify(bytes, name, trustedKeys) checks one IGC file, convert(flight, task, name,
// trustedKeys) writes the IGC file of a flight container. Each gives back what the native
// program gives, its exit code and both console streams byte for byte, and what a caller
// wants without reading the German text: the verdict's fields as `logverif --json` names
// them, the IGC file's bytes, the warnings.
//
// One instance of the module serves every call: the library keeps nothing of one run for
// the next. The key file's text goes in with each call; no file system is involved. The
// module comes in two builds: logtools.wasm with WebAssembly's 128-bit vector instructions,
// taken where the engine has them, and logtools-scalar.wasm without them for the others.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) {
    const fromDist = function (file) {
      return function () {
        const fs = require('fs');
        const path = require('path');
        return fs.readFileSync(path.join(__dirname, 'dist', file));
      };
    };
    module.exports = factory(require('./dist/logtools.js'), function nodeWasmFiles() {
      return { simd: fromDist('logtools.wasm'), scalar: fromDist('logtools-scalar.wasm') };
    });
  } else {
    // A page loads dist/logtools.js first, then this script.
    const script = typeof document === 'object' && document.currentScript ? document.currentScript.src : '';
    const fetched = function (file) {
      return function () {
        return fetch(new URL('dist/' + file, script || root.location.href));
      };
    };
    root.logtools = factory(root.createLogtoolsModule, function fetchedWasmFiles() {
      return { simd: fetched('logtools.wasm'), scalar: fetched('logtools-scalar.wasm') };
    });
  }
})(typeof self !== 'undefined' ? self : this, function (createLogtoolsModule, defaultWasmSource) {
  'use strict';

  // The name the key file's warnings give it when the caller names none.
  const KEYS_NAME = 'trusted-keys.txt';

  // Code page 437 from 0x80 up; below it the bytes are ASCII, control characters included
  // (the console text holds BEL, backspace and line feeds), as iconv -f CP437 reads them.
  const CP437_HIGH =
    'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' +
    '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

  // Each byte's UTF-16 code unit (every character of code page 437 has one, none a
  // surrogate), read as text by the platform's own decoder.
  const CP437_UNITS = new Uint16Array(256);
  for (let b = 0; b < 256; b++) CP437_UNITS[b] = b < 0x80 ? b : CP437_HIGH.charCodeAt(b - 0x80);
  const fromUtf16 = new TextDecoder('utf-16le');

  function decodeCodePage437(bytes) {
    if (bytes.length === 0) return '';
    const units = new Uint16Array(bytes.length);
    for (let i = 0; i < bytes.length; i++) units[i] = CP437_UNITS[bytes[i]];
    return fromUtf16.decode(units);
  }

  // ---- the one instance ------------------------------------------------------------
  let instance = null;  // a promise of the module's instance
  let ready = null;  // { of, made }: `instance` once it is made, taken without waiting

  function compileFrom(value) {
    if (value instanceof WebAssembly.Module) return value;
    if (typeof value === 'string' || (typeof URL === 'function' && value instanceof URL)) {
      return fetch(value).then(compileFrom);
    }
    if (typeof Response === 'function' && value instanceof Response) {
      if (!value.ok) throw new Error('logtools.wasm could not be loaded: HTTP ' + value.status);
      return value.arrayBuffer().then(compileFrom);
    }
    return WebAssembly.compile(value);
  }

  function instantiate(wasm) {
    return new Promise(function (resolve, reject) {
      createLogtoolsModule({
        instantiateWasm: function (imports, receiveInstance) {
          WebAssembly.instantiate(wasm, imports).then(function (created) {
            receiveInstance(created, wasm);
          }, reject);
          return {};
        },
        print: function () {},
        printErr: function () {},
        onAbort: reject,
      }).then(function (made) {
        resolve({ module: made });
      }, reject);
    });
  }

  // A module of one function with two vector instructions, the second (i8x16.popcnt) among
  // the last that the standard gave their final numbers: an engine that accepts it runs
  // logtools.wasm.
  const VECTOR_PROBE = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11,
  ]);

  function hasVectorInstructions() {
    try {
      return WebAssembly.validate(VECTOR_PROBE);
    } catch (error) {
      return false;
    }
  }

  // { simd, scalar }: the module for engines with vector instructions and the one for the
  // others, each a source or a function that gives one (called only for the one taken).
  function isChoice(value) {
    return value !== null && typeof value === 'object' && 'simd' in value && 'scalar' in value &&
      !(value instanceof WebAssembly.Module) && !ArrayBuffer.isView(value) && !(value instanceof ArrayBuffer);
  }

  function chosenSource(source) {
    if (!isChoice(source)) return source;
    const taken = hasVectorInstructions() ? source.simd : source.scalar;
    return typeof taken === 'function' ? taken() : taken;
  }

  // Where the module comes from; its instance then serves every call. A failed load may
  // be retried.
  function useWasm(source) {
    const made = Promise.resolve(source).then(chosenSource).then(compileFrom).then(instantiate);
    instance = made;
    made.then(
      function (value) {
        if (instance === made) ready = { of: made, made: value };
      },
      function () {
        if (instance === made) instance = null;
      },
    );
    return made.then(function () {});
  }

  function moduleInstance() {
    // A failure reaches the caller through `instance`.
    if (instance === null) useWasm(defaultWasmSource()).catch(function () {});
    return instance;
  }

  // The instance once it is made, else null: a warm call waits for nothing.
  function readyInstance() {
    return ready !== null && ready.of === instance ? ready.made : null;
  }

  // ---- arguments -------------------------------------------------------------------
  function asBytes(value, what) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    throw new TypeError(what + ' must be a Uint8Array, an ArrayBuffer or a typed array');
  }

  const utf8 = new TextEncoder();
  const KEYS_NAME_BYTES = utf8.encode(KEYS_NAME);
  const fromUtf8 = new TextDecoder();

  function keyFileBytes(trustedKeys) {
    if (trustedKeys === null || trustedKeys === undefined) return null;
    if (typeof trustedKeys === 'string') return utf8.encode(trustedKeys);
    return asBytes(trustedKeys, 'trustedKeys');
  }

  function fileName(name, what) {
    if (typeof name !== 'string') throw new TypeError(what + ' must be a string');
    if (name.includes('/') || name.includes('\0')) {
      throw new TypeError(what + ' must be a file name without a folder: ' + JSON.stringify(name));
    }
    return utf8.encode(name);
  }

  // The language of the console text: 'de' (the programs' own) or 'en'.
  function languageOf(options) {
    if (options.language === undefined || options.language === 'de') return 'de';
    if (options.language === 'en') return 'en';
    throw new TypeError("options.language must be 'de' or 'en'");
  }

  function optionsOf(options) {
    if (options === undefined || options === null) return {};
    if (typeof options !== 'object') throw new TypeError('options must be an object');
    return options;
  }

  // ---- one call --------------------------------------------------------------------
  // The layout of CallArguments and RunReport in web/module_exports.cpp.
  const ARGUMENT_BYTES = 64;
  const ARGUMENT_RUNS = ['name', 'file', 'task', 'taskName', 'keysName', 'keys'];
  const REPORT_WORDS = 24;
  const FIX_VALID = 1;
  const FIX_EVENT_MARK = 2;
  const FIX_HAS_GPS_ALTITUDE = 4;

  function writeArguments(wasm, at, call) {
    const words = new Uint32Array(wasm.HEAPU8.buffer, at, ARGUMENT_BYTES / 4);
    let offset = at + ARGUMENT_BYTES;
    for (let i = 0; i < ARGUMENT_RUNS.length; i++) {
      const bytes = call[ARGUMENT_RUNS[i]];
      words[2 * i] = bytes ? offset : 0;
      words[2 * i + 1] = bytes ? bytes.length : 0;
      if (bytes) {
        wasm.HEAPU8.set(bytes, offset);
        offset += bytes.length;
      }
    }
    words[12] = call.task ? 1 : 0;
    words[13] = call.keys ? 1 : 0;
    words[14] = call.withFixes ? 1 : 0;
    words[15] = call.language === 'en' ? 1 : 0;
  }

  function fixesOf(buffer, report) {
    const count = report[1];
    const column = function (Type, word) {
      return new Type(buffer, report[word], count).slice();
    };
    const flags = column(Uint8Array, 17);
    return {
      count: count,
      secondsOfDay: column(Uint32Array, 12),
      latitude: column(Float64Array, 13),
      longitude: column(Float64Array, 14),
      pressureAltitude: column(Int16Array, 15),
      gpsAltitude: count > 0 && (flags[0] & FIX_HAS_GPS_ALTITUDE) ? column(Int16Array, 16) : null,
      valid: flags.map(function (f) { return f & FIX_VALID ? 1 : 0; }),
      eventMark: flags.map(function (f) { return f & FIX_EVENT_MARK ? 1 : 0; }),
    };
  }

  // The signed task's points, which the verdict's JSON leaves out: from their columns into
  // the verdict, as logverif --json writes them (null for a coordinate the task has not).
  function withTaskPoints(verdict, buffer, report) {
    const task = verdict.signed ? verdict.signed.task : null;
    if (!task) return verdict;
    const count = report[18];
    const latitude = new Float64Array(buffer, report[19], count);
    const longitude = new Float64Array(buffer, report[20], count);
    const units = new Uint32Array(buffer, report[21], 2 * count);
    const texts = fromUtf8.decode(new Uint8Array(buffer, report[22], report[23]));
    let at = 0;
    const nextText = function (i) {
      const start = at;
      at += units[i];
      return texts.substring(start, at);
    };
    const coordinate = function (value) {
      return Number.isFinite(value) ? value : null;
    };
    const points = [];
    for (let i = 0; i < count; i++) {
      points.push({
        latitude: coordinate(latitude[i]),
        longitude: coordinate(longitude[i]),
        name: nextText(2 * i),
        role: nextText(2 * i + 1),
      });
    }
    task.points = points;
    return verdict;
  }

  function readReport(wasm, handle, withFixes) {
    const report = new Uint32Array(wasm.HEAPU8.buffer, wasm._logtools_run_report(handle), REPORT_WORDS);
    const bytesAt = function (word) {
      return wasm.HEAPU8.slice(report[word], report[word] + report[word + 1]);
    };
    // The verdict's text (ASCII only, which the decoder reads fastest) is read in place: only
    // what the result keeps is copied out.
    const inPlace = function (word) {
      return wasm.HEAPU8.subarray(report[word], report[word] + report[word + 1]);
    };
    return {
      exitCode: report[0] | 0,
      out: bytesAt(2),
      err: bytesAt(4),
      json: withTaskPoints(JSON.parse(fromUtf8.decode(inPlace(6))), wasm.HEAPU8.buffer, report),
      explanation: bytesAt(8),
      igc: report[10] === 0 ? null : bytesAt(10),
      fixes: withFixes ? fixesOf(wasm.HEAPU8.buffer, report) : null,
    };
  }

  // One call on the instance `made`.
  function runInModule(made, exportName, call) {
    const wasm = made.module;
    let size = ARGUMENT_BYTES;
    for (const field of ARGUMENT_RUNS) size += call[field] ? call[field].length : 0;
    let handle = 0;
    let at = 0;
    try {
      at = wasm._malloc(size);
      if (at !== 0) {
        writeArguments(wasm, at, call);
        handle = wasm['_' + exportName](at);
      }
    } catch (error) {
      // An instance that stopped (memory exhausted) is no use for the next call.
      if (ready !== null && ready.made === made && ready.of === instance) {
        instance = null;
        ready = null;
      }
      throw new Error('logtools stopped abnormally: ' + (error && error.message ? error.message : error));
    }
    wasm._free(at);
    if (handle === 0) throw new Error('logtools: not enough memory for ' + size + ' bytes of input');
    try {
      return readReport(wasm, handle, call.withFixes === true);
    } finally {
      wasm._logtools_free_run(handle);
    }
  }

  function consoleOf(run) {
    return {
      exitCode: run.exitCode,
      stdout: run.out,
      stderr: run.err,
      stdoutText: decodeCodePage437(run.out),
      stderrText: decodeCodePage437(run.err),
    };
  }

  async function verify(bytes, name, trustedKeys, options) {
    const file = asBytes(bytes, 'bytes');
    const encodedName = fileName(name, 'name');
    const keys = keyFileBytes(trustedKeys);
    const asked = optionsOf(options);
    const call = {
      name: encodedName,
      file: file,
      keysName: asked.keysName === undefined ? KEYS_NAME_BYTES : fileName(asked.keysName, 'keysName'),
      keys: keys,
      withFixes: asked.fixes === true,
      language: languageOf(asked),
    };
    const run = runInModule(readyInstance() || (await moduleInstance()), 'logtools_verify', call);
    const verdict = run.json;
    const result = consoleOf(run);
    result.nameExplanation = decodeCodePage437(run.explanation);
    result.result = verdict.result;
    result.message = verdict.message;
    result.message_en = verdict.message_en;
    result.line = verdict.line;
    result.warnings = verdict.warnings;
    result.signed = verdict.signed;
    result.verdict = verdict;
    if (asked.fixes === true) result.fixes = run.fixes;
    return result;
  }

  async function convert(flight, task, name, trustedKeys, options) {
    const flightBytes = asBytes(flight, 'flight');
    const taskBytes = task === null || task === undefined ? null : asBytes(task, 'task');
    const encodedName = fileName(name, 'name');
    const keys = keyFileBytes(trustedKeys);
    const asked = optionsOf(options);
    const call = {
      name: encodedName,
      file: flightBytes,
      task: taskBytes,
      taskName: asked.taskName === undefined ? null : fileName(asked.taskName, 'taskName'),
      keysName: asked.keysName === undefined ? KEYS_NAME_BYTES : fileName(asked.keysName, 'keysName'),
      keys: keys,
      language: languageOf(asked),
    };
    const run = runInModule(readyInstance() || (await moduleInstance()), 'logtools_convert', call);
    const result = consoleOf(run);
    result.igc = run.igc;
    result.igcName = run.json.igc_name;
    result.warnings = run.json.warnings;
    return result;
  }

  return { verify: verify, convert: convert, useWasm: useWasm, decodeCodePage437: decodeCodePage437 };
});
