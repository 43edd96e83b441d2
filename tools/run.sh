#!/usr/bin/env bash
# Set up a fresh Debian machine, build, and either play or test.
#   bash tools/run.sh play   install, build, build the data set, start the game
#   bash tools/run.sh test   install, build, build the data set, run every test
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${SLOT_BUILD_DIR:-$ROOT/build}
JOBS=${SLOT_JOBS:-$(nproc)}
FUZZ_SECONDS=${SLOT_FUZZ_SECONDS:-20}

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev libfuzzer-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
  libopenal-dev libopenal1 libvorbis-dev libogg-dev
  libfreetype-dev fonts-dejavu-core fonts-noto-color-emoji libstb-dev
  xvfb xauth sox locales xdotool libx11-dev openbox
)

log() { printf '\n== %s\n' "$*"; }

# The definition reader is tested under a German locale (decimal comma).
ensure_german_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return
  log "generating the de_DE.UTF-8 locale"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  "${sudo[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen >/dev/null
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]} == 0)); then return; fi
  log "installing ${missing[*]}"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

build_release() {
  log "building (release)"
  configure_and_build "$BUILD/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLOT_WERROR=ON
}

PASSED=0
FAILED=0
# Every skipped test of the run, one "run: test<TAB>reason" a line (made by
# the test command).
SKIPS=

# The reasons a test may skip for (what this machine lacks, not the game),
# read from the header the tests take their skip messages from.
allowed_skip_reasons() {
  sed -n 's/^inline constexpr char kSkip[A-Za-z0-9]*\[\] = "\(.*\)";$/\1/p' "$ROOT/tests/support/skip_reasons.h"
}

# Adds the skipped tests of a ctest JUnit file to SKIPS: the test's name and
# the line after googletest's "<file>:<line>: Skipped" in its output.
note_skips() {  # junit file, run name
  [[ -f $1 ]] || return 0
  awk -v run="$2" '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
      gsub(/&amp;/, "\\&", s)
      return s
    }
    /<testcase name="/ { name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); skipped = 0; reason = "" }
    /<skipped / { skipped = 1 }
    want { reason = unescape($0); want = 0 }
    /: Skipped$/ { want = 1 }
    /<\/testcase>/ { if (skipped) printf "%s: %s\t%s\n", run, unescape(name), reason }
  ' "$1" >>"$SKIPS"
}

# Lists every skipped test; false when one skipped for a reason that is not
# one of the allowed ones.
check_skips() {
  local allowed count bad=0 run reason
  allowed=$(allowed_skip_reasons)
  if [[ -z $allowed ]]; then
    echo "no skip reasons read from tests/support/skip_reasons.h" >&2
    return 1
  fi
  count=$(wc -l <"$SKIPS")
  log "skipped tests: $count"
  while IFS=$'\t' read -r run reason; do
    if grep -qxF -- "$reason" <<<"$allowed"; then
      printf '  %s (%s)\n' "$run" "$reason"
    else
      printf '  %s (%s) -- not an allowed reason for a skip\n' "$run" "${reason:-no reason given}"
      bad=$((bad + 1))
    fi
  done <"$SKIPS"
  if ((bad > 0)); then
    FAILED=$((FAILED + bad))
    echo "$bad test(s) skipped for a reason other than: $(paste -sd '|' <<<"$allowed")" >&2
    return 1
  fi
}

# Runs ctest and adds its counts to PASSED and FAILED.
count_ctest() {  # ctest args...
  local out status=0
  out=$(mktemp)
  "$@" 2>&1 | tee "$out" || status=$?
  local line total failed
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$out" | tail -n 1 || true)
  rm -f "$out"
  if [[ -n $line ]]; then
    failed=$(sed -E 's/.* ([0-9]+) tests failed out of.*/\1/' <<<"$line")
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    PASSED=$((PASSED + total - failed))
    FAILED=$((FAILED + failed))
  fi
  return "$status"
}

