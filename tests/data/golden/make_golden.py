#!/usr/bin/env python3
"""Writes the expected header bytes of the three tables of a data folder.

The layouts are typed here from the table descriptions, apart from the program's
own list, so that a slip in either shows. Date bytes (1-3) are left zero."""
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

CERERI = """NRCRT N 12 0; LUNADEC N 10 0; LUNACRT N 10 0; TITULAR C 32; CNP C 13; LOCALIT C 60;
ADRESA C 60; NR_MEMBRI N 5 0; TVENIT N 10 2; VENITM N 10 2; L416 C 1; ASF C 1; CUAJUT C 1;
SUMAL N 10 2; TITG C 32; CNPG C 13; FURNG C 60; CODCLG C 40; PODG C 40; SUMAG N 10 2;
TITE C 32; CNPE C 13; FURNE C 60; CODCLE C 40; PODE C 40; SUMAE N 10 2; TITT C 32; CNPT C 13;
FURNT C 60; CODCLT C 40; SUMAT N 10 2; CUANTUM N 10 2; NR_LUNI N 5 0; TOTAL N 10 2;
NR_DISP C 16; NR_CERE N 10 0; NR_REF N 10 0; DATACERE D 8; DATADISP D 8; STATUT C 10;
CUMODIF C 1; MOTIVR C 80; STCIV C 2; SITSCOL C 2; NRCAM N 6 0; ASIG C 1; COPII14 N 6 0;
COPII18 N 6 0; SITPROF C 24; MODPLATA C 8"""

OAMENI = "NROM N 10 0; NRCRT N 12 0; TITULAR C 32; CNP C 13; VENIT N 10 2; CALITATE C 12"

LOG = "IDLOG N 10 0; DATAL D 8; ORA C 12; ACTIUNE C 120; UTILIZATOR C 16"


def header(layout):
    fields = []
    for item in layout.replace('\n', ' ').split(';'):
        parts = item.split()
        fields.append((parts[0], parts[1], int(parts[2]), int(parts[3]) if len(parts) > 3 else 0))
    rl = 1 + sum(f[2] for f in fields)
    hl = 32 + 32 * len(fields) + 1
    out = struct.pack('<B3BIHH', 0x03, 0, 0, 0, 0, hl, rl) + b'\0' * 16 + bytes([0, 0xC8]) + b'\0\0'
    offset = 1
    for name, ftype, width, decimals in fields:
        out += (name.encode().ljust(11, b'\0') + ftype.encode() + struct.pack('<I', offset)
                + bytes([width, decimals]) + b'\0' * 14)
        offset += width
    return out + b'\r', rl


def main():
    for name, layout in (('Cereri', CERERI), ('Oameni', OAMENI), ('Log', LOG)):
        data, rl = header(layout)
        (HERE / (name + '.hdr')).write_bytes(data)
        print(name, len(data), 'header bytes, record length', rl)


if __name__ == '__main__':
    main()
