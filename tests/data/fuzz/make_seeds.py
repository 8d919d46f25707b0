#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz), one folder per target.

The seeds are small and of our own making: statements of the SQL script tests,
tables and archives written by focarix-cli, the carried workbook and document
templates (cut small), the fixtures of tests/data, and hand-made frames, replies,
update lists and settings files. Inputs that once broke a target are kept beside
the seeds under names starting with "crash-"; this script leaves them alone.

    /usr/bin/python3 tests/data/fuzz/make_seeds.py build"""
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[2]
DATA = ROOT / 'tests' / 'data'


def folder(target):
    d = HERE / target
    d.mkdir(exist_ok=True)
    for f in d.iterdir():
        if not f.name.startswith('crash-'):
            f.unlink()
    return d


def cli(build, *args, cwd=None):
    subprocess.run([str(build / 'bin' / 'focarix-cli'), *args], check=True, cwd=cwd,
                   stdout=subprocess.DEVNULL)


def cut_dbf(data, keep):
    """A table with only its first `keep` records, its header's count set to match."""
    header_length, record_length = struct.unpack_from('<HH', data, 8)
    count = min(keep, struct.unpack_from('<I', data, 4)[0])
    out = bytearray(data[:header_length + count * record_length])
    struct.pack_into('<I', out, 4, count)
    return bytes(out) + b'\x1a'


# ---- SQL ------------------------------------------------------------------------

SQL = [
    'SELECT * FROM "e.dbf"',
    'SELECT ID, NAME, D, OK, SUMA FROM "e.dbf" WHERE ID > ? AND NAME LIKE "A%" ORDER BY D DESC, 1',
    'SELECT E.NAME, COUNT(*) AS N, SUM(M.VENIT) AS S FROM "e.dbf" E LEFT JOIN "m.dbf" M ON M.EID = E.ID '
    'GROUP BY E.NAME HAVING COUNT(*) > 0 ORDER BY N DESC',
    'SELECT DISTINCT UPPER(TRIM(NAME)) || "-" || CAST(ID AS CHAR(3)) FROM e WHERE D IS NOT NULL',
    'SELECT ID FROM "e.dbf" WHERE ID IN (SELECT EID FROM "m.dbf" WHERE VENIT BETWEEN 50 AND 300)',
    'SELECT (SELECT MAX(VENIT) FROM "m.dbf" WHERE EID = E.ID) AS V, EXTRACT(YEAR FROM D) FROM "e.dbf" E',
    'SELECT A.ID, B.ID FROM "e.dbf" A CROSS JOIN "m.dbf" B WHERE NOT (A.ID = B.ID) OR A.SUMA < -1',
    'SELECT * FROM "e.dbf" A FULL JOIN "m.dbf" B ON A.ID = B.ID RIGHT JOIN "e.dbf" C ON C.ID = B.EID',
    'SELECT AVG(SUMA), MIN(D), MAX(NAME), COUNT(DISTINCT OK) FROM "e.dbf" WHERE ? IS NULL OR ID = ?',
    'INSERT INTO "e.dbf" (ID, NAME, D) VALUES (9, ?, ?), (10, "X", "31.12.2024")',
    'INSERT INTO "m.dbf" SELECT ID, ID, NAME, SUMA FROM "e.dbf" WHERE SUMA > 0',
    'UPDATE "e.dbf" SET NAME = NAME || "x", SUMA = SUMA * 1.5 WHERE ID IN (1, 2)',
    'UPDATE "m.dbf" M SET M.VENIT = (SELECT SUM(SUMA) FROM "e.dbf" WHERE ID = M.EID)',
    'DELETE FROM "m.dbf" WHERE EID NOT IN (SELECT ID FROM "e.dbf")',
    'CREATE TABLE "n.dbf" (A CHAR(10), B DECIMAL(8,2), C DATE, L LOGICAL)',
    'ALTER TABLE "e.dbf" ADD X CHAR(5), DROP SUMA',
    'ALTER TABLE "m.dbf" DROP NUME',
    'SELECT TRIM(LEADING "A" FROM NAME), LOWER(NAME) FROM "e.dbf" WHERE NAME NOT LIKE "%n_"',
]


def sql_statements():
    """The statements of the script tests (blocks after "statement" or "query")."""
    out = []
    for script in sorted((ROOT / 'tests' / 'store' / 'sql' / 'scripts').glob('*.test')):
        lines = script.read_text(encoding='utf-8').splitlines()
        i = 0
        while i < len(lines):
            if lines[i].startswith(('statement', 'query')):
                body = []
                i += 1
                while i < len(lines) and lines[i].strip() and lines[i] != '----' and not lines[i].startswith('?'):
                    body.append(lines[i])
                    i += 1
                if body:
                    out.append('\n'.join(body))
            i += 1
    return out


