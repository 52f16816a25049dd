# Runs tests/testthat against the installed package in QORVAT_LIB and prints
# the closing line "N passed, N failed".
.libPaths(c(Sys.getenv("QORVAT_LIB"), .libPaths()))
library(testthat)
cat("Testing against TMB ", format(packageVersion("TMB")), " in ", dirname(find.package("TMB")), "\n", sep = "")
filter <- Sys.getenv("QORVAT_FILTER")
if (!nzchar(filter)) filter <- NULL
res <- test_dir("tests/testthat", package = "qorvat", load_package = "installed",
                filter = filter, reporter = ProgressReporter$new(show_praise = FALSE),
                stop_on_failure = FALSE)
df <- as.data.frame(res)
failed <- sum(df$failed) + sum(df$error)
passed <- sum(df$nb) - sum(df$failed) - sum(df$skipped)
cat(sprintf("%d passed, %d failed\n", passed, failed))
if (failed > 0 || nrow(df) == 0) quit(status = 1)
