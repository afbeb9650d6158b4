#!/usr/bin/env python3
"""Turns readable system texts into the GBK hex-escaped constants the code uses.

Input lines: NAME<TAB>TEXT, where TEXT may use \\r and \\n. Output: one
constant per line with its readable form beside it, and the table that the
decoding test walks. Usage: scripts/gbk_literals.py TABLE_NAME < texts.tsv
"""
import sys


def escape(data: bytes) -> str:
    return "".join(f"\\x{b:02x}" if b >= 0x80 or b < 0x20 or b in (0x22, 0x5C) else chr(b) for b in data)


def split_hex(s: str) -> str:
    # A hex escape swallows every following hex digit: close the literal after
    # each escape that a plain hex character follows.
    out, i = [], 0
    while i < len(s):
        if s.startswith("\\x", i):
            out.append(s[i:i + 4])
            i += 4
            if i < len(s) and s[i] in "0123456789abcdefABCDEF":
                out.append('" "')
        else:
            out.append(s[i])
            i += 1
    return "".join(out)


def main() -> None:
    table = sys.argv[1]
    rows = []
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        name, text = line.split("\t", 1)
        text = text.replace("\\r", "\r").replace("\\n", "\n")
        gbk = text.encode("gbk")
        readable = text.replace("\r", "\\r").replace("\n", "\\n").replace('"', '\\"')
        rows.append((name, split_hex(escape(gbk)), readable))
    for name, lit, readable in rows:
        print(f'inline constexpr char {name}[] = "{lit}";  // {readable}')
    print()
    print(f"inline constexpr SystemText {table}[] = {{")
    for name, _, readable in rows:
        print(f'    {{{name}, "{readable}"}},')
    print("};")


if __name__ == "__main__":
    main()
