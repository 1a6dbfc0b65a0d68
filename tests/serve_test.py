#!/usr/bin/env python3
"""web/serve.py through raw requests on plain sockets, as a hostile or careless client sends them
(nothing normalised on the way, unlike a browser's fetch): paths that climb out of the site, also
into a sibling folder whose name begins with the site's, names that are no page, malformed
request lines and headers, and thousands of connections at once.

    tests/serve_test.py [-v]     (runs serve.py from this checkout on a free port)
"""
import os
import re
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

SERVE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "web", "serve.py")
SECRET = b"the secret beside the site"
# Long enough for any answer on a loaded machine; a server that stopped answering fails, not hangs.
ANSWER_TIMEOUT_S = 60


class Server:
    """serve.py on a free port of 127.0.0.1 over `folder`, until stop()."""

    def __init__(self, folder, open_files=None):
        def limit_open_files():
            if open_files is not None:
                resource.setrlimit(resource.RLIMIT_NOFILE, (open_files, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))

        self.process = subprocess.Popen([sys.executable, SERVE, "--port", "0", folder], stdout=subprocess.PIPE,
                                        text=True, preexec_fn=limit_open_files)
        url = self.process.stdout.readline().strip()
        match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/", url)
        if match is None:
            self.stop()
            raise RuntimeError(f"serve.py printed {url!r}, not its address")
        self.address = ("127.0.0.1", int(match.group(1)))

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=ANSWER_TIMEOUT_S)
        self.process.stdout.close()

    def threads(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            return next(int(line.split()[1]) for line in status if line.startswith("Threads:"))

    def exchange(self, data):
        """Sends `data` on a connection of its own, then reads until the server closes it."""
        with socket.create_connection(self.address, timeout=ANSWER_TIMEOUT_S) as sock:
            sock.sendall(data)
            sock.shutdown(socket.SHUT_WR)
            received = b""
            while chunk := sock.recv(65536):
                received += chunk
            return received

    def get(self, target, headers="", version="HTTP/1.1"):
        return self.exchange(f"GET {target} {version}\r\nHost: x\r\n{headers}\r\n".encode("latin-1"))


def status_line(answer):
    return answer.partition(b"\r\n")[0].decode("latin-1")


def split_answers(received, bodiless=()):
    """The answers in a stream of them, each (status line, headers, body); those numbered in
    `bodiless` (from 0) answer a HEAD and have none."""
    answers = []
    while received:
        head, _, rest = received.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {name.lower(): value.strip() for name, _, value in (line.partition(":") for line in lines[1:])}
        length = int(headers.get("content-length", "0"))
        body_length = 0 if lines[0].startswith("HTTP/1.1 304") or len(answers) in bodiless else length
        answers.append((lines[0], headers, rest[:body_length]))
        received = rest[body_length:]
    return answers


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="calventirasto-serve-")
        self.site = os.path.join(self.scratch, "site")
        os.mkdir(self.site)
        self.write("index.html", b"<!doctype html><title>the page</title>")
        self.write("page.js", b"// the page's script")
        self.server = Server(self.site)

    def tearDown(self):
        self.server.stop()
        shutil.rmtree(self.scratch)

    def write(self, name, data):
        path = os.path.join(self.site, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def assertStillAnswers(self):
        self.assertEqual(status_line(self.server.get("/page.js")), "HTTP/1.1 200 OK")


class ClimbingOut(ServeTest):
    def setUp(self):
        super().setUp()
        # Siblings whose names begin with the site's own, where a check of the path's first
        # characters alone would let them through.
        for sibling in ("site-old", "site2", "sitesecret"):
            os.mkdir(os.path.join(self.scratch, sibling))
            for name in ("secret.js", "index.html"):
                with open(os.path.join(self.scratch, sibling, name), "wb") as out:
                    out.write(SECRET)
        with open(os.path.join(self.scratch, "site.js"), "wb") as out:
            out.write(SECRET)
        with open(os.path.join(self.scratch, "secret.js"), "wb") as out:
            out.write(SECRET)

    def test_a_raw_path_never_leaves_the_folder(self):
        targets = [
            "/../site-old/secret.js",
            "/../site2/secret.js",
            "/../sitesecret/secret.js",
            "/../site-old/",
            "/../site.js",
            "/../secret.js",
            "/../../../../../../etc/passwd.js",
            "/nothing/../../site-old/secret.js",
            "/./../site-old/secret.js",
            "/%2e%2e/site-old/secret.js",
            "/%2E%2E/site2/secret.js",
            "/..%2fsite-old%2fsecret.js",
            "/%2e%2e%2fsitesecret%2fsecret.js",
            "/..",
            "/../",
            "//../site-old/secret.js",
            "http://x/../site-old/secret.js",
            "http://x/%2e%2e/site2/secret.js",
        ]
        for target in targets:
            with self.subTest(target=target):
                answer = self.server.get(target)
                self.assertEqual(status_line(answer), "HTTP/1.1 404 Not Found")
                self.assertNotIn(SECRET, answer)

    def test_a_link_inside_the_folder_to_a_sibling_is_not_followed_out(self):
        os.symlink(os.path.join(self.scratch, "site-old", "secret.js"), os.path.join(self.site, "linked.js"))
        os.symlink(os.path.join("..", "site2"), os.path.join(self.site, "folder"))
        os.symlink(os.path.join(self.scratch, "sitesecret", "secret.js"), os.path.join(self.site, "page.js.gz"))
        for target, status in (("/linked.js", "404 Not Found"), ("/folder/secret.js", "404 Not Found"),
                               ("/folder/", "404 Not Found"), ("/page.js", "200 OK")):
            with self.subTest(target=target):
                answer = self.server.get(target, "Accept-Encoding: gzip\r\n")
                self.assertEqual(status_line(answer), f"HTTP/1.1 {status}")
                self.assertNotIn(SECRET, answer)

    def test_a_path_that_climbs_and_comes_back_is_served(self):
        for target in ("/../site/page.js", "/nothing/../page.js", "/%2e%2e/site/page.js", "http://x/page.js",
                       "/page.js?x=/../../site-old/secret.js"):
            with self.subTest(target=target):
                _, headers, body = split_answers(self.server.get(target))[0]
                self.assertEqual(body, b"// the page's script")


class NoSuchPage(ServeTest):
    def test_names_that_are_no_page_are_404_with_a_status_line(self):
        os.symlink("loop.js", os.path.join(self.site, "loop.js"))
        os.symlink("b.js", os.path.join(self.site, "a.js"))
        os.symlink("a.js", os.path.join(self.site, "b.js"))
        os.mkdir(os.path.join(self.site, "x.js"))
        os.mkdir(os.path.join(self.site, "room"))
        os.symlink("room", os.path.join(self.site, "room.js"))
        os.mkfifo(os.path.join(self.site, "fifo.js"))
        os.symlink("nowhere.js", os.path.join(self.site, "dangling.js"))
        long_name = "a" * 300 + ".js"
        targets = ["/loop.js", "/a.js", "/loop.js/index.html", "/x.js", "/x.js/", "/room.js", "/fifo.js",
                   "/dangling.js", "/missing.js", "/" + long_name, "/" + "b" * 255 + "/" + long_name,
                   "/" + "/".join(["c" * 200] * 30) + ".js", "/page.js/x.js", "/index.html/", "/%ff%fe.js",
                   "/page.txt", "/page"]
        for target in targets:
            with self.subTest(target=target[:80]):
                self.assertEqual(status_line(self.server.get(target)), "HTTP/1.1 404 Not Found")
        self.assertStillAnswers()

    def test_an_unreadable_file_is_403(self):
        if os.geteuid() == 0:
            self.skipTest("root reads every file")
        os.chmod(self.write("locked.js", b"x"), 0)
        self.assertEqual(status_line(self.server.get("/locked.js")), "HTTP/1.1 403 Forbidden")


class MalformedRequests(ServeTest):
    def test_a_malformed_request_line_is_400_with_a_status_line_and_the_connection_ends(self):
        lines = [
            "GET / FOO/1.1",
            "GET / HTTP/1.1 extra",
            "GET / HTTP/1.1 HTTP/1.1",
            "GET / HTTP/9.9",
            "GET / HTTP/2.0",
            "GET / HTTP/0.9",
            "GET / HTTP/1.1x",
            "GET / http/1.1",
            "GET /",
            "GET",
            "GET  / HTTP/1.1",
            "GET / HTTP/1.1 ",
            " GET / HTTP/1.1",
            " / HTTP/1.1",
            "GET\t/\tHTTP/1.1",
            "G(T / HTTP/1.1",
            "GET page.js HTTP/1.1",
            "GET /pa ge.js HTTP/1.1",
            "GET /\x7f HTTP/1.1",
            "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03",
        ]
        for line in lines:
            with self.subTest(line=line):
                received = self.server.exchange(f"{line}\r\nHost: x\r\n\r\nGET /page.js HTTP/1.1\r\n\r\n".encode("latin-1"))
                answers = split_answers(received)
                self.assertRegex(answers[0][0], r"^HTTP/1\.1 400 \S")
                self.assertEqual(answers[0][1].get("connection"), "close")
                self.assertEqual(len(answers), 1, "the request after a malformed one was answered")
        self.assertStillAnswers()

    def test_malformed_headers_are_400(self):
        for header in ["NoColon", "Bad Name: x", ": no name", " folded: x", "Content-Length: x", "Content-Length: -1",
                       "Content-Length: 1e3"]:
            with self.subTest(header=header):
                answer = self.server.exchange(f"GET /page.js HTTP/1.1\r\nHost: x\r\n{header}\r\n\r\n".encode())
                self.assertRegex(status_line(answer), r"^HTTP/1\.1 400 \S")

    def test_what_is_too_long_or_not_taken_gets_its_own_status(self):
        cases = [
            (f"GET /{'a' * 20000}.js HTTP/1.1\r\n\r\n", "414 "),
            (f"GET /page.js HTTP/1.1\r\nX-Big: {'b' * 20000}\r\n\r\n", "431 "),
            ("GET /page.js HTTP/1.1\r\n" + "X-Many: c\r\n" * 2000 + "\r\n", "431 "),
            ("POST /page.js HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "501 "),
            ("get /page.js HTTP/1.1\r\n\r\n", "501 "),
            ("GET /page.js HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "501 "),
            ("GET /page.js HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n", "413 "),
            ("GET /page.js HTTP/1.1\r\nHost: x", "400 "),
        ]
        for request, status in cases:
            with self.subTest(request=request[:40]):
                self.assertTrue(status_line(self.server.exchange(request.encode())).startswith("HTTP/1.1 " + status))
        self.assertStillAnswers()

    def test_a_nul_in_the_path_is_400(self):
        for target in ("/%00", "/page.js%00.html", "/%00/../page.js"):
            with self.subTest(target=target):
                self.assertEqual(status_line(self.server.get(target)), "HTTP/1.1 400 Null byte in the path")


class Answers(ServeTest):
    def test_a_gz_older_than_its_file_is_left_over_and_not_sent(self):
        import gzip
        old = gzip.compress(b"// an earlier build's script")
        self.write("old.js", b"// the page's script")
        os.utime(self.write("old.js.gz", old), (1000, 1000))
        self.write("new.js.gz", gzip.compress(b"// the page's script"))
        os.utime(self.write("new.js", b"// the page's script"), (1000, 1000))
        for name, gzipped in (("old.js", False), ("new.js", True)):
            with self.subTest(name=name):
                _, headers, body = split_answers(self.server.get("/" + name, "Accept-Encoding: gzip\r\n"))[0]
                self.assertEqual(headers.get("content-encoding"), "gzip" if gzipped else None)
                self.assertEqual(gzip.decompress(body) if gzipped else body, b"// the page's script")

    def test_the_single_file_build_alone_goes_without_the_policy(self):
        self.write("calventirasto.html", b"<!doctype html><script>inline</script>")
        self.write("other/calventirasto.html.js", b"//")
        for target, has_policy in (("/calventirasto.html", False), ("/", True), ("/page.js", True),
                                   ("/other/calventirasto.html.js", True)):
            with self.subTest(target=target):
                _, headers, _ = split_answers(self.server.get(target))[0]
                self.assertEqual("content-security-policy" in headers, has_policy)


class Connections(ServeTest):
    def test_requests_on_one_connection_are_answered_in_order_and_close_ends_it(self):
        received = self.server.exchange(
            b"GET /page.js HTTP/1.1\r\nHost: x\r\n\r\n"
            b"\r\n"  # a stray line end between requests is skipped
            b"HEAD /index.html HTTP/1.1\r\nHost: x\r\n\r\n"
            b"GET /missing.js HTTP/1.1\r\nHost: x\r\n\r\n"
            b"GET /page.js HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello"
            b"GET /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
            b"GET /page.js HTTP/1.1\r\nHost: x\r\n\r\n")
        answers = split_answers(received, bodiless={1})
        self.assertEqual([status for status, _, _ in answers],
                         ["HTTP/1.1 200 OK", "HTTP/1.1 200 OK", "HTTP/1.1 404 Not Found", "HTTP/1.1 200 OK",
                          "HTTP/1.1 200 OK"])
        self.assertEqual(answers[0][2], b"// the page's script")
        self.assertEqual(answers[1][1]["content-length"], str(len(b"<!doctype html><title>the page</title>")))
        self.assertEqual(answers[1][2], b"", "HEAD sent a body")
        self.assertEqual(answers[4][1].get("connection"), "close")
        self.assertEqual(answers[4][2], b"<!doctype html><title>the page</title>")

    def test_a_head_answer_has_no_body_even_for_an_error(self):
        received = self.server.exchange(b"HEAD /missing.js HTTP/1.1\r\nHost: x\r\n\r\n"
                                        b"HEAD /page.js HTTP/1.1\r\nHost: x\r\n\r\n"
                                        b"GET /page.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        answers = split_answers(received, bodiless={0, 1})
        self.assertEqual([status for status, _, _ in answers], ["HTTP/1.1 404 Not Found", "HTTP/1.1 200 OK", "HTTP/1.1 200 OK"])
        self.assertEqual(answers[1][1]["content-length"], str(len(b"// the page's script")))
        self.assertEqual(answers[2][2], b"// the page's script")

    def test_a_copy_the_browser_has_is_answered_304(self):
        _, headers, _ = split_answers(self.server.get("/page.js"))[0]
        tag = headers["etag"]
        for condition, status in ((f"If-None-Match: {tag}", "304"), (f'If-None-Match: "other", W/{tag}', "304"),
                                  ("If-None-Match: *", "304"), ('If-None-Match: "other"', "200"),
                                  (f"If-Modified-Since: {headers['last-modified']}", "304"),
                                  ("If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT", "200"),
                                  ('If-None-Match: "other"\r\nIf-Modified-Since: ' + headers["last-modified"], "200")):
            with self.subTest(condition=condition):
                answer = self.server.get("/page.js", condition + "\r\n")
                self.assertTrue(status_line(answer).startswith("HTTP/1.1 " + status), status_line(answer))
                if status == "304":
                    self.assertTrue(answer.endswith(b"\r\n\r\n"), "a 304 with a body")

    def test_http_1_0_ends_the_connection_unless_kept_alive(self):
        answers = split_answers(self.server.get("/page.js", version="HTTP/1.0"))
        self.assertEqual(answers[0][0], "HTTP/1.1 200 OK")
        self.assertEqual(answers[0][1].get("connection"), "close")
        kept = self.server.exchange(b"GET /page.js HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"
                                    b"GET /index.html HTTP/1.0\r\n\r\n")
        self.assertEqual(len(split_answers(kept)), 2)

    def test_thousands_of_connections_that_send_a_request_line_and_close_leave_it_answering(self):
        # What a flood of careless clients does; the server must neither keep a thread for each
        # nor stop answering the ones that behave.
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, 4096)), hard))
        count = 1500
        opened = []
        try:
            for _ in range(count):
                sock = socket.create_connection(self.server.address, timeout=ANSWER_TIMEOUT_S)
                sock.sendall(b"GET /page.js HTTP/1.1\r\n")
                opened.append(sock)
            # All open at once: the server holds them with a few threads, not one each.
            self.assertStillAnswers()
            self.assertLess(self.server.threads(), 16)
        finally:
            for sock in opened:
                sock.close()
        self.assertStillAnswers()

    def test_a_connection_that_sends_nothing_or_half_a_request_is_closed(self):
        for sent in (b"", b"GET /page.js HTTP/1.1\r\nHost: x\r\n"):
            with self.subTest(sent=sent):
                with socket.create_connection(self.server.address, timeout=ANSWER_TIMEOUT_S) as sock:
                    sock.sendall(sent)
                    # The server's close, not this side's timeout, ends the wait.
                    self.assertEqual(sock.recv(65536), b"")

    def test_room_for_a_classroom_at_once(self):
        # Its listen queue, as the kernel holds it (up to the system's own cap), and every
        # descriptor the system lets it have.
        with open("/proc/sys/net/core/somaxconn") as cap:
            expected_queue = min(1024, int(cap.read()))
        listening = subprocess.run(["ss", "-Hltn", f"sport = :{self.server.address[1]}"], capture_output=True,
                                   text=True, check=True).stdout.split()
        self.assertEqual(int(listening[2]), expected_queue, listening)
        # Started with the usual soft limit of 1024 open files, it takes all it may have.
        hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
        if hard != resource.RLIM_INFINITY and hard <= 1024:
            self.skipTest(f"the hard limit of open files is {hard}")
        low = Server(self.site, open_files=1024)
        try:
            with open(f"/proc/{low.process.pid}/limits") as limits:
                soft = next(line.split()[3] for line in limits if line.startswith("Max open files"))
        finally:
            low.stop()
        self.assertEqual(soft, str(hard) if hard != resource.RLIM_INFINITY else "65536")

    def test_many_clients_at_once_are_all_answered(self):
        results = []

        def client():
            try:
                results.append(status_line(self.server.get("/index.html")))
            except OSError as error:
                results.append(str(error))

        clients = [threading.Thread(target=client) for _ in range(200)]
        for thread in clients:
            thread.start()
        for thread in clients:
            thread.join()
        self.assertEqual(results, ["HTTP/1.1 200 OK"] * 200)


if __name__ == "__main__":
    unittest.main()
