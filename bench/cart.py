#!/usr/bin/env python3
"""Order script benchmark: the store's cart and checkout under Debian's lighttpd.

Generates the shop of the end-to-end tests, serves it with lighttpd and mod_cgi
on 127.0.0.1 and lets many customers at once (50) add to their carts, add to
carts they share with others, and check out (both order forms and the order,
mailed to a capture sendmail), beside a minimal Perl CGI on the same server
that only prints a page. Prints requests per second, latencies and failed
requests of each run (medians of rounds in which the runs take turns), add-to-cart as a share of the minimal CGI, the cart
updates lost (every cart read back at the end) and the orders mailed. Needs the
build tree (make build) and Debian's lighttpd.

    bench/cart.py [--clients 50] [--adds 20] [--rounds 3] [--build-dir build]
"""
import argparse
import os
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--adds", type=int, default=20, help="add-to-cart requests of each customer")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of the runs, taking turns; medians printed")
    parser.add_argument("--build-dir", default=os.path.join(HERE, "..", "build"))
    args = parser.parse_args()
    if not os.path.exists("/usr/sbin/lighttpd"):
        raise SystemExit("lighttpd is missing (apt-get install lighttpd)")
    ours = os.path.abspath(os.path.join(args.build_dir, "bin", "bench_cart"))
    if not shutil.which(ours):
        raise SystemExit(f"{ours} is missing (make build)")
    raise SystemExit(subprocess.run([ours, str(args.clients), str(args.adds), str(args.rounds)]).returncode)


if __name__ == "__main__":
    main()