def seeds_sql():
    d = folder('sql')
    statements = SQL + sql_statements()
    seen = set()
    n = 0
    for s in statements:
        if s in seen or len(s.encode('utf-8')) > 600:
            continue
        seen.add(s)
        n += 1
        (d / f'{n:03d}.sql').write_text(s, encoding='utf-8')


# ---- dBase tables ---------------------------------------------------------------

def seeds_dbf(build, demo):
    d = folder('dbf')
    for name in ('people.dbf', 'dbase4_1252.dbf', 'dbase7.dbf', 'foxpro.dbf', 'cut_by_copy.dbf',
                 'partial_last_record.dbf', 'uncounted_records.dbf', 'unknown_type.dbf'):
        shutil.copy(DATA / 'dbf' / name, d / name)
    for table in ('Cereri.dbf', 'Oameni.dbf', 'LOG.DBF'):
        (d / ('demo_' + table.lower())).write_bytes(cut_dbf((demo / table).read_bytes(), 2))
    with tempfile.TemporaryDirectory() as t:
        cli(build, 'sql', '--data', t,
            'CREATE TABLE "k.dbf" (N DECIMAL(12,3), C CHAR(30), D DATE, L LOGICAL)')
        cli(build, 'sql', '--data', t,
            'INSERT INTO "k.dbf" VALUES (-1.5, "Ştefan", "29.02.2024", NULL), (NULL, NULL, NULL, NULL)')
        cli(build, 'sql', '--data', t, 'DELETE FROM "k.dbf" WHERE N IS NULL')
        shutil.copy(Path(t) / 'k.dbf', d / 'types.dbf')


# ---- archives -------------------------------------------------------------------

def seeds_fcx(build, demo):
    d = folder('fcx')
    (d / 'empty.fcx').write_bytes(struct.pack('<i', 0))
    with tempfile.TemporaryDirectory() as t:
        small = Path(t) / 'small'
        small.mkdir()
        (small / 'Focarix.set').write_bytes(b'[SETARI]\r\nLOCALITATE=Arad\r\n')
        (small / 'Luni.lst').write_bytes(b'01.2024\r\n02.2024\r\n')
        (small / 'Oameni.dbf').write_bytes(cut_dbf((demo / 'Oameni.dbf').read_bytes(), 1))
        cli(build, 'archive', 'pack', str(small), str(d / 'small.fcx'))
        one = Path(t) / 'one'
        one.mkdir()
        (one / 'Cereri.dbf').write_bytes(cut_dbf((demo / 'Cereri.dbf').read_bytes(), 1))
        cli(build, 'archive', 'pack', str(one), str(d / 'one_table.fcx'))
    # A stored name with a folder part, as the related programs write them.
    name = b'Date\\Luni.lst'
    body = b'01.2024\r\n'
    (d / 'folder_name.fcx').write_bytes(struct.pack('<ii', 1, len(name)) + name + struct.pack('<i', len(body))
                                        + zlib.compress(body))


# ---- workbooks ------------------------------------------------------------------

def parts_of(xlsx):
    """A workbook as the target's text form: each part after a line "=== <name>";
    the theme and the document properties, which the engine only carries, left out."""
    out = b''
    with zipfile.ZipFile(xlsx) as z:
        for info in z.infolist():
            if info.filename.startswith(('docProps/', 'xl/theme/')):
                continue
            out += b'=== ' + info.filename.encode('utf-8') + b'\n' + z.read(info) + b'\n'
    return out[:-1]


def seeds_xlsx(build):
    d = folder('xlsx')
    templates = build / 'src' / 'reports' / 'templates'
    for name in ('Anexa17', 'Grila', 'CEZ'):
        shutil.copy(templates / f'{name}.xlsx', d / f'{name}.xlsx')
    for name in ('Anexa17', 'Stat', 'TrezAnx2', 'SitMem'):
        (d / f'{name}.parts').write_bytes(parts_of(templates / f'{name}.xlsx'))
    (d / 'excel_style.parts').write_bytes(parts_of(DATA / 'xlsx' / 'excel_style.xlsx'))


# ---- frames ---------------------------------------------------------------------

def frame(code, payload=b''):
    return struct.pack('<II', 8 + len(payload), code) + payload


def record(text):
    b = text.encode('cp1250')
    return (bytes([6, len(b)]) if len(b) <= 255 else bytes([12]) + struct.pack('<I', len(b))) + b


def seeds_frame():
    d = folder('frame')
    ident = frame(11, record('092ana@primaria.ro') + record('PAROLA'.ljust(140)))
    (d / 'login.bin').write_bytes(b'\x07' + frame(12) + ident + frame(18) + frame(9) + frame(10))
    (d / 'message.bin').write_bytes(b'\x01' + frame(8, 'Salvare reuşită'.encode('cp1250')) + frame(13))
    (d / 'stream.bin').write_bytes(b'\x20' + frame(2, struct.pack('<I', 300) + b'Srv') + frame(5)
                                   + frame(19, bytes(range(256))) + frame(19, b'\x00' * 44) + frame(20))
    (d / 'long_record.bin').write_bytes(b'\x03' + frame(11, record('x' * 300) + record('')))
    (d / 'cut.bin').write_bytes(b'\x05' + frame(8, b'abc') + frame(19, b'0123456789')[:12])
    (d / 'bad_length.bin').write_bytes(b'\x02' + frame(9) + struct.pack('<II', 3, 9))


