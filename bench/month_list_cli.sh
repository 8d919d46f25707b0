#!/usr/bin/env bash
# Times one month's list as whole processes: focarix-cli sql on a data folder against
# the sqlite3 shell on the same rows (the file `bench_Sql --sqlite FILE` keeps), both
# writing CSV to /dev/null. Prints the median of RUNS runs of each, after one warm-up,
# and the bytes one run of ours read (its read calls, traced with strace).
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
fields="NRCRT, NR_CERE, TITULAR, CNP"
ours="SELECT $fields FROM \"Cereri.dbf\" WHERE LUNACRT=$month ORDER BY TITULAR"
theirs="SELECT $fields FROM Cereri WHERE LUNACRT=$month ORDER BY TITULAR"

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

a=$(times "$cli" sql --data "$data" "$ours" | median)
b=$(times sqlite3 -csv -header "$lite" "$theirs" | median)
# Bytes read by the read calls of one run (what rchar counts), from a trace of it.
trace=$(mktemp)
strace -f -qq -e trace=read,pread64,readv,preadv,preadv2 -o "$trace" "$cli" sql --data "$data" "$ours" >/dev/null
rchar=$(awk '{ n = $NF } n ~ /^[0-9]+$/ { s += n } END { print s + 0 }' "$trace")
rm -f "$trace"
printf 'month list, whole process: focarix-cli %s ms, sqlite3 %s ms, ratio %s\n' "$a" "$b" \
    "$(echo "scale=2; $a / $b" | bc)"
printf 'focarix-cli read about %s MB (of %s MB in Cereri.dbf)\n' "$(echo "scale=1; $rchar / 1000000" | bc)" \
    "$(echo "scale=1; $(stat -c %s "$data/Cereri.dbf") / 1000000" | bc)"
