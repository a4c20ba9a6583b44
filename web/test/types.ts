// index.d.ts as a TypeScript caller uses it (checked by `tsc -p test`, nothing runs).
import { convert, decodeCodePage437, useWasm, verify, ConvertResult, VerifyResult } from '..';

async function check(bytes: Uint8Array, keys: string): Promise<string> {
  const result: VerifyResult = await verify(bytes, '91JD0011.igc', keys);
  const code: number = result.exitCode;
  const out: Uint8Array = result.stdout;
  const passed: boolean = result.result === 'PASSED';
  const pilot: string | null | undefined = result.signed?.pilot;
  const line: number | undefined = result.line?.number;
  const fixes = (await verify(bytes, '91JD0011.igc', keys, { fixes: true })).fixes;
  const latitude: number | undefined = fixes?.latitude[0];
  await verify(new ArrayBuffer(8), '91JD0011.igc', null);
  await verify(bytes, '91JD0011.igc');
  await verify(new DataView(bytes.buffer), '91JD0011.igc', new Uint8Array(0));
  const converted: ConvertResult = await convert(bytes, null, '91JD0011.dsf', keys, { taskName: '91JD0011.DFO' });
  const igc: Uint8Array | null = converted.igc;
  await convert(bytes, bytes, '91JD0011.dsf', null);
  await useWasm(fetch('dist/logtools.wasm'));
  await useWasm(new URL('https://example.invalid/logtools.wasm'));
  await useWasm({ simd: 'dist/logtools.wasm', scalar: () => fetch('dist/logtools-scalar.wasm') });
  // @ts-expect-error the name is required
  await verify(bytes);
  // @ts-expect-error the file is bytes, not text
  await verify('B1000', '91JD0011.igc', keys);
  // @ts-expect-error the task may be null, but not left out
  await convert(bytes, '91JD0011.dsf', keys);
  // @ts-expect-error the exit code is a number
  const wrong: string = result.exitCode;
  return decodeCodePage437(out) + code + result.stderrText + result.nameExplanation + wrong + passed + pilot + line +
    latitude + converted.igcName + igc?.length + result.warnings.map((w) => w.code).join();
}

export { check };
