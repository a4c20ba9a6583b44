// Times verify() of web/logtools.js (the web module) on one IGC file in this Node
// process, as a portal or scoring tool calls it: one instance of the module for every
// call. Prints the median time of one call in milliseconds.
//
//   node bench/wasm_verify.js FILE.igc TRUSTED-KEYS.txt [--runs N] [--warmup N]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { verify } = require('../web/logtools.js');
const { takeOption, median } = require('./node_bench.js');

async function main() {
  const args = process.argv.slice(2);
  const runs = Number(takeOption(args, '--runs', 30));
  const warmup = Number(takeOption(args, '--warmup', 5));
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
  console.log(median(times).toFixed(3));
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
