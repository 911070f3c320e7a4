#!/usr/bin/env bash
# Build time of the OFD engine's targets, for two revisions side by side (ccache off):
#   bench/engine_build_bench.sh [before-rev] [after-rev]     (defaults: HEAD~1 and the working tree)
# For each: a clean build of marvane_ofdbase (and every layer below it), then a rebuild after a one-file change
# in the object model (basicStructure/CT_DocInfo.cpp touched). Prints wall and CPU seconds of each; CPU time
# is the steadier figure on a busy machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=${1:-HEAD~1}
after=${2:-}
jobs=${MARVANE_JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tree_of() {  # revision -> source folder ("" = the working tree)
  if [ -z "$1" ]; then echo "$root"; return; fi
  mkdir -p "$scratch/src-$1"
  git -C "$root" archive "$1" | tar -x -C "$scratch/src-$1"
  echo "$scratch/src-$1"
}

timed() {  # label, command...: prints wall and CPU seconds
  local label=$1; shift
  local start end
  start=$(date +%s.%N)
  /usr/bin/env time -f "%U %S" -o "$scratch/cpu" "$@" >/dev/null
  end=$(date +%s.%N)
  read -r user sys <"$scratch/cpu"
  printf '%-34s wall %7.1f s   cpu %7.1f s\n' "$label" "$(echo "$end - $start" | bc)" "$(echo "$user + $sys" | bc)"
}

measure() {  # name, source folder
  local name=$1 src=$2 build="$scratch/build-$1"
  CCACHE_DISABLE=1 cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMARVANE_BUILD_TESTS=OFF >/dev/null
  # Targets below the engine that are not part of it (string and utility layers) are built first, untimed.
  CCACHE_DISABLE=1 ninja -C "$build" -j "$jobs" marvane_utilities >/dev/null
  timed "$name: clean engine build" env CCACHE_DISABLE=1 ninja -C "$build" -j "$jobs" marvane_ofdbase
  touch "$src/OFDBase/basicStructure/CT_DocInfo.cpp"
  timed "$name: one object-model file" env CCACHE_DISABLE=1 ninja -C "$build" -j "$jobs" marvane_ofdbase
}

measure before "$(tree_of "$before")"
measure after "$(tree_of "$after")"
