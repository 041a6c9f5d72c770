#!/usr/bin/env python3
"""What sorvane.wasm is made of: its code and data, part by part (the game and engine, each
library, the C and C++ runtimes), each part's bytes brotli-compressed on their own, beside the
whole file as the page sends it.

It links the browser build once more, as the build does but keeping the functions' names, and
reads the linker's map of that link: which input each function and each piece of data came from.

Usage: bench/web/wasm_parts.py [BUILD_DIR]   (default build/web, built; prints a table and, with
       --json, one JSON object per part a line)
"""
import bisect
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

PARTS = [  # (part, pattern on the input's path), first match wins
    ("stb_vorbis (the clips' decoder)", r"vorbis_decoder\.cpp\.o"),
    ("game and engine", r"CMakeFiles/|libsorvane_"),
    ("SDL2_ttf", r"libSDL2_ttf\.a"),
    ("SDL2_image", r"libSDL2_image\.a"),
    ("SDL2", r"libSDL2\.a"),
    ("FreeType", r"libfreetype\.a"),
    ("libpng", r"libpng16?\.a"),
    ("zlib", r"libz\.a"),
    ("libsndfile", r"libsndfile\.a"),
    ("Vorbis", r"libvorbis(enc|file)?\.a|libogg\.a"),
    ("FLAC", r"libFLAC\.a"),
    ("Opus", r"libopus\.a"),
    ("libc++", r"libc\+\+(abi)?[-.a-z]*\.a"),
    ("libc", r"libc[-.a-z]*\.a|libcompiler_rt|libdlmalloc|libemmalloc|libstubs|libstandalonewasm"),
    ("browser glue (GL, fetch, html5)", r"libGL|libfetch|libhtml5|libal\.a|libsockets|libnoexit"),
]


def br(blob):
    """Bytes as brotli at its best, as the build compresses the site (tools/web/setup.sh
    installs the brotli tool)."""
    if not blob:
        return 0
    return len(subprocess.run(["brotli", "-c", "-q", "11"], input=blob, check=True,
                              capture_output=True).stdout)


def part_of(source):
    for name, pattern in PARTS:
        if re.search(pattern, source):
            return name
    return "linker (strings merged across inputs, start-up)"