run_ctest() {  # dir
  local dir=$1 name
  name=$(basename "$dir")
  # The JUnit files keep each test's output, where a skip gives its reason.
  local junit=(--test-output-size-passed 65536 --output-junit)
  rm -f "$dir/ctest-headless.xml" "$dir/ctest-display.xml"
  count_ctest ctest --test-dir "$dir" -LE display --output-on-failure -j "$JOBS" "${junit[@]}" "$dir/ctest-headless.xml"
  note_skips "$dir/ctest-headless.xml" "$name"
  local listed
  listed=$(ctest --test-dir "$dir" -N -L display)
  if grep -q 'Test *#' <<<"$listed"; then
    # The display tests check memory errors but not leaks: the GL driver that
    # SDL loads and unloads leaves allocations behind that no name matches.
    count_ctest xvfb-run -a -s "-screen 0 1280x1024x24" \
      env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      ctest --test-dir "$dir" -L display --output-on-failure "${junit[@]}" "$dir/ctest-display.xml"
    note_skips "$dir/ctest-display.xml" "$name"
  fi
}

# The unit and display tests once more, each binary as one process in a
# shuffled order (gtest prints the seed): every test must start from the state
# of a fresh process, whichever tests ran before it.
run_in_one_process() {  # dir
  local dir=$1 status=0
  log "unit tests in one process, shuffled"
  (cd "$dir" && ./bin/unit_tests --gtest_shuffle --gtest_brief=1) || status=1
  if [[ -x $dir/bin/display_tests ]]; then
    log "display tests in one process, shuffled"
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
      ./bin/display_tests --gtest_shuffle --gtest_brief=1) || status=1
  fi
  if ((status != 0)); then
    FAILED=$((FAILED + 1))
    echo "a test binary failed as one shuffled process" >&2
    return 1
  fi
}

run_fuzzers() {
  log "building fuzz targets (clang, libFuzzer)"
  configure_and_build "$BUILD/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLOT_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  shopt -s nullglob
  local f
  for f in "$BUILD"/fuzz/bin/fuzz_*; do
    local name corpus seeds
    name=$(basename "$f")
    corpus="$BUILD/fuzz/corpus/$name"
    seeds="$ROOT/tests/fuzz/seeds/${name#fuzz_}"
    mkdir -p "$corpus"
    log "fuzzing $name for ${FUZZ_SECONDS}s"
    local dirs=("$corpus")
    [[ -d $seeds ]] && dirs+=("$seeds")
    "$f" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "${dirs[@]}" 2>&1 | tail -n 6
  done
}

main() {
  local cmd=${1:-play}
  case $cmd in
    play)
      install_packages
      build_release
      local game="$BUILD/release/bin/quentara"
      if [[ -x $game ]]; then
        log "starting the game"
        cd "$BUILD/release/bin" && exec "$game" "${@:2}"
      else
        log "built everything; the main program does not exist yet (data set in $BUILD/release/bin/DATAS)"
      fi
      ;;
    test)
      SKIPS=$(mktemp)
      trap 'rm -f "$SKIPS"' EXIT
      install_packages
      ensure_german_locale
      build_release
      log "tests (release)"
      run_ctest "$BUILD/release"
      run_in_one_process "$BUILD/release"
      log "building tests with AddressSanitizer and UBSan"
      configure_and_build "$BUILD/asan" -DCMAKE_BUILD_TYPE=Debug -DSLOT_SANITIZE=ON -DSLOT_BENCH=OFF
      log "tests (sanitizers)"
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$BUILD/asan"
      run_fuzzers
      check_skips
      log "all tests passed"
      echo "tests: $PASSED passed ($(wc -l <"$SKIPS") of them skipped), $FAILED failed"
      ;;
    *)
      echo "usage: bash tools/run.sh play|test" >&2
      exit 2
      ;;
  esac
}

main "$@"
