// logverif in Node and in browsers: verify(bytes, name, trustedKeys) runs the logverif
// program, compiled to WebAssembly (web/build), on one IGC file and gives back what the
// native program gives: its exit code and both console streams byte for byte.
//
// Every call makes a fresh instance of the module, so nothing of one run (the trusted
// keys, the reading state, the arithmetic's working size) reaches the next. The instance's
// file system is in memory: the IGC file lies in /flight under its name, the key file as
// trusted-keys.txt beside the program (/logverif/logverif), where logverif looks for it.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) {
    module.exports = factory(require('./dist/logverif.js'), function nodeWasmBytes() {
      const fs = require('fs');
      const path = require('path');
      return fs.readFileSync(path.join(__dirname, 'dist', 'logverif.wasm'));
    });
  } else {
    // A page loads dist/logverif.js first, then this script.
    const script = typeof document === 'object' && document.currentScript ? document.currentScript.src : '';
    root.logverif = factory(root.createLogverifModule, function fetchWasm() {
      return fetch(new URL('dist/logverif.wasm', script || root.location.href));
    });
  }
})(typeof self !== 'undefined' ? self : this, function (createLogverifModule, defaultWasmSource) {
  'use strict';

  const PROGRAM = '/logverif/logverif';
  const KEYS_FILE = '/logverif/trusted-keys.txt';
  const FLIGHT_FOLDER = '/flight';

  // Code page 437 from 0x80 up; below it the bytes are ASCII, control characters included
  // (the console text holds BEL, backspace and line feeds), as iconv -f CP437 reads them.
  const CP437_HIGH =
    'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' +
    '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

  function decodeCodePage437(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i++) {
      const b = bytes[i];
      text += b < 0x80 ? String.fromCharCode(b) : CP437_HIGH[b - 0x80];
    }
    return text;
  }

  let compiled = null;

  function compileFrom(value) {
    if (value instanceof WebAssembly.Module) return value;
    if (typeof value === 'string' || (typeof URL === 'function' && value instanceof URL)) {
      return fetch(value).then(compileFrom);
    }
    if (typeof Response === 'function' && value instanceof Response) {
      if (!value.ok) throw new Error('logverif.wasm could not be loaded: HTTP ' + value.status);
      return value.arrayBuffer().then(compileFrom);
    }
    return WebAssembly.compile(value);
  }

  // Compiles the module once; every verify() call instantiates it anew.
  function useWasm(source) {
    const promise = Promise.resolve(source).then(compileFrom);
    compiled = promise;
    promise.catch(function () {
      if (compiled === promise) compiled = null;  // a failed load may be retried
    });
    return promise.then(function () {});
  }

  function compiledModule() {
    // A failure reaches the caller through `compiled`.
    if (compiled === null) useWasm(defaultWasmSource()).catch(function () {});
    return compiled;
  }

  function asBytes(value, what) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    throw new TypeError(what + ' must be a Uint8Array, an ArrayBuffer or a typed array');
  }

  function keyFileBytes(trustedKeys) {
    if (trustedKeys === null || trustedKeys === undefined) return null;
    if (typeof trustedKeys === 'string') return new TextEncoder().encode(trustedKeys);
    return asBytes(trustedKeys, 'trustedKeys');
  }

  function checkName(name) {
    if (typeof name !== 'string') throw new TypeError('name must be a string');
    if (name.includes('/') || name.includes('\0')) {
      throw new TypeError('name must be a file name without a folder: ' + JSON.stringify(name));
    }
  }

  // Collects what one stream writes; the file system hands the bytes over one by one.
  function byteCollector() {
    let buffer = new Uint8Array(1024);
    let length = 0;
    return {
      put: function (byte) {
        if (length === buffer.length) {
          const larger = new Uint8Array(buffer.length * 2);
          larger.set(buffer);
          buffer = larger;
        }
        buffer[length++] = byte & 0xff;
      },
      bytes: function () {
        return buffer.slice(0, length);
      },
    };
  }

  function nameExplanation(instance, name) {
    const at = instance.ccall('logverifNameExplanation', 'number', ['string'], [name]);
    if (at === 0) return '';
    const heap = instance.HEAPU8;
    let end = at;
    while (heap[end] !== 0) end++;
    return decodeCodePage437(heap.subarray(at, end));
  }

  async function verify(bytes, name, trustedKeys) {
    const flight = asBytes(bytes, 'bytes');
    checkName(name);
    const keys = keyFileBytes(trustedKeys);
    const wasm = await compiledModule();

    const stdout = byteCollector();
    const stderr = byteCollector();
    const runtimeMessages = [];
    const instance = await createLogverifModule({
      thisProgram: PROGRAM,
      instantiateWasm: function (imports, receiveInstance) {
        WebAssembly.instantiate(wasm, imports).then(function (created) {
          receiveInstance(created, wasm);
        });
        return {};
      },
      stdin: function () {
        return null;
      },
      stdout: stdout.put,
      stderr: stderr.put,
      print: function () {},
      printErr: function (text) {
        runtimeMessages.push(text);
      },
      // exit() inside the program ends the run, never the host process.
      quit: function (status, toThrow) {
        throw toThrow;
      },
    });

    const FS = instance.FS;
    FS.mkdir('/logverif');
    if (keys !== null) FS.writeFile(KEYS_FILE, keys);
    FS.mkdir(FLIGHT_FOLDER);
    FS.chdir(FLIGHT_FOLDER);
    if (name !== '' && name !== '.' && name !== '..') {
      try {
        FS.writeFile(FLIGHT_FOLDER + '/' + name, flight);
      } catch (error) {
        // A name the file system refuses: the program finds no file, as it would natively.
      }
    }

    const explanation = nameExplanation(instance, name);
    let exitCode;
    try {
      exitCode = instance.callMain([name]);
    } catch (error) {
      const detail = runtimeMessages.length ? ' (' + runtimeMessages.join('; ') + ')' : '';
      throw new Error('logverif stopped abnormally: ' + (error && error.message ? error.message : error) + detail);
    }
    const out = stdout.bytes();
    const err = stderr.bytes();
    return {
      exitCode: exitCode,
      stdout: out,
      stderr: err,
      stdoutText: decodeCodePage437(out),
      stderrText: decodeCodePage437(err),
      nameExplanation: explanation,
    };
  }

  return { verify: verify, useWasm: useWasm, decodeCodePage437: decodeCodePage437 };
});
