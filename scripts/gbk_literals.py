#!/usr/bin/env python3
"""Writes the GBK literal headers from their readable sources, all in one go.

Each source (host/host_texts.txt, services/service_texts.txt,
app/app_texts.txt) is UTF-8, one text per line: NAME<TAB>TEXT, where TEXT
writes CR and LF as \\r and \\n and a backslash as \\\\; lines that start
with # are comments. The header beside it (host_texts.h, ...) gets one
constant per text, GBK bytes as hex escapes with the readable form beside
it, and the table that the decoding tests walk against the source.

Usage: scripts/gbk_literals.py          (rewrites every header)
       scripts/gbk_literals.py --check  (exit 1 when a header is stale)
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# source, table name, the header's purpose lines
MODULES = [
    ("host/host_texts.txt", "kHostTexts",
     ["The host's own texts, GBK bytes as the program shows them (readable form",
      "beside each)."]),
    ("services/service_texts.txt", "kServiceTexts",
     ["Texts of the library commands and the bitmap object, GBK bytes (readable",
      "form beside each)."]),
    ("app/app_texts.txt", "kAppTexts",
     ["The tool's own texts, GBK bytes (readable form beside each): the main",
      "window, its controls, the notices and the game's title fragment."]),
]


def unescape(text: str) -> str:
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "rn\\":
            out.append({"r": "\r", "n": "\n", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_source(path: pathlib.Path):
    rows = []
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        if "\t" not in line:
            sys.exit(f"{path}:{number}: expected NAME<TAB>TEXT")
        name, text = line.split("\t", 1)
        rows.append((name, unescape(text)))
    return rows


def escape_gbk(data: bytes) -> str:
    out = []
    for i, b in enumerate(data):
        if b >= 0x80 or b < 0x20 or b in (0x22, 0x5C):
            out.append(f"\\x{b:02x}")
        else:
            # A hex escape swallows every following hex digit: close the
            # literal after an escape that a plain hex character follows.
            if out and out[-1].startswith("\\x") and chr(b) in "0123456789abcdefABCDEF":
                out.append('" "')
            out.append(chr(b))
    return "".join(out)


def readable(text: str) -> str:
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace('"', '\\"')


def header(source: str, table: str, purpose, rows) -> str:
    folder, name = source.split("/")
    lines = [f"// {p}" for p in purpose]
    lines += [f"// Made from {name} by scripts/gbk_literals.py: edit the texts there and",
              "// run the script; the decoding tests check this file against that one.",
              "#pragma once", "", '#include "host/system_text.h"', "", "// clang-format off", "namespace tavi::texts {", ""]
    for key, text in rows:
        lines.append(f'inline constexpr char {key}[] = "{escape_gbk(text.encode("gbk"))}";  // {readable(text)}')
    lines += ["", f"inline constexpr SystemText {table}[] = {{"]
    for key, text in rows:
        lines.append(f'    {{"{key}", {key}, "{readable(text)}"}},')
    lines += ["};", "", "}  // namespace tavi::texts", "// clang-format on", ""]
    return "\n".join(lines)


def main() -> int:
    check = sys.argv[1:] == ["--check"]
    stale = 0
    for source, table, purpose in MODULES:
        text = header(source, table, purpose, read_source(ROOT / source))
        target = ROOT / source.replace(".txt", ".h")
        if target.exists() and target.read_text(encoding="utf-8") == text:
            continue
        if check:
            print(f"stale: {target.relative_to(ROOT)}")
            stale += 1
        else:
            target.write_text(text, encoding="utf-8")
            print(f"wrote {target.relative_to(ROOT)}")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
