corr_settings <- list(
  list(model = "corr_BC", const = 0.5), list(model = "corr_BC", const = -0.7),
  list(model = "corr_BC", const = 0), list(model = "corr_log", const = 0.7),
  list(model = "corr_log", const = 1), list(model = "corr_log", const = -0.3)
)

test_that("q is the gradient of the weighted terms, psi_subj their martingale rows", {
  for (s in corr_settings) {
    d <- sim_corr(model = s$model, const = s$const)
    par <- sim_par(d)
    par$alpha <- c(par$alpha, 0.4)  # an entry beyond the jumps is not used
    rep <- corr_report(d, par)
    info <- paste(s$model, s$const)
    K <- ncol(d$cov1) + nrow(d$cov1)
    expect_identical(dim(rep$q), c(K, nrow(d$cov02)), info = info)
    expect_equal(dim(rep$psi_subj), c(d$numi, K), info = info)
    expect_equal(rep$q, corr_q_ref(d, par), tolerance = 1e-7, info = info)
    expect_equal(rep$psi_subj, corr_psi_ref(rep$q, d), tolerance = 1e-12,
                 info = info)
    expect_identical(rep$psi_subj[d$numi, ], rep(0, K), info = info)
  }
  # Ranks are only compared: shifting all of them changes nothing, and the
  # unused idx02 and idx2 may hold anything.
  d <- sim_corr()
  par <- sim_par(d)
  rep <- corr_report(d, par)
  e <- d
  e[c("ind1", "ind2", "ind02")] <- lapply(d[c("ind1", "ind2", "ind02")],
                                          function(x) x - 1000)
  e$idx02 <- c(NaN, 3e12)
  e$idx2 <- numeric(0)
  expect_identical(corr_report(e, par), rep)
})

test_that("the twins agree where their derivatives coincide", {
  d <- sim_corr(n1 = 6, n2 = 5, n02 = 7, p = 3, seed = 4)
  par <- sim_par(d, seed = 5)
  at <- function(model, const) {
    e <- d
    e$rho <- e$r <- NULL
    e$model <- model
    if (model == "corr_BC") e$rho <- const else e$r <- const
    corr_report(e, par)
  }
  expect_equal(at("corr_BC", 0), at("corr_log", 1), tolerance = 1e-13)
  expect_identical(at("corr_log", 0), at("corr_BC", 1))
})

test_that("equal ranks: no weight at a row's own time, admitted to a column at it", {
  # One jump, one weighted row, one cov02 row; with rho = 1 (G' = 1) the
  # weighted term is W e2 lambda when row and jump are admitted.
  base <- list(model = "corr_BC", cov1 = matrix(0.2, 1, 2),
               cov2 = matrix(c(0.3, -0.6), 1, 2), cov02 = matrix(0, 1, 2),
               idx02 = 0, idx2 = 0, kmc1 = 0.8, kmc2 = 0.5, rho = 1,
               status02 = 1, id02 = 0, numi = 1)
  par <- list(beta = c(0.4, 0.1), alpha = log(0.2))
  e2 <- exp(sum(base$cov2 * par$beta))
  full <- c(base$cov2 * 1.6 * e2 * 0.2, 1.6 * e2)
  cases <- list(                  # ind1, ind2, ind02, q
    list(2, 2, 2, 0 * full),      # equal ranks of jump and row: no weight
    list(3, 2, 2, full),          # row at the column's time
    list(3, 2, 3, full),          # jump at the column's time
    list(3, 2, 1, 0 * full),      # row after the column
    list(3, 2, 4, 0 * full)       # jump before the column
  )
  for (k in seq_along(cases)) {
    cs <- cases[[k]]
    d <- modifyList(base, list(ind1 = cs[[1]], ind2 = cs[[2]], ind02 = cs[[3]]))
    rep <- corr_report(d, par)
    expect_equal(drop(rep$q), cs[[4]], tolerance = 1e-14, info = k)
    expect_identical(rep$psi_subj, matrix(0, 1, 3), info = k)  # Y = 1
  }
})

test_that("the AD instances tape the constant zero and report nothing", {
  for (model in c("corr_BC", "corr_log")) {
    d <- sim_corr(model = model)
    par <- sim_par(d)
    want <- corr_report(d, par)
    # atomic = FALSE: MakeADFun then runs no reporting evaluation of its own.
    obj <- qorvat_obj(d, par, atomic = FALSE)
    expect_identical(ls(obj$env$reportenv), character(0), info = model)
    expect_identical(obj$fn(), 0, info = model)
    expect_identical(obj$gr(), matrix(0, 1, length(obj$par)), info = model)
    expect_identical(obj$he(), matrix(0, length(obj$par), length(obj$par)),
                     info = model)
    expect_identical(ls(obj$env$reportenv), character(0), info = model)
    expect_identical(obj$report()[c("q", "psi_subj")], want, info = model)
    expect_setequal(ls(obj$env$reportenv), c("q", "psi_subj"))

    # Weights from the parameter list come from the parameter vector, ahead
    # of beta and alpha.
    dp <- d
    dp$kmc1 <- dp$kmc2 <- NULL
    pp <- c(list(kmc1 = d$kmc1, kmc2 = d$kmc2), par)
    obj <- qorvat_obj(dp, pp)
    expect_identical(unique(names(obj$par)), c("kmc1", "kmc2", "beta", "alpha"))
    expect_identical(obj$fn(), 0, info = model)
    expect_identical(obj$gr(), matrix(0, 1, length(obj$par)), info = model)
    expect_identical(obj$report(obj$par)[c("q", "psi_subj")], want,
                     info = model)
    x <- obj$par
    x[names(x) == "kmc1"] <- 2 * d$kmc1
    expect_equal(obj$report(x)$q[, 1], 2 * want$q[, 1], tolerance = 1e-14)
  }
})

