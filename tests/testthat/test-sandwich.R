# Sandwich standard errors assembled from fn_, score_ and corr_ models.
# At rho = 1 the model is the proportional subdistribution hazards model, so
# coefficients and standard errors must be those of cmprsk::crr on the same
# sample.  The tied sample puts censorings at the times of events of interest
# and of competing events, where the tie order, the left-limit weights and the
# ranks of the correction decide the result.

samples <- list(untied = sw_sim(ties = FALSE), tied = sw_sim(ties = TRUE))

test_that("weight-vector sandwich at rho = 1 reproduces crr", {
  skip_if_not_installed("cmprsk")
  for (name in names(samples)) {
    d <- samples[[name]]
    ours <- sw_sandwich(sw_layouts(d$time, d$cause, d$x), rho = 1)
    cr <- cmprsk::crr(d$time, d$cause, d$x, failcode = 1, cencode = 0,
                      gtol = 1e-12, maxiter = 50)
    expect_equal(ours$coef, unname(cr$coef), tolerance = 1e-10, label = name)
    expect_equal(ours$se, unname(sqrt(diag(cr$var))), tolerance = 1e-10,
                 label = name)
  }
})

test_that("weight-matrix sandwich equals the weight-vector one", {
  for (name in names(samples)) for (rho in c(1, 0.5)) {
    d <- samples[[name]]
    s <- sw_layouts(d$time, d$cause, d$x)
    expect_equal(sw_sandwich(s, rho, "wm"), sw_sandwich(s, rho, "wv"),
                 tolerance = 1e-10, label = paste(name, "rho", rho))
  }
})
