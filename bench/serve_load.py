#!/usr/bin/env python3
"""A classroom loading the page at once from web/serve.py: N connections opened together, each
asking for the page's files in turn, against the same server with the short listen queue of
Python's default (5) as the baseline, side by side in one run. Prints, for each, how many
answers came, the median and slowest answer, and the time until all were done; then how long an
idle connection stays open. Then a flood: F connections that each send a request line and close,
all together, against serve.py and against Python's own threaded server (a thread for each
connection) as the baseline: how soon a well-behaved request is answered after it, and the most
threads each server had meanwhile. Everything goes to 127.0.0.1 only and is bounded.

    bench/serve_load.py [--clients N] [--flood F] [SITE]     (SITE: the built page, build-web/site)
"""
import argparse
import os
import resource
import selectors
import socket
import statistics
import subprocess
import sys
import threading
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
web = os.path.join(root, "web")
FILES = ["/", "/calventirasto.css", "/calventirasto.js", "/calventirasto.wasm"]


def start_server(site, listen_queue):
    code = (
        "import sys; sys.path.insert(0, sys.argv[1]); import serve; "
        f"serve.LISTEN_QUEUE = {listen_queue}; "
        "sys.argv = ['serve.py', '--port', '0', sys.argv[2]]; serve.main()"
    )
    server = subprocess.Popen([sys.executable, "-c", code, web, site], stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().strip()
    host, port = url.removeprefix("http://").rstrip("/").split(":")
    return server, (host, int(port))


def read_answer(sock):
    """Reads one HTTP answer whole; gives its status."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            raise ConnectionError("closed before the headers")
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    length = next((int(line.split(":", 1)[1]) for line in lines if line.lower().startswith("content-length:")), 0)
    while len(body) < length:
        chunk = sock.recv(65536)
        if not chunk:
            raise ConnectionError("closed in the body")
        body += chunk
    return int(lines[0].split()[1])


def one_client(address, start, results):
    start.wait()
    began = time.perf_counter()
    try:
        with socket.create_connection(address, timeout=60) as sock:
            for name in FILES:
                sock.sendall(f"GET {name} HTTP/1.1\r\nHost: classroom\r\nAccept-Encoding: gzip\r\n\r\n".encode())
                if read_answer(sock) != 200:
                    raise ConnectionError("not 200")
        results.append(time.perf_counter() - began)
    except OSError:
        results.append(None)


def load(address, clients):
    start = threading.Barrier(clients + 1)
    results = []
    threads = [threading.Thread(target=one_client, args=(address, start, results)) for _ in range(clients)]
    for thread in threads:
        thread.start()
    start.wait()
    began = time.perf_counter()
    for thread in threads:
        thread.join()
    total = time.perf_counter() - began
    times = [t for t in results if t is not None]
    return len(times), statistics.median(times) if times else float("nan"), max(times, default=float("nan")), total


def start_threaded_server(site):
    """Python's own server, a thread for each connection, that waits for the rest of a request
    for as long as serve.py would (5 s): the baseline of the flood."""
    code = (
        "import functools, http.server, sys\n"
        "class Handler(http.server.SimpleHTTPRequestHandler):\n"
        "    protocol_version = 'HTTP/1.1'\n"
        "    timeout = 5\n"
        "    def log_message(self, *args): pass\n"
        "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=sys.argv[1]))\n"
        "server.request_queue_size = 1024\n"
        "print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)\n"
        "server.serve_forever()\n"
    )
    server = subprocess.Popen([sys.executable, "-c", code, site], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    url = server.stdout.readline().strip()
    host, port = url.removeprefix("http://").rstrip("/").split(":")
    return server, (host, int(port))


def threads_of(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            return next(int(line.split()[1]) for line in status if line.startswith("Threads:"))
    except (OSError, StopIteration):
        return 0


def flood(address, pid, count):
    """`count` connections opened together, each sending a request line and closing at once;
    then one well-behaved request. Gives the seconds from the last close to its answer (None
    when none came in two minutes) and the most threads the server had meanwhile."""
    peak = [threads_of(pid)]
    sampling = threading.Event()

    def sample():
        while not sampling.wait(0.01):
            peak[0] = max(peak[0], threads_of(pid))

    sampler = threading.Thread(target=sample)
    sampler.start()
    try:
        selector = selectors.DefaultSelector()
        for _ in range(count):
            sock = socket.socket()
            sock.setblocking(False)
            sock.connect_ex(address)
            selector.register(sock, selectors.EVENT_WRITE)
        deadline = time.monotonic() + 60
        while selector.get_map() and time.monotonic() < deadline:
            for key, _ in selector.select(timeout=1):
                selector.unregister(key.fileobj)
                try:
                    key.fileobj.send(b"GET / HTTP/1.1\r\n")
                except OSError:
                    pass
                key.fileobj.close()
        for key in list(selector.get_map().values()):
            key.fileobj.close()
        selector.close()
        closed = time.perf_counter()
        try:
            with socket.create_connection(address, timeout=120) as sock:
                sock.sendall(b"GET / HTTP/1.1\r\nHost: classroom\r\n\r\n")
                status = read_answer(sock)
            answered = time.perf_counter() - closed if status == 200 else None
        except OSError:
            answered = None
        time.sleep(0.5)  # a last look at the threads the flood left behind
        return answered, peak[0]
    finally:
        sampling.set()
        sampler.join()


def idle_close(address):
    began = time.perf_counter()
    with socket.create_connection(address, timeout=120) as sock:
        sock.recv(1)
    return time.perf_counter() - began


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--clients", type=int, default=1000)
    parser.add_argument("--flood", type=int, default=3000)
    parser.add_argument("site", nargs="?", default=os.path.join(root, "build-web", "site"))
    args = parser.parse_args()
    # A socket a client here and one in the server: both need room above the usual 1024.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, 4 * max(args.clients, args.flood) + 64)), hard))
    print(f"{args.clients} clients at once, each asking for {len(FILES)} files on one connection")
    figures = {}
    for label, queue in (("serve.py", None), ("listen queue 5", 5)):
        server, address = start_server(args.site, queue if queue is not None else "serve.LISTEN_QUEUE")
        try:
            figures[label] = load(address, args.clients)
            if queue is None:
                idle = idle_close(address)
        finally:
            server.terminate()
            server.wait()
        done, median, slowest, total = figures[label]
        print(f"  {label:15} answered {done}/{args.clients}, median {median * 1000:.0f} ms, slowest {slowest * 1000:.0f} ms, all done in {total * 1000:.0f} ms")
    ours, base = figures["serve.py"], figures["listen queue 5"]
    print(f"  slowest answer: {ours[2] / base[2]:.2f}x the baseline's; all done: {ours[3] / base[3]:.2f}x")
    print(f"an idle connection is closed after {idle:.1f} s")

    print(f"{args.flood} connections that send a request line and close, all together; then one request")
    floods = {}
    for label, start in (("serve.py", lambda: start_server(args.site, "serve.LISTEN_QUEUE")),
                         ("thread each", lambda: start_threaded_server(args.site))):
        server, address = start()
        try:
            floods[label] = flood(address, server.pid, args.flood)
        finally:
            server.terminate()
            server.wait()
        answered, peak = floods[label]
        shown = f"{answered * 1000:.0f} ms" if answered is not None else "nothing in 120 s"
        print(f"  {label:15} answered after {shown}, at most {peak} threads")
    ours, base = floods["serve.py"], floods["thread each"]
    if ours[0] is not None and base[0] is not None:
        print(f"  answer after the flood: {ours[0] / base[0]:.2f}x the baseline's; threads: {ours[1] / base[1]:.3f}x")


if __name__ == "__main__":
    main()
