#!/usr/bin/env python3
"""Serves the built web page from one folder on this machine only, as a host should: the right
content types, the precompressed .gz files to browsers that take gzip, revalidation on every
load answered by 304 when nothing changed (the service worker keeps the offline copy), and the
strict Content-Security-Policy the page is written for. It holds a classroom loading the page at
once and thousands of connections that misbehave: one thread waits on every connection (an
asyncio loop), so no number of them can use up threads; a connection that sends nothing, or
takes nothing, for a few seconds is closed; every request gets a status line, and no byte is
ever sent from outside the folder.

    serve.py [--port PORT] FOLDER     (port 0 picks a free one; the URL is printed first)
"""
import argparse
import asyncio
import email.utils
import errno
import html
import os
import stat
import sys
from http import HTTPStatus
from urllib.parse import unquote, urlsplit

try:
    import resource
except ImportError:  # not on every system; there the default limit stands
    resource = None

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

SERVER_NAME = "calventirasto-serve"
# A connection that sends no whole request, or takes no part of an answer, for this long is
# closed, so that idle and stalled ones cannot pile up.
IDLE_TIMEOUT_S = 5
# Connections the kernel keeps waiting to be accepted: a classroom at once.
LISTEN_QUEUE = 1024
# A request line and its headers; browsers send a few KiB.
HEAD_LIMIT = 16 * 1024
# What a GET may carry and still be read past to the next request on the connection.
BODY_LIMIT = 64 * 1024
VERSIONS = ("HTTP/1.0", "HTTP/1.1")
METHODS = ("GET", "HEAD")
# Errors after which the connection cannot be trusted to be in step.
CLOSING_ERRORS = {400, 413, 414, 431, 500, 501}
TOKEN_CHARACTERS = frozenset("!#$%&'*+-.^_`|~0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
# What an open tells about a name that is simply no page here: missing, not a folder on the
# way, a link that loops, a name longer than the system takes. (A folder opens; its status says.)
NO_SUCH_PAGE = {errno.ENOENT, errno.ENOTDIR, errno.ELOOP, errno.ENAMETOOLONG}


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
    """The open file and its status, or None when `path` names no regular file."""
    try:
        # Not blocking, so that a FIFO under a page's name cannot hold the server.
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError as error:
        if error.errno in NO_SUCH_PAGE:
            return None
        raise
    status = os.fstat(fd)
    if not stat.S_ISREG(status.st_mode):
        os.close(fd)
        return None
    return os.fdopen(fd, "rb"), status


class Answer:
    """A status, its headers and its body, and whether the connection ends after it."""

    def __init__(self, status, reason=None, headers=(), body=b"", close=False):
        self.status = status
        self.reason = reason if reason is not None else HTTPStatus(status).phrase
        self.headers = list(headers)
        self.body = body
        self.close = close

    def bytes(self, with_body):
        lines = [f"HTTP/1.1 {self.status} {self.reason}", f"Server: {SERVER_NAME}",
                 f"Date: {email.utils.formatdate(usegmt=True)}"]
        lines += [f"{name}: {value}" for name, value in self.headers]
        if self.close:
            lines.append("Connection: close")
        head = ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")
        return head + self.body if with_body else head


def error_answer(status, reason=None, close=None):
    phrase = reason if reason is not None else HTTPStatus(status).phrase
    body = (f"<!doctype html>\n<title>{status} {html.escape(phrase)}</title>\n"
            f"<p>{status} {html.escape(phrase)}</p>\n").encode("utf-8")
    headers = [("Content-Type", "text/html; charset=utf-8"), ("Content-Length", str(len(body))),
               ("Content-Security-Policy", CONTENT_SECURITY_POLICY), ("X-Content-Type-Options", "nosniff")]
    if status == 501:
        headers.append(("Allow", ", ".join(METHODS)))
    return Answer(status, reason, headers, body, status in CLOSING_ERRORS if close is None else close)


class BadRequest(Exception):
    def __init__(self, status, reason):
        super().__init__(reason)
        self.answer = error_answer(status, reason)


class Request:
    def __init__(self, method, target, version, headers):
        self.method = method
        self.target = target
        self.version = version
        self.headers = headers

    def keeps_alive(self):
        tokens = {item.strip().lower() for item in self.headers.get("connection", "").split(",")}
        return "keep-alive" in tokens if self.version == "HTTP/1.0" else "close" not in tokens


def parse_request_line(line):
    words = line.split(" ")
    if len(words) != 3 or not all(words):
        raise BadRequest(400, "Bad request syntax")
    method, target, version = words
    if version not in VERSIONS:
        raise BadRequest(400, "Bad request version")
    if not set(method) <= TOKEN_CHARACTERS:
        raise BadRequest(400, "Bad request method")
    if not (target.startswith("/") or target.lower().startswith(("http://", "https://"))):
        raise BadRequest(400, "Bad request target")
    if any(ord(c) < 0x21 or ord(c) > 0x7E for c in target):
        raise BadRequest(400, "Bad request target")
    return method, target, version


def parse_header(line, headers):
    # A folded line (one that begins with a blank) has no token before a colon either.
    name, colon, value = line.partition(":")
    if not colon or not name or not set(name) <= TOKEN_CHARACTERS:
        raise BadRequest(400, "Bad header line")
    key = name.lower()
    value = value.strip(" \t")
    headers[key] = f"{headers[key]}, {value}" if key in headers else value


async def read_line(reader, room, too_long=431):
    """One line without its end (CR LF, or LF alone), None at the end of the stream; BadRequest
    with `too_long` when it would take the head past `room` bytes."""
    try:
        line = await reader.readuntil(b"\n")
    except asyncio.IncompleteReadError as ended:
        if ended.partial:
            raise BadRequest(400, "Incomplete request")
        return None
    except (asyncio.LimitOverrunError, ValueError):
        raise BadRequest(too_long, None)
    if len(line) > room:
        raise BadRequest(too_long, None)
    return line.rstrip(b"\n").removesuffix(b"\r").decode("latin-1")


async def read_request(reader):
    """The next request on the connection, or None when it ended cleanly before one."""
    room = HEAD_LIMIT
    line = ""
    # Blank lines before a request line are left over from the one before; they are skipped.
    while line == "":
        line = await read_line(reader, room, too_long=414)
        if line is None:
            return None
        room -= len(line) + 2
    method, target, version = parse_request_line(line)
    headers = {}
    while True:
        line = await read_line(reader, room)
        if line is None:
            raise BadRequest(400, "Incomplete request")
        room -= len(line) + 2
        if room < 0:
            raise BadRequest(431, None)
        if line == "":
            break
        parse_header(line, headers)
    if "transfer-encoding" in headers:
        raise BadRequest(501, "Request bodies are not taken")
    length = headers.get("content-length", "0")
    if not length.isdigit() or int(length) > BODY_LIMIT:
        raise BadRequest(413 if length.isdigit() else 400, None if length.isdigit() else "Bad Content-Length")
    if int(length):
        await reader.readexactly(int(length))
    return Request(method, target, version, headers)


def unchanged(headers, tag, modified_s):
    """Whether the browser's copy is this one: If-None-Match decides when sent, else
    If-Modified-Since."""
    if_none_match = headers.get("if-none-match")
    if if_none_match is not None:
        tags = [item.strip().removeprefix("W/") for item in if_none_match.split(",")]
        return "*" in tags or tag in tags
    if_modified_since = headers.get("if-modified-since")
    if if_modified_since is None:
        return False
    try:
        since = email.utils.parsedate_to_datetime(if_modified_since).timestamp()
    except (TypeError, ValueError):
        return False
    return modified_s <= since


def file_answer(folder, request):
    # An origin-form target is its own path: urlsplit would read "//name" as a host.
    path = request.target.partition("?")[0] if request.target.startswith("/") else urlsplit(request.target).path
    name = unquote(path)
    if "\0" in name:
        return error_answer(400, "Null byte in the path")
    if name.endswith("/"):
        name += "index.html"
    file = os.path.realpath(os.path.join(folder, name.lstrip("/")))
    content_type = CONTENT_TYPES.get(os.path.splitext(file)[1])
    opened = open_regular(file) if inside(folder, file) and content_type is not None else None
    if opened is None:
        return error_answer(404)
    plain, plain_status = opened
    with plain:
        # The .gz is checked as the file is: inside the folder, a regular file, and not older
        # than its file (then it is left over from an earlier build).
        compressed = None
        gz_file = os.path.realpath(file + ".gz")
        if inside(folder, gz_file):
            compressed = open_regular(gz_file)
            if compressed is not None and compressed[1].st_mtime < plain_status.st_mtime:
                compressed[0].close()
                compressed = None
        use_gzip = compressed is not None and accepts_gzip(request.headers.get("accept-encoding", ""))
        if compressed is not None and not use_gzip:
            compressed[0].close()
        body_file, body_status = compressed if use_gzip else (plain, plain_status)
        with body_file:
            tag = f'"{plain_status.st_mtime_ns:x}-{plain_status.st_size:x}{"-gz" if use_gzip else ""}"'
            fresh = unchanged(request.headers, tag, int(plain_status.st_mtime))
            headers = []
            if not fresh:
                body = body_file.read() if request.method == "GET" else b""
                headers.append(("Content-Type", content_type))
                headers.append(("Content-Length", str(len(body) if request.method == "GET" else body_status.st_size)))
                if use_gzip:
                    headers.append(("Content-Encoding", "gzip"))
            headers.append(("ETag", tag))
            headers.append(("Last-Modified", email.utils.formatdate(plain_status.st_mtime, usegmt=True)))
            if compressed is not None:
                headers.append(("Vary", "Accept-Encoding"))
            headers.append(("Cache-Control", "no-cache"))
            headers.append(("X-Content-Type-Options", "nosniff"))
            if not file.endswith(os.sep + "calventirasto.html"):
                headers.append(("Content-Security-Policy", CONTENT_SECURITY_POLICY))
            return Answer(304, headers=headers) if fresh else Answer(200, headers=headers, body=body)


def answer_for(folder, request):
    if request.method not in METHODS:
        return error_answer(501, "Unsupported method")
    try:
        return file_answer(folder, request)
    except PermissionError:
        return error_answer(403)
    except Exception:  # whatever goes wrong, the browser hears a status, not a drop
        return error_answer(500)


def connection_handler(folder):
    async def serve_connection(reader, writer):
        try:
            while True:
                with_body = True
                try:
                    async with asyncio.timeout(IDLE_TIMEOUT_S):
                        request = await read_request(reader)
                    if request is None:
                        break
                    answer = answer_for(folder, request)
                    with_body = request.method != "HEAD"
                    answer.close = answer.close or not request.keeps_alive()
                except BadRequest as refused:
                    answer = refused.answer
                writer.write(answer.bytes(with_body))
                async with asyncio.timeout(IDLE_TIMEOUT_S):
                    await writer.drain()
                if answer.close:
                    break
        except (OSError, TimeoutError, asyncio.IncompleteReadError):
            pass  # the client went away or stalled: nothing more to say to it
        finally:
            writer.close()

    return serve_connection


def raise_open_file_limit():
    """Every connection is a descriptor: as many as the system lets this process have."""
    if resource is None:
        return
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = hard if hard != resource.RLIM_INFINITY else 65536
    if soft != resource.RLIM_INFINITY and soft < wanted:
        resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))


async def serve(folder, port):
    server = await asyncio.start_server(connection_handler(folder), "127.0.0.1", port, backlog=LISTEN_QUEUE,
                                        limit=HEAD_LIMIT)
    print(f"http://127.0.0.1:{server.sockets[0].getsockname()[1]}/", flush=True)
    async with server:
        await server.serve_forever()


def main():
    parser = argparse.ArgumentParser(description="Serve the built web page on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder")
    args = parser.parse_args()
    raise_open_file_limit()
    try:
        asyncio.run(serve(os.path.realpath(args.folder), args.port))
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