def named_link(build, out):
    """Links sorvane.wasm again into out with names and a map; returns (wasm, map)."""
    cmds = subprocess.run(["ninja", "-C", build, "-t", "commands", "sorvane"], check=True,
                          capture_output=True, text=True).stdout.strip().splitlines()
    link = next(c for c in cmds[-1].split(" && ") if "em++" in c or "emcc" in c)
    args = shlex.split(link)
    i = args.index("-o")
    args[i + 1] = os.path.join(out, "sorvane.js")
    args.insert(i, "--profiling-funcs")
    tmp = os.path.join(out, "emcc")
    os.makedirs(tmp, exist_ok=True)
    env = dict(os.environ, EMCC_DEBUG="1", EMCC_TEMP_DIR=tmp,
               NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    done = subprocess.run(args, cwd=build, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("wasm_parts: the link failed:\n" + done.stderr[-2000:])
    # emcc does not pass --Map on: the same wasm-ld command again, with it.
    ld = next((l.split("successfully executed ", 1)[1] for l in done.stderr.splitlines()
               if "successfully executed" in l and "wasm-ld" in l), None)
    if not ld:
        sys.exit("wasm_parts: emcc did not show its wasm-ld command")
    ld_args = shlex.split(ld)
    j = ld_args.index("-o")
    ld_args[j + 1] = os.path.join(out, "linked.wasm")
    mapfile = os.path.join(out, "sorvane.map")
    subprocess.run(ld_args + ["--Map=" + mapfile], cwd=build, check=True, capture_output=True)
    return os.path.join(out, "sorvane.wasm"), mapfile


def read_map(path):
    """Functions by name -> part, and data as (address, size, part), from wasm-ld's map."""
    functions, data, section, part = {}, [], None, None
    line_re = re.compile(r"\s*(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+) (.*)$")
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = line_re.match(line.rstrip("\n"))
            if not m:
                continue
            rest = m.group(4)
            indent = len(rest) - len(rest.lstrip(" "))
            text = rest.strip()
            if indent == 0:
                section = text
                continue
            if indent == 16 and section == "CODE" and part:
                functions[text] = part  # the symbol's name as the name section has it
                continue
            if indent != 8:
                continue
            src = re.match(r"(.*?):\((.*)\)$", text)
            if not src:
                continue
            part = part_of(src.group(1))
            if section == "CODE":
                functions[src.group(2)] = part
            elif section and section.startswith("."):
                data.append((int(m.group(1), 16), int(m.group(3), 16), part))
    return functions, data


def leb(b, i):
    result = shift = 0
    while True:
        byte = b[i]
        i += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return result, i


def read_wasm(path):
    """The function bodies (index -> bytes), their names, and the data segments (address, bytes)."""
    b = open(path, "rb").read()
    i, imported, bodies, names, segments = 8, 0, [], {}, []
    while i < len(b):
        sid = b[i]
        size, i = leb(b, i + 1)
        end = i + size
        if sid == 2:  # imports: functions among them take the first indices
            n, j = leb(b, i)
            for _ in range(n):
                for _ in range(2):
                    length, j = leb(b, j)
                    j += length
                kind = b[j]
                j += 1
                if kind == 0:
                    imported += 1
                    _, j = leb(b, j)
                elif kind == 1:
                    j += 1
                    flags, j = leb(b, j)
                    _, j = leb(b, j)
                    if flags & 1:
                        _, j = leb(b, j)
                elif kind == 2:
                    flags, j = leb(b, j)
                    _, j = leb(b, j)
                    if flags & 1:
                        _, j = leb(b, j)
                elif kind == 3:
                    j += 2
                else:
                    _, j = leb(b, j)
        elif sid == 10:
            n, j = leb(b, i)
            for _ in range(n):
                length, j = leb(b, j)
                bodies.append(b[j:j + length])
                j += length
        elif sid == 11:
            n, j = leb(b, i)
            for _ in range(n):
                flags, j = leb(b, j)
                address = 0
                if flags in (0, 2):
                    if flags == 2:
                        _, j = leb(b, j)
                    if b[j] == 0x41:  # i32.const
                        address, j = leb(b, j + 1)
                        if address & (1 << 31):
                            address -= 1 << 32
                    while b[j] != 0x0B:
                        j += 1
                    j += 1
                length, j = leb(b, j)
                segments.append((address, b[j:j + length]))
                j += length
        elif sid == 0:
            length, j = leb(b, i)
            if b[j:j + length] == b"name":
                j += length
                while j < end:
                    sub, j = b[j], j + 1
                    sub_size, j = leb(b, j)
                    sub_end = j + sub_size
                    if sub == 1:
                        n, k = leb(b, j)
                        for _ in range(n):
                            index, k = leb(b, k)
                            length, k = leb(b, k)
                            names[index - imported] = b[k:k + length].decode("utf-8", "replace")
                            k += length
                    j = sub_end
        i = end
    return bodies, names, segments


def measure(wasm, mapfile):
    functions, data = read_map(mapfile)
    bodies, names, segments = read_wasm(wasm)
    code, stored = {}, {}
    for index, body in enumerate(bodies):
        name = names.get(index, "")
        part = functions.get(name) or functions.get(re.sub(r"\.\d+$", "", name))
        part = part or "functions made by wasm-opt (merged, outlined)"
        code.setdefault(part, bytearray()).extend(body)
    data.sort()
    starts = [d[0] for d in data]
    for address, blob in segments:
        offset = 0
        while offset < len(blob):
            at = address + offset
            k = bisect.bisect_right(starts, at) - 1
            if k >= 0 and at < data[k][0] + data[k][1]:
                part, until = data[k][2], data[k][0] + data[k][1]
            else:
                part = "linker (strings merged across inputs, start-up)"
                until = starts[k + 1] if k + 1 < len(starts) else address + len(blob)
            take = max(1, min(until, address + len(blob)) - at)
            stored.setdefault(part, bytearray()).extend(blob[offset:offset + take])
            offset += take
    rows = []
    for part in sorted(set(code) | set(stored)):
        c, d = bytes(code.get(part, b"")), bytes(stored.get(part, b""))
        rows.append({"part": part, "code_bytes": len(c), "data_bytes": len(d),
                     "code_br": br(c), "data_br": br(d)})
    rows.sort(key=lambda r: -(r["code_br"] + r["data_br"]))
    return rows


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = os.path.abspath(args[0] if args else "build/web")
    site_wasm = os.path.join(build, "site", "sorvane.wasm")
    if not os.path.exists(site_wasm):
        sys.exit("wasm_parts: %s is not built" % site_wasm)
    with tempfile.TemporaryDirectory(prefix="wasm-parts-") as out:
        wasm, mapfile = named_link(build, out)
        rows = measure(wasm, mapfile)
    whole = open(site_wasm, "rb").read()
    whole_br = br(whole)
    if "--json" in sys.argv:
        for r in rows:
            print(json.dumps(r))
        print(json.dumps({"part": "sorvane.wasm", "bytes": len(whole), "br": whole_br}))
        return
    print("%-48s %9s %9s %9s %9s %9s" % ("part", "code", "code br", "data", "data br", "br"))
    for r in rows:
        print("%-48s %9d %9d %9d %9d %9d" % (r["part"], r["code_bytes"], r["code_br"],
                                               r["data_bytes"], r["data_br"],
                                               r["code_br"] + r["data_br"]))
    print("%-48s %9d bytes, %d brotli (the whole file, as sent)" % ("sorvane.wasm", len(whole),
                                                                       whole_br))


if __name__ == "__main__":
    main()
