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

With --scripts-only it needs no build tree: the store the order scripts' own
tests build (cgi/t/store_fixture.pl) is served the same way, and the customers
take their cart ids from the store (a page view) and send the cookie back as a
browser does. It prints add-to-cart and the minimal CGI in requests per second
(medians of the rounds) and their ratio.

    bench/cart.py --scripts-only [--clients 50] [--adds 20] [--rounds 3]
"""
import argparse
import http.client
import os
import re
import shutil
import socket
import statistics
import subprocess
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
CGI = os.path.join(HERE, "..", "cgi")

# As the browser tests start the scripts: perl with the switches of the
# script's first line, since perl refuses a -T there that its command line lacks.
PERL_CGI = r"""#!/usr/bin/perl
use strict;
my $script = $ARGV[0];
open(my $in, '<', $script) or die "cannot read $script: $!\n";
my $first = <$in> // '';
close $in;
my @switches = $first =~ /^#!\S+((?:[ \t]+-[A-Za-z]+)*)/ ? split(' ', $1) : ();
exec '/usr/bin/perl', @switches, $script or die "cannot run perl: $!\n";
"""

MINIMAL = "#!/usr/bin/perl -T\nprint \"Content-Type: text/html\\r\\n\\r\\n<p>Hello.</p>\\n\";\n"

ITEM = "item-7|Red Kite|RK-1|Kites|1.5|19.95"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_store(work):
    """The test store, made by the order scripts' own fixture; its directory."""
    code = ('require "%s/t/store_fixture.pl"; my $s = StoreFixture::make_store(); '
            'system("cp", "-a", "$s->{base}/.", $ARGV[0]) == 0 or die;' % os.path.abspath(CGI))
    store = os.path.join(work, "store")
    os.makedirs(store)
    # The fixture finds the scripts from its own directory.
    subprocess.run(["perl", "-e", "use FindBin; BEGIN { $FindBin::Bin = '%s/t' } %s" % (os.path.abspath(CGI), code),
                    store], check=True)
    for name in os.listdir(os.path.join(store, "cgi-bin")):
        if name.endswith(".pl") or name.endswith(".setup") or name.endswith(".cgi"):
            path = os.path.join(store, "cgi-bin", name)
            with open(path, encoding="utf-8", errors="surrogateescape") as f:
                text = f.read()
            # The fixture's temporary directory is gone: the settings name this one.
            text = re.sub(r'base_dir\s*=>\s*"[^"]*"', 'base_dir => "%s"' % store, text)
            with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(text)
    with open(os.path.join(store, "cgi-bin", "minimal.cgi"), "w") as f:
        f.write(MINIMAL)
    os.chmod(os.path.join(store, "cgi-bin", "minimal.cgi"), 0o755)
    os.chmod(os.path.join(store, "cgi-bin", "wareloom.cgi"), 0o755)
    return store


def start_server(work, store, port):
    wrapper = os.path.join(work, "perl-cgi")
    with open(wrapper, "w") as f:
        f.write(PERL_CGI)
    os.chmod(wrapper, 0o755)
    config = os.path.join(work, "lighttpd.conf")
    with open(config, "w") as f:
        f.write('server.modules = ("mod_access", "mod_cgi")\n'
                f'server.document-root = "{store}"\nserver.bind = "127.0.0.1"\nserver.port = {port}\n'
                f'server.errorlog = "{work}/error.log"\nserver.max-connections = 1024\n'
                '$HTTP["url"] =~ "^/cgi-bin/" {\n'
                f'  cgi.assign = (".cgi" => "{wrapper}")\n'
                '}\n')
    server = subprocess.Popen(["/usr/sbin/lighttpd", "-D", "-f", config])
    deadline = time.time() + 10
    while time.time() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return server
        except OSError:
            time.sleep(0.05)
    server.kill()
    raise SystemExit("lighttpd did not start: " + open(os.path.join(work, "error.log")).read())


