# Sandwich standard errors from the likelihood, contribution and correction
# models, in both layouts, for a competing-risks sample (cause 1 of interest,
# 2 competing, 0 censored).

# A simulated sample of n subjects with two covariates.  ties = FALSE: all
# times distinct.  ties = TRUE: times on a grid where censorings meet events
# of interest and competing events, and competing events meet each other and
# events of interest; events of interest stay distinct, and so do censorings.
sw_sim <- function(n = 80, seed = 1, ties = FALSE) {
  set.seed(seed)
  x <- cbind(rnorm(n), rbinom(n, 1, 0.5))
  if (!ties) {
    t1 <- rexp(n, 0.5 * exp(drop(x %*% c(0.4, -0.6))))
    t2 <- rexp(n, 0.3)
    tc <- runif(n, 0, 4)
    time <- pmin(t1, t2, tc)
    cause <- ifelse(time == t1, 1, ifelse(time == t2, 2, 0))
  } else {
    cause <- sample(0:2, n, replace = TRUE, prob = c(0.3, 0.45, 0.25))
    time <- numeric(n)
    time[cause == 1] <- sample(2 * n, sum(cause == 1)) / 2
    time[cause == 0] <- sample(2 * n, sum(cause == 0)) / 2
    time[cause == 2] <- sample(n, sum(cause == 2), replace = TRUE)
  }
  list(time = time, cause = cause, x = x)
}

# The sample in time order (ties: censored, events of interest, competing),
# with the data of both layouts: one jump per event of interest, weights from
# the Kaplan-Meier censoring survival just before each time.
sw_layouts <- function(time, cause, x) {
  o <- order(time, match(cause, c(0, 1, 2)))
  time <- time[o]; cause <- cause[o]; x <- x[o, , drop = FALSE]
  n <- length(time)
  cens <- sort(unique(time[cause == 0]))
  surv <- cumprod(1 - vapply(cens, function(u)
    sum(time == u & cause == 0) / sum(time >= u), 0))
  G <- function(t) c(1, surv)[findInterval(t, cens, left.open = TRUE) + 1]
  ev <- which(cause == 1)
  comp <- which(cause == 2)
  jumps <- time[ev]
  rank <- match(time, sort(unique(time)))
  kmc1 <- G(jumps)
  kmc2 <- G(time[comp])
  idx_all <- findInterval(time, jumps)
  j2 <- rep(0, n)
  j2[comp] <- seq_along(comp) - 1
  list(
    time = time, cause = cause, x = x, p = ncol(x), n1 = length(ev),
    wv = list(cov1 = x[ev, , drop = FALSE], cov2 = x[comp, , drop = FALSE],
              cov02 = x, idx02 = findInterval(time, jumps) - 1,
              idx2 = findInterval(time[comp], jumps) - 1,
              kmc1 = kmc1, kmc2 = kmc2,
              id1 = ev - 1, id02 = seq_len(n) - 1, id2 = comp - 1, numi = n,
              ind1 = 2 * rank[ev], ind2 = 2 * rank[comp] + 1,
              ind02 = 2 * rank, status02 = as.numeric(cause == 0)),
    wm = list(cova = x, idx_all = idx_all,
              cov1 = x[ev, , drop = FALSE], cov2 = x[comp, , drop = FALSE],
              status = cause, j2 = j2,
              ind1 = ev - 1, ind2 = comp - 1, indc = which(cause == 0) - 1,
              w = outer(kmc2, kmc1, function(k2, k1) k1 / k2) *
                outer(time[comp], jumps, "<")))
}

# Fits the likelihood model of the layout ("wv" or "wm") at the Box-Cox
# constant rho and returns the coefficients with their sandwich standard
# errors A^-1 B A^-1: A the likelihood's Hessian, B the sum of u u' over the
# subjects, u = score row - correction row (lambda columns times lambda).
sw_sandwich <- function(s, rho, layout = "wv") {
  infix <- if (layout == "wv") "_" else "_cmprsk_"
  d <- c(list(rho = rho), s[[layout]])
  make <- function(kind, par, ...)
    qorvat_obj(c(list(model = paste0(kind, infix, "BC")), d), par, ...)
  obj <- make("fn", list(beta = rep(0, s$p),
                         alpha = rep(-log(nrow(s$x)), s$n1)))
  fit <- nlminb(obj$par, obj$fn, obj$gr)
  # a Newton step with the exact Hessian: the score equations to rounding
  par <- fit$par - solve(obj$he(fit$par), drop(obj$gr(fit$par)))
  stopifnot(fit$convergence == 0, max(abs(obj$gr(par))) < 1e-8)
  est <- list(beta = par[seq_len(s$p)], alpha = par[-seq_len(s$p)])
  score <- make("score", est, ADreport = TRUE)$gr(par)
  corr <- make("corr", est)$report()
  psi <- if (layout == "wv") corr$psi_subj else corr$psi
  psi <- sweep(psi, 2, c(rep(1, s$p), exp(est$alpha)), "*")
  Ainv <- solve(obj$he(par))
  V <- Ainv %*% crossprod(score - psi) %*% Ainv
  list(coef = unname(est$beta), se = sqrt(diag(V))[seq_len(s$p)])
}
