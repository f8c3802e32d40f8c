#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 the way a school's web server should: files precompressed beside
the originals (NAME.br, NAME.gz) are sent in their place to a browser that takes that encoding, and
.wasm is application/wasm. Every file carries validators (ETag, Last-Modified) with its
"Cache-Control: no-cache", so that a second request for it, the service worker's on a first visit
among them, is answered "304 Not Modified" from what the browser already holds instead of sending
the file again.

    serve.py FOLDER PORT

With SERVE_BYTES_LOG set, one line "STATUS BYTES PATH" for every response is appended to that
file, BYTES being what went out for it (status line, headers and body).
"""
import email.utils
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
        ".ttf": "font/ttf",
    }

    def send_encoded(self, original, encoded, encoding):
        try:
            f = open(encoded, "rb")
        except OSError:
            self.send_error(404)
            return None
        status = os.fstat(f.fileno())
        tag = self.entity_tag(status, encoding)
        if self.not_modified(tag, status):
            f.close()
            self.send_response(304)
            self.send_validators(tag, status)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(original))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_validators(tag, status)
        self.end_headers()
        return f

    # The library's own answer for an uncompressed file: the same validators, and a 304 when the
    # browser's copy is still the file.
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accepted = [part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path + suffix):
                return self.send_encoded(path, path + suffix, encoding)
        if os.path.isfile(path):
            status = os.stat(path)
            tag = self.entity_tag(status, "identity")
            if self.not_modified(tag, status):
                self.send_response(304)
                self.send_validators(tag, status)
                self.end_headers()
                return None
            self.pending_tag = tag
        return super().send_head()

    @staticmethod
    def entity_tag(status, encoding):
        return f'"{status.st_size:x}-{status.st_mtime_ns:x}-{encoding}"'

    def not_modified(self, tag, status):
        asked = self.headers.get("If-None-Match")
        if asked is not None:
            return tag in [part.strip() for part in asked.split(",")] or asked.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return int(status.st_mtime) <= when

    def send_validators(self, tag, status):
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(int(status.st_mtime)))
        self.send_header("Cache-Control", "no-cache")

    pending_tag = None

    def send_header(self, keyword, value):
        # The library sends Last-Modified for a plain file itself: the ETag goes with it.
        super().send_header(keyword, value)
        if keyword == "Last-Modified" and self.pending_tag is not None:
            tag, self.pending_tag = self.pending_tag, None
            super().send_header("ETag", tag)

    def end_headers(self):
        if not any(h.lower().startswith(b"cache-control") for h in self._headers_buffer):
            self.send_header("Cache-Control", "no-cache")
        self.header_bytes += sum(len(h) for h in self._headers_buffer) + 2
        super().end_headers()

    def copyfile(self, source, outputfile):
        count = 0
        while True:
            block = source.read(64 * 1024)
            if not block:
                break
            outputfile.write(block)
            count += len(block)
        self.body_bytes += count

    def do_GET(self):
        self.count_response(super().do_GET)

    def do_HEAD(self):
        self.count_response(super().do_HEAD)

    def count_response(self, answer):
        self.header_bytes = self.body_bytes = 0
        self.pending_tag = None
        self.code = None
        answer()
        log = os.environ.get("SERVE_BYTES_LOG")
        if log:
            with open(log, "a", encoding="utf-8") as out:
                out.write(f"{self.code} {self.header_bytes + self.body_bytes} {self.path}\n")

    def send_response(self, code, message=None):
        self.code = code
        super().send_response(code, message)

    def log_message(self, *args):
        if os.environ.get("SERVE_LOG"):
            super().log_message(*args)


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *args, **kwargs: Handler(*args, directory=folder, **kwargs)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving {folder} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
