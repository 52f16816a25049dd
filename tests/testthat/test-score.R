score_cases <- list(
  list(model = "score_BC", fn = "fn_BC", const = c(0.5, 0, 9e-11, 1e-10, 1, 2)),
  list(model = "score_log", fn = "fn_log", const = c(0.5, 1, 2.5, -0.05))
)

test_that("score models match the per-subject sums written from G and G'", {
  d0 <- wv_corners()
  par <- sim_par(d0)
  # alpha longer than n1: the extra entries enter no contribution
  par$alpha <- c(par$alpha, -1, 0.5)
  for (case in score_cases) for (const in case$const) {
    d <- wv_data(case$model, d0, const)
    obj <- qorvat_obj(d, par)
    ref <- ref_score(d, par$beta, par$alpha)
    rep <- obj$report()
    expect_identical(names(rep), c("nll_i", "nll"))
    expect_length(rep$nll_i, 8)  # numi = 8.7
    expect_equal(rep$nll_i, ref, tolerance = 1e-12)
    expect_identical(rep$nll_i[8], 0)  # subject 7 owns no row
    expect_equal(rep$nll, sum(ref), tolerance = 1e-12)
    expect_equal(obj$fn(), sum(ref), tolerance = 1e-12)
  }
})

test_that("score nll equals the fn objective at every evaluation type", {
  d0 <- wv_corners()
  par <- sim_par(d0)
  for (case in score_cases) for (const in case$const[1:2]) {
    os <- qorvat_obj(wv_data(case$model, d0, const), par)
    of <- qorvat_obj(wv_data(case$fn, d0, const), par)
    for (x in list(os$par, os$par + c(0.2, -0.1, 0.3, 0, -0.4, 0.1, 0.2))) {
      expect_equal(os$fn(x), of$fn(x), tolerance = 1e-13)
      expect_equal(os$gr(x), of$gr(x), tolerance = 1e-12)
      expect_equal(os$he(x), of$he(x), tolerance = 1e-12)
    }
  }
})

test_that("the score Jacobian has one row per subject adding up to the fn gradient", {
  d0 <- wv_corners()
  par <- sim_par(d0)
  for (case in score_cases) {
    d <- wv_data(case$model, d0, 0.7)
    oj <- qorvat_obj(d, par, ADreport = TRUE)
    of <- qorvat_obj(wv_data(case$fn, d0, 0.7), par)
    x <- oj$par
    expect_equal(unname(oj$fn(x)), ref_score(d, par$beta, par$alpha),
                 tolerance = 1e-12)
    J <- oj$gr(x)
    expect_identical(dim(J), c(8L, 7L))
    expect_identical(J[8, ], rep(0, 7))  # the subject with no rows
    expect_equal(colSums(J), drop(of$gr(x)), tolerance = 1e-12)
    expect_equal(J, numDeriv::jacobian(oj$fn, x), tolerance = 1e-8,
                 ignore_attr = TRUE)
  }
})

test_that("score edge cases keep their values", {
  # no subjects and no event or cumulative-hazard rows; the weighted rows are
  # charged nothing, so their subject indices are never used
  for (case in score_cases) {
    d <- wv_data(case$model, sim_wv(n1 = 0, n2 = 2, n02 = 0, seed = 5), 0.5)
    d$numi <- -0.5
    d$idx2 <- c(-7, 3)
    d$id2 <- c(4, -2)
    d$kmc1 <- numeric(0)
    obj <- qorvat_obj(d, list(beta = c(0.1, 0.2), alpha = 0.3))
    rep <- obj$report()
    expect_identical(rep$nll_i, numeric(0))
    expect_identical(rep$nll, 0)
  }
  # idx2 at the largest 32-bit integer charges nothing (and does not wrap);
  # that row's zero kmc2 and out-of-range subject are never used
  d0 <- wv_corners()
  d0$idx2[4] <- 2147483647
  d0$kmc2[4] <- 0
  d0$id2[4] <- -1
  par <- sim_par(d0)
  for (case in score_cases) {
    d <- wv_data(case$model, d0, 0.5)
    rep <- qorvat_obj(d, par)$report()
    expect_equal(rep$nll_i, ref_score(d, par$beta, par$alpha), tolerance = 1e-12)
  }
})

test_that("score models refuse data that would be read outside their storage", {
  d0 <- wv_corners()  # n1 = 5, n02 = 6, n2 = 4, numi = 8; row 1 charged, row 2 not
  par0 <- sim_par(d0)
  cases <- list(
    list("numi", NaN, "'numi' is NaN, not a count from 0 to 2147483647"),
    list("numi", -1, "'numi' is -1, not a count from 0 to 2147483647"),
    list("numi", Inf, "'numi' is Inf, not a count from 0 to 2147483647"),
    list("numi", 3e9, "'numi' is 3000000000, not a count from 0 to 2147483647"),
    list("id1", c(8, 0, 0, 0, 0), "'id1'[1] is 8, outside 0 .. 7 ('numi' is 8)"),
    list("id1", c(0, -1, 0, 0, 0), "'id1'[2] is -1, outside 0 .. 7 ('numi' is 8)"),
    list("id1", c(0, 0, NaN, 0, 0), "'id1'[3] is NaN, not a finite 32-bit integer"),
    list("id1", 1:4, "'id1' has 4 entries but 'cov1' has 5 rows"),
    list("id02", c(0, 0, 0, 0, 0, 9), "'id02'[6] is 9, outside 0 .. 7 ('numi' is 8)"),
    list("id02", c(0, 1e10, 0, 0, 0, 0),
         "'id02'[2] is 10000000000, not a finite 32-bit integer"),
    list("id02", 0, "'id02' has 1 entries but 'cov02' has 6 rows"),
    list("id2", c(8, 99, 0, 0), "'id2'[1] is 8, outside 0 .. 7 ('numi' is 8)"),
    list("id2", c(NaN, 99, 0, 0),
         "'id2'[1] is NaN, not a finite 32-bit integer (subject of a charged 'cov2' row)"),
    list("id2", c(0, 99, 0), "'id2' has 3 entries but 'cov2' has 4 rows"),
    list("kmc2", c(1, 1, 1), "'kmc2' has 3 entries but 'cov2' has 4 rows"),
    list("idx2", c(-7, 4, Inf, 0), "'idx2'[3] is Inf, not a finite 32-bit integer"),
    list("cov1", d0$cov1[, 1, drop = FALSE],
         "'cov1' has 1 columns but 'beta' has 2 entries")
  )
  for (model in c("score_BC", "score_log")) for (case in cases) {
    d <- d0
    d[[case[[1]]]] <- case[[2]]
    expect_identical(build_error(wv_data(model, d), par0),
                     paste("qorvat:", case[[3]]))
  }
  # the last position in Lambda: n1 - 1 counted from 0, n1 counted from 1
  d <- d0
  d$idx02[3] <- 5
  expect_identical(build_error(wv_data("score_BC", d), par0),
                   "qorvat: 'idx02'[3] is 5, above 4 (rows of 'cov1')")
  expect_identical(build_error(wv_data("score_log", d), par0),
                   "qorvat: 'idx02'[3] is 6, above 5 (rows of 'cov1')")
  expect_identical(build_error(wv_data("score_log", d0), par0), "")
  expect_identical(build_error(wv_data("score_BC", d0), list(beta = 1:2, alpha = 1:4)),
                   "qorvat: 'alpha' has 4 entries but 'cov1' has 5 rows")
})
