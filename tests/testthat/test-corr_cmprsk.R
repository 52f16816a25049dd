# The weight-matrix correction models "corr_cmprsk_BC" and "corr_cmprsk_log".

test_that("q is the gradient of the straddling weighted sum and psi its martingale form", {
  cases <- list(
    list(model = "corr_cmprsk_BC", const = 0.5),
    list(model = "corr_cmprsk_BC", const = 1.8),
    list(model = "corr_cmprsk_BC", const = -0.7),
    list(model = "corr_cmprsk_log", const = 0.6),
    list(model = "corr_cmprsk_log", const = 2),
    list(model = "corr_cmprsk_log", const = 0),
    # no event at or after rows 11 and 13: their columns are zero
    list(model = "corr_cmprsk_BC", const = 0.5, drop_last_jump = TRUE),
    list(model = "corr_cmprsk_log", const = 1.3, drop_last_jump = TRUE)
  )
  for (cs in cases) {
    d <- cmprsk_corr_data(cs$model, cs$const)
    if (isTRUE(cs$drop_last_jump)) {
      d$ind1 <- d$ind1[-5]
      d$w <- d$w[, -5]
    }
    par <- cmprsk_corr_par(d)
    rep <- cmprsk_corr_fit(d, par)
    q <- cmprsk_corr_q_ref(d, par)
    info <- paste(cs$model, cs$const, isTRUE(cs$drop_last_jump))
    expect_equal(dim(rep$q), c(2 + length(d$ind1), 7), info = info)
    expect_equal(rep$q, q, tolerance = 1e-7, info = info)
    expect_equal(rep$psi, cmprsk_corr_psi_ref(rep$q, d$indc, nrow(d$cova)),
                 tolerance = 1e-12, info = info)
    if (isTRUE(cs$drop_last_jump)) expect_true(all(rep$q[, 6:7] == 0))
    else expect_true(any(rep$q[, 7] != 0))
  }
})

test_that("Box-Cox at rho = 0 agrees with the logarithmic model at r = 1", {
  bc <- cmprsk_corr_fit(cmprsk_corr_data("corr_cmprsk_BC", 0))
  lg <- cmprsk_corr_fit(cmprsk_corr_data("corr_cmprsk_log", 1))
  expect_equal(bc$q, lg$q, tolerance = 1e-13)
  expect_equal(bc$psi, lg$psi, tolerance = 1e-13)
  # rho = 1 and r = 0: G' is 1, so only the direct jump terms remain
  bc1 <- cmprsk_corr_fit(cmprsk_corr_data("corr_cmprsk_BC", 1))
  lg0 <- cmprsk_corr_fit(cmprsk_corr_data("corr_cmprsk_log", 0))
  expect_equal(bc1$q, lg0$q, tolerance = 1e-13)
})

test_that("every evaluation type returns zero times the parameter sum", {
  for (model in c("corr_cmprsk_BC", "corr_cmprsk_log")) {
    d <- cmprsk_corr_data(model)
    par <- cmprsk_corr_par(d)
    # atomic = FALSE leaves out MakeADFun's own reporting evaluation, so only
    # the evaluations with reporting off run before obj$report()
    obj <- qorvat_obj(d, par, atomic = FALSE)
    expect_identical(obj$fn(), 0)
    gr <- obj$gr()
    expect_equal(length(gr), 3 + 6)
    expect_true(all(gr == 0))
    expect_identical(ls(obj$env$reportenv), character(0))
    expect_identical(obj$env$f(obj$par, order = 0, type = "double"), 0)
    rep <- obj$report()
    expect_setequal(names(rep), c("q", "psi"))

    par$beta[3] <- Inf  # an unused entry still enters the returned value
    inf <- qorvat_obj(d, par)
    expect_true(is.nan(inf$fn()))
    expect_true(is.nan(inf$env$f(inf$par, order = 0, type = "double")))
    expect_equal(inf$report(), rep)
  }
})

test_that("empty censorings, weighted subjects and jumps give zero matrices", {
  base <- cmprsk_corr_data("corr_cmprsk_BC")
  cases <- list(
    nc0 = list(indc = numeric(0)),
    n20 = list(ind2 = numeric(0), w = base$w[0, , drop = FALSE]),
    n10 = list(ind1 = numeric(0), w = base$w[, 0, drop = FALSE])
  )
  for (nm in names(cases)) {
    d <- modifyList(base, cases[[nm]])
    rep <- cmprsk_corr_fit(d)
    n1 <- length(d$ind1)
    expect_equal(dim(rep$q), c(2 + n1, length(d$indc)), info = nm)
    expect_true(all(rep$q == 0), info = nm)
    expect_identical(rep$psi, matrix(0, 14, 2 + n1), info = nm)
  }
})

