#!/usr/bin/env bash
# Runs each row of the performance table, ours against a peer the clerk's machine already has,
# alternately in one run (PAIRS pairs; min and median), and prints the ratios.
#   bench/compare.sh [BUILD_DIR]        environment: PAIRS (default 7), STORES (default /tmp/vajh-bench),
#                                       ROWS (rows to run, e.g. "letter" or "open filter"; default all:
#                                       encrypt open postgres filter memory letter start growth gui;
#                                       postgres only under scripts/with-postgres.sh)
# Each row records the load average (1 minute) when it started and ended, and is marked LOADED when
# either is above 1: such figures are not a quiet run's and meet no target.
# Needs sqlite3, openssl, /usr/bin/time and Google Benchmark (libbenchmark-dev);
# scripts/install-bench-deps.sh installs what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
pairs=${PAIRS:-7}
stores=${STORES:-/tmp/vajh-bench}
rows_wanted=" ${ROWS:-encrypt open postgres filter memory letter start growth gui} "
wanted() { [[ $rows_wanted == *" $1 "* ]]; }
tool=$build/vajh-tool
bench=$build/bench/bench_dataset
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake "$build" >/dev/null # finds Google Benchmark if it was installed after the first configure
cmake --build "$build" --target vajh vajh-tool benchmarks -j2 >/dev/null
if { wanted filter || wanted growth; } && [ ! -x "$bench" ]; then
  echo "Google Benchmark is missing: run scripts/install-bench-deps.sh, then this script again." >&2
  exit 1
fi
for rows in 10000 100000 1000000; do
  [ -f "$stores/$rows/kelbor.db" ] || "$build/bench/make_projects" "$stores/$rows" "$rows" 13
  # Titles as an agency has them: repeats, long shared beginnings, Persian digits, both yeh forms.
  [ -f "$stores/realistic/$rows/kelbor.db" ] || "$build/bench/make_projects" "$stores/realistic/$rows" "$rows" 13 realistic
done
store100k=$stores/100000