test_that("empty sets give empty or zero matrices", {
  for (model in c("corr_BC", "corr_log")) {
    # no cov02 rows
    d <- sim_corr(n02 = 0, model = model)
    rep <- corr_report(d, sim_par(d))
    expect_identical(dim(rep$q), c(7L, 0L))
    expect_identical(rep$psi_subj, matrix(0, d$numi, 7))
    d$numi <- 0
    expect_identical(corr_report(d, sim_par(d))$psi_subj, matrix(0, 0, 7))
    # no jumps: only the rows of beta, which stay zero
    d <- sim_corr(n1 = 0, model = model)
    par <- sim_par(d)
    rep <- corr_report(d, par)
    expect_identical(rep$q, matrix(0, 2, 6))
    expect_identical(rep$psi_subj, matrix(0, d$numi, 2))
  }
})

test_that("inputs that would be read outside the data are refused", {
  cases <- list(                         # item, new value, message
    list("numi", NaN, "'numi' is NaN, not a count from 0 to"),
    list("numi", -Inf, "'numi' is -Inf, not a count"),
    list("numi", -2, "'numi' is -2, not a count"),
    list("kmc1", 1:4 / 5, "'kmc1' has 4 entries but 'cov1' has 5 rows"),
    list("kmc2", 1:3 / 5, "'kmc2' has 3 entries but 'cov2' has 4 rows"),
    list("ind1", 1:4, "'ind1' has 4 entries but 'cov1' has 5 rows"),
    list("ind2", 1:3, "'ind2' has 3 entries but 'cov2' has 4 rows"),
    list("ind02", 1:5, "'ind02' has 5 entries but 'cov02' has 6 rows"),
    list("status02", 1:5, "'status02' has 5 entries but 'cov02' has 6 rows"),
    list("id02", 0:4, "'id02' has 5 entries but 'cov02' has 6 rows"),
    list("alpha", rep(-1, 4), "'alpha' has 4 entries but 'cov1' has 5 rows"),
    list("cov2", matrix(0, 4, 3), "'cov2' has 3 columns but 'beta' has 2 entries"),
    list("ind1", c(1, NaN, 2, 3, 4), "'ind1'\\[2\\] is NaN, not a finite 32-bit integer"),
    list("ind2", c(1, 2, 3, Inf), "'ind2'\\[4\\] is Inf, not a finite"),
    list("ind02", c(3e9, 1:5), "'ind02'\\[1\\] is 3000000000, not a finite"),
    list("status02", c(1, NA, 1, 1, 1, 1), "'status02'\\[2\\] is NaN"),
    list("id02", c(0, 0, -Inf, 0, 0, 0), "'id02'\\[3\\] is -Inf"),
    list("id02", c(0, 0, 0, 0, 0, 7), "'id02'\\[6\\] is 7, outside 0 .. 6 \\('numi' is 7\\)"),
    list("id02", c(0, -1, 0, 0, 0, 0), "'id02'\\[2\\] is -1, outside 0 .. 6")
  )
  for (model in c("corr_BC", "corr_log")) {
    d <- sim_corr(model = model)
    par <- sim_par(d)
    for (cs in cases) {
      e <- d
      p <- par
      if (cs[[1]] %in% names(p)) p[[cs[[1]]]] <- cs[[2]] else e[[cs[[1]]]] <- cs[[2]]
      expect_error(qorvat_obj(e, p), paste0("qorvat: ", cs[[3]]),
                   info = paste(model, cs[[1]]))
    }
    # cov2 with fewer columns than cov1: beta matches cov2, q needs p rows
    e <- d
    e$cov2 <- d$cov2[, 1, drop = FALSE]
    expect_error(qorvat_obj(e, list(beta = 0.1, alpha = par$alpha)),
                 "qorvat: 'cov2' has 1 columns but 'cov1' has 2 columns")
    # numi truncates toward zero; entries past the used ones are not checked
    e <- d
    e$numi <- 6.9
    e$id02 <- c(d$id02, NaN)
    e$ind1 <- c(d$ind1, Inf)
    expect_identical(corr_report(e, par)$psi_subj, corr_report(d, par)$psi_subj[1:6, ])
  }
})
