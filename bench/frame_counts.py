#!/usr/bin/env python3
"""Instructions per frame from the frame_counter plugin's counts of veskarra-bench-frames.

Usage: frame_counts.py NAME=COUNTS,FRAMES [NAME=COUNTS,FRAMES ...]
One column pair per run (say powerpc=... x86-64=...), in the order given; the first run
also gets the functions that cost most in each scene and in its worst frame. COUNTS is the
plugin's output (functions=on), FRAMES the benchmark's frame lines.

A frame's cost is what the demo spends on it: the sound due by it (replayer and mixer),
the frame iteration (music position, scene, overlays, grain) and the presentation
(swap_pixel_bytes and scale_2x). The overlays' own pass is the part of the frame
iteration spent in overlay() and what it calls."""
import collections
import subprocess
import sys

OVERLAY_FUNCTIONS = ("overlay(", "(anonymous namespace)::row_shows(", "random_next(")


def demangle(names):
    names = sorted(names)
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                             text=True, check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        out = names
    return dict(zip(names, out))


def read_run(counts_path, frames_path):
    """The frames of one run: dicts with the parts' counts and the frame's functions."""
    lines = [line.split() for line in open(frames_path)]
    frames = []
    pending_sound = 0
    current = None
    stretch = None
    for line in open(counts_path):
        f = line.split()
        if f[0] == "S":
            stretch, n = f[1], int(f[2])
            if stretch == "sound":
                pending_sound += n
            elif stretch == "frame":
                current = {"sound": pending_sound, "frame": n, "swap": 0, "double": 0,
                           "functions": collections.Counter()}
                pending_sound = 0
                frames.append(current)
            elif stretch in ("swap", "double") and current is not None:
                current[stretch] += n
        elif f[0] == "F" and stretch == "frame" and current is not None:
            current["functions"][f[1]] += int(f[2])
    if len(frames) != len(lines):
        sys.exit(f"frame_counts: {counts_path} has {len(frames)} frames, "
                 f"{frames_path} {len(lines)}")
    names = demangle({name for fr in frames for name in fr["functions"]})
    for fr, line in zip(frames, lines):
        fr["k"], fr["ms"], fr["position"] = int(line[0]), int(line[1]), int(line[2])
        fr["scene"], fr["overlays"] = line[3], line[4]
        fr["functions"] = collections.Counter(
            {names[name]: n for name, n in fr["functions"].items()})
        fr["overlay_pass"] = sum(n for name, n in fr["functions"].items()
                                 if name.startswith(OVERLAY_FUNCTIONS))
        fr["present"] = fr["swap"] + fr["double"]
        fr["total"] = fr["sound"] + fr["frame"] + fr["present"]
    return frames


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def p99(values):
    values = sorted(values)
    return values[min(len(values) - 1, len(values) * 99 // 100)]


def short_name(function):
    """A demangled name without its namespaces' noise and its parameters."""
    function = function.replace("(anonymous namespace)::", "")
    return function.split("(")[0] or function


def mega(n):
    return f"{n / 1e6:.2f}"


def main():
    runs = []
    for arg in sys.argv[1:]:
        name, _, paths = arg.partition("=")
        counts, _, frames = paths.partition(",")
        if not name or not counts or not frames:
            sys.exit(__doc__)
        runs.append((name, read_run(counts, frames)))
    if not runs:
        sys.exit(__doc__)

    # Rows: (label, key of the figure, frames the row covers).
    def rows(frames):
        out = []
        scenes = list(dict.fromkeys(fr["scene"] for fr in frames))
        for s in scenes:
            out.append((s, "frame", [fr for fr in frames if fr["scene"] == s]))
        spans = sorted({fr["overlays"] for fr in frames if fr["overlays"] != "-"},
                       key=lambda o: [int(p) for p in o.replace("+", "-").split("-")])
        for o in spans:
            out.append(("overlays " + o, "overlay_pass",
                        [fr for fr in frames if fr["overlays"] == o]))
        out.append(("sound due by a frame", "sound", frames))
        out.append(("swap_pixel_bytes", "swap", frames))
        out.append(("scale_2x", "double", frames))
        out.append(("whole frame", "total", frames))
        return out

    print("Instructions per frame, in millions (median, worst); whole demo at 60 fps.")
    print("Scenes: the frame iteration (position, scene, overlays, grain). Overlays: their")
    print("pass alone, in the frames that show them. Whole frame: the sound due by it, the")
    print("frame iteration, swap_pixel_bytes and scale_2x.")
    header = f"  {'':34} {'frames':>6}"
    for name, _ in runs:
        header += f"  {name + ' median':>15} {'worst':>7}"
    print(header)
    tables = [rows(frames) for _, frames in runs]
    for i, (label, key, frames) in enumerate(tables[0]):
        line = f"  {label:34} {len(frames):6d}"
        for t in tables:
            values = [fr[key] for fr in t[i][2]]
            line += f"  {mega(median(values)):>15} {mega(max(values)):>7}"
        print(line)
    for name, frames in runs:
        totals = [fr["total"] for fr in frames]
        worst = max(frames, key=lambda fr: fr["total"])
        print(f"{name}: whole frame median {mega(median(totals))}, p99 {mega(p99(totals))}, "
              f"worst {mega(worst['total'])} (frame {worst['k']}, {worst['ms'] / 1000:.2f} s, "
              f"{worst['scene']}: sound {mega(worst['sound'])}, frame {mega(worst['frame'])}, "
              f"presentation {mega(worst['present'])}); {sum(totals) / 1e9:.2f} G in all")

    name, frames = runs[0]
    print(f"Where the frame iteration goes on {name} (mean per frame, millions):")
    for s in dict.fromkeys(fr["scene"] for fr in frames):
        ofs = [fr for fr in frames if fr["scene"] == s]
        spent = collections.Counter()
        for fr in ofs:
            spent.update(fr["functions"])
        top = ", ".join(f"{short_name(fn)} {n / len(ofs) / 1e6:.2f}"
                        for fn, n in spent.most_common(4))
        print(f"  {s:11} {top}")
    worst = max(frames, key=lambda fr: fr["total"])
    top = ", ".join(f"{short_name(fn)} {n / 1e6:.2f}"
                    for fn, n in worst["functions"].most_common(5))
    print(f"  worst frame {worst['k']}: {top}")


if __name__ == "__main__":
    main()
