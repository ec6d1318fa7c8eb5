#!/usr/bin/env bash
# Random input to the whole program (run.sh ... drive_random_input.sh;
# RANDOM_INPUT names the driver, VXN_RADIO_SIMULATOR the simulator program;
# under the window manager VXN_SMOKE_WM names, else none). The driver
# (RandomInput.cpp) clicks and types on whatever window of the program is on
# top, reads and writes the simulated radio (unpaced, on COM1), changes the
# language, moves the focus away and back, iconifies and activates, and
# sends SIGTERM and SIGHUP; after each input it checks the ping, the files
# and the radio's transcript. The seeds: VXN_RANDOM_SEEDS of them (2) from
# VXN_RANDOM_FIRST_SEED (1), VXN_RANDOM_STEPS inputs each (100); each seed
# starts from the settings file as installed, a scratch folder holding the
# sample data files and a simulated radio of its own, with the line fault
# the seed's number picks. HOME is a folder of the run's own, and no print
# server answers, so printing goes to the virtual printer, whose file is
# asked for by a file dialog. A failure keeps failure-seed-<seed>-step-<n>.png
# and steps-<seed>.log here and shows the program's state.
set -euo pipefail
source "$(dirname "$0")/AppSmoke.sh"
start_driver "$@"
simulator=${VXN_RADIO_SIMULATOR:?the simulator program}
random_input=${RANDOM_INPUT:?the random input driver}
smoke_program=$program
samples=$here/../../../fuzz/app/seeds/DataFileReader
first=${VXN_RANDOM_FIRST_SEED:-1}
seeds=${VXN_RANDOM_SEEDS:-2}
steps=${VXN_RANDOM_STEPS:-100}

# The window manager's own files (a log in its cache folder) are kept out
# of the watched home folder.
if [ -n "${VXN_SMOKE_WM:-}" ]; then smoke_start_wm; fi
home=$out/home
scratch=$home/scratch
rm -rf "$home" "$out"/steps-*.log "$out"/failure-*.png "$out"/program.pid "$out"/radio.mem "$out"/radio.log
mkdir -p "$home/tmp"
export HOME=$home TMPDIR=$home/tmp
# A print server's socket that nobody serves: no printer but the virtual one.
export CUPS_SERVER=$out/no-print-server.sock
cp "$out/prog/SysInfo.Ini" "$out/SysInfo.installed"

# Another program's window, to give the focus to.
start_other_program
# A program the driver left running after a failure is ended with the run.
end_left_program() {
  local pid
  pid=$(cat "$out/program.pid" 2>/dev/null || true)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
  fi
}
end_run() { end_left_program; kill "$other_pid" 2>/dev/null || true; stop_simulator; }
trap end_run EXIT
# The radio's line fault of each seed, by the seed's number: most seeds have
# none; the others read or write against a radio that falls silent, refuses
# a block, is of another model or sends a stray byte before one reply. None
# hangs up: a radio that hangs up gives its pseudo-terminal's number back,
# the next one made anywhere on the machine may take it, and the program,
# opening COM1 again, would talk to that one.
faults=(none none nak-to-write:3 silence-after-read:20 none wrong-model silence-after-write:10 silence-after-read:3
  stray-before-read:10)

for ((seed = first; seed < first + seeds; seed++)); do
  cp "$out/SysInfo.installed" "$out/prog/SysInfo.Ini"
  rm -rf "$scratch"
  mkdir -p "$scratch/sub"
  cp "$samples"/*.dat "$scratch/"
  head -c 100 "$samples/N41A_0.dat" >"$scratch/short.dat"
  fault=${faults[seed % ${#faults[@]}]}
  stop_simulator
  rm -f "$out/radio.mem" "$out/radio.log"
  start_simulator "$simulator" 0 N41A "$fault"
  trap end_run EXIT
  echo "seed $seed: the simulated radio's fault: $fault"
  status=0
  "$random_input" --program "$program" --out "$out" --scratch "$scratch" --watch "$home" --watch "$out/prog" \
    --watch "$out/config" --settings "$out/prog/SysInfo.Ini" --radio-log "$out/radio.log" --other xmessage \
    --seed "$seed" --steps "$steps" ${VXN_SMOKE_WM:+--wm "$VXN_SMOKE_WM"} || status=$?
  if [ "$status" != 0 ]; then
    smoke_pid=$(cat "$out/program.pid" 2>/dev/null || true)
    echo "--- the program's output (its last 80 lines)"
    tail -80 "$out/program.log" 2>/dev/null || true
    smoke_program_state
    exit 1
  fi
done
echo "random input passed: seeds $first-$((first + seeds - 1)), $steps inputs each${VXN_SMOKE_WM:+, under $VXN_SMOKE_WM}"
