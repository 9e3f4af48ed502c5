"""The table of docs/performance.md for scripts/bench-web: the native benchmark's medians
(Google Benchmark JSON) beside the page benchmark's (bench/web/page_bench.js)."""
import json
import sys

BUDGET_US = 16000

with open(sys.argv[1]) as f:
    native = {r["run_name"].split("/")[0]: r for r in json.load(f)["benchmarks"]
              if r.get("aggregate_name") == "median"}
with open(sys.argv[2]) as f:
    web = json.load(f)


def native_us(name):
    r = native[name]
    return r["cpu_time"] * {"us": 1, "ms": 1e3, "ns": 1e-3}[r["time_unit"]]


def frame(us):
    return f"{us:.0f} µs = {100 * us / BUDGET_US:.2f} %"


def verdict(met, text):
    return f"{'met' if met else 'missed'}: {text}"


startup = native["BM_StartUpToFirstFrame"]
startup_ms = startup["real_time"] if startup["time_unit"] == "ms" else startup["real_time"] / 1e3
play_us, native_play_us = 1e3 * web["play_frame_ms"], native_us("BM_PlayFrame")
burst_us, native_burst_us = 1e3 * web["burst_frame_31_ms"], native_us("BM_BurstFrame")
kib = web["gzipped_bytes"] / 1024
loads = web["loads"]

print("| measure | native, classic SDL 1.2, 32-bit | headless Chromium | goal |")
print("|---|---|---|---|")
print(f"| start-up to the first shown frame | {startup_ms:.1f} ms | {web['first_frame_ms']:.0f} ms "
      f"(page load, median of {loads}) | {verdict(web['first_frame_ms'] <= 1000, 'within 1 s')} |")
print(f"| bytes transferred, gzipped | | {kib:.0f} KiB ({web['bytes'] / 1024:.0f} KiB raw, "
      f"{len(web['files'])} files) | {verdict(kib <= 1024, 'at most 1 MiB')} |")
print(f"| play frame | {frame(native_play_us)} | {frame(play_us)} (median of {web['play_frames']}) "
      f"| {verdict(play_us <= BUDGET_US / 100, 'at most 1 %')} |")
ratio = burst_us / native_burst_us
print(f"| burst frame 31, the heaviest | {frame(native_burst_us)} | {frame(burst_us)} = {ratio:.1f} × native "
      f"(median of {loads}) | {verdict(burst_us <= 0.16 * BUDGET_US and ratio <= 2.5, 'at most 16 % and 2.5 × native')} |")
