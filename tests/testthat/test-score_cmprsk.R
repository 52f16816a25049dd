# "score_cmprsk_BC" and "score_cmprsk_log": one contribution per subject.

test_that("score_cmprsk contributions add up to the likelihood and its score", {
  s <- sim_wm()
  th <- unlist(s$par)
  for (tr in c("BC", "log")) for (k in list(BC = c(0, 0.5, 1, -0.4),
                                            log = c(0, 0.7, 1))[[tr]]) {
    ref <- function(t) wm_ref_contrib(s$score, wm_split(t, s$par), tr, k)
    rep <- wm_obj("score", tr, s$score, k, s$par, ADreport = TRUE)
    contrib <- rep$fn(th)
    expect_identical(names(contrib), rep("contrib", 12))
    expect_equal(unname(contrib), ref(th), tolerance = 1e-13)
    jac <- rep$gr(th)
    expect_equal(dim(jac), c(12L, length(th)))
    expect_equal(jac, numDeriv::jacobian(ref, th), tolerance = 1e-7)

    obj <- wm_obj("score", tr, s$score, k, s$par)
    lik <- wm_obj("fn", tr, s$fn, k, s$par)
    expect_equal(obj$fn(th), sum(contrib), tolerance = 1e-14)
    expect_equal(obj$fn(th), lik$fn(th), tolerance = 1e-13)
    expect_equal(colSums(jac), as.vector(lik$gr(th)), tolerance = 1e-12)
    expect_equal(as.vector(obj$gr(th)), as.vector(lik$gr(th)),
                 tolerance = 1e-12)
  }
})

test_that("score_cmprsk: the transformation switches form at |k| = 1e-8", {
  s <- sim_wm(seed = 3, alpha_scale = 30)  # large cumulative hazards
  for (tr in c("BC", "log")) for (k in c(5e-9, -5e-9, 1e-8, -1e-8)) {
    form <- if (abs(k) < 1e-8) "limit" else "exact"
    other <- setdiff(c("limit", "exact"), form)
    want <- wm_ref_contrib(s$score, s$par, tr, k, form)
    alt <- wm_ref_contrib(s$score, s$par, tr, k, other)
    expect_gt(max(abs(want - alt)), 1e-10 * max(abs(want)))
    got <- unname(wm_obj("score", tr, s$score, k, s$par, ADreport = TRUE)$fn())
    expect_equal(got, want, tolerance = 1e-13)
  }
})

test_that("score_cmprsk: zero weights are skipped, NaN weights are used", {
  for (tr in c("BC", "log")) {
    z <- wm_skip_sample(tr)
    th <- unlist(z$par)
    ref <- function(t) wm_ref_contrib(z$score, wm_split(t, z$par), tr, z$k)
    rep <- wm_obj("score", tr, z$score, z$k, z$par, ADreport = TRUE)
    contrib <- unname(rep$fn(th))
    expect_true(all(is.finite(contrib)))
    expect_equal(contrib, ref(th), tolerance = 1e-13)
    expect_equal(rep$gr(th), numDeriv::jacobian(ref, th), tolerance = 1e-7)
    expect_equal(wm_obj("score", tr, z$score, z$k, z$par)$fn(th),
                 wm_obj("fn", tr, z$fn, z$k, z$par)$fn(th), tolerance = 1e-13)

    s <- sim_wm()
    d <- s$score
    i <- which(d$status == 2)[2]
    d$w[d$j2[i] + 1, 3] <- NaN
    contrib <- unname(wm_obj("score", tr, d, 0.5, s$par, ADreport = TRUE)$fn())
    expect_true(is.nan(contrib[i]))
    expect_equal(contrib[-i], wm_ref_contrib(s$score, s$par, tr, 0.5)[-i],
                 tolerance = 1e-13)
    expect_true(is.nan(wm_obj("score", tr, d, 0.5, s$par)$fn()))
  }
})

test_that("score_cmprsk: no subjects or no jumps give zero contributions", {
  par <- list(beta = c(0.1, -0.2), alpha = c(-1, -2))
  none <- list(cova = matrix(0, 0, 2), idx_all = numeric(0),
               status = numeric(0), j2 = numeric(0), w = matrix(0.5, 2, 2))
  nojump <- list(cova = matrix(0.3, 3, 2), idx_all = c(0, -1, 0),
                 status = c(2, 0, 2), j2 = c(1, NA, 0), w = matrix(0, 2, 0))
  for (tr in c("BC", "log")) {
    expect_identical(wm_obj("score", tr, none, 0.5, par)$fn(), 0)
    expect_identical(wm_obj("score", tr, nojump, 0.5, par)$fn(), 0)
    expect_identical(
      unname(wm_obj("score", tr, nojump, 0.5, par, ADreport = TRUE)$fn()),
      rep(0, 3))
  }
})

test_that("score_cmprsk: reads outside the data are R errors", {
  s <- sim_wm()  # N = 12, p = 2, n1 = 4, w 4 x 4
  st <- s$score$status
  i1 <- which(st == 1)[1]
  i2 <- which(st == 2)[1]
  last2 <- max(which(st == 2))
  why2 <- "(row of 'w' of a status-2 subject)"
  cases <- list(
    list(quote(d$idx_all <- d$idx_all[-12]),
         "'idx_all' has 11 entries but 'cova' has 12 rows"),
    list(quote(d$status <- d$status[-12]),
         "'status' has 11 entries but 'cova' has 12 rows"),
    list(quote(d$idx_all[1] <- 5),
         "'idx_all'[1] is 5, above 4 (columns of 'w')"),
    list(quote(d$idx_all[i1] <- 0), sprintf(
      "'idx_all'[%d] is 0, outside 1 .. 4 (own jump of a status-1 subject)",
      i1)),
    list(quote(d$idx_all[2] <- Inf),
         "'idx_all'[2] is Inf, not a finite 32-bit integer"),
    list(quote(d$status[3] <- NaN),
         "'status'[3] is NaN, not a finite 32-bit integer"),
    list(quote(d$j2 <- d$j2[seq_len(last2 - 1)]), sprintf(
      "'j2' has %d entries, none at position %d %s", last2 - 1, last2, why2)),
    list(quote(d$j2[i2] <- 4),
         sprintf("'j2'[%d] is 4, outside 0 .. 3 (rows of 'w')", i2)),
    list(quote(d$j2[i2] <- -1),
         sprintf("'j2'[%d] is -1, outside 0 .. 3 (rows of 'w')", i2)),
    list(quote(d$j2[i2] <- NaN),
         sprintf("'j2'[%d] is NaN, not a finite 32-bit integer %s", i2, why2)),
    list(quote(par$beta <- 0.1),
         "'beta' has 1 entries but 'cova' has 2 columns"),
    list(quote(par$alpha <- par$alpha[1:3]),
         "'alpha' has 3 entries but 'w' has 4 columns"))
  for (tr in c("BC", "log")) for (cs in cases) {
    d <- s$score
    par <- s$par
    eval(cs[[1]])
    expect_error(wm_obj("score", tr, d, 0.5, par), paste0("qorvat: ", cs[[2]]),
                 fixed = TRUE)
  }
})
