#!/usr/bin/env python3
"""Generation benchmark: Wareloom against Hugo on the same 10,551 pages.

Builds a catalog of 50 categories x 10 sub categories x 20 items (10,000 items,
options on every tenth) and a Hugo site with the same pages made from content
files and one comparable layout, then times, side by side, (a) a cold build into
an empty directory, (b) a build with every item changed over existing output
(Hugo: a rebuild over existing output) and (c) a build with nothing changed.
Prints medians of repeated runs, pages per second, files written and peak
memory. Needs the build tree (make build) and Debian's hugo.

    bench/generate.py [--repeat N] [--build-dir build]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

CATEGORIES, SUBS, ITEMS = 50, 10, 20


def run(argv, cwd=None):
    """Runs a command; returns wall seconds and peak resident memory in MiB."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{argv[0]} failed: {process.stderr.read().decode()}")
    return wall, usage.ru_maxrss / 1024


def files_written_since(directory, moment):
    count = 0
    for root, _, names in os.walk(directory):
        for name in names:
            if os.stat(os.path.join(root, name)).st_mtime_ns > moment:
                count += 1
    return count


def count_files(directory):
    return sum(len(names) for _, _, names in os.walk(directory))


def make_hugo_site(root):
    os.makedirs(os.path.join(root, "layouts", "_default"))
    with open(os.path.join(root, "config.toml"), "w") as config:
        config.write('baseURL = "http://shop.example/"\ntitle = "Benchmark Store"\n'
                     'disableKinds = ["taxonomy", "term", "RSS", "sitemap", "robotsTXT", "404"]\n')
    layout = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>{{ .Site.Title }}: {{ .Title }}</title></head>
<body><h1>{{ .Title }}</h1>
{{ with .Params.price }}<p>Price: ${{ . }}</p>{{ end }}{{ with .Params.sku }}<p>Cat No: {{ . }}</p>{{ end }}
{{ .Content }}
{{ with .Params.options }}<select>{{ range . }}<option>{{ . }}</option>{{ end }}</select>{{ end }}
<table>{{ range .Pages }}<tr><td><a href="{{ .RelPermalink }}">{{ .Title }}</a></td></tr>{{ end }}</table>
</body></html>
"""
    for name in ("single.html", "list.html"):
        with open(os.path.join(root, "layouts", "_default", name), "w") as out:
            out.write(layout)
    with open(os.path.join(root, "layouts", "index.html"), "w") as out:
        out.write(layout)
    content = os.path.join(root, "content")
    os.makedirs(content)
    with open(os.path.join(content, "_index.md"), "w") as out:
        out.write("---\ntitle: Benchmark Store\n---\nWelcome.\n")
    item = 0
    for c in range(1, CATEGORIES + 1):
        cat_dir = os.path.join(content, f"cat{c}")
        os.makedirs(cat_dir)
        with open(os.path.join(cat_dir, "_index.md"), "w") as out:
            out.write(f"---\ntitle: Category {c}\n---\nAbout Category {c}\n")
        for s in range(1, SUBS + 1):
            sub_dir = os.path.join(cat_dir, f"subcat{s}")
            os.makedirs(sub_dir)
            with open(os.path.join(sub_dir, "_index.md"), "w") as out:
                out.write(f"---\ntitle: Sub {c}.{s}\n---\n")
            for _ in range(ITEMS):
                item += 1
                options = "\noptions: [Red, Green, Blue]" if item % 10 == 0 else ""
                with open(os.path.join(sub_dir, f"item{item}.md"), "w") as out:
                    out.write(f"---\ntitle: Item {item}\nprice: {1 + item % 97}\nsku: SKU-{item}{options}\n---\n"
                              f"Long description of item {item}.\n\nWrite to sales@shop.example or see "
                              f"<http://shop.example/>.\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--build-dir", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = parser.parse_args()
    ours = os.path.abspath(os.path.join(args.build_dir, "bin", "bench_generate"))
    hugo = shutil.which("hugo") or raise_missing()

    work = tempfile.mkdtemp(prefix="wareloom-bench-")
    try:
        subprocess.run([ours, "build", work, str(CATEGORIES), str(SUBS), str(ITEMS)], check=True)
        site = os.path.join(work, "site")
        hugo_root = os.path.join(work, "hugo")
        make_hugo_site(hugo_root)
        public = os.path.join(hugo_root, "public")
        hugo_cmd = [hugo, "--quiet", "--source", hugo_root]

        results = {}

        def measure(name, before, ours_argv, hugo_before, hugo_argv):
            ours_times, ours_mem, hugo_times, hugo_mem, written = [], [], [], [], []
            for _ in range(args.repeat):
                before()
                moment = time.time_ns()
                wall, mem = run(ours_argv)
                ours_times.append(wall)
                ours_mem.append(mem)
                written.append(files_written_since(site, moment))
                hugo_before()
                wall, mem = run(hugo_argv)
                hugo_times.append(wall)
                hugo_mem.append(mem)
            results[name] = (statistics.median(ours_times), max(ours_mem), statistics.median(written),
                             statistics.median(hugo_times), max(hugo_mem))

        def cold():
            shutil.rmtree(site, ignore_errors=True)

        def hugo_cold():
            shutil.rmtree(public, ignore_errors=True)

        measure("(a) cold build", cold, [ours, "run", work], hugo_cold, hugo_cmd)
        measure("(b) all items changed", lambda: None, [ours, "run", work, "touch"], lambda: None, hugo_cmd)
        measure("(c) nothing changed", lambda: None, [ours, "run", work], lambda: None, hugo_cmd)

        pages = count_files(site) - count_files(os.path.join(site, "images"))
        print(f"pages: Wareloom {pages}, Hugo {count_files(public)} files; {args.repeat} runs each, medians\n")
        print(f"{'run':24} {'Wareloom s':>10} {'pages/s':>9} {'written':>8} {'peak MiB':>9} "
              f"{'Hugo s':>8} {'pages/s':>9} {'peak MiB':>9} {'Hugo/Wl':>8}")
        for name, (t, mem, written, ht, hmem) in results.items():
            print(f"{name:24} {t:10.3f} {pages / t:9.0f} {written:8.0f} {mem:9.1f} "
                  f"{ht:8.3f} {pages / ht:9.0f} {hmem:9.1f} {ht / t:7.1f}x")
        no_change = results["(c) nothing changed"][0] / results["(a) cold build"][3]
        print(f"\n(c) as a share of Hugo's full build: {100 * no_change:.1f}%")

        # Memory as the catalog grows: a quarter of the items, same run.
        small = os.path.join(work, "small")
        os.makedirs(small)
        subprocess.run([ours, "build", small, str(CATEGORIES), str(SUBS), str(ITEMS // 4)], check=True)
        _, small_mem = run([ours, "run", small])
        print(f"peak memory, cold build: {CATEGORIES * SUBS * ITEMS // 4} items {small_mem:.1f} MiB, "
              f"{CATEGORIES * SUBS * ITEMS} items {results['(a) cold build'][1]:.1f} MiB")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def raise_missing():
    raise SystemExit("hugo is not installed (apt-get install hugo)")


if __name__ == "__main__":
    main()
