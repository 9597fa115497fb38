#!/usr/bin/env python3
"""Item image benchmark: the generation's image work against vipsthumbnail and
ImageMagick on the same photos.

Makes 100 photos of 2800x1850 pixels (JPEG, varied content) and a catalog that
holds them, with item images resampled to 800x800 and thumbnails of 100x100.
Times a generation that makes every item image and thumbnail, with one worker
in the program's process and with one helper process per core, against
`vipsthumbnail -s 800x800` over the same files (one process), and against
ImageMagick `convert` making the same pair of pictures per photo. Prints times,
ratios and peak memory (each process's high-water mark, sampled from /proc).
Needs the build tree (make build), Debian's libvips-tools and imagemagick.

    bench/images.py [--photos 100] [--repeat 5] [--build-dir build]
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import tempfile
import threading
import time


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def children(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def run(argv):
    """Wall time, the process's peak memory and its children's largest, in MiB."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peaks = {"main": 0, "child": 0}
    done = threading.Event()

    def sample():
        while not done.is_set():
            peaks["main"] = max(peaks["main"], peak_kib(process.pid))
            for child in children(process.pid):
                peaks["child"] = max(peaks["child"], peak_kib(child))
            time.sleep(0.01)

    sampler = threading.Thread(target=sample)
    sampler.start()
    _, status, usage = os.wait4(process.pid, 0)
    done.set()
    sampler.join()
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{argv[0]} failed: {process.stderr.read().decode()}")
    main = max(peaks["main"], usage.ru_maxrss) if not peaks["child"] else peaks["main"]
    return wall, main / 1024, peaks["child"] / 1024


def median_run(argv, repeat, before=None):
    times, main, child = [], [], []
    for _ in range(repeat):
        if before:
            before()
        wall, m, c = run(argv)
        times.append(wall)
        main.append(m)
        child.append(c)
    return statistics.median(times), max(main), max(child)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--photos", type=int, default=100)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--build-dir", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = parser.parse_args()
    ours = os.path.abspath(os.path.join(args.build_dir, "bin", "bench_images"))
    for tool in ("vipsthumbnail", "convert"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing (apt-get install libvips-tools imagemagick)")
    cores = os.cpu_count() or 1

    work = tempfile.mkdtemp(prefix="wareloom-images-")
    try:
        subprocess.run([ours, "build", work, str(args.photos)], check=True)
        photos = sorted(glob.glob(os.path.join(work, "photos", "*.jpg")))
        out = os.path.join(work, "out")
        os.makedirs(out)
        clean_site = lambda: shutil.rmtree(os.path.join(work, "site", "images"), ignore_errors=True)

        # The machine's speed drifts between runs: each round runs all three in
        # turn, and the ratios are the medians of the rounds' ratios.
        rounds = []
        vt_argv = ["vipsthumbnail", "-s", "800x800", "-o", os.path.join(out, "%s.jpg")] + photos
        for _ in range(args.repeat):
            clean_site()
            one_round = run([ours, "run", work, "one"])
            clean_site()
            core_round = run([ours, "run", work])
            vt_round = run(vt_argv)
            rounds.append((one_round, core_round, vt_round))
        one = statistics.median(r[0][0] for r in rounds)
        per_core = statistics.median(r[1][0] for r in rounds)
        vt = statistics.median(r[2][0] for r in rounds)
        one_ratio = statistics.median(r[0][0] / r[2][0] for r in rounds)
        core_ratio = statistics.median(r[1][0] / r[2][0] for r in rounds)
        one_mem = max(r[0][1] for r in rounds)
        main_mem = max(r[1][1] for r in rounds)
        helper_mem = max(r[1][2] for r in rounds)
        _, vt_file_mem, _ = median_run(
            ["vipsthumbnail", "-s", "800x800", "-o", os.path.join(out, "%s.jpg"), photos[0]], args.repeat)

        start = time.perf_counter()
        for photo in photos:
            base = os.path.join(out, os.path.basename(photo))
            subprocess.run(["convert", photo, "-resize", "800x800", "-write", base + ".item.jpg", "-resize",
                            "100x100", base + ".sm.jpg"], check=True)
        magick = time.perf_counter() - start

        small = os.path.join(work, "small")
        os.makedirs(small)
        subprocess.run([ours, "build", small, str(max(1, args.photos // 4))], check=True)
        _, _, small_helper_mem = median_run([ours, "run", small], 1)

        print(f"{len(photos)} photos of 2800x1850, item images 800x800, thumbnails 100x100, "
              f"{args.repeat} rounds, medians\n")
        print(f"vipsthumbnail -s 800x800 (one process):       {vt:7.2f} s")
        print(f"Wareloom, one worker in its process:          {one:7.2f} s  {one_ratio:5.2f}x vipsthumbnail")
        print(f"Wareloom, a helper process on each of {cores} cores: {per_core:7.2f} s  {core_ratio:5.2f}x vipsthumbnail")
        print("  (ratios: medians of the rounds' ratios; rounds: " +
              ", ".join(f"{r[0][0] / r[2][0]:.2f}/{r[1][0] / r[2][0]:.2f}" for r in rounds) + ")")
        print(f"ImageMagick convert, the same pair:           {magick:7.2f} s  {magick / per_core:5.1f}x Wareloom "
              f"({magick / one:.1f}x with one worker)")
        print(f"\npeak memory: vipsthumbnail on one photo {vt_file_mem:.1f} MiB; one worker in the program "
              f"{one_mem:.1f} MiB; per helper process {helper_mem:.1f} MiB "
              f"({max(1, args.photos // 4)} photos: {small_helper_mem:.1f} MiB), the program beside them "
              f"{main_mem:.1f} MiB")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
