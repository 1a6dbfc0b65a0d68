#!/usr/bin/env python3
"""Serves the built web page from one folder on this machine only, as a host should: the right
content types, the precompressed .gz files to browsers that take gzip, revalidation on every
load answered by 304 when nothing changed (the service worker keeps the offline copy), and the
strict Content-Security-Policy the page is written for. It holds a classroom loading the page at
once, drops connections left idle, answers every request with a status, and never sends a byte
from outside the folder.

    serve.py [--port PORT] FOLDER     (port 0 picks a free one; the URL is printed first)
"""
import argparse
import email.utils
import http.server
import os
import stat
import sys
from urllib.parse import unquote, urlsplit

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}

# Any page may frame this one (it holds no account and no secret); everything else stays strict.
# The single-file build carries its script and styles inline and is meant for opening from disk,
# so it gets none of this policy.
CONTENT_SECURITY_POLICY = (
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
    "manifest-src 'self'; connect-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors *"
)

# A connection that sends nothing for this long is closed, so idle ones cannot use up threads.
IDLE_TIMEOUT_S = 5
# Connections the kernel keeps waiting while every thread is busy: a classroom at once.
LISTEN_QUEUE = 1024


def accepts_gzip(header):
    """Whether an Accept-Encoding header takes gzip: named with a q above 0, or by "*" when
    gzip itself is not named."""
    weights = {}
    for part in header.split(","):
        coding, *parameters = [item.strip() for item in part.split(";")]
        if not coding:
            continue
        weight = 1.0
        for parameter in parameters:
            name, _, value = parameter.partition("=")
            if name.strip().lower() == "q":
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        weights[coding.lower()] = weight
    return weights.get("gzip", weights.get("x-gzip", weights.get("*", 0.0))) > 0


def inside(folder, path):
    return path.startswith(folder + os.sep)


def open_regular(path):
    """The open file and its status, or None when `path` is not a regular file."""
    try:
        # Not blocking, so that a FIFO under a page's name cannot hold the thread.
        source = os.fdopen(os.open(path, os.O_RDONLY | os.O_NONBLOCK), "rb")
    except FileNotFoundError:
        return None
    status = os.fstat(source.fileno())
    if not stat.S_ISREG(status.st_mode):
        source.close()
        return None
    return source, status


def handler_for(folder):
    class PageHandler(http.server.BaseHTTPRequestHandler):
        server_version = "calventirasto-serve"
        protocol_version = "HTTP/1.1"
        timeout = IDLE_TIMEOUT_S
        # Headers and body go out in two writes: without this, the second waits for the
        # client's delayed acknowledgement, some 40 ms a file.
        disable_nagle_algorithm = True

        def do_GET(self):
            self.answer(with_body=True)

        def do_HEAD(self):
            self.answer(with_body=False)

        def answer(self, with_body):
            try:
                self.respond(with_body)
            except (ConnectionError, TimeoutError):
                self.close_connection = True
            except PermissionError:
                self.send_error(403)
            except Exception:  # whatever goes wrong, the browser hears a status, not a drop
                self.send_error(500)

        def respond(self, with_body):
            name = unquote(urlsplit(self.path).path)
            if "\0" in name:
                self.send_error(400, "Null byte in the path")
                return
            if name.endswith("/"):
                name += "index.html"
            file = os.path.realpath(os.path.join(folder, name.lstrip("/")))
            content_type = CONTENT_TYPES.get(os.path.splitext(file)[1])
            opened = open_regular(file) if inside(folder, file) and content_type is not None else None
            if opened is None:
                self.send_error(404)
                return
            plain, plain_status = opened
            with plain:
                # The .gz is checked as the file is: inside the folder, a regular file, and not
                # older than its file (then it is left over from an earlier build).
                compressed = None
                gz_file = os.path.realpath(file + ".gz")
                if inside(folder, gz_file):
                    compressed = open_regular(gz_file)
                    if compressed is not None and compressed[1].st_mtime < plain_status.st_mtime:
                        compressed[0].close()
                        compressed = None
                use_gzip = compressed is not None and accepts_gzip(self.headers.get("Accept-Encoding", ""))
                if compressed is not None and not use_gzip:
                    compressed[0].close()
                body_file, body_status = compressed if use_gzip else (plain, plain_status)
                with body_file:
                    self.send_file(body_file, body_status, plain_status, content_type, use_gzip, compressed is not None, with_body, file)

        def send_file(self, body_file, body_status, plain_status, content_type, gzipped, has_gzip, with_body, file):
            tag = f'"{plain_status.st_mtime_ns:x}-{plain_status.st_size:x}{"-gz" if gzipped else ""}"'
            modified = email.utils.formatdate(plain_status.st_mtime, usegmt=True)
            unchanged = self.unchanged(tag, int(plain_status.st_mtime))
            body = b"" if unchanged or not with_body else body_file.read()
            self.send_response(304 if unchanged else 200)
            if not unchanged:
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(body_status.st_size if not with_body else len(body)))
                if gzipped:
                    self.send_header("Content-Encoding", "gzip")
            self.send_header("ETag", tag)
            self.send_header("Last-Modified", modified)
            if has_gzip:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.send_header("X-Content-Type-Options", "nosniff")
            if not file.endswith(os.sep + "calventirasto.html"):
                self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
            self.end_headers()
            if body:
                self.wfile.write(body)

        # Whether the browser's copy is this one: If-None-Match decides when sent, else
        # If-Modified-Since.
        def unchanged(self, tag, modified_s):
            if_none_match = self.headers.get("If-None-Match")
            if if_none_match is not None:
                tags = [item.strip().removeprefix("W/") for item in if_none_match.split(",")]
                return "*" in tags or tag in tags
            if_modified_since = self.headers.get("If-Modified-Since")
            if if_modified_since is None:
                return False
            try:
                since = email.utils.parsedate_to_datetime(if_modified_since).timestamp()
            except (TypeError, ValueError):
                return False
            return modified_s <= since

        def log_message(self, format, *args):
            pass

    return PageHandler


class PageServer(http.server.ThreadingHTTPServer):
    request_queue_size = LISTEN_QUEUE


def main():
    parser = argparse.ArgumentParser(description="Serve the built web page on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder")
    args = parser.parse_args()
    folder = os.path.realpath(args.folder)
    server = PageServer(("127.0.0.1", args.port), handler_for(folder))
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    sys.exit(main())
