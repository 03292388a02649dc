#!/usr/bin/env bash
# Installs what is missing, builds the three programs as they ship (no tests,
# no benchmarks, no test hooks), and starts the game.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup-debian.sh"
"$here/scripts/build.sh" "$here/build/release" -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=OFF
exec "$here/build/release/game/trovaly" "$@"
