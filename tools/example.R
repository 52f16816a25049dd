# A short example: the weight-vector Box-Cox likelihood "fn_BC" on a simulated
# competing-risks sample, minimised with nlminb using TMB's exact gradient.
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

# Kaplan-Meier estimate of the censoring distribution, G(s)
cens <- sort(time[cause == 0])
G <- function(s) vapply(s, function(u) prod(1 - 1 / vapply(cens[cens <= u],
                         function(v) sum(time >= v), numeric(1))), numeric(1))

jumps <- sort(time[cause == 1])           # one baseline jump per event
ev <- order(time)[cause[order(time)] == 1]
comp <- which(cause == 2)
data <- list(
  model = "fn_BC",
  cov1 = x[ev, ],                           # event rows, in jump order
  cov2 = x[comp, ],                         # competing events, weighted
  cov02 = x,                                # every subject's cumulative hazard
  idx02 = findInterval(time, jumps) - 1,    # 0-based; -1: before the first jump
  idx2 = findInterval(time[comp], jumps) - 1,
  kmc1 = G(jumps), kmc2 = G(time[comp]),
  rho = 0.5)
obj <- MakeADFun(data, list(beta = c(0, 0), alpha = rep(log(1 / n), length(ev))),
                 DLL = "qorvat", silent = TRUE)
fit <- nlminb(obj$par, obj$fn, obj$gr)
cat("convergence:", fit$message, "\n")
cat("negative log-likelihood:", fit$objective, "\n")
print(setNames(fit$par[1:2], colnames(x)))
