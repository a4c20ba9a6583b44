// logverif compiled to WebAssembly: the native program's run on one IGC file.

/** What one run of logverif gives, as the native program gives it. */
export interface VerifyResult {
  /**
   * The exit code: 0 unchanged, 2 a line of unknown kind, 5 not an IGC short file name,
   * 7 key not trusted (or a signature that does not decrypt), 9 flight data changed,
   * 10 task changed; the README's table lists all of them.
   */
  exitCode: number;
  /** Standard output, byte for byte (code page 437). */
  stdout: Uint8Array;
  /** Standard error, byte for byte: a fatal message follows a BEL character (byte 7). */
  stderr: Uint8Array;
  /** `stdout` decoded from code page 437. */
  stdoutText: string;
  /** `stderr` decoded from code page 437. */
  stderrText: string;
  /**
   * The explanation of the file name, as logverif prints it ("Datum: 19. Januar x9,
   * Herst.: ..."); empty when the name is not an IGC short file name.
   */
  nameExplanation: string;
}

/**
 * Runs logverif on one IGC file, in a fresh instance of the module.
 *
 * @param bytes the file's content
 * @param name the file's name without a folder (as `File.name` gives it; in Node,
 *   `path.basename` of the path). Its name part must be an IGC short file name.
 * @param trustedKeys the text of a trusted-keys.txt (a string is written as UTF-8), or
 *   null for none: then no key is trusted.
 * Any file content gives a result; the promise is rejected only for wrong arguments
 * (TypeError: a wrong type, or a name that holds "/" or NUL) and when the module cannot be
 * loaded.
 */
export function verify(
  bytes: Uint8Array | ArrayBuffer | ArrayBufferView,
  name: string,
  trustedKeys?: string | Uint8Array | ArrayBuffer | ArrayBufferView | null,
): Promise<VerifyResult>;

/**
 * Where the module comes from, when not from dist/logverif.wasm beside verify.js (read
 * from disk in Node, fetched relative to the script in a browser): its bytes, a compiled
 * module, a Response or a URL. Resolves when the module is compiled.
 */
export function useWasm(
  source:
    | BufferSource
    | WebAssembly.Module
    | Response
    | PromiseLike<Response | BufferSource | WebAssembly.Module>
    | string
    | URL,
): Promise<void>;

/** Code page 437 to Unicode; bytes below 0x80 stay ASCII, control characters included. */
export function decodeCodePage437(bytes: Uint8Array): string;
