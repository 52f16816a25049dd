# Weight-matrix fixtures and references written from the model's mathematics.
#
# A sample of N subjects is given once (covariates, status, position among
# the jumps, weight rows) and laid out twice: for the likelihood models
# (cova/idx_all/cov1/cov2/w) and for the contribution models
# (cova/idx_all/status/j2/w).

# The transformation G and its derivative G'; k is rho (Box-Cox) or r
# (logarithmic).  form "rule" applies the small-constant rule |k| < 1e-8;
# "limit" and "exact" force the k -> 0 form or the closed form.
wm_G <- function(x, k, tr, form = "rule") {
  if (form == "rule") form <- if (abs(k) < 1e-8) "limit" else "exact"
  if (tr == "BC") {
    if (form == "limit") log(1 + x) else ((1 + x)^k - 1) / k
  } else {
    if (form == "limit") x else log(1 + k * x) / k
  }
}
wm_dG <- function(x, k, tr) {
  if (tr == "BC") (1 + x)^(k - 1) else 1 / (1 + k * x)
}
wm_const <- function(tr) if (tr == "BC") "rho" else "r"

# Both layouts of one sample.  j2 holds 0-based rows of w for status-2
# subjects and NA elsewhere (never read); status-1 subjects carry idx_all at
# their own jump, so cov1 is cova ordered by those positions.
wm_layouts <- function(cova, idx_all, status, j2, w, extra_w_rows = 0) {
  ev <- which(status == 1)
  ev <- ev[order(idx_all[ev])]
  wr <- which(status == 2)
  wr <- wr[order(j2[wr])]
  wfn <- rbind(w, matrix(9, extra_w_rows, ncol(w)))
  list(
    fn = list(cova = cova, idx_all = as.numeric(idx_all),
              cov1 = cova[ev, , drop = FALSE], cov2 = cova[wr, , drop = FALSE],
              w = wfn),
    score = list(cova = cova, idx_all = as.numeric(idx_all),
                 status = as.numeric(status), j2 = as.numeric(j2), w = w))
}

# A small simulated competing-risks sample: distinct times, cause 1 (an
# event at its own jump), cause 2 (weighted by w after its time) or censored.
# Censored subjects use the status codes 0, 3 and -1, subjects before the
# first jump have idx_all 0 or below, w gets an unused extra row in the
# likelihood layout, and beta and alpha one unused entry each.
sim_wm <- function(N = 12, p = 2, seed = 1, alpha_scale = 1) {
  set.seed(seed)
  cova <- matrix(rnorm(N * p, sd = 0.5), N, p)
  time <- sample(N)
  status <- rep(c(1, 2, 0, 1, 2, 3, 1, -1), length.out = N)[sample(N)]
  status[which.min(time)] <- 2       # a weighted subject before every jump
  tj <- sort(time[status == 1])
  idx_all <- vapply(time, function(t) sum(tj <= t), numeric(1))
  none <- which(idx_all == 0)
  idx_all[none] <- -seq_along(none) + 1 - (seq_along(none) > 1)  # 0, -2, ...
  wr <- sample(which(status == 2))
  j2 <- rep(NA_real_, N)
  j2[wr] <- seq_along(wr) - 1
  w <- t(vapply(wr, function(i) ifelse(tj > time[i], runif(length(tj)), 0),
                numeric(length(tj))))
  lay <- wm_layouts(cova, idx_all, status, j2, w, extra_w_rows = 1)
  lay$par <- list(beta = c(rnorm(p, sd = 0.3), 0.7),
                  alpha = c(log(alpha_scale * runif(length(tj), 0.05, 0.3)),
                            -1))
  lay
}

wm_split <- function(th, par) {
  th <- unname(th)
  nb <- length(par$beta)
  list(beta = th[seq_len(nb)], alpha = th[-seq_len(nb)])
}

# Negative log-likelihood from the likelihood layout:
#   sum_j -log(lambda_j e1_j G'(e1_j Lambda_j)) + sum_i G(e_i L_i)
#     + sum_{i,j: w_ij != 0} w_ij e2_i lambda_j G'(e2_i Lambda_j)
wm_ref_fn <- function(d, par, tr, k, form = "rule") {
  p <- ncol(d$cova)
  n1 <- nrow(d$cov1)
  b <- par$beta[seq_len(p)]
  lambda <- exp(par$alpha[seq_len(n1)])
  Lambda <- cumsum(lambda)
  ex <- function(X) exp(drop(X[, seq_len(p), drop = FALSE] %*% b))
  e1 <- ex(d$cov1)
  e <- ex(d$cova)
  e2 <- ex(d$cov2)
  L <- vapply(d$idx_all, function(m) if (m >= 1) Lambda[m] else 0, 1)
  total <- -sum(log(lambda * e1 * wm_dG(e1 * Lambda, k, tr)))
  for (x in e * L) total <- total + wm_G(x, k, tr, form)
  for (i in seq_along(e2)) for (j in seq_len(n1)) {
    if (d$w[i, j] != 0)
      total <- total + d$w[i, j] * e2[i] * lambda[j] *
        wm_dG(e2[i] * Lambda[j], k, tr)
  }
  total
}

# Contribution of each subject from the contribution layout: G(x) for all,
# -log(lambda e G'(x)) at its own jump for status 1, the weighted hazard
# increments of its row of w for status 2.
wm_ref_contrib <- function(d, par, tr, k, form = "rule") {
  p <- ncol(d$cova)
  n1 <- ncol(d$w)
  b <- par$beta[seq_len(p)]
  lambda <- exp(par$alpha[seq_len(n1)])
  Lambda <- cumsum(lambda)
  vapply(seq_len(nrow(d$cova)), function(i) {
    e <- exp(sum(d$cova[i, ] * b))
    m <- d$idx_all[i]
    x <- if (m >= 1) e * Lambda[m] else 0
    c <- wm_G(x, k, tr, form)
    if (d$status[i] == 1) c <- c - log(lambda[m] * e * wm_dG(x, k, tr))
    if (d$status[i] == 2) {
      wi <- d$w[d$j2[i] + 1, ]
      for (j in which(wi != 0 | is.na(wi)))
        c <- c + wi[j] * e * lambda[j] * wm_dG(e * Lambda[j], k, tr)
    }
    c
  }, numeric(1))
}

wm_obj <- function(kind, tr, d, k, par, ...) {
  data <- c(list(model = paste0(kind, "_cmprsk_", tr)), d)
  data[[wm_const(tr)]] <- k
  qorvat_obj(data, par, ...)
}

# Five subjects around a weight that must be skipped: its term would be
# infinite if it were formed.  Box-Cox (rho = 3): the third subject has
# e = exp(400), so (1 + e Lambda[j])^2 overflows; its weights are +0 and -0.
# Logarithmic (r = -0.5): with alpha = 0 and e = 1, 1 + r e Lambda[2] is
# exactly 0 under the third subject's weight -0.
wm_skip_sample <- function(tr) {
  bc <- tr == "BC"
  cova <- matrix(c(0.3, -1, if (bc) 800 else 0, if (bc) 0.1 else -2, -1.5))
  w <- if (bc) rbind(c(0, -0), c(0, 0.7)) else rbind(c(0.5, -0), c(0.4, 0.6))
  lay <- wm_layouts(cova, idx_all = c(1, 2, 0, 1, 2),
                    status = c(1, 1, 2, 2, 0), j2 = c(NA, NA, 0, 1, NA), w)
  lay$par <- list(beta = 0.5, alpha = if (bc) log(c(0.2, 0.3)) else c(0, 0))
  lay$k <- if (bc) 3 else -0.5
  lay
}
