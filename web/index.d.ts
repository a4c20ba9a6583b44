// logverif and logtrans compiled to WebAssembly: the native programs' runs on bytes, with
// their exit codes and console bytes, and the verdict's fields as `logverif --json` names
// them. One instance of the module serves every call.

/** A warning beside the verdict: a code to act on and the program's line for it. */
export interface Warning {
  /** "renamed_file" (verify), ... */
  code: string;
  /** The German line the program prints for it on standard error, as UTF-8 text. */
  text: string;
}

/** What both runs give, as the native program gives it. */
export interface ConsoleResult {
  /**
   * The exit code: 0 unchanged (verify) or converted (convert), 2 a line or block of
   * unknown kind, 5 not an IGC file name, 7 key not trusted (or a signature that does not
   * decrypt), 9 flight data changed, 10 task changed; the README's table lists all of them.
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
  warnings: Warning[];
}

/** The line a changed file is told by. */
export interface NamedLine {
  /** Counted from 1 over all lines of the file. */
  number: number;
  /** The line logtrans writes there; empty for a line too many. */
  expected: string;
}

export interface TaskPoint {
  role: 'takeoff' | 'start' | 'turnpoint' | 'finish';
  name: string;
  /** Degrees, south negative; null when the point's coordinates cannot be read. */
  latitude: number | null;
  /** Degrees, west negative. */
  longitude: number | null;
}

export interface SignedTask {
  flight_number: number;
  task_type: string;
  start_type: string;
  points: TaskPoint[];
}

/** What the signatures cover, for a file that passed (null fields: not signed in its form). */
export interface SignedFacts {
  /** "YYYY-MM-DD"; null in the older form, which does not sign it. */
  date: string | null;
  serial: number;
  maker: string;
  flight_number: number | null;
  pilot: string | null;
  glider_type: string | null;
  glider_id: string | null;
  competition_id: string | null;
  competition_class: string | null;
  firmware: string | null;
  task: SignedTask | null;
  /** Fixes, photo marks and switch events. */
  records: number;
  /** "HH:MM:SS" */
  first_fix: string | null;
  last_fix: string | null;
}

/** The verdict's object, field for field as `logverif --json` writes it. */
export interface Verdict {
  file: string;
  result: 'PASSED' | 'FAILED' | 'ERROR';
  exit_code: number;
  /** The verdict as logverif says it, German. */
  message: string;
  message_en: string;
  line: NamedLine | null;
  warnings: Warning[];
  signed: SignedFacts | null;
}

/** The fixes of a file that passed, one typed array per field, `count` values each. */
export interface Fixes {
  count: number;
  secondsOfDay: Uint32Array;
  /** Degrees, south negative. */
  latitude: Float64Array;
  /** Degrees, west negative. */
  longitude: Float64Array;
  /** Metres. */
  pressureAltitude: Int16Array;
  /** Metres; null for a flight of the older form, which records none. */
  gpsAltitude: Int16Array | null;
  /** 1 for a 3-D fix. */
  valid: Uint8Array;
  /** 1 for a photo mark (pilot event) at this fix. */
  eventMark: Uint8Array;
}

export interface VerifyResult extends ConsoleResult {
  result: Verdict['result'];
  message: string;
  message_en: string;
  line: NamedLine | null;
  signed: SignedFacts | null;
  /** The whole verdict object. */
  verdict: Verdict;
  /**
   * The explanation of the file name, as logverif prints it ("Datum: 19. Januar x9,
   * Herst.: ..."); empty when the name is not an IGC file name.
   */
  nameExplanation: string;
  /** With `fixes: true`: the fixes (none unless the file passed). */
  fixes?: Fixes;
}

export interface ConvertResult extends ConsoleResult {
  /** The IGC file, or null when none was written. */
  igc: Uint8Array | null;
  /** The IGC file's name: the argument's with the extension ".igc". */
  igcName: string;
}

export type Bytes = Uint8Array | ArrayBuffer | ArrayBufferView;
/** The text of a trusted-keys.txt (a string is taken as UTF-8), or null for none: then no key is trusted. */
export type TrustedKeys = string | Bytes | null;

export interface VerifyOptions {
  /** Also hand over the fixes of a file that passed. */
  fixes?: boolean;
  /** The key file's name in its warnings (default "trusted-keys.txt"). */
  keysName?: string;
  /** The language of the console text: "de" (default, the programs' own) or "en". */
  language?: 'de' | 'en';
}

export interface ConvertOptions {
  /**
   * The name the task container has, one of those logtrans seeks it under (the flight's
   * name with ".dfo" in any case); another name counts as the derived one.
   */
  taskName?: string;
  /** The key file's name in its warnings (default "trusted-keys.txt"). */
  keysName?: string;
  /** The language of the console text: "de" (default, the programs' own) or "en". */
  language?: 'de' | 'en';
}

/**
 * Runs logverif on one IGC file.
 *
 * @param bytes the file's content
 * @param name the file's name without a folder (as `File.name` gives it; in Node,
 *   `path.basename` of the path): an IGC file name of the short or the long form.
 * @param trustedKeys the text of a trusted-keys.txt, or null for none.
 * Any file content gives a result; the promise is rejected only for wrong arguments
 * (TypeError: a wrong type, or a name that holds "/" or NUL) and when the module cannot be
 * loaded.
 */
export function verify(bytes: Bytes, name: string, trustedKeys?: TrustedKeys, options?: VerifyOptions): Promise<VerifyResult>;

/**
 * Runs logtrans on one flight container and its task container.
 *
 * @param flight the flight container (.dsf)
 * @param task the task container (.dfo) beside it, or null for none
 * @param name the flight container's name without a folder: a short IGC name ("91JD0011.dsf")
 * @param trustedKeys the text of a trusted-keys.txt, or null for none.
 */
export function convert(
  flight: Bytes,
  task: Bytes | null,
  name: string,
  trustedKeys?: TrustedKeys,
  options?: ConvertOptions,
): Promise<ConvertResult>;

/** One form of the module: its bytes, a compiled module, a Response or a URL. */
export type WasmSource =
  | BufferSource
  | WebAssembly.Module
  | Response
  | PromiseLike<Response | BufferSource | WebAssembly.Module>
  | string
  | URL;

/**
 * Where the module comes from, when not from dist/ beside logtools.js (read from disk in
 * Node, fetched relative to the script in a browser): one form, or both builds, of which
 * `simd` (logtools.wasm) is taken where the engine has WebAssembly's vector instructions and
 * `scalar` (logtools-scalar.wasm) elsewhere; a function there is called only for the one
 * taken. Resolves when its instance is made; that instance then serves every call.
 */
export function useWasm(
  source: WasmSource | { simd: WasmSource | (() => WasmSource); scalar: WasmSource | (() => WasmSource) },
): Promise<void>;

/** Code page 437 to Unicode; bytes below 0x80 stay ASCII, control characters included. */
export function decodeCodePage437(bytes: Uint8Array): string;
