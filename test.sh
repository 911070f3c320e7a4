#!/usr/bin/env bash
# Installs what is missing, builds Marvane with its tests and runs every test: ./test.sh
# Extra arguments go to ctest (for example: ./test.sh -R Logger).
# MARVANE_SANITIZE=address ./test.sh builds and runs everything under AddressSanitizer in build/address;
# MARVANE_SANITIZE=thread under ThreadSanitizer in build/thread (add -R <pattern>: a whole build takes long).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup-deps"

dir=build/test
extra=()
if [ -n "${MARVANE_SANITIZE:-}" ]; then
  dir="build/${MARVANE_SANITIZE}"
  extra=(-DMARVANE_SANITIZE="$MARVANE_SANITIZE")
fi
"$root/scripts/build" "$dir" RelWithDebInfo -DMARVANE_BUILD_TESTS=ON "${extra[@]}"

if [ "${MARVANE_SANITIZE:-}" = address ]; then
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # The leak checker's record of a thread's dynamic TLS blocks (a loaded library's thread_local data, such as
  # libjpeg's) guesses a block's bounds from a header glibc no longer writes: a block that lands 16 bytes past a
  # page boundary gets made-up bounds, and the checker's own thread then crashes at the process's end. Those
  # blocks are ordinary heap blocks that the thread's DTV points to, so the checker still reaches them without
  # the record.
  export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi
limits=()
if [ "${MARVANE_SANITIZE:-}" = thread ]; then
  # Qt and the system libraries are not built with the sanitizer: what they do inside (their allocations,
  # their event queue's own locking) is not checked, so only our code's accesses are compared.
  # QProcess starts its child with vfork (the child shares the parent's memory until it runs the program), so the
  # sanitizer's mark that a multi-threaded process forked is left in the parent too: a thread the parent starts
  # afterwards (the engine's pool giving memory back) would end the run although no child ever starts one.
  export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:ignore_noninstrumented_modules=1:second_deadlock_stack=1:die_after_fork=0${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
  # A test that hangs under the sanitizer fails after this many seconds instead of holding the run for ever
  # (tests that set their own limit keep it).
  limits=(--timeout 900)
fi
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$root/$dir"
ctest --output-on-failure --parallel "${MARVANE_JOBS:-$(nproc)}" "${limits[@]}" "$@"
