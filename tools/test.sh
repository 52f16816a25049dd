#!/usr/bin/env bash
# Builds and installs qorvat into a temporary library and runs its test suite.
# Usage: bash tools/test.sh [FILTER]   (FILTER selects test files by name)
# Ends with the line "N passed, N failed" and exits non-zero on any failure.
set -eu
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

lib=$(mktemp -d)
trap 'rm -rf "$lib"' EXIT
R CMD INSTALL --preclean --no-docs -l "$lib" . > "$lib/install.log" 2>&1 || {
  grep -v 'Wignored-attributes' "$lib/install.log" | tail -n 60 >&2
  echo "0 passed, 1 failed"
  exit 1
}
QORVAT_LIB="$lib" QORVAT_FILTER="${1:-}" Rscript tools/run-tests.R