test_that("a repeated censored row keeps its column in q and is matched once", {
  d <- cmprsk_corr_data("corr_cmprsk_log", 0.8)
  d$indc <- c(2, 5, 5, 7, 11)
  rep <- cmprsk_corr_fit(d)
  expect_identical(rep$q[, 3], rep$q[, 2])
  expect_equal(rep$q, cmprsk_corr_q_ref(d, cmprsk_corr_par(d)), tolerance = 1e-7)
  # psi takes only the censorings up to the first occurrence
  expect_equal(rep$psi, cmprsk_corr_psi_ref(rep$q[, 1:2], d$indc[1:2], 14),
               tolerance = 1e-12)
})

test_that("zero weights are skipped and NaN weights are used", {
  # r = -1, e = 1 and lambda[1] = 1 make 1 + r * Lambda[1] * e zero at jump 1
  d <- list(model = "corr_cmprsk_log", cova = matrix(0, 6, 1),
            ind1 = c(2, 4), ind2 = c(0, 1), indc = c(1, 3),
            w = matrix(c(0, -0, 0.5, 0.7), 2, 2), r = -1)
  par <- list(beta = 0.3, alpha = c(0, 0))
  skipped <- cmprsk_corr_fit(d, par)
  expect_true(all(is.finite(skipped$q)) && all(is.finite(skipped$psi)))
  d$w[1, 1] <- 1
  expect_false(all(is.finite(cmprsk_corr_fit(d, par)$q[, 1])))

  # A NaN weight of subject 4 (row 6) at jump 4 (row 8) reaches the column
  # of the censoring at row 7: the subject is taken in and its event position
  # is that jump.  The censorings before row 7 have not taken the subject in,
  # those at 11 and 13 start after the jump: their columns are those of a
  # zero weight.
  d <- cmprsk_corr_data("corr_cmprsk_BC")
  d$w[4, 4] <- 0
  zero <- cmprsk_corr_fit(d)
  d$w[4, 4] <- NaN
  nan <- cmprsk_corr_fit(d)
  reached <- d$indc == 7
  expect_true(all(is.nan(nan$q[1:6, reached])))
  expect_true(is.finite(nan$q[7, reached]))
  expect_identical(nan$q[, !reached], zero$q[, !reached])
})

test_that("inputs that would be read outside the data are refused", {
  base <- cmprsk_corr_data("corr_cmprsk_BC")
  cases <- list(
    list(list(ind2 = c(0, 3, 5, 6, 9, 14)),
         "'ind2'[6] is 14, outside 0 .. 13 (rows of 'cova')"),
    list(list(ind2 = c(-1, 3, 5, 6, 9, 13)),
         "'ind2'[1] is -1, outside 0 .. 13"),
    list(list(w = base$w[1:5, ]), "'w' has 5 rows but 'ind2' has 6 entries"),
    list(list(w = base$w[, 1:4]),
         "'w' has 4 columns but 'ind1' has 5 entries"),
    list(list(ind1 = c(1, NaN, 4, 8, 13)),
         "'ind1'[2] is NaN, not a finite 32-bit integer"),
    list(list(ind2 = c(0, 3, Inf, 6, 9, 13)),
         "'ind2'[3] is Inf, not a finite 32-bit integer"),
    list(list(indc = c(2, 4, 5, 6, 7, 11, 3e9)),
         "'indc'[7] is 3000000000, not a finite 32-bit integer")
  )
  par <- cmprsk_corr_par(base)
  for (model in c("corr_cmprsk_BC", "corr_cmprsk_log")) {
    for (cs in cases) {
      d <- modifyList(base, c(list(model = model), cs[[1]]))
      if (model == "corr_cmprsk_log") d$r <- 0.5
      expect_error(qorvat_obj(d, par), cs[[2]], fixed = TRUE)
    }
    d <- modifyList(base, list(model = model, r = 0.5))
    expect_error(qorvat_obj(d, list(beta = 1, alpha = par$alpha)),
                 "'beta' has 1 entries but 'cova' has 2 columns", fixed = TRUE)
    expect_error(qorvat_obj(d, list(beta = par$beta, alpha = 1:4 / 10)),
                 "'alpha' has 4 entries but 'ind1' has 5 entries", fixed = TRUE)
  }
})
