#!/usr/bin/env bash
# Installs what building and testing qorvat needs and is missing: R with its
# development files, TMB, testthat and numDeriv, and where Debian has them the
# optional survival and cmprsk. Debian's packages come first; R's configured
# repository is the fallback for a required R package that apt cannot provide.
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

# Installs an R package from R's configured repository.
repo_install() {
  Rscript -e "if (!any(nzchar(setdiff(getOption('repos'), '@CRAN@'))))
    stop('no package repository is configured: set options(repos = ...), e.g. in ~/.Rprofile')" \
    -e "install.packages('$1')"
}

# R package name -> Debian package name
for pair in TMB:r-cran-tmb RcppEigen:r-cran-rcppeigen testthat:r-cran-testthat \
            numDeriv:r-cran-numderiv; do
  pkg=${pair%%:*}; deb=${pair#*:}
  if ! have_r_pkg "$pkg"; then
    apt_install "$deb" || true
  fi
  if ! have_r_pkg "$pkg"; then
    repo_install "$pkg"
    have_r_pkg "$pkg" || { echo "could not install R package $pkg" >&2; exit 1; }
  fi
done

# Optional: survival and cmprsk give the peer fits the tests and the example
# compare with.
for pair in survival:r-cran-survival cmprsk:r-cran-cmprsk; do
  pkg=${pair%%:*}; deb=${pair#*:}
  if ! have_r_pkg "$pkg"; then
    apt_install "$deb" || echo "$pkg is not installed; its comparisons are skipped" >&2
  fi
done
