#!/usr/bin/env python3
"""Writes NAME.br (brotli, best) and NAME.gz (gzip -9) beside each file of the site that
compresses, for servers that send pre-compressed files (tools/web/serve.py; nginx's gzip_static).
A file whose copies are newer than it is left alone.

Usage: compress_site.py SITE
"""
import gzip
import os
import shutil
import subprocess
import sys

COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".json", ".css", ".webmanifest", ".svg", ".txt")


def fresh(copy, src):
    return os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(src)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    if not shutil.which("brotli"):
        sys.exit("compress_site: brotli is missing (tools/web/setup.sh installs it)")
    site = sys.argv[1]
    for folder, _, files in os.walk(site):
        for name in files:
            src = os.path.join(folder, name)
            if not name.endswith(COMPRESSIBLE):
                continue
            if not fresh(src + ".br", src):
                subprocess.run(["brotli", "--best", "--force", "--output=" + src + ".br", src],
                               check=True)
            if not fresh(src + ".gz", src):
                with open(src, "rb") as f, open(src + ".gz.tmp", "wb") as out:
                    # No name or time in the header: the same file gives the same bytes.
                    with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out,
                                       mtime=0) as z:
                        shutil.copyfileobj(f, z)
                os.replace(src + ".gz.tmp", src + ".gz")


if __name__ == "__main__":
    main()
