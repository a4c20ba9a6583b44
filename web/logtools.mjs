// The ES module form of logtools.js: the same functions, the same one instance.
import logtools from './logtools.js';

export const { verify, convert, useWasm, decodeCodePage437 } = logtools;
export default logtools;
