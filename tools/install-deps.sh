#!/usr/bin/env bash
# Installs what building and testing qorvat needs and is missing: R with its
# development files, TMB, testthat and numDeriv. Debian's packages come first;
# CRAN is the fallback for an R package that apt cannot provide.
set -eu

have_r_pkg() { Rscript -e "quit(status = !requireNamespace('$1', quietly = TRUE))" >/dev/null 2>&1; }

SUDO=""
if [ "$(id -u)" != 0 ] && command -v sudo >/dev/null 2>&1; then SUDO=sudo; fi

updated=no
apt_install() {
  command -v apt-get >/dev/null 2>&1 || return 1
  if [ "$updated" = no ]; then
    $SUDO apt-get update -qq || return 1
    updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$@"
}

if ! command -v Rscript >/dev/null 2>&1 || ! [ -x "$(R RHOME 2>/dev/null)/bin/R" ] \
   || ! [ -f "$(R RHOME 2>/dev/null)/etc/Makeconf" ] || ! command -v g++ >/dev/null 2>&1; then
  apt_install r-base-dev
fi

# R package name -> Debian package name
for pair in TMB:r-cran-tmb RcppEigen:r-cran-rcppeigen testthat:r-cran-testthat \
            numDeriv:r-cran-numderiv; do
  pkg=${pair%%:*}; deb=${pair#*:}
  if ! have_r_pkg "$pkg"; then
    apt_install "$deb" || true
  fi
  if ! have_r_pkg "$pkg"; then
    Rscript -e "install.packages('$pkg', repos = 'https://cloud.r-project.org')"
    have_r_pkg "$pkg" || { echo "could not install R package $pkg" >&2; exit 1; }
  fi
done

# Optional: survival runs the comparison with a proportional hazards fit.
if ! have_r_pkg survival; then
  apt_install r-cran-survival || echo "survival is not installed; its test is skipped" >&2
fi
