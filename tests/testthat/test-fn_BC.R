# Reference written from the model's formula: the event rows contribute
# log(lambda e1 G'(Lambda e1)), the cumulative-hazard rows G(Lambda e02) and
# the weighted rows the weighted hazard increments after their idx2 jump.
ref_fn_BC <- function(d, beta, alpha) {
  rho <- d$rho
  G <- function(x) if (abs(rho) < 1e-10) log(1 + x) else ((1 + x)^rho - 1) / rho
  dG <- function(x) (1 + x)^(rho - 1)
  n1 <- nrow(d$cov1)
  beta <- unname(beta)
  alpha <- unname(alpha)
  lambda <- exp(alpha)
  Lambda <- cumsum(lambda[seq_len(n1)])
  e1 <- exp(drop(d$cov1 %*% beta))
  e2 <- exp(drop(d$cov2 %*% beta))
  e02 <- exp(drop(d$cov02 %*% beta))
  idx02 <- trunc(d$idx02[seq_len(nrow(d$cov02))])
  H <- ifelse(idx02 < 0, 0, Lambda[pmax(idx02, 0) + 1])
  f5 <- 0
  for (j in seq_len(nrow(d$cov2))) {
    for (m in seq_len(n1)[seq_len(n1) - 1 > d$idx2[j]]) {
      f5 <- f5 + d$kmc1[m] / d$kmc2[j] * e2[j] * lambda[m] * dG(Lambda[m] * e2[j])
    }
  }
  c(f1 = sum(alpha), f2 = sum(log(e1)), f3 = sum(log(dG(Lambda * e1))),
    f4 = sum(G(e02 * H)), f5 = f5)
}

ref_nll <- function(f) -f[["f1"]] - f[["f2"]] - f[["f3"]] + f[["f4"]] + f[["f5"]]

test_that("fn_BC matches the likelihood written from its formula", {
  d <- sim_wv()
  d$model <- "fn_BC"
  pr <- sim_par(d)
  for (rho in c(1, 0, 0.5, -0.5, 9e-11, -9e-11, 1e-10, 2)) {
    d$rho <- rho
    obj <- qorvat_obj(d, pr)
    f <- ref_fn_BC(d, pr$beta, pr$alpha)
    rep <- obj$report()
    expect_setequal(names(rep), c("f1", "f2", "f3", "f4", "f5", "nll"))
    expect_equal(unlist(rep[names(f)]), f, tolerance = 1e-12, label = paste("rho", rho))
    expect_equal(rep$nll, ref_nll(f), tolerance = 1e-12)
    expect_equal(obj$fn(), ref_nll(f), tolerance = 1e-12)
  }
})

test_that("fn_BC switches to log(1 + x) only for |rho| strictly below 1e-10", {
  d <- sim_wv(n02 = 8, seed = 3)
  d$model <- "fn_BC"
  d$idx02 <- rep(nrow(d$cov1) - 1, nrow(d$cov02))
  pr <- sim_par(d)
  pr$alpha <- pr$alpha + 3  # large cumulative hazards make the two forms differ
  f4 <- function(rho) {
    d$rho <- rho
    qorvat_obj(d, pr)$report()$f4
  }
  x <- exp(drop(d$cov02 %*% pr$beta)) * sum(exp(pr$alpha))
  for (rho in c(9e-11, -9e-11)) expect_identical(f4(rho), sum(log(1 + x)))
  power <- sum(((1 + x)^1e-10 - 1) / 1e-10)
  expect_equal(f4(1e-10), power, tolerance = 1e-13)
  expect_gt(abs(f4(1e-10) - sum(log(1 + x))), 1e-9)
})

