#!/usr/bin/env python3
"""Writes the settings-file fixtures: one text in every encoding an office may
save it in, and files that cannot be read as text at all.

Each file is built here byte by byte, independently of the program's reader."""
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Comma-below letters where the encoding has them; Windows-1250 has the cedilla forms.
TEXT = ('; Focarix\r\n'
        '[INIT]\r\n'
        'WIN=$argon2id$v=19$m=65536,t=2,p=1$c2FyZWFzYXJl$aGFzaGhhc2hoYXNoaGFzaA\r\n'
        '[SETARI]\r\n'
        'NUME=Ștefan Țăranu\r\n'
        '[CONST]\r\n'
        'NUME=Ștefan Țăranu\r\n'
        '[92]\r\n'
        'NUME=Ștefan Țăranu\r\n')
CEDILLA = TEXT.replace('Ș', 'Ş').replace('Ț', 'Ţ')


def main():
    (HERE / 'utf16le.set').write_bytes(b'\xff\xfe' + TEXT.encode('utf-16-le'))
    (HERE / 'utf16be.set').write_bytes(b'\xfe\xff' + TEXT.encode('utf-16-be'))
    (HERE / 'utf8.set').write_bytes(TEXT.encode('utf-8'))
    (HERE / 'utf8_bom.set').write_bytes(b'\xef\xbb\xbf' + TEXT.encode('utf-8'))
    (HERE / 'cp1250.set').write_bytes(CEDILLA.encode('cp1250'))

    # Not text in the encoding they claim, or in any.
    (HERE / 'utf16le_odd_length.set').write_bytes(b'\xff\xfe' + TEXT.encode('utf-16-le') + b'\x0a')
    (HERE / 'utf16be_lone_surrogate.set').write_bytes(
        b'\xfe\xff' + TEXT.encode('utf-16-be') + b'\xd8\x00' + 'X=1\r\n'.encode('utf-16-be'))
    (HERE / 'utf8_bom_invalid.set').write_bytes(b'\xef\xbb\xbf' + TEXT.encode('utf-8') + b'X=\xc3\x28\r\n')
    (HERE / 'utf16le_without_bom.set').write_bytes(TEXT.encode('utf-16-le'))


if __name__ == '__main__':
    main()
