# Fixtures and references for the correction models "corr_BC" and "corr_log".

# sim_wv's weight-vector data plus time ranks on one integer scale (ind1 per
# jump, ind2 per weighted row, ind02 per cov02 row, the cov02 rows in time
# order) and event counts status02. The ranks tie across all three vectors;
# weighted row 2, whose kmc2 is zero, is ranked at the last jump so that it
# carries no weight although some columns admit it; the last subject has no
# cov02 rows.
sim_corr <- function(n1 = 5, n2 = 4, n02 = 6, p = 2, numi = 6, seed = 1,
                     model = "corr_BC", const = 0.5) {
  d <- sim_wv(n1 = n1, n2 = n2, n02 = n02, p = p, numi = numi, seed = seed)
  set.seed(seed + 100)
  d$ind1 <- sample(1:8, n1, replace = TRUE)
  d$ind2 <- sample(1:8, n2, replace = TRUE)
  d$ind02 <- sort(sample(1:8, n02, replace = TRUE))
  d$status02 <- sample(0:2, n02, replace = TRUE, prob = c(0.3, 0.5, 0.2))
  if (n1 >= 2 && n2 >= 3 && n02 >= 4) {
    d$ind1[1:2] <- c(8, d$ind2[1])            # a jump at a weighted row's time
    d$ind2[2] <- 8                           # the zero-kmc2 row
    d$ind02[c(2, n02)] <- c(d$ind2[3], 8)    # columns at a row's / jump's time
    d$ind02 <- sort(d$ind02)
  }
  d$numi <- numi + 1
  d$model <- model
  if (model == "corr_BC") d$rho <- const else d$r <- const
  d
}

# The transformation's first derivative G'.
corr_Gd <- function(model, const) {
  if (model == "corr_BC") function(y) (1 + y)^(const - 1)
  else function(y) 1 / (1 + const * y)
}

# The weighted term of cov02 row cc (1-based) as a function of
# theta = (beta, lambda[1..n1]): the jump sizes themselves, Lambda their
# running sum.
corr_F <- function(theta, cc, d, Gd) {
  p <- ncol(d$cov1)
  n1 <- nrow(d$cov1)
  beta <- theta[seq_len(p)]
  lambda <- theta[p + seq_len(n1)]
  Lambda <- cumsum(lambda)
  e2 <- exp(drop(d$cov2 %*% beta))
  V <- d$ind02[cc]
  total <- 0
  for (j in seq_len(nrow(d$cov2))) {
    if (d$ind2[j] > V) next
    for (m in seq_len(n1)) {
      if (d$ind1[m] < V || d$ind1[m] <= d$ind2[j]) next
      w <- d$kmc1[m] / d$kmc2[j]
      total <- total + w * e2[j] * lambda[m] * Gd(e2[j] * Lambda[m])
    }
  }
  total
}

# q by numerical differentiation of the weighted terms, one column per row.
corr_q_ref <- function(d, par) {
  Gd <- corr_Gd(d$model, if (d$model == "corr_BC") d$rho else d$r)
  n1 <- nrow(d$cov1)
  theta <- c(par$beta, exp(par$alpha[seq_len(n1)]))
  q <- matrix(0, length(theta), nrow(d$cov02))
  for (cc in seq_len(ncol(q)))
    q[, cc] <- numDeriv::grad(corr_F, theta, cc = cc, d = d, Gd = Gd)
  q
}

# Martingale rows of the cov02 rows in time order, summed per subject: the
# row's own increment d_c q(., c) / Y_c minus the compensator up to its
# time, the increments d_c' / Y_c' of rows c' <= c weighted by q(., c') / Y_c',
# with Y_c the number of rows from c to the end.
corr_psi_ref <- function(q, d) {
  n02 <- ncol(q)
  psi_subj <- matrix(0, d$numi, nrow(q))
  for (cc in seq_len(n02)) {
    Y <- function(k) n02 - k + 1
    dN <- d$status02
    own <- dN[cc] * q[, cc] / Y(cc)
    comp <- 0
    for (k in seq_len(cc)) comp <- comp + dN[k] / Y(k) * q[, k] / Y(k)
    i <- d$id02[cc] + 1
    psi_subj[i, ] <- psi_subj[i, ] + own - comp
  }
  psi_subj
}

corr_report <- function(d, par, ...) {
  qorvat_obj(d, par, ...)$report()[c("q", "psi_subj")]
}
