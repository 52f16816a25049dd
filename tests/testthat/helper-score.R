# Fixtures and R references for the weight-vector likelihood and contribution
# models, written from the mathematics of the model rather than from the C++.

# The transformations with their derivatives.
trans_bc <- function(rho) list(
  G = function(x) if (abs(rho) < 1e-10) log(1 + x) else ((1 + x)^rho - 1) / rho,
  dG = function(x) (1 + x)^(rho - 1))
trans_log <- function(r) list(
  G = function(x) log(1 + r * x) / r,
  dG = function(x) 1 / (1 + r * x))

# Data list for `model` from sim_wv() output d (0-based idx02): the
# logarithmic models count idx02 from 1, so their entries are shifted by one.
wv_data <- function(model, d, const = 0.5) {
  if (grepl("_log$", model)) {
    d$idx02 <- d$idx02 + 1
    d$r <- const
  } else {
    d$rho <- const
  }
  c(list(model = model), d)
}

# sim_wv() data pushed further into the corners of the data model: the last
# cumulative-hazard position, an idx02 to be truncated (1.9 / 2.9), a subject
# that owns no row (numi = 8.7 gives 8 subjects, only 0 .. 6 are used), and
# an out-of-range id2 on the row that is charged nothing.
wv_corners <- function(seed = 1) {
  d <- sim_wv(n1 = 5, n2 = 4, n02 = 6, numi = 7, seed = seed)
  d$idx02[3:4] <- c(4, 1.9)
  d$numi <- 8.7
  d$id2[2] <- 99
  d
}

# Per-row terms of the negative log-likelihood for data list d (idx02 in the
# base of d$model): the event-row terms -log(lambda e1 G'(Lambda e1)), the
# cumulative-hazard terms G(Lambda e02) and the weighted rows' sums over their
# charged jumps, with the mask of charged rows.
wv_terms <- function(d, beta, alpha) {
  tr <- if (grepl("_log$", d$model)) trans_log(d$r) else trans_bc(d$rho)
  base02 <- if (grepl("_log$", d$model)) 1 else 0
  n1 <- nrow(d$cov1); n2 <- nrow(d$cov2); n02 <- nrow(d$cov02)
  lambda <- exp(alpha)
  Lambda <- cumsum(lambda[seq_len(n1)])
  e1 <- exp(drop(d$cov1 %*% beta))
  e2 <- exp(drop(d$cov2 %*% beta))
  e02 <- exp(drop(d$cov02 %*% beta))
  event <- -log(lambda[seq_len(n1)] * e1 * tr$dG(Lambda * e1))
  pos <- trunc(d$idx02[seq_len(n02)]) - base02 + 1  # position in Lambda, R-style
  g <- vapply(pos, function(v) if (v >= 1) Lambda[v] else 0, 0)
  cum <- tr$G(g * e02)
  first <- pmax(trunc(d$idx2[seq_len(n2)]) + 1, 0)  # first charged jump, 0-based
  charged <- first < n1
  wt <- vapply(seq_len(n2), function(j) {
    if (!charged[j]) return(0)
    m <- (first[j]:(n1 - 1)) + 1
    sum(d$kmc1[m] / d$kmc2[j] * e2[j] * lambda[m] * tr$dG(Lambda[m] * e2[j]))
  }, 0)
  list(event = event, cum = cum, wt = wt, charged = charged,
       f1 = sum(alpha), f2 = sum(d$cov1 %*% beta),
       f3 = sum(log(tr$dG(Lambda * e1))))
}

# The likelihood model's five terms and objective.
ref_fn <- function(d, beta, alpha) {
  t <- wv_terms(d, beta, alpha)
  f <- c(f1 = t$f1, f2 = t$f2, f3 = t$f3, f4 = sum(t$cum), f5 = sum(t$wt))
  c(f, nll = -f[["f1"]] - f[["f2"]] - f[["f3"]] + f[["f4"]] + f[["f5"]])
}

# The contribution model's per-subject sums.
ref_score <- function(d, beta, alpha) {
  t <- wv_terms(d, beta, alpha)
  n1 <- nrow(d$cov1); n02 <- nrow(d$cov02)
  subj <- seq_len(trunc(d$numi)) - 1
  per <- function(x, id) vapply(subj, function(s) sum(x[id == s]), 0)
  per(t$event, d$id1[seq_len(n1)]) + per(t$cum, d$id02[seq_len(n02)]) +
    per(t$wt[t$charged], d$id2[seq_len(nrow(d$cov2))][t$charged])
}

# The error raised by building an object, as a string ("" when none).
build_error <- function(data, parameters) {
  tryCatch({
    qorvat_obj(data, parameters)
    ""
  }, error = conditionMessage)
}
