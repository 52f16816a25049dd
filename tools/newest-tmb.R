# Installs the newest TMB that R's configured repository serves into the
# library named by the first argument. Exit status: 0 installed, 1 the
# installation failed, 3 skipped (the one line printed says why).
lib <- commandArgs(trailingOnly = TRUE)[1]
skip <- function(why) {
  cat("Newest-TMB stage skipped: ", why, "\n", sep = "")
  quit(status = 3)
}
repos <- setdiff(getOption("repos"), "@CRAN@")
if (!any(nzchar(repos))) skip("no package repository is configured")
ap <- tryCatch(suppressWarnings(available.packages(repos = repos)),
               error = function(e) NULL)
if (is.null(ap) || nrow(ap) == 0) skip("the package repository cannot be reached")
if (!"TMB" %in% rownames(ap)) skip("the package repository serves no TMB for this R")
install.packages("TMB", lib = lib, repos = repos, available = ap, quiet = TRUE)
if (!requireNamespace("TMB", lib.loc = lib, quietly = TRUE)) quit(status = 1)
cat("Installed TMB ", format(packageVersion("TMB", lib.loc = lib)), "\n", sep = "")
