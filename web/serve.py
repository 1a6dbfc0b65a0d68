#!/usr/bin/env python3
"""Serves the built web page from one folder on this machine only, as a host should: the right
content types, the precompressed .gz files to browsers that take gzip, revalidation on every
load (the service worker keeps the offline copy), and the strict Content-Security-Policy the
page is written for.

    serve.py [--port PORT] FOLDER     (port 0 picks a free one; the URL is printed first)
"""
import argparse
import http.server
import os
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

# The single-file build carries its script and styles inline and is meant for opening from disk,
# so it gets none of this policy.
CONTENT_SECURITY_POLICY = (
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
    "manifest-src 'self'; connect-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'"
)


def handler_for(folder):
    class PageHandler(http.server.BaseHTTPRequestHandler):
        server_version = "calventirasto-serve"
        protocol_version = "HTTP/1.1"
        # Headers and body go out in two writes: without this, the second waits for the
        # client's delayed acknowledgement, some 40 ms a file.
        disable_nagle_algorithm = True

        def do_GET(self):
            self.respond(with_body=True)

        def do_HEAD(self):
            self.respond(with_body=False)

        def respond(self, with_body):
            name = unquote(urlsplit(self.path).path)
            if name.endswith("/"):
                name += "index.html"
            file = os.path.realpath(os.path.join(folder, name.lstrip("/")))
            content_type = CONTENT_TYPES.get(os.path.splitext(file)[1])
            if not file.startswith(folder + os.sep) or content_type is None or not os.path.isfile(file):
                self.send_error(404)
                return
            accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
            # A .gz older than its file is left over from an earlier build.
            compressed = os.path.isfile(file + ".gz") and os.path.getmtime(file + ".gz") >= os.path.getmtime(file)
            body_file = file + ".gz" if compressed and accepts_gzip else file
            with open(body_file, "rb") as source:
                body = source.read()
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            if body_file != file:
                self.send_header("Content-Encoding", "gzip")
            if compressed:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.send_header("X-Content-Type-Options", "nosniff")
            if not file.endswith(os.sep + "calventirasto.html"):
                self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
            self.end_headers()
            if with_body:
                self.wfile.write(body)

        def log_message(self, format, *args):
            pass

    return PageHandler


def main():
    parser = argparse.ArgumentParser(description="Serve the built web page on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder")
    args = parser.parse_args()
    folder = os.path.realpath(args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler_for(folder))
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    sys.exit(main())
