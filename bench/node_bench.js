// What the Node benchmarks share: their options and their medians.
'use strict';

// The value after `name` in `args`, which it takes out of them; `fallback` when absent.
function takeOption(args, name, fallback) {
  const at = args.indexOf(name);
  return at < 0 ? fallback : args.splice(at, 2)[1];
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

module.exports = { takeOption, median };
