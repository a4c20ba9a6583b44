// index.d.ts as a TypeScript caller uses it (checked by `tsc -p test`, nothing runs).
import { decodeCodePage437, useWasm, verify, VerifyResult } from '..';

async function check(bytes: Uint8Array, keys: string): Promise<string> {
  const result: VerifyResult = await verify(bytes, '91JD0011.igc', keys);
  const code: number = result.exitCode;
  const out: Uint8Array = result.stdout;
  await verify(new ArrayBuffer(8), '91JD0011.igc', null);
  await verify(bytes, '91JD0011.igc');
  await verify(new DataView(bytes.buffer), '91JD0011.igc', new Uint8Array(0));
  await useWasm(fetch('dist/logverif.wasm'));
  await useWasm(new URL('https://example.invalid/logverif.wasm'));
  // @ts-expect-error the name is required
  await verify(bytes);
  // @ts-expect-error the file is bytes, not text
  await verify('B1000', '91JD0011.igc', keys);
  // @ts-expect-error the exit code is a number
  const wrong: string = result.exitCode;
  return decodeCodePage437(out) + code + result.stderrText + result.nameExplanation + wrong;
}

export { check };