test_that("fn_BC edge rows: no jumps, alpha longer than cov1, truncated indices", {
  d <- sim_wv()
  d$model <- "fn_BC"
  d$rho <- 0.5
  pr <- sim_par(d)
  base <- qorvat_obj(d, pr)$fn()

  # entries of alpha beyond n1 enter f1 (and lambda) only
  long <- pr
  long$alpha <- c(pr$alpha, -0.7, 0.2)
  rep <- qorvat_obj(d, long)$report()
  expect_equal(rep$f1, sum(long$alpha))
  expect_equal(rep$nll, base - (-0.7 + 0.2), tolerance = 1e-12)

  # index entries are truncated toward zero
  d2 <- d
  d2$idx02 <- d$idx02 + ifelse(d$idx02 >= 0, 0.9, -0.9)
  d2$idx02[d$idx02 == 0] <- 0.9
  d2$idx02[d$idx02 == -1] <- -1.5
  expect_equal(qorvat_obj(d2, pr)$fn(), base)

  # n1 = 0: nothing but f1
  d0 <- d
  d0$cov1 <- d$cov1[0, , drop = FALSE]
  d0$idx02 <- rep(-1, nrow(d$cov02))
  pr0 <- list(beta = pr$beta, alpha = c(0.3, -0.1))
  obj0 <- qorvat_obj(d0, pr0)
  expect_equal(obj0$fn(), -0.2)
  rep0 <- obj0$report()
  expect_equal(c(rep0$f2, rep0$f3, rep0$f4, rep0$f5), c(0, 0, 0, 0))
})

test_that("fn_BC derivatives agree with finite differences at every type", {
  d <- sim_wv(seed = 4)
  d$model <- "fn_BC"
  pr <- sim_par(d, seed = 5)
  for (rho in c(0.5, 0)) {
    d$rho <- rho
    obj <- qorvat_obj(d, pr)
    f <- function(th) ref_nll(ref_fn_BC(d, th[1:2], th[-(1:2)]))
    th <- obj$par
    expect_equal(obj$fn(th), f(th), tolerance = 1e-12)
    expect_equal(drop(obj$gr(th)), numDeriv::grad(f, th), tolerance = 1e-7)
    expect_equal(obj$he(th), numDeriv::hessian(f, th), tolerance = 1e-6)
  }
})

test_that("fn_BC pushes beta, alpha, lambda and Lambda on the report stack", {
  d <- sim_wv()
  d$model <- "fn_BC"
  d$rho <- 0.5
  pr <- sim_par(d)
  pr$alpha <- c(pr$alpha, -1)
  obj <- qorvat_obj(d, pr, ADreport = TRUE)
  dims <- obj$env$ADreportDims
  expect_identical(names(dims), c("beta", "alpha", "lambda", "Lambda"))
  expect_equal(unname(unlist(dims)), c(2, 6, 6, 5))
  n1 <- nrow(d$cov1)
  v <- obj$fn()
  expect_equal(unname(v), c(pr$beta, pr$alpha, exp(pr$alpha), cumsum(exp(pr$alpha[1:n1]))))
  # the Jacobian of Lambda with respect to alpha is lower triangular in lambda
  J <- obj$gr()
  rows <- which(names(v) == "Lambda")
  cols <- which(names(obj$par) == "alpha")[1:n1]
  expect_equal(J[rows, cols], t(t(lower.tri(diag(n1), diag = TRUE)) * exp(pr$alpha[1:n1])))
})

test_that("fn_BC reports only from a reporting double evaluation", {
  d <- sim_wv()
  d$model <- "fn_BC"
  d$rho <- 0.5
  # without the plain-double object only the taped evaluations run
  ad <- qorvat_obj(d, sim_par(d), type = c("ADFun", "ADGrad"),
                   atomic = FALSE)
  ad$fn()
  ad$gr()
  expect_length(ls(ad$env$reportenv), 0)
  obj <- qorvat_obj(d, sim_par(d))
  obj$report()
  expect_setequal(ls(obj$env$reportenv), c("f1", "f2", "f3", "f4", "f5", "nll"))
})

test_that("kmc1 and kmc2 may be parameters, read ahead of beta and alpha", {
  d <- sim_wv()
  d$model <- "fn_BC"
  d$rho <- 0.5
  pr <- sim_par(d)
  base <- qorvat_obj(d, pr)$fn()
  for (k in list(c("kmc1", "kmc2"), "kmc2", "kmc1")) {
    obj <- qorvat_obj(d, c(d[k], pr))
    expect_identical(obj$env$parNameOrder, c(k, "beta", "alpha"))
    expect_equal(obj$fn(), base)
    ref <- function(th) {
      for (name in k) d[[name]] <- unname(th[names(th) == name])
      ref_nll(ref_fn_BC(d, th[names(th) == "beta"], th[names(th) == "alpha"]))
    }
    expect_equal(drop(obj$gr()), numDeriv::grad(ref, obj$par), tolerance = 1e-7)
  }
})