now() { date +%s%N; }
# Seconds a command takes, from the clock (the command's output is discarded).
seconds() { local t0 t1; t0=$(now); "$@" >/dev/null 2>&1; t1=$(now); awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", (b - a) / 1e9 }'; }
min() { sort -g | head -1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }
row() { printf '%-34s %11s %11s %11s %11s %15s  %-9s %s\n' "$@"; }

load_now() { cut -d' ' -f1 /proc/loadavg; }
declare -A ours peer load
measure_pair() { # name ours-command... -- peer-command...   (PAIR_COUNT=N for other than PAIRS)
  local name=$1; shift
  local -a a=() b=(); while [ "$1" != "--" ]; do a+=("$1"); shift; done; shift; b=("$@")
  ours[$name]=""; peer[$name]=""
  local before; before=$(load_now)
  for _ in $(seq "${PAIR_COUNT:-$pairs}"); do
    ours[$name]+="$("${a[@]}") "
    peer[$name]+="$("${b[@]}") "
  done
  load[$name]="$before-$(load_now)"
}
# "a-b" -> "a-b" or "a-b LOADED" when either is above 1.
load_note() { awk -v l="$1" 'BEGIN { split(l, v, "-"); printf "%s%s", l, (v[1] > 1 || v[2] > 1) ? " LOADED" : "" }'; }
stats() { echo "$1" | tr ' ' '\n' | grep -v '^$' | "$2"; }

# --- encrypt 64 MiB -------------------------------------------------------------------------
wanted encrypt && head -c $((64 << 20)) /dev/urandom >"$work/plain.bin"
encrypt_ours() { ln -f "$work/plain.bin" "$work/p.txt"; seconds "$tool" encrypt "$work/p.txtx"; rm -f "$work/p.txtx"; }
encrypt_peer() { seconds openssl enc -bf-cbc -provider legacy -provider default -K 00112233445566778899aabbccddeeff \
                   -iv 0011223344556677 -in "$work/plain.bin" -out "$work/peer.bin"; }
wanted encrypt && measure_pair encrypt encrypt_ours -- encrypt_peer

# --- open 100k rows ---------------------------------------------------------------------------
# The peer is a C program on SQLite's API printing the same bytes (bench/open_peer.c); the sqlite3
# shell stays beside it.
open_ours() { (cd "$store100k" && seconds "$tool" query list_tarh); }
open_peer() { seconds "$build/bench/open_peer" "$store100k/kelbor.db" list_tarh; }
open_shell() { seconds sqlite3 "$store100k/kelbor.db" 'select * from list_tarh'; }
if wanted open; then
  (cd "$store100k" && "$tool" query list_tarh) >"$work/ours.txt"
  "$build/bench/open_peer" "$store100k/kelbor.db" list_tarh >"$work/peer.txt"
  cmp -s "$work/ours.txt" "$work/peer.txt" || echo "warning: the open peer's output differs from ours" >&2
  rm -f "$work/ours.txt" "$work/peer.txt"
  measure_pair open open_ours -- open_peer
  measure_pair open_shell open_ours -- open_shell
fi

# --- one filter keystroke, in process -------------------------------------------------------
# Google Benchmark's real time of one setFilter on the open dataset; the peer's query alone.
in_process() { # benchmark name -> seconds
  VAJH_BENCH_STORES=$stores "$bench" --benchmark_filter="^$1\$" --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null \
    | awk -F, -v name="\"$1\"" '$1 == name { print $3 / 1000 }'
}
# Ours: the first keystroke in the register's title box (every row, in the register's order) and the
# next one (a character added). The peer: QString::contains over the same titles in memory; the
# sqlite3 shell's query stays beside it.
filter_ours() { in_process filterFirstKeystroke/100000; }
filter_next() { in_process filterNextKeystroke/100000; }
filter_peer() { in_process filterPeer/100000; }
filter_shell() {
  printf ".timer on\nselect count(*) from list_tarh where onvan_tarh like '%%ش%%';\n" \
    | sqlite3 "$store100k/kelbor.db" | awk '/Run Time/ { print $4 }'
}
# Opening the register in process (its columns, sorted by number once) against the C peer's read.
register_ours() { in_process openProjectRegister/100000; }
if wanted filter; then
  measure_pair filter filter_ours -- filter_peer
  measure_pair filter_next filter_next -- filter_peer
  measure_pair filter_shell filter_ours -- filter_shell
  measure_pair register register_ours -- open_peer
fi

# --- read 100k rows from the PostgreSQL store ------------------------------------------------
# Under scripts/with-postgres.sh (its throw-away server): the 100k store copied onto the server
# once, then `vajh-tool query list_tarh` in a folder whose vajh.ini names the server, against
# `psql -At` reading the same rows.
pg_folder=$work/postgres
if wanted postgres; then
  if [ -z "${VAJH_TEST_PG_HOST:-}" ]; then
    echo "the postgres row needs a server: run this script under scripts/with-postgres.sh" >&2
  else
    pg=(-h "$VAJH_TEST_PG_HOST" -p "$VAJH_TEST_PG_PORT" -U "$VAJH_TEST_PG_USER")
    psql "${pg[@]}" -d postgres -qc 'create database vajh_bench' >/dev/null
    (cd "$store100k" && "$tool" copy-store --to postgresql --host "$VAJH_TEST_PG_HOST" --port "$VAJH_TEST_PG_PORT"        --user "$VAJH_TEST_PG_USER" --database vajh_bench >/dev/null)
    mkdir -p "$pg_folder"
    printf '[store]\ndriver=postgresql\nhost=%s\nport=%s\ndatabase=vajh_bench\nuser=%s\n[internet]\naddresses=127.0.0.1:9\n' \
      "$VAJH_TEST_PG_HOST" "$VAJH_TEST_PG_PORT" "$VAJH_TEST_PG_USER" >"$pg_folder/vajh.ini"
    postgres_ours() { (cd "$pg_folder" && seconds "$tool" query list_tarh); }
    postgres_peer() { seconds psql "${pg[@]}" -d vajh_bench -At -c 'select * from list_tarh'; }
    [ "$( (cd "$pg_folder" && "$tool" query list_tarh) | wc -l)" -gt 100000 ] || echo "warning: the server store holds too few rows" >&2
    measure_pair postgres postgres_ours -- postgres_peer
  fi
fi

# --- peak memory of query over 100k rows ----------------------------------------------------
memory_ours() { (cd "$store100k" && /usr/bin/time -f %M "$tool" query list_tarh 2>&1 >/dev/null | tail -1); }
memory_file() { echo $(( $(stat -c %s "$store100k/kelbor.db") / 1024 )); }
wanted memory && measure_pair memory memory_ours -- memory_file
# The project register of 1M rows (opened, filtered, sorted by title: one round of bench/gui_latency
# in a process of its own) against the project table's own pages in the store (dbstat).
register_memory() { QT_QPA_PLATFORM=offscreen "$build/bench/gui_latency" "$stores/1000000" 1 2>/dev/null | awk '/^peak memory/ { print $3 }'; }
table_pages() { sqlite3 "$stores/1000000/kelbor.db" "select sum(pgsize) / 1024 from dbstat where name = 'list_tarh'"; }
# Three pairs: each of ours opens, filters and sorts a million rows.
wanted memory && PAIR_COUNT=3 measure_pair register_memory register_memory -- table_pages

# --- 1,000-line letter to PDF ------------------------------------------------------------------
# A store holding one request of 1,000 lines; the peer paints the letter's own layout for the same
# lines by plain painter calls, the same pages in the same fonts (bench/letter_peer.cpp).
letter=$stores/letter
if wanted letter && [ ! -f "$letter/kelbor.db" ]; then
  mkdir -p "$letter"
  (cd "$letter" && "$tool" init >/dev/null)
  sqlite3 "$letter/kelbor.db" "INSERT INTO masolin (sal, sh_hesab, name_bank, shobe) VALUES (1395, '1234567890', 'بانک ملی', 'مرکزی');
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
    INSERT INTO darkhast_vajh_1395 (Cod_manb, onvan_manb, cod_tarh, onvan_tarh, sh_darkhast, tarikh, sh_hesab, name_bank, shobe, mablagh_darkhasti)
    SELECT 1, 'منبع اعتباری 1', printf('%013d', i), 'طرح شماره ' || i, 1, '95/01/15', '1234567890', 'بانک ملی', 'مرکزی', 1000000 + i FROM n;"
fi
letter_ours() { (cd "$letter" && QT_QPA_PLATFORM=offscreen seconds "$tool" render letter --number 1 --out "$work/ours.pdf"); }
letter_peer() { QT_QPA_PLATFORM=offscreen seconds "$build/bench/letter_peer" "$here/reports/letter.json" "$work/peer.pdf" 1000; }
wanted letter && measure_pair letter letter_ours -- letter_peer

# --- cold start to the first window ---------------------------------------------------------------
# From starting the program to its first window exposed, under the offscreen platform: the
# expose_exit plugin (bench/expose_exit) writes the time since EXPOSE_T0 when the first window is
# exposed and ends the program normally. Ours starts in a folder holding a store, started once
# before so the day's copy of the store exists; the peer shows one dialog (bench/start_peer.cpp).
start_folder=$stores/start
if wanted start; then
  if [ ! -f "$start_folder/kelbor.db" ]; then mkdir -p "$start_folder" && (cd "$start_folder" && "$tool" init >/dev/null); fi
  # The start window checks the internet; here it asks a closed local port, never a public address.
  grep -qs '^\[internet\]' "$start_folder/vajh.ini" || printf '[internet]\naddresses=127.0.0.1:9\n' >> "$start_folder/vajh.ini"
fi
exposed() { # program... -> seconds to its first window
  EXPOSE_T0=$(now) QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$build/bench/plugins QT_QPA_GENERIC_PLUGINS=exposeexit \
    "$@" 2>&1 >/dev/null | awk '/^exposed after/ { printf "%.4f\n", $3 / 1000 }'
}
start_ours() { (cd "$start_folder" && exposed "$build/vajh"); }
start_peer() { exposed "$build/bench/start_peer"; }
wanted start && start_ours >/dev/null && measure_pair start start_ours -- start_peer

# --- growth: open, filter, sort at 10k / 100k / 1M -------------------------------------------
declare -A grow
growth_load_before=$(load_now)
wanted growth && for rows in 10000 100000 1000000; do
  grow[open/$rows]=$( (cd "$stores/$rows" && for _ in 1 2 3; do seconds "$tool" query list_tarh; done) | min)
  grow[register/$rows]=$(for _ in 1 2 3; do in_process "openProjectRegister/$rows"; done | min)
  grow[peer-open/$rows]=$(for _ in 1 2 3; do seconds "$build/bench/open_peer" "$stores/$rows/kelbor.db" list_tarh; done | min)
  grow[filter/$rows]=$(for _ in 1 2 3; do in_process "filterFirstKeystroke/$rows"; done | min)
  grow[fresh/$rows]=$(for _ in 1 2 3; do in_process "filterFreshSnapshot/$rows"; done | min)
  grow[next/$rows]=$(for _ in 1 2 3; do in_process "filterNextKeystroke/$rows"; done | min)
  grow[peer-filter/$rows]=$(for _ in 1 2 3; do in_process "filterPeer/$rows"; done | min)
  grow[sort/$rows]=$(for _ in 1 2 3; do in_process "sortByTitle/$rows"; done | min)
  grow[realistic/$rows]=$(for _ in 1 2 3; do in_process "sortRealisticTitles/$rows"; done | min)
done
growth_load="$growth_load_before-$(load_now)"

# --- key to repaint in the project register (bench/gui_latency, offscreen) -------------------
declare -A gui_out
if wanted gui; then
  for rows in 100000 1000000; do
    before=$(load_now)
    gui_out[$rows]=$(QT_QPA_PLATFORM=${GUI_PLATFORM:-offscreen} "$build/bench/gui_latency" "$stores/$rows" 5 2>/dev/null)
    gui_out[$rows]+=$'\n'"load $(load_note "$before-$(load_now)")"
  done
fi

# --- the table --------------------------------------------------------------------------------
echo
echo "Performance, $pairs pairs each, ours and peer alternately (seconds; memory in KB; the peer's"
echo "memory column is the store file's size, or for the register the project table's pages)."
echo "Ratio of medians, of minimums in brackets."
row "work" "ours min" "ours median" "peer min" "peer median" "ratio" "target" "load avg"
pair_row() { # label name target; the ratio of medians, and in brackets of minimums
  local o_min o_med p_min p_med note
  o_min=$(stats "${ours[$2]}" min); o_med=$(stats "${ours[$2]}" median)
  p_min=$(stats "${peer[$2]}" min); p_med=$(stats "${peer[$2]}" median)
  note=$(load_note "${load[$2]}")
  if [ "${4:-}" = throughput ]; then
    row "$1" "$o_min" "$o_med" "$p_min" "$p_med" "$(ratio "$p_med" "$o_med")x ($(ratio "$p_min" "$o_min")x)" "$3" "$note"
  else
    row "$1" "$o_min" "$o_med" "$p_min" "$p_med" "$(ratio "$o_med" "$p_med")x ($(ratio "$o_min" "$p_min")x)" "$3" "$note"
  fi
}
if awk -v l="$(load_now)" 'BEGIN { exit !(l > 1) }'; then
  echo "WARNING: load average above 1 during this run: rows marked LOADED are not a quiet run's figures."
fi
wanted encrypt && pair_row "encrypt 64 MiB (throughput)" encrypt ">= 1.0x" throughput
wanted open && pair_row "open 100k rows (time), C peer" open "<= 1.5x"
wanted open && pair_row "open 100k rows (time), sqlite3 shell" open_shell ""
wanted filter && pair_row "register open 100k, C peer" register "<= 1.2x"
wanted filter && pair_row "first keystroke 100k, contains peer" filter ""
wanted filter && pair_row "next keystroke 100k, contains peer" filter_next ""
wanted filter && pair_row "first keystroke 100k, sqlite3 shell" filter_shell "<= 0.5x"
[ -n "${ours[postgres]:-}" ] && pair_row "read 100k rows, PostgreSQL, psql -At" postgres "<= 1.2x"
wanted memory && pair_row "peak memory, query 100k (KB)" memory "<= 3x"
wanted memory && pair_row "peak memory, register 1M (KiB)" register_memory "<= 1.5x"
wanted letter && pair_row "1,000-line letter to PDF (time)" letter "<= 0.6x"
wanted growth && row "sort 100k by title (time)" "${grow[sort/100000]}" "" "" "" "" "<= 0.100 s" "$(load_note "$growth_load")"
wanted growth && row "sort 1M realistic titles (time)" "${grow[realistic/1000000]}" "" "" "" "" "<= 0.600 s" "$(load_note "$growth_load")"
wanted start && pair_row "cold start to first window (time)" start "<= 1.5x"
if wanted gui; then
  for rows in 100000 1000000; do
    echo
    echo "Project register, $rows rows: key (or command) to the grid repainted, bench/gui_latency"
    echo "${gui_out[$rows]}"
  done
fi
wanted growth || exit 0
echo
echo "Growth (best of 3, seconds; load average $(load_note "$growth_load")): 10k -> 100k -> 1M; linear is x10 per step, n log n about x12.5"
for what in open peer-open register filter fresh next peer-filter sort realistic; do
  a=${grow[$what/10000]}; b=${grow[$what/100000]}; c=${grow[$what/1000000]}
  printf '%-8s %10s %10s %10s   x%s  x%s\n' "$what" "$a" "$b" "$c" "$(ratio "$b" "$a")" "$(ratio "$c" "$b")"
done
