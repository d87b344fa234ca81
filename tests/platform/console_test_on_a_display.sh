#!/usr/bin/env bash
# Runs the console tests of platform_tests.exe where Wine can make a working console: on a
# virtual X display, in a Wine prefix of their own (a prefix's processes keep the display they
# started with), whose server is ended afterwards. A skip counts as a failure here.
# Usage: console_test_on_a_display.sh WINE_RUNNER PLATFORM_TESTS PREFIX
set -euo pipefail
runner=$1 tests=$2
export TAVRIK_WINEPREFIX=$3
trap 'WINEPREFIX="$TAVRIK_WINEPREFIX" wineserver -k 2>/dev/null || true' EXIT
output=$(xvfb-run -a "$runner" "$tests" --gtest_filter='Win32ProgramTest.AConsole*' 2>&1) || { echo "$output"; exit 1; }
echo "$output" | grep -v '^X connection'
if echo "$output" | grep -q SKIPPED; then exit 1; fi
echo "$output" | grep -q '^\[  PASSED  \] 1 test'