test_that("fn_BC refuses inputs that would read outside its data", {
  d <- sim_wv()
  d$model <- "fn_BC"
  d$rho <- 0.5
  pr <- sim_par(d)
  n1 <- nrow(d$cov1)
  cases <- list(
    list(quote(d$cov2 <- cbind(d$cov2, 1)), "'cov2' has 3 columns but 'beta' has 2 entries"),
    list(quote(d$cov1 <- d$cov1[, 1, drop = FALSE]), "'cov1' has 1 columns but 'beta' has 2 entries"),
    list(quote(d$cov02 <- cbind(d$cov02, 1)), "'cov02' has 3 columns"),
    list(quote(pr$alpha <- pr$alpha[-1]), "'alpha' has 4 entries but 'cov1' has 5 rows"),
    list(quote(d$kmc1 <- d$kmc1[-1]), "'kmc1' has 4 entries but 'cov1' has 5 rows"),
    list(quote(d$idx02 <- d$idx02[-1]), "'idx02' has 5 entries but 'cov02' has 6 rows"),
    list(quote(d$idx2 <- d$idx2[-1]), "'idx2' has 3 entries but 'cov2' has 4 rows"),
    list(quote(d$kmc2 <- d$kmc2[-1]), "'kmc2' has 3 entries but 'cov2' has 4 rows"),
    list(quote(d$idx02[3] <- n1), "'idx02'[3] is 5, above 4"),
    list(quote(d$idx02[4] <- NaN), "'idx02'[4] is NaN, not a finite 32-bit integer"),
    list(quote(d$idx2[2] <- Inf), "'idx2'[2] is Inf, not a finite 32-bit integer"),
    list(quote(d$idx2[1] <- -3e9), "'idx2'[1] is -3000000000, not a finite 32-bit integer")
  )
  for (case in cases) {
    local({
      eval(case[[1]])
      expect_error(qorvat_obj(d, pr), paste0("qorvat: ", case[[2]]), fixed = TRUE,
                   label = deparse(case[[1]]))
    })
  }
  # a short weight vector taken from the parameter list is refused the same way
  expect_error(qorvat_obj(d, c(list(kmc1 = d$kmc1[-1]), pr)), "'kmc1' has 4 entries",
               fixed = TRUE)
})

test_that("fn_BC keeps the data model's odd inputs", {
  d <- sim_wv()
  d$model <- "fn_BC"
  d$rho <- 0.5
  pr <- sim_par(d)
  base <- qorvat_obj(d, pr)$fn()
  # idx2 at n1 - 1 and beyond, or at the top of the integer range, charges
  # nothing, so its kmc2 may be zero
  d$idx2[2] <- 2^31 - 1
  expect_equal(qorvat_obj(d, pr)$fn(), base)
  # a zero kmc2 on a charged row is no error: the objective is infinite
  d$kmc2[1] <- 0
  expect_identical(qorvat_obj(d, pr)$fn(), Inf)
})

test_that("with rho = 1 and no weighted rows fn_BC is the proportional hazards model", {
  skip_if_not_installed("survival")
  set.seed(11)
  n <- 60
  x <- cbind(rnorm(n), rbinom(n, 1, 0.5))
  time <- rexp(n, exp(drop(x %*% c(0.5, -0.7))))
  status <- rbinom(n, 1, 0.7)
  ev <- which(status == 1)
  ev <- ev[order(time[ev])]
  tev <- time[ev]
  d <- list(model = "fn_BC",
            cov1 = x[ev, ], cov2 = matrix(0, 0, 2), cov02 = x,
            idx02 = findInterval(time, tev) - 1, idx2 = numeric(0),
            kmc1 = rep(1, length(ev)), kmc2 = numeric(0), rho = 1)
  obj <- qorvat_obj(d, list(beta = c(0, 0), alpha = rep(log(1 / n), length(ev))))
  fit <- nlminb(obj$par, obj$fn, obj$gr, control = list(rel.tol = 1e-14))
  cox <- survival::coxph(survival::Surv(time, status) ~ x, ties = "breslow")
  expect_equal(unname(fit$par[1:2]), unname(coef(cox)), tolerance = 1e-5)
})
