#!/usr/bin/env bash
# Installs what is missing, installs qorvat into a temporary library and runs
# the short example in tools/example.R.
set -eu
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
lib=$(mktemp -d)
trap 'rm -rf "$lib"' EXIT
echo "Building qorvat (a few minutes)..."
R CMD INSTALL --preclean --no-docs -l "$lib" . > "$lib/install.log" 2>&1 || {
  tail -n 40 "$lib/install.log" >&2
  exit 1
}
R_LIBS="$lib" Rscript tools/example.R
