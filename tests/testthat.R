library(testthat)
library(qorvat)

test_check("qorvat")
