#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 for a browser on this machine.

Prints one line when ready, `serving http://127.0.0.1:PORT/`, and stops on SIGTERM or SIGINT.
A file with a brotli or gzip copy beside it (NAME.br, NAME.gz, made by compress_site.py) is sent
as that copy to a browser that accepts it, brotli first. As deploy/nginx does: a file named by its
content (NAME.HASH.EXT) is cached for a year, everything else is asked for afresh each time, and
every answer carries the security headers of deploy/nginx/sorvane-locations.conf (read from it).
Usage: serve.py DIR [--port N]   (port 0, the default, takes a free one)
"""
import argparse
import functools
import http.server
import os
import re
import signal
import sys


NGINX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../deploy/nginx/sorvane-locations.conf")
SECURITY = ("Content-Security-Policy", "X-Content-Type-Options", "Referrer-Policy")
HASHED = re.compile(r"\.[0-9a-f]{16}(\.[^/]+)?$")


def security_headers():
    with open(NGINX, encoding="utf-8") as f:
        found = re.findall(r'^add_header (\S+) "([^"]*)" always;', f.read(), re.M)
    headers = [(k, v) for k, v in found if k in SECURITY]
    if len(headers) != len(SECURITY):
        sys.exit(f"serve: {NGINX} does not give {', '.join(SECURITY)}")
    return headers


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",  # streaming compilation needs this type
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
        ".webmanifest": "application/manifest+json",
    }

    security = []

    def send_head(self):
        if not HASHED.search(self.path.split("?")[0]):
            # Asked for afresh: always the whole file (a rebuild in the same second as the last
            # answer has the same time stamp).
            del self.headers["If-Modified-Since"]
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accepted = [e.split(";")[0].strip()
                    for e in self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path) and os.path.isfile(path + suffix):
                try:
                    f = open(path + suffix, "rb")
                except OSError:
                    break
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return f
        return super().send_head()

    def end_headers(self):
        immutable = HASHED.search(self.path.split("?")[0])
        self.send_header("Cache-Control",
                         "public, max-age=31536000, immutable" if immutable else "no-cache")
        for k, v in self.security:
            self.send_header(k, v)
        super().end_headers()

    def log_message(self, fmt, *args):
        sys.stderr.write("serve: " + (fmt % args) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    Handler.security = security_headers()
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except (KeyboardInterrupt, SystemExit):
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
