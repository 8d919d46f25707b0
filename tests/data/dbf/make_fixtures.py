#!/usr/bin/env python3
"""Writes the dBase fixtures of the store tests, the broken ones included.

Each file is built here byte by byte, independently of the program's writer."""
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent


def descriptor(name, ftype, width, decimals=0, offset=0):
    return (name.encode('ascii').ljust(11, b'\0') + ftype.encode('ascii')
            + struct.pack('<I', offset) + bytes([width, decimals]) + b'\0' * 14)


def table(fields, records, version=0x03, mark=0xC8, count=None, header_extra=b'',
          terminator=True, eof=True, record_length=None):
    descs = b''
    offset = 1
    for name, ftype, width, decimals in fields:
        descs += descriptor(name, ftype, width, decimals, offset)
        offset += width
    rl = record_length if record_length is not None else offset
    hl = 32 + len(descs) + (1 if terminator else 0) + len(header_extra)
    n = len(records) if count is None else count
    head = struct.pack('<B3BIHH', version, 124, 1, 31, n, hl, rl) + b'\0' * 16 + bytes([0, mark]) + b'\0\0'
    body = b''.join(records)
    return head + descs + (b'\r' if terminator else b'') + header_extra + body + (b'\x1a' if eof else b'')


PEOPLE = [('NAME', 'C', 10, 0), ('AGE', 'N', 3, 0)]


def person(name, age, deleted=False):
    return (b'*' if deleted else b' ') + name.encode('cp1250').ljust(10) + str(age).rjust(3).encode()


