#!/usr/bin/env python3
"""Publishing benchmark: Wareloom's publish run against lftp's mirror.

Generates a catalog of 2,000 items with photos (about 6,000 files), publishes
it to a local pyftpdlib server, publishes again after a generation that changed
nothing, then changes 100 items and publishes again; the last two steps run several
rounds and report medians. In the same run lftp does
the same three steps with `mirror -R --only-newer` into a fresh server
directory. Prints wall times, ratios and the FTP commands each tool sent
(counted by the test server). Needs the build tree (make build), Debian's
lftp and python3-pyftpdlib.

    bench/publish.py [--items 2000] [--build-dir build]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def start_server(root):
    os.makedirs(root, exist_ok=True)
    process = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "..", "tests", "support", "ftp_server.py"),
                                "--root", root], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    port = int(process.stdout.readline().split()[1])
    return process, port


def commands(root):
    path = root.rstrip("/") + ".commands"
    if not os.path.exists(path):
        return 0
    with open(path) as log:
        return sum(1 for _ in log)


def timed(argv):
    start = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--build-dir", default=os.path.join(HERE, "..", "build"))
    args = parser.parse_args()
    ours = os.path.abspath(os.path.join(args.build_dir, "bin", "bench_publish"))
    if not shutil.which("lftp"):
        raise SystemExit("lftp is missing (apt-get install lftp)")

    work = tempfile.mkdtemp(prefix="wareloom-publish-")
    servers = []
    try:
        subprocess.run([ours, "build", work, str(args.items)], check=True)
        site = os.path.join(work, "site")
        files = sum(len(names) for _, _, names in os.walk(site))
        ours_root, lftp_root = os.path.join(work, "ours"), os.path.join(work, "lftp")
        ours_server, ours_port = start_server(ours_root)
        lftp_server, lftp_port = start_server(lftp_root)
        servers = [ours_server, lftp_server]

        def lftp():
            return ["lftp", "-u", "shop,secret", "-p", str(lftp_port), "-e",
                    "set ftp:passive-mode true; set net:max-retries 1; mirror -R --only-newer --parallel=1 "
                    f"'{site}' /www/shop; quit", "127.0.0.1"]

        # The first publish runs once; the short steps run several rounds,
        # alternating the tools, and report their medians, since one round of
        # a tenth of a second is mostly noise.
        rows = []
        for step, prepare, rounds in (("first publish", None, 1), ("nothing changed", ["generate", work], 5),
                                      ("100 items changed", ["change", work, "100"], 3)):
            ours_times, lftp_times = [], []
            for _ in range(rounds):
                if prepare:
                    subprocess.run([ours] + prepare, check=True, stdout=subprocess.DEVNULL)
                before = commands(ours_root)
                ours_times.append(timed([ours, "publish", work, f"127.0.0.1:{ours_port}"]))
                ours_commands = commands(ours_root) - before
                before = commands(lftp_root)
                lftp_times.append(timed(lftp()))
                lftp_commands = commands(lftp_root) - before
            rows.append((step, statistics.median(ours_times), ours_commands, statistics.median(lftp_times),
                         lftp_commands))

        print(f"{args.items} items, {files} files in the catalog tree\n")
        print(f"{'step':20} {'Wareloom s':>10} {'commands':>9} {'lftp s':>8} {'commands':>9} {'Wl/lftp':>8}")
        for step, t, c, lt, lc in rows:
            print(f"{step:20} {t:10.2f} {c:9d} {lt:8.2f} {lc:9d} {t / lt:7.2f}x")
        print(f"\ncommands per changed file (Wareloom): {rows[2][2] / 300:.2f} (100 items: page + item image + "
              "thumbnail, plus the pages listing them)")
    finally:
        for server in servers:
            server.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
