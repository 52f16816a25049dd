# Fixtures and independent references for the weight-matrix correction models.

# A small weight-matrix layout on N = 14 rows (0-based row numbers):
#   events    ind1 = 1 4 4 8 13     (two jumps at row 4, the last at row 13)
#   weighted  ind2 = 0 3 5 6 9 13
#   censored  indc = 2 4 5 6 7 11 13
# Censorings at rows 4 and 13 coincide with event rows, those at 5, 6 and 13
# with weighted rows; 5, 6 and 7 lie between the same two event rows; 13 is
# the last row.  w has one extra row and column of NaN (never read), some
# zero weights of both signs; beta and alpha have one unused entry each.
cmprsk_corr_data <- function(model = "corr_cmprsk_BC", const = 0.5, seed = 3) {
  set.seed(seed)
  N <- 14; p <- 2
  ind1 <- c(1, 4, 4, 8, 13)
  ind2 <- c(0, 3, 5, 6, 9, 13)
  n1 <- length(ind1); n2 <- length(ind2)
  w <- matrix(runif(n2 * n1, 0.2, 1.5), n2, n1)
  w[2, 3] <- 0
  w[4, 1] <- -0
  w <- rbind(cbind(w, NaN), NaN)
  d <- list(model = model,
            cova = matrix(rnorm(N * p, sd = 0.6), N, p),
            ind1 = ind1, ind2 = ind2, indc = c(2, 4, 5, 6, 7, 11, 13),
            w = w)
  d[[if (grepl("BC$", model)) "rho" else "r"]] <- const
  d
}

cmprsk_corr_par <- function(d, seed = 4) {
  set.seed(seed)
  list(beta = c(rnorm(ncol(d$cova), sd = 0.4), 0.7),
       alpha = c(log(runif(length(d$ind1), 0.1, 0.4)), -1))
}

cmprsk_corr_fit <- function(d, par = cmprsk_corr_par(d)) {
  obj <- qorvat_obj(d, par)
  obj$report()
}

# G' of the model's transformation.
cmprsk_corr_G1 <- function(d) {
  if (!is.null(d$rho)) function(x) (1 + x)^(d$rho - 1)
  else function(x) 1 / (1 + d$r * x)
}

# For the censored row t: the weighted hazard increments of the weighted
# subjects whose row lies before t, over the jumps from the first one whose
# event row is at or after t, as a function of theta = (beta, lambda).
cmprsk_corr_straddle <- function(theta, d, t) {
  p <- ncol(d$cova); n1 <- length(d$ind1)
  beta <- theta[seq_len(p)]
  lambda <- theta[p + seq_len(n1)]
  Lambda <- cumsum(lambda)
  G1 <- cmprsk_corr_G1(d)
  first <- which(d$ind1 >= t)[1]
  jumps <- if (is.na(first)) integer(0) else first:n1
  total <- 0
  for (s in which(d$ind2 < t)) {
    e <- exp(sum(d$cova[d$ind2[s] + 1, ] * beta))
    for (j in jumps) total <- total + d$w[s, j] * e * lambda[j] * G1(Lambda[j] * e)
  }
  total
}

# q by numerical differentiation: one column per censoring.
cmprsk_corr_q_ref <- function(d, par) {
  p <- ncol(d$cova); n1 <- length(d$ind1)
  theta <- c(par$beta[seq_len(p)], exp(par$alpha[seq_len(n1)]))
  f <- function(th) vapply(d$indc, function(t) cmprsk_corr_straddle(th, d, t), 0)
  if (length(d$indc) == 0) return(matrix(0, p + n1, 0))
  t(numDeriv::jacobian(f, theta))
}

# Martingale form: a censored row takes its own column over the number at
# risk Y = N - i; every row subtracts the columns of the censorings at or
# before it, each over its Y^2.  For strictly ascending indc.
cmprsk_corr_psi_ref <- function(q, indc, N) {
  Y <- N - indc
  psi <- matrix(0, N, nrow(q))
  for (i in seq_len(N) - 1) {
    own <- which(indc == i)
    if (length(own)) psi[i + 1, ] <- q[, own] / Y[own]
    for (c in which(indc <= i)) psi[i + 1, ] <- psi[i + 1, ] - q[, c] / Y[c]^2
  }
  psi
}