def request(port, method, path, body=None, cookie=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    headers = {"Host": f"127.0.0.1:{port}"}
    if body is not None:
        headers["Content-Type"] = "application/x-www-form-urlencoded"
    if cookie:
        headers["Cookie"] = cookie
    connection.request(method, path, body=body, headers=headers)
    response = connection.getresponse()
    text = response.read().decode("utf-8", "replace")
    cookie_header = response.getheader("Set-Cookie") or ""
    connection.close()
    return response.status, text, cookie_header


def run(clients, steps, step):
    """Requests per second of `clients` threads doing `steps` steps each, and the failures."""
    failures = [0]
    lock = threading.Lock()
    barrier = threading.Barrier(clients + 1)

    def client(number):
        barrier.wait()
        for s in range(steps):
            if not step(number, s):
                with lock:
                    failures[0] += 1

    threads = [threading.Thread(target=client, args=(n,)) for n in range(clients)]
    for thread in threads:
        thread.start()
    barrier.wait()
    start = time.perf_counter()
    for thread in threads:
        thread.join()
    return clients * steps / (time.perf_counter() - start), failures[0]


def scripts_only(args):
    if not os.path.exists("/usr/sbin/lighttpd"):
        raise SystemExit("lighttpd is missing (apt-get install lighttpd)")
    work = tempfile.mkdtemp(prefix="bench-cart-")
    try:
        store = make_store(work)
        port = free_port()
        server = start_server(work, store, port)
        try:
            carts = []
            for _ in range(args.clients):
                status, text, cookie = request(port, "GET", "/cgi-bin/wareloom.cgi?page=index.htm")
                cart = re.search(r'NAME="cart_id" VALUE="([0-9a-f]{32})"', text).group(1)
                carts.append((cart, cookie.split(";")[0]))

            def add(number, _):
                cart, cookie = carts[number]
                body = urllib.parse.urlencode({"cart_id": cart, "page": "items/item7.htm",
                                               "option|1|7": "Small|0.00", ITEM: "1", "add_to_cart_button.x": "7",
                                               "add_to_cart_button.y": "5"})
                status, text, _ = request(port, "POST", "/cgi-bin/wareloom.cgi", body, cookie)
                return status == 200 and "Shopping Cart" in text

            def minimal(_, __):
                status, text, _ = request(port, "GET", "/cgi-bin/minimal.cgi")
                return status == 200 and "Hello." in text

            added, minimals, failed = [], [], 0
            for _ in range(args.rounds):
                rate, failures = run(args.clients, 2 * args.adds, minimal)
                minimals.append(rate)
                failed += failures
                rate, failures = run(args.clients, args.adds, add)
                added.append(rate)
                failed += failures
            lost = 0
            for cart, cookie in carts:
                body = urllib.parse.urlencode({"cart_id": cart, "modify_cart_button": "View Cart"})
                _, text, _ = request(port, "POST", "/cgi-bin/wareloom.cgi", body, cookie)
                found = re.search(r'NAME="quantity-0" VALUE="(\d+)"', text)
                lost += args.rounds * args.adds - (int(found.group(1)) if found else 0)
            print(f"minimal CGI:  {statistics.median(minimals):8.1f} requests/s (rounds: "
                  + ", ".join(f"{r:.1f}" for r in minimals) + ")")
            print(f"add to cart:  {statistics.median(added):8.1f} requests/s (rounds: "
                  + ", ".join(f"{r:.1f}" for r in added) + ")")
            print(f"add to cart as a share of the minimal CGI: "
                  f"{statistics.median(added) / statistics.median(minimals):.2f}x")
            print(f"failed requests: {failed}; cart updates lost: {lost}")
        finally:
            server.terminate()
            server.wait(timeout=10)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--adds", type=int, default=20, help="add-to-cart requests of each customer")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of the runs, taking turns; medians printed")
    parser.add_argument("--build-dir", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--scripts-only", action="store_true",
                        help="the order scripts' test store, no build tree needed")
    args = parser.parse_args()
    if args.scripts_only:
        return scripts_only(args)
    if not os.path.exists("/usr/sbin/lighttpd"):
        raise SystemExit("lighttpd is missing (apt-get install lighttpd)")
    ours = os.path.abspath(os.path.join(args.build_dir, "bin", "bench_cart"))
    if not shutil.which(ours):
        raise SystemExit(f"{ours} is missing (make build)")
    raise SystemExit(subprocess.run([ours, str(args.clients), str(args.adds), str(args.rounds)]).returncode)


if __name__ == "__main__":
    main()
