# "fn_cmprsk_BC" and "fn_cmprsk_log": weight-matrix likelihood models.

test_that("fn_cmprsk models give the likelihood, its gradient and Hessian", {
  s <- sim_wm()
  th <- unlist(s$par)
  for (tr in c("BC", "log")) for (k in list(BC = c(0, 0.5, 1, -0.4),
                                            log = c(0, 0.7, 1))[[tr]]) {
    ref <- function(t) wm_ref_fn(s$fn, wm_split(t, s$par), tr, k)
    obj <- wm_obj("fn", tr, s$fn, k, s$par)
    expect_equal(obj$fn(th), ref(th), tolerance = 1e-13)
    expect_equal(as.vector(obj$gr(th)), numDeriv::grad(ref, th),
                 tolerance = 1e-7)
    if (k == 0.5 || k == 0.7)
      expect_equal(obj$he(th), numDeriv::hessian(ref, th), tolerance = 1e-6)
    # Report stack: beta whole (its unused entry included), lambda, Lambda.
    rep <- wm_obj("fn", tr, s$fn, k, s$par, ADreport = TRUE)
    lambda <- exp(s$par$alpha[1:4])
    expect_equal(rep$fn(th), setNames(
      c(s$par$beta, lambda, cumsum(lambda)),
      rep(c("beta", "lambda", "Lambda"), c(3, 4, 4))), tolerance = 1e-15)
  }
})

test_that("fn_cmprsk: the subject term switches form at |k| = 1e-8", {
  s <- sim_wm(seed = 3, alpha_scale = 30)  # large cumulative hazards
  for (tr in c("BC", "log")) for (k in c(5e-9, -5e-9, 1e-8, -1e-8)) {
    form <- if (abs(k) < 1e-8) "limit" else "exact"
    other <- setdiff(c("limit", "exact"), form)
    want <- wm_ref_fn(s$fn, s$par, tr, k, form)
    expect_gt(abs(want - wm_ref_fn(s$fn, s$par, tr, k, other)), 1e-10 * abs(want))
    expect_equal(wm_obj("fn", tr, s$fn, k, s$par)$fn(), want,
                 tolerance = 1e-13)
  }
})

test_that("fn_cmprsk: zero weights are skipped, NaN weights are used", {
  for (tr in c("BC", "log")) {
    z <- wm_skip_sample(tr)
    th <- unlist(z$par)
    ref <- function(t) wm_ref_fn(z$fn, wm_split(t, z$par), tr, z$k)
    obj <- wm_obj("fn", tr, z$fn, z$k, z$par)
    expect_true(is.finite(obj$fn(th)))
    expect_equal(obj$fn(th), ref(th), tolerance = 1e-13)
    expect_equal(as.vector(obj$gr(th)), numDeriv::grad(ref, th),
                 tolerance = 1e-7)

    s <- sim_wm()
    d <- s$fn
    d$w[5, ] <- NaN  # beyond the rows of cov2: not read
    expect_equal(wm_obj("fn", tr, d, 0.5, s$par)$fn(),
                 wm_ref_fn(s$fn, s$par, tr, 0.5), tolerance = 1e-13)
    d$w[2, 3] <- NaN
    expect_true(is.nan(wm_obj("fn", tr, d, 0.5, s$par)$fn()))
  }
})

test_that("fn_cmprsk: no jumps give zero and empty report vectors", {
  d <- list(cova = matrix(0.3, 3, 2), idx_all = c(0, -1, 0),
            cov1 = matrix(0, 0, 2), cov2 = matrix(0.2, 2, 2),
            w = matrix(0, 2, 0))
  par <- list(beta = c(0.1, -0.2), alpha = numeric(0))
  for (tr in c("BC", "log")) {
    expect_identical(wm_obj("fn", tr, d, 0.5, par)$fn(), 0)
    expect_equal(wm_obj("fn", tr, d, 0.5, par, ADreport = TRUE)$fn(),
                 c(beta = 0.1, beta = -0.2))
  }
})

test_that("fn_cmprsk: reads outside the data are R errors", {
  s <- sim_wm()  # N = 12, p = 2, n1 = 4, n2 = 4, w 5 x 4
  cases <- list(
    list(quote(d$idx_all <- d$idx_all[-12]),
         "'idx_all' has 11 entries but 'cova' has 12 rows"),
    list(quote(d$idx_all[3] <- 5),
         "'idx_all'[3] is 5, above 4 (rows of 'cov1')"),
    list(quote(d$idx_all[2] <- NaN),
         "'idx_all'[2] is NaN, not a finite 32-bit integer"),
    list(quote(d$idx_all[12] <- -3e9),
         "'idx_all'[12] is -3000000000, not a finite 32-bit integer"),
    list(quote(d$w <- d$w[1:3, ]), "'w' has 3 rows but 'cov2' has 4 rows"),
    list(quote(d$w <- d$w[, 1:3]),
         "'w' has 3 columns but 'cov1' has 4 rows"),
    list(quote(d$cov1 <- d$cov1[, 1, drop = FALSE]),
         "'cov1' has 1 columns but 'cova' has 2 columns"),
    list(quote(d$cov2 <- d$cov2[, 1, drop = FALSE]),
         "'cov2' has 1 columns but 'cova' has 2 columns"),
    list(quote(par$beta <- 0.1),
         "'beta' has 1 entries but 'cova' has 2 columns"),
    list(quote(par$alpha <- par$alpha[1:3]),
         "'alpha' has 3 entries but 'cov1' has 4 rows"))
  for (tr in c("BC", "log")) for (cs in cases) {
    d <- s$fn
    par <- s$par
    eval(cs[[1]])
    expect_error(wm_obj("fn", tr, d, 0.5, par), paste0("qorvat: ", cs[[2]]),
                 fixed = TRUE)
  }
})
