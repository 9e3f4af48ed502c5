'use strict';
// The median of the benchmarks' numbers: the middle one, or the mean of the two middle ones;
// missing values (undefined) are left out, and none gives NaN.
function median(values) {
  const sorted = values.filter((v) => v !== undefined).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

module.exports = { median };
