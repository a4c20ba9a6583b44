// Times verify() of web/logtools.js (the web module) on one IGC file in this Node
// process, as a portal or scoring tool calls it: one instance of the module for every
// call. Prints the median time of one call in milliseconds.
//
//   node bench/wasm_verify.js FILE.igc TRUSTED-KEYS.txt [--runs N] [--warmup N]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { verify } = require('../web/logtools.js');

async function main() {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at < 0 ? fallback : Number(args.splice(at, 2)[1]);
  };
  const runs = option('--runs', 30);
  const warmup = option('--warmup', 5);
  if (args.length !== 2) {
    console.error('usage: node bench/wasm_verify.js FILE.igc TRUSTED-KEYS.txt [--runs N] [--warmup N]');
    process.exit(2);
  }
  const bytes = fs.readFileSync(args[0]);
  const keys = fs.readFileSync(args[1]);
  const name = path.basename(args[0]);

  const times = [];
  for (let i = 0; i < warmup + runs; i++) {
    const start = process.hrtime.bigint();
    const result = await verify(bytes, name, keys);
    const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
    // A timing of an early failure would mean nothing.
    if (result.exitCode !== 0) throw new Error(`${name}: exit code ${result.exitCode}\n${result.stderrText}`);
    if (i >= warmup) times.push(elapsed);
  }
  times.sort((a, b) => a - b);
  const middle = times.length >> 1;
  const median = times.length % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
  console.log(median.toFixed(3));
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
