# Shared helpers: building qorvat objects and simulated weight-vector data.

qorvat_obj <- function(data, parameters, ...) {
  TMB::MakeADFun(data, parameters, DLL = "qorvat", silent = TRUE, ...)
}

# Small random weight-vector data: n1 event rows (one jump each), n2 weighted
# rows and n02 cumulative-hazard rows with p covariates, numi subjects.
# Index vectors are 0-based here; shift idx02 by one for the 1-based models.
# Some rows are placed in the corners of the data model: idx02 negative,
# idx2 of -7 and at n1 - 1 (charged nothing, with a zero kmc2).
sim_wv <- function(n1 = 5, n2 = 4, n02 = 6, p = 2, numi = 7, seed = 1) {
  set.seed(seed)
  d <- list(
    cov1 = matrix(rnorm(n1 * p, sd = 0.5), n1, p),
    cov2 = matrix(rnorm(n2 * p, sd = 0.5), n2, p),
    cov02 = matrix(rnorm(n02 * p, sd = 0.5), n02, p),
    idx02 = sample(-1:(n1 - 1), n02, replace = TRUE),
    idx2 = sample(-1:(n1 - 1), n2, replace = TRUE),
    kmc1 = runif(n1, 0.5, 1),
    kmc2 = runif(n2, 0.5, 1),
    id1 = sample(0:(numi - 1), n1, replace = TRUE),
    id02 = sample(0:(numi - 1), n02, replace = TRUE),
    id2 = sample(0:(numi - 1), n2, replace = TRUE),
    numi = numi
  )
  if (n02 >= 2) d$idx02[1:2] <- c(-1, -3)
  if (n2 >= 3) {
    d$idx2[1:3] <- c(-7, n1 - 1, -1)
    d$kmc2[2] <- 0
  }
  d
}

sim_par <- function(d, seed = 2) {
  set.seed(seed)
  list(beta = rnorm(ncol(d$cov1), sd = 0.3),
       alpha = log(runif(nrow(d$cov1), 0.05, 0.3)))
}