# ---- update lists ---------------------------------------------------------------

def seeds_updatelist():
    d = folder('updatelist')
    (d / 'newer.txt').write_bytes(
        b'[90]\r\nVER=2.0000\r\n[92]\r\nVER=1.0105\r\n// Raportul AJPIS pe noul model\r\n'
        b'FILE=https://www.example.ro/demo/UpFocarix.exe\r\nSIZE=8123\r\nVER=1.0100\r\n// Corecturi\r\n'
        b'VER=1.0098\r\n// Versiunea curenta\r\n[93]\r\nVER=9\r\n')
    (d / 'same.txt').write_bytes(b'[92]\nVER=1.0098\nFILE=x\n')
    (d / 'bom_cr.txt').write_bytes('\ufeff[92]\rVER=1,2\r//  Şase\rSIZE=mult\r'.encode('utf-8'))
    (d / 'none.txt').write_bytes(b'<html>404</html>')


# ---- replies of the backup server -----------------------------------------------

def reply(lines, attachments=()):
    head = list(lines) + [f'#ATTACH {n} : {len(b)}' for n, b in attachments] + ['/END']
    return ('\r\n'.join(head) + '\r\n').encode('cp1250') + b''.join(b for _, b in attachments)


def seeds_reply(build):
    d = folder('reply')
    (d / 'info.txt').write_bytes(reply(['/PASS OK', '/CODCONF OK', '/DATAIN 01.02.2024',
                                        '/MSG_DLG Contul este activ pana la 31.12.2025']))
    (d / 'wrong_password.txt').write_bytes(reply(['/PASS NO', '/MSG_DLG nu'], [('x', b'abc')]))
    (d / 'download.txt').write_bytes(reply(['/PASS OK'], [('15', b'\x01\x00\x00\x00' + b'z' * 40)]))
    (d / 'folder_name.txt').write_bytes(reply(['/PASS OK'], [('..\\..\\Date\\15', b'abc'), ('a/b', b'')]))
    with tempfile.TemporaryDirectory() as t:
        cli(build, 'sql', '--data', t,
            'CREATE TABLE "Stoc.dbf" (IDSTOC DECIMAL(10,0), DATAORA DECIMAL(18,8), OBS CHAR(120))')
        cli(build, 'sql', '--data', t,
            'INSERT INTO "Stoc.dbf" VALUES (7, 45321.5, "Salvare ianuarie"), (8, 45350.25, "***")')
        stock = (Path(t) / 'Stoc.dbf').read_bytes()
    (d / 'stock.txt').write_bytes(reply(['/PASS OK', '/DATAIN 01.02.2024'], [('Stoc.dbf', stock)]))


# ---- settings files -------------------------------------------------------------

def seeds_settings(demo):
    d = folder('settings')
    shutil.copy(demo / 'Focarix.set', d / 'demo.set')
    for f in sorted((DATA / 'settings').glob('*.set')):
        shutil.copy(f, d / f.name)
    (d / 'focarix.set').write_bytes(
        '; Focarix\r\n[SETARI]\r\nLOCALITATE = "Arad"\r\nJUDET=Arad\r\n\r\n[CONST]\r\nVMIN=25.5\r\n'
        'SERVERWEB=https://www.example.ro\r\n[Fuzz]\r\nAltceva=1\r\n'.encode('cp1250'))
    (d / 'bare.set').write_bytes(b'X=1\n[A]\nK\n=v\n[B\n[ A ]\nk = 2\r[C]')


# ---- RTF templates --------------------------------------------------------------

def seeds_rtf():
    d = folder('rtf')
    for f in sorted((DATA / 'documents').glob('*.rtf')):
        if f.stat().st_size:
            shutil.copy(f, d / f.name)
    for name in ('Incetare', 'Respingere', 'Referat', 'TrezAnx3'):
        shutil.copy(ROOT / 'resources' / 'documents' / f'{name}.rtf', d / f'{name}.rtf')


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / 'build').resolve()
    with tempfile.TemporaryDirectory() as t:
        demo = Path(t) / 'demo'
        cli(build, 'demo', str(demo), '--months', '1', '--per-month', '3', '--seed', '7')
        seeds_sql()
        seeds_dbf(build, demo)
        seeds_fcx(build, demo)
        seeds_xlsx(build)
        seeds_frame()
        seeds_updatelist()
        seeds_reply(build)
        seeds_settings(demo)
        seeds_rtf()


if __name__ == '__main__':
    main()
