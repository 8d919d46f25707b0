#!/usr/bin/env bash
# Times statements as whole processes: focarix-cli sql on a data folder against the
# sqlite3 shell on the same rows (the file `bench_Sql --sqlite FILE` keeps), both writing
# CSV to /dev/null: the month list, the member duplicate check, the GROUP BY of the
# season's months of the month's overview and the members-applications join of a month.
# Prints the median of RUNS runs of each, after one warm-up, the bytes one run of the
# month list read (its read calls, traced with strace), and the start of each program
# alone (focarix-cli version, sqlite3 on an empty statement).
#
#   bench/month_list_cli.sh DATA_DIR SQLITE_FILE [RUNS] [MONTH]
#
# Needs the Debian packages sqlite3, strace and bc (for this bench only, not in scripts/setup).
# MONTH is a LUNACRT value (default 24300, January 2025 of the demo folder). Pin it to
# quiet cores, for example: taskset -c 9,10 bench/month_list_cli.sh /tmp/demo /tmp/demo.sqlite
set -euo pipefail
data=$1
lite=$2
runs=${3:-15}
month=${4:-24300}
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${FOCARIX_CLI:-$here/build/bin/focarix-cli}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# Milliseconds of RUNS runs of the command, one a line.
times() {
    "$@" >/dev/null
    for _ in $(seq "$runs"); do
        local t0 t1
        t0=$(date +%s%N)
        "$@" >/dev/null
        t1=$(date +%s%N)
        echo "scale=2; ($t1 - $t0) / 1000000" | bc
    done
}
# One line: what, our median, the shell's, the ratio.
compare() {
    local what=$1 ours=$2 theirs=$3 a b
    a=$(times "$cli" sql --data "$data" "$ours" | median)
    b=$(times sqlite3 -csv -header "$lite" "$theirs" | median)
    printf '%s, whole process: focarix-cli %s ms, sqlite3 %s ms, ratio %s\n' "$what" "$a" "$b" \
        "$(echo "scale=2; $a / $b" | bc)"
}

# A member of the month for the duplicate check, as the editor looks one up.
cnp=$(sqlite3 "$lite" "SELECT A.CNP FROM Oameni A, Cereri B WHERE A.NRCRT=B.NRCRT AND B.LUNACRT=$month \
    AND A.CALITATE='partener' LIMIT 1")

list="SELECT NRCRT, NR_CERE, TITULAR, CNP FROM \"Cereri.dbf\" WHERE LUNACRT=$month ORDER BY TITULAR"
compare "month list" "$list" \
    "SELECT NRCRT, NR_CERE, TITULAR, CNP FROM Cereri WHERE LUNACRT=$month ORDER BY TITULAR"
compare "member duplicate check" \
    "SELECT A.CNP, B.NR_CERE, B.DATACERE FROM \"Oameni.dbf\" A, \"Cereri.dbf\" B WHERE A.CNP=\"$cnp\" \
AND A.NRCRT=B.NRCRT AND B.LUNACRT=$month" \
    "SELECT A.CNP, B.NR_CERE, B.DATACERE FROM Oameni A, Cereri B WHERE A.CNP='$cnp' AND A.NRCRT=B.NRCRT \
AND B.LUNACRT=$month"
# The season's months of the month's overview (November to March around MONTH).
first=$(( (month - 10) / 12 * 12 + 10 ))
sums="LUNACRT, COUNT(*) AS N, SUM(CUANTUM) AS AJUTOR, SUM(SUMAL+SUMAG+SUMAE+SUMAT) AS SUPLIMENTE"
compare "GROUP BY of the months" \
    "SELECT $sums FROM \"Cereri.dbf\" WHERE LUNACRT>=$first AND LUNACRT<=$((first + 4)) AND (STATUT=\"APROBAT\" \
OR STATUT=\"MODIFICAT\") GROUP BY LUNACRT ORDER BY LUNACRT" \
    "SELECT $sums FROM Cereri WHERE LUNACRT>=$first AND LUNACRT<=$((first + 4)) AND (STATUT='APROBAT' \
OR STATUT='MODIFICAT') GROUP BY LUNACRT ORDER BY LUNACRT"
compare "members-applications join" \
    "SELECT B.NR_CERE, A.TITULAR, A.CNP, A.CALITATE FROM \"Oameni.dbf\" A, \"Cereri.dbf\" B \
WHERE A.NRCRT=B.NRCRT AND B.LUNACRT=$month" \
    "SELECT B.NR_CERE, A.TITULAR, A.CNP, A.CALITATE FROM Oameni A, Cereri B WHERE A.NRCRT=B.NRCRT \
AND B.LUNACRT=$month"

a=$(times "$cli" version | median)
b=$(times sqlite3 "$lite" "" | median)
printf 'start alone: focarix-cli version %s ms, sqlite3 %s ms\n' "$a" "$b"

# Bytes read by the read calls of one run (what rchar counts), from a trace of it.
trace=$(mktemp)
strace -f -qq -e trace=read,pread64,readv,preadv,preadv2 -o "$trace" "$cli" sql --data "$data" "$list" >/dev/null
rchar=$(awk '{ n = $NF } n ~ /^[0-9]+$/ { s += n } END { print s + 0 }' "$trace")
rm -f "$trace"
printf 'the month list read about %s MB (of %s MB in Cereri.dbf)\n' "$(echo "scale=1; $rchar / 1000000" | bc)" \
    "$(echo "scale=1; $(stat -c %s "$data/Cereri.dbf") / 1000000" | bc)"
