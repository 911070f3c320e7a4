#!/usr/bin/env bash
# Installs what is missing, builds Marvane (Release) and starts the reader: ./run.sh [FILE]
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup-deps"
"$root/scripts/build" build/release Release

app="$root/build/release/bin/Marvane"
if [ $# -gt 0 ]; then
  exec "$app" --OpenFile "$(realpath "$1")"
fi
exec "$app"
