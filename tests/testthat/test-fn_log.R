test_that("fn_log matches the likelihood written from G and G'", {
  d0 <- wv_corners()
  par <- sim_par(d0)
  # alpha longer than n1: only f1 and lambda cover the two extra entries
  par$alpha <- c(par$alpha, -1, 0.5)
  for (r in c(0.5, 1, 2.5, -0.05)) {
    d <- wv_data("fn_log", d0, r)
    obj <- qorvat_obj(d, par)
    ref <- ref_fn(d, par$beta, par$alpha)
    expect_equal(obj$fn(), ref[["nll"]], tolerance = 1e-12)
    rep <- obj$report()
    expect_equal(unlist(rep[names(ref)]), ref, tolerance = 1e-12)
  }
})

test_that("fn_log pushes beta, alpha, lambda and Lambda on the report stack", {
  d <- wv_data("fn_log", wv_corners(), 0.5)
  par <- sim_par(d)
  par$alpha <- c(par$alpha, 0.2)
  obj <- qorvat_obj(d, par, ADreport = TRUE)
  n1 <- nrow(d$cov1)
  lambda <- exp(par$alpha)
  expected <- c(par$beta, par$alpha, lambda, cumsum(lambda[1:n1]))
  names(expected) <- rep(c("beta", "alpha", "lambda", "Lambda"), c(2, 6, 6, n1))
  expect_equal(obj$fn(), expected, tolerance = 1e-14)
})

test_that("fn_log's derivatives agree with finite differences", {
  d <- wv_data("fn_log", wv_corners(), 0.8)
  obj <- qorvat_obj(d, sim_par(d))
  x <- obj$par
  expect_equal(drop(obj$gr(x)), numDeriv::grad(obj$fn, x), tolerance = 1e-8)
  expect_equal(obj$he(x), numDeriv::jacobian(function(z) drop(obj$gr(z)), x),
               tolerance = 1e-8)
})

test_that("fn_log edge cases keep their values", {
  # no event rows: nothing is charged, every idx02 selects 0, nll = -f1, and
  # f3 is the product 0 * (-1), a negative zero
  d <- wv_data("fn_log", sim_wv(n1 = 0, n2 = 2, n02 = 2, seed = 3), 0.5)
  d$idx02 <- c(0, -3)
  d$idx2 <- c(-7, 2)
  d$kmc1 <- numeric(0)
  par <- list(beta = c(0.1, -0.2), alpha = c(0.3, -0.4))
  rep <- qorvat_obj(d, par)$report()
  expect_identical(c(rep$f2, rep$f4, rep$f5), c(0, 0, 0))
  expect_identical(1 / rep$f3, -Inf)
  expect_equal(rep$nll, -(0.3 - 0.4), tolerance = 1e-15)

  # r = 0 with no cumulative-hazard rows: finite, G' = 1
  d <- wv_data("fn_log", sim_wv(n02 = 0, seed = 4), 0)
  par <- sim_par(d)
  obj <- qorvat_obj(d, par)
  expect_true(is.finite(obj$fn()))
  expect_equal(obj$fn(), ref_fn(d, par$beta, par$alpha)[["nll"]], tolerance = 1e-12)

  # idx2 at the largest 32-bit integer charges nothing (and does not wrap);
  # that row's zero kmc2 is never used
  d <- wv_data("fn_log", wv_corners(), 0.5)
  d$idx2[4] <- 2147483647
  d$kmc2[4] <- 0
  par <- sim_par(d)
  obj <- qorvat_obj(d, par)
  expect_equal(obj$fn(), ref_fn(d, par$beta, par$alpha)[["nll"]], tolerance = 1e-12)
  expect_true(is.finite(obj$fn()))
})

test_that("fn_log takes kmc2 from the parameter list ahead of beta and alpha", {
  d <- wv_data("fn_log", wv_corners(), 0.5)
  par <- sim_par(d)
  kmc2 <- d$kmc2
  d$kmc2 <- rep(100, length(kmc2))  # shadowed by the parameter
  obj <- qorvat_obj(d, c(par, list(kmc2 = kmc2)))
  expect_identical(names(obj$par),
                   rep(c("kmc2", "beta", "alpha"), c(4, 2, 5)))
  expect_equal(obj$par, c(kmc2, par$beta, par$alpha), ignore_attr = TRUE)
  d$kmc2 <- kmc2
  expect_equal(obj$fn(), ref_fn(d, par$beta, par$alpha)[["nll"]], tolerance = 1e-12)
  expect_equal(drop(obj$gr(obj$par)), numDeriv::grad(obj$fn, obj$par),
               tolerance = 1e-8)
})

test_that("fn_log refuses data that would be read outside its storage", {
  d0 <- wv_data("fn_log", wv_corners(), 0.5)
  par0 <- sim_par(d0)
  cases <- list(
    list(function(d, p) { d$cov2 <- cbind(d$cov2, 1); list(d, p) },
         "'cov2' has 3 columns but 'beta' has 2 entries"),
    list(function(d, p) { d$cov02 <- d$cov02[, 1, drop = FALSE]; list(d, p) },
         "'cov02' has 1 columns but 'beta' has 2 entries"),
    list(function(d, p) { p$alpha <- p$alpha[-1]; list(d, p) },
         "'alpha' has 4 entries but 'cov1' has 5 rows"),
    list(function(d, p) { d$kmc1 <- d$kmc1[-1]; list(d, p) },
         "'kmc1' has 4 entries but 'cov1' has 5 rows"),
    list(function(d, p) { d$idx02 <- d$idx02[-1]; list(d, p) },
         "'idx02' has 5 entries but 'cov02' has 6 rows"),
    list(function(d, p) { d$idx2 <- d$idx2[-1]; list(d, p) },
         "'idx2' has 3 entries but 'cov2' has 4 rows"),
    list(function(d, p) { d$kmc2 <- d$kmc2[-1]; list(d, p) },
         "'kmc2' has 3 entries but 'cov2' has 4 rows"),
    list(function(d, p) { d$idx02[3] <- 6; list(d, p) },
         "'idx02'[3] is 6, above 5 (rows of 'cov1')"),
    list(function(d, p) { d$idx02[2] <- NaN; list(d, p) },
         "'idx02'[2] is NaN, not a finite 32-bit integer"),
    list(function(d, p) { d$idx2[4] <- -Inf; list(d, p) },
         "'idx2'[4] is -Inf, not a finite 32-bit integer"),
    list(function(d, p) { d$idx2[1] <- 2^31; list(d, p) },
         "'idx2'[1] is 2147483648, not a finite 32-bit integer")
  )
  for (case in cases) {
    dp <- case[[1]](d0, par0)
    expect_identical(build_error(dp[[1]], dp[[2]]), paste("qorvat:", case[[2]]))
  }
  # the largest allowed cumulative-hazard position, n1, is accepted
  d0$idx02[3] <- 5
  expect_identical(build_error(d0, par0), "")
})
