#!/usr/bin/env python3
"""Turns pairing_table.csv into pairing_table.inc, the text the rules library
compiles in. Run it after the self-play tool rewrites the CSV:

    python3 rules/powers/data/make_pairing_inc.py
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent


def main():
    text = (HERE / "pairing_table.csv").read_text(encoding="ascii")
    if ")csv\"" in text:
        raise SystemExit("the CSV must not contain the raw-string terminator")
    out = "// Generated from pairing_table.csv by make_pairing_inc.py; do not edit.\n"
    out += 'R"csv(' + text + ')csv"\n'
    (HERE / "pairing_table.inc").write_text(out, encoding="ascii")


if __name__ == "__main__":
    main()
