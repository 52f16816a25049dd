# A whole analysis with the weight-vector Box-Cox models on a simulated
# competing-risks sample: "fn_BC" gives the estimates, "score_BC" the
# per-subject scores and "corr_BC" the correction for the estimated censoring
# distribution; together they give sandwich standard errors.  At rho = 1
# cmprsk::crr's estimates are printed beside them when cmprsk is installed.
library(TMB)
library(qorvat)
set.seed(42)

n <- 200
x <- cbind(age = rnorm(n), treated = rbinom(n, 1, 0.5))
t1 <- rexp(n, 0.5 * exp(drop(x %*% c(0.4, -0.6))))  # cause of interest
t2 <- rexp(n, 0.3)                                  # competing cause
tc <- runif(n, 0, 4)                                # censoring
time <- pmin(t1, t2, tc)
cause <- ifelse(time == t1, 1, ifelse(time == t2, 2, 0))

# Subjects in time order; at equal times censored subjects come first, then
# events of interest, then competing events.
o <- order(time, match(cause, c(0, 1, 2)))
time <- time[o]; cause <- cause[o]; x <- x[o, ]

# Kaplan-Meier estimate of the censoring survival just before t, G(t-)
cens <- sort(unique(time[cause == 0]))
surv <- cumprod(1 - vapply(cens, function(u)
  sum(time == u & cause == 0) / sum(time >= u), numeric(1)))
G <- function(t) c(1, surv)[findInterval(t, cens, left.open = TRUE) + 1]

ev <- which(cause == 1)                   # one baseline jump per event
comp <- which(cause == 2)
jumps <- time[ev]
time_rank <- match(time, sort(unique(time)))  # rank of each distinct time
data <- list(
  cov1 = x[ev, ],                         # event rows, in jump order
  cov2 = x[comp, ],                       # competing events, weighted
  cov02 = x,                              # every subject's cumulative hazard
  idx02 = findInterval(time, jumps) - 1,  # 0-based; -1: before the first jump
  idx2 = findInterval(time[comp], jumps) - 1,
  kmc1 = G(jumps), kmc2 = G(time[comp]),
  # "score_BC": the subject (0-based) of each row
  id1 = ev - 1, id02 = seq_len(n) - 1, id2 = comp - 1, numi = n,
  # "corr_BC": time ranks (a competing event ranks after a jump or a
  # censoring at its own time) and the censoring indicator
  ind1 = 2 * time_rank[ev], ind2 = 2 * time_rank[comp] + 1,
  ind02 = 2 * time_rank,
  status02 = as.numeric(cause == 0))

# Estimates and sandwich standard errors at the Box-Cox constant rho.
fit_with_se <- function(rho) {
  model <- function(name, par, ...)
    MakeADFun(c(list(model = name, rho = rho), data), par,
              DLL = "qorvat", silent = TRUE, ...)
  obj <- model("fn_BC",
               list(beta = c(0, 0), alpha = rep(log(1 / n), length(ev))))
  fit <- nlminb(obj$par, obj$fn, obj$gr)
  cat("rho = ", rho, ": ", fit$message, "\n", sep = "")
  # one Newton step with the exact Hessian solves the score equations to
  # rounding; A is the Hessian at that estimate
  par <- fit$par - solve(obj$he(fit$par), drop(obj$gr(fit$par)))
  A <- obj$he(par)
  est <- list(beta = par[1:2], alpha = par[-(1:2)])
  lambda <- exp(est$alpha)
  # per-subject scores: one row per subject, columns (beta, alpha)
  score <- model("score_BC", est, ADreport = TRUE)$gr(par)
  # per-subject corrections, columns (beta, lambda); to (beta, alpha)
  psi <- model("corr_BC", est)$report()$psi_subj
  psi[, -(1:2)] <- sweep(psi[, -(1:2), drop = FALSE], 2, lambda, "*")
  u <- score - psi
  Ainv <- solve(A)
  V <- Ainv %*% crossprod(u) %*% Ainv     # A^-1 B A^-1, B = sum of u u'
  res <- cbind(coef = est$beta, se = sqrt(diag(V))[1:2])
  rownames(res) <- colnames(x)
  res
}

res <- fit_with_se(1)                     # proportional subdistribution hazards
if (requireNamespace("cmprsk", quietly = TRUE)) {
  cr <- cmprsk::crr(time, cause, x, failcode = 1, cencode = 0, gtol = 1e-12)
  res <- cbind(res, crr_coef = cr$coef, crr_se = sqrt(diag(cr$var)))
} else {
  cat("cmprsk is not installed: crr's estimates are not shown\n")
}
print(res, digits = 10)
print(fit_with_se(0.5), digits = 10)