def main():
    rows = [person('Ana', 31), person('Ion', 42), person('Maria', 7)]
    good = table(PEOPLE, rows)
    (HERE / 'people.dbf').write_bytes(good)

    # Broken on purpose.
    (HERE / 'empty.dbf').write_bytes(b'')
    (HERE / 'truncated_header.dbf').write_bytes(good[:20])
    (HERE / 'header_beyond_file.dbf').write_bytes(good[:32 + 32 + 10])
    (HERE / 'count_beyond_file.dbf').write_bytes(table(PEOPLE, rows, count=10))
    (HERE / 'uncounted_records.dbf').write_bytes(table(PEOPLE, rows, count=1))
    (HERE / 'partial_last_record.dbf').write_bytes(table(PEOPLE, rows, eof=False)[:-6])
    # A copy that stopped part way: the header counts five records, the file ends
    # inside the fourth (three whole records and 5 bytes of the next).
    five = rows + [person('Vasile', 58), person('Elena', 19)]
    (HERE / 'cut_by_copy.dbf').write_bytes(table(PEOPLE, five)[:32 + 2 * 32 + 1 + 3 * 14 + 5])
    # A writer killed during an append: the counted records, then half of one more
    # that the count does not take yet. Longer than the count says: tolerated.
    (HERE / 'uncounted_partial.dbf').write_bytes(table(PEOPLE, rows, count=2, eof=False)[:-7])
    (HERE / 'no_terminator.dbf').write_bytes(table(PEOPLE, rows, terminator=False))
    (HERE / 'fields_beyond_record.dbf').write_bytes(table(PEOPLE, rows, record_length=8)[:-1])
    (HERE / 'zero_record_length.dbf').write_bytes(table(PEOPLE, [], record_length=0))
    # Descriptors that disagree with the records: reading by them would shift fields.
    sums = [('NAME', 'C', 10, 0), ('SUMA', 'N', 8, 2), ('AGE', 'N', 3, 0)]
    sum_rows = [b' ' + b'Ana'.ljust(10) + b' 3400.00' + b' 31', b' ' + b'Ion'.ljust(10) + b'  826.00' + b' 42']
    zero_width = bytearray(table(sums, sum_rows))
    zero_width[32 + 32 + 16] = 0  # SUMA's width
    (HERE / 'zero_width_field.dbf').write_bytes(bytes(zero_width))
    (HERE / 'record_beyond_fields.dbf').write_bytes(table(PEOPLE, [r + b'  ' for r in rows], record_length=16))
    # Header lengths that do not agree with the descriptors: inside them, and past the
    # end of the header (into the records, which then seem fewer than the count).
    short_header = bytearray(good)
    struct.pack_into('<H', short_header, 8, 32 + 32 + 10)
    (HERE / 'header_inside_descriptors.dbf').write_bytes(bytes(short_header))
    long_header = bytearray(good)
    struct.pack_into('<H', long_header, 8, 97 + 23)
    (HERE / 'header_past_descriptors.dbf').write_bytes(bytes(long_header))
    # The same, and the copy stopped inside the fourth of five records: the header's
    # records would start at the last digit of each age.
    misplaced = bytearray(table(PEOPLE, five)[:32 + 2 * 32 + 1 + 3 * 14 + 5])
    struct.pack_into('<H', misplaced, 8, 97 + 13)
    (HERE / 'cut_and_misplaced.dbf').write_bytes(bytes(misplaced))
    unknown = [('NAME', 'C', 10, 0), ('ODD', 'X', 4, 0), ('AGE', 'N', 3, 0)]
    (HERE / 'unknown_type.dbf').write_bytes(table(unknown, [
        b' ' + b'Ana'.ljust(10) + b'\x01\x02\x03\x04' + b' 31']))

    # Other programs' tables: dBase IV with F, L and a memo reference, Windows-1252.
    dbase4 = [('NUME', 'C', 12, 0), ('VENIT', 'F', 12, 3), ('ACTIV', 'L', 1, 0),
              ('NOTE', 'M', 10, 0), ('DATA', 'D', 8, 0), ('STARE', 'N', 8, 2)]
    (HERE / 'dbase4_1252.dbf').write_bytes(table(dbase4, [
        b' ' + 'Ionescu Zoë'.encode('cp1252').ljust(12) + b'    1234.500' + b'T' + b'         7'
        + b'20231105' + b'   -3.25',
        b' ' + b''.ljust(12) + b'            ' + b'?' + b'          ' + b'        ' + b'********',
    ], version=0x8B, mark=0x57))

    # Visual FoxPro: binary integer, double, currency, datetime, memo; 263-byte backlink.
    vfp = [('ID', 'I', 4, 0), ('SUMA', 'B', 8, 2), ('BANI', 'Y', 8, 4), ('CAND', 'T', 8, 0),
           ('MEMO', 'M', 4, 0), ('NUME', 'C', 6, 0)]
    jd = 2460341  # 2024-01-31
    (HERE / 'foxpro.dbf').write_bytes(table(vfp, [
        b' ' + struct.pack('<i', -17) + struct.pack('<d', 12.75) + struct.pack('<q', 1234567)
        + struct.pack('<ii', jd, 3600000) + struct.pack('<i', 0) + b'Ilie  ',
    ], version=0x30, mark=0x03, header_extra=b'\0' * 263))

    # dBase 7: 68-byte header, 48-byte descriptors, big-endian autoincrement and double.
    def d7(name, ftype, width, decimals=0):
        return name.encode('ascii').ljust(32, b'\0') + ftype.encode() + bytes([width, decimals]) + b'\0' * 13
    descs = d7('NR', '+', 4) + d7('VAL', 'O', 8) + d7('NUME', 'C', 5)
    hl = 68 + len(descs) + 1
    rl = 1 + 4 + 8 + 5
    head = struct.pack('<B3BIHH', 0x04, 124, 1, 31, 1, hl, rl) + b'\0' * 16 + bytes([0, 0xC8]) + b'\0\0'
    head += b'\0' * 36
    auto = struct.pack('>I', 5 ^ 0x80000000)
    bits = struct.unpack('>Q', struct.pack('>d', -2.5))[0]
    bits = bits ^ 0xFFFFFFFFFFFFFFFF if bits >> 63 else bits | (1 << 63)
    val = struct.pack('>Q', bits)
    (HERE / 'dbase7.dbf').write_bytes(head + descs + b'\r' + b' ' + auto + val + b'Vasi ' + b'\x1a')


if __name__ == '__main__':
    main()
