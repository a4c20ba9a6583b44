// The web module's warm verify() (web/logtools.js) and the same verification in machine
// code (verifyForWeb through a Node addon, bench/web_run_node.cpp) in turn in one Node
// process on one IGC file: in each round a run of calls of one, then a run of the other
// (which of them first alternates), so that the two runs of a round meet the processor in
// the same state, which separate processes on a shared machine do not. A run and not single
// calls: each call's data pushes the other's out of the processor's caches. Prints the
// native call's median, the module call's median (milliseconds) and the median of the
// rounds' own ratios, on one line.
//
//   node bench/wasm_alternate.js FILE.igc TRUSTED-KEYS.txt ADDON.node [--rounds N] [--calls N] [--warmup N]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { verify } = require('../web/logtools.js');
const { takeOption, median } = require('./node_bench.js');

async function main() {
  const args = process.argv.slice(2);
  const rounds = Number(takeOption(args, '--rounds', 15));
  const calls = Number(takeOption(args, '--calls', 20));
  const warmup = Number(takeOption(args, '--warmup', 100));
  if (args.length !== 3) {
    console.error(
      'usage: node bench/wasm_alternate.js FILE.igc TRUSTED-KEYS.txt ADDON.node [--rounds N] [--calls N] [--warmup N]',
    );
    process.exit(2);
  }
  const bytes = fs.readFileSync(args[0]);
  const keys = fs.readFileSync(args[1]);
  const native = require(path.resolve(args[2]));
  const name = path.basename(args[0]);

  const nativeCall = () => {
    const start = process.hrtime.bigint();
    const exitCode = native.verify(bytes, name, keys);
    const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
    if (exitCode !== 0) throw new Error(`${name}: native exit code ${exitCode}`);
    return elapsed;
  };
  const moduleCall = async () => {
    const start = process.hrtime.bigint();
    const result = await verify(bytes, name, keys);
    const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
    // A timing of an early failure would mean nothing.
    if (result.exitCode !== 0) throw new Error(`${name}: exit code ${result.exitCode}\n${result.stderrText}`);
    return elapsed;
  };

  // V8 gives the module's functions its best code only once they have run often.
  for (let i = 0; i < warmup; i++) {
    nativeCall();
    await moduleCall();
  }
  const nativeRun = async () => {
    const times = [];
    for (let i = 0; i < calls; i++) times.push(nativeCall());
    return median(times);
  };
  const moduleRun = async () => {
    const times = [];
    for (let i = 0; i < calls; i++) times.push(await moduleCall());
    return median(times);
  };
  const nativeTimes = [];
  const moduleTimes = [];
  const ratios = [];
  for (let round = 0; round < rounds; round++) {
    let nativeTime;
    let moduleTime;
    if (round % 2 === 0) {
      nativeTime = await nativeRun();
      moduleTime = await moduleRun();
    } else {
      moduleTime = await moduleRun();
      nativeTime = await nativeRun();
    }
    nativeTimes.push(nativeTime);
    moduleTimes.push(moduleTime);
    ratios.push(moduleTime / nativeTime);
  }
  console.log(`${median(nativeTimes).toFixed(3)} ${median(moduleTimes).toFixed(3)} ${median(ratios).toFixed(3)}`);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
