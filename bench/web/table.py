"""The tables of docs/performance.md for scripts/bench-web: the native benchmark's medians
(Google Benchmark JSON) beside the page benchmark's (bench/web/page_bench.js) with the game in its
worker, and the pace of the shown frames at each CPU slowdown, with the goals; then, given a
second page benchmark's results, the pace with the game in the page.

    table.py NATIVE.json WEB.json SDL-NAME [WEB-IN-PAGE.json]"""
import json
import sys

BUDGET_US = 16000
SLOW_FRAME_MS = 17.5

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


def spread(values, unit=""):
    return f"{min(values):.1f}–{max(values):.1f}{unit}" if len(values) > 1 else f"{values[0]:.1f}{unit}"


startup = native["BM_StartUpToFirstFrame"]
startup_ms = startup["real_time"] if startup["time_unit"] == "ms" else startup["real_time"] / 1e3
play_us, native_play_us = 1e3 * web["play_frame_ms"], native_us("BM_PlayFrame")
burst_us, native_burst_us = 1e3 * web["burst_frame_31_ms"], native_us("BM_BurstFrame")
heaviest_us = 1e3 * web["burst_heaviest_ms"]
kib = web["gzipped_bytes"] / 1024
loads = web["loads"]

print(f"| measure | native, {sys.argv[3]}, 32-bit | headless Chromium | goal |")
print("|---|---|---|---|")
print(f"| start-up to the first shown frame | {startup_ms:.1f} ms | {web['first_frame_ms']:.0f} ms "
      f"(page load, median of {loads}) | {verdict(web['first_frame_ms'] <= 1000, 'within 1 s')} |")
print(f"| bytes transferred, gzipped | | {kib:.0f} KiB ({web['bytes'] / 1024:.0f} KiB raw, "
      f"{len(web['files'])} files) | {verdict(kib <= 1024, 'at most 1 MiB')} |")
runs = [100 * 1e3 * ms / BUDGET_US for ms in web["play_frame_runs_ms"]]
print(f"| play frame | {frame(native_play_us)} | {frame(play_us)} (median of {web['play_frames']}; "
      f"loads {spread(runs, ' %')}) | {verdict(play_us <= BUDGET_US / 100, 'at most 1 %')} |")
print(f"| burst frame 31 | {frame(native_burst_us)} | {frame(burst_us)} = {burst_us / native_burst_us:.1f} × native "
      f"(median of {loads}) | |")
ratio = heaviest_us / native_burst_us
frames = sorted(set(web["heaviest_burst_frame"]))
print(f"| heaviest burst frame (web: frame {', '.join(map(str, frames))}) | {frame(native_burst_us)} (frame 31) | "
      f"{frame(heaviest_us)} = {ratio:.1f} × native (median of {loads}; loads "
      f"{spread(web['burst_heaviest_runs_ms'], ' ms')}) | "
      f"{verdict(heaviest_us <= 0.08 * BUDGET_US and ratio <= 1.2, 'at most 8 % and 1.2 × native')} |")



def pace_rows(web, where):
    pace = web["pace"]
    base = pace["1"]["play_period_ms"]
    for slowdown, p in pace.items():
        slower = 100 * (p["play_period_ms"] / base - 1)
        goal = ""
        if p["bursts"]:
            burst = (f"{p['burst_period_ms']:.1f} / {p['burst_longest_ms']:.1f} ms (longest in {p['bursts']} loads "
                     f"{spread(p['burst_longest_runs_ms'], ' ms')})")
        else:
            burst = "no burst in time"
        if slowdown in ("4", "core/4"):
            goals = [verdict(abs(slower) <= 1, f"median within 1 % of 1 × ({slower:+.1f} %)"),
                     verdict(p["play_over_slow_percent"] <= 2, "at most 2 % over"),
                     verdict(p["bursts"] > 0 and p["burst_longest_ms"] <= 20, "no burst frame over 20 ms")]
            goal = "; ".join(goals)
        name = {"1": "1 ×"}.get(slowdown, f"{slowdown} ×" if not slowdown.startswith("core/") else
                                 f"1/{slowdown[5:]} core")
        print(f"| {where}, {name} ({p['loads']} loads, {p['play_frames']} play frames) | {p['play_period_ms']:.2f} ms "
              f"({slower:+.1f} %; loads {spread(p['play_period_runs_ms'], ' ms')}) | "
              f"{p['play_over_slow_percent']:.1f} % (loads {spread(p['play_over_slow_runs_percent'], ' %')}) | "
              f"{burst} | {goal} |")


print()
print(f"| pace of the shown frames (game in; slowdown: N × is DevTools' throttling of the page's main thread, "
      f"1/N core the whole browser on 1/N of one core; loads in turns) | play frame: median | play frames over "
      f"{SLOW_FRAME_MS} ms | burst frames: median / longest | goal |")
print("|---|---|---|---|---|")
pace_rows(web, "worker" if web.get("where", "worker") == "worker" else "page")
if len(sys.argv) > 4:
    with open(sys.argv[4]) as f:
        pace_rows(json.load(f), "page")
