test_that("the library registers exactly TMB's fifteen routines", {
  reg <- getDLLRegisteredRoutines("qorvat")$.Call
  got <- vapply(reg, function(r) r$numParameters, integer(1))
  names(got) <- vapply(reg, function(r) r$name, character(1))
  expect_identical(got, c(
    MakeADFunObject = 4L, FreeADFunObject = 1L, InfoADFunObject = 1L,
    tmbad_print = 2L, EvalADFunObject = 3L, TransformADFunObject = 2L,
    MakeDoubleFunObject = 4L, EvalDoubleFunObject = 3L, getParameterOrder = 4L,
    MakeADGradObject = 4L, MakeADHessObject2 = 4L, usingAtomics = 0L,
    getFramework = 0L, getSetGlobalPtr = 1L, TMBconfig = 2L))
  expect_equal(as.vector(.Call("getFramework", PACKAGE = "qorvat")), "CppAD")
  expect_null(.Call("getSetGlobalPtr", NULL, PACKAGE = "qorvat"))
  # dynamic lookup is off: routines the library holds but does not register
  # are not found
  for (name in c("optimizeADFunObject", "R_init_qorvat", "tmb_forward"))
    expect_error(.Call(name, NULL, PACKAGE = "qorvat"), "not available", label = name)
})

# Evaluates the dispatcher once with plain doubles, bypassing the R-side
# checks of MakeADFun (which refuses character vectors longer than one).
param_order <- function(data, parameters) {
  data <- lapply(data, function(x) {
    if (is.numeric(x)) storage.mode(x) <- "double"
    x
  })
  .Call("getParameterOrder", data, parameters, new.env(), NULL, PACKAGE = "qorvat")
}

test_that("model names are compared exactly and only the first element counts", {
  d <- sim_wv()
  d$rho <- 0.5
  pr <- sim_par(d)
  d$model <- "fn_BC"
  expect_type(qorvat_obj(d, pr)$fn(), "double")
  for (name in c("FN_BC", "fn_BC ", "fn", "fn_BCx", "", NA)) {
    d$model <- name
    expect_error(qorvat_obj(d, pr), "qorvat: unknown TMB model", fixed = TRUE,
                 label = name)
  }
  d$model <- c("fn_BC", "no such model")
  expect_identical(param_order(d, pr), c("beta", "alpha"))
  d$model <- c("no such model", "fn_BC")
  expect_error(param_order(d, pr), "qorvat: unknown TMB model", fixed = TRUE)
  # corr_log reads 'r' where fn_BC would read 'rho': only the first name counts
  dc <- sim_corr(model = "corr_log", const = 1)
  dc$model <- c("corr_log", "fn_BC")
  expect_identical(param_order(dc, sim_par(dc)), c("beta", "alpha"))
})

test_that("a model item that is not a non-empty character vector is refused", {
  d <- sim_wv()
  d$rho <- 0.5
  pr <- sim_par(d)
  msg <- "qorvat: data item 'model' must be a character vector naming a model"
  for (bad in list(NULL, character(0), 1, list("fn_BC"))) {
    d["model"] <- list(bad)
    expect_error(param_order(d, pr), msg, fixed = TRUE)
  }
})

test_that("TMB's read error names the first missing item", {
  d <- sim_wv()
  d$model <- "fn_BC"
  d$rho <- 0.5
  pr <- sim_par(d)
  msg <- function(item) sprintf("Error when reading the variable: '%s'", item)
  expect_error(suppressWarnings(qorvat_obj(d[setdiff(names(d), c("cov02", "rho"))], pr)),
               msg("cov02"), fixed = TRUE)
  d$rho <- c(1, 2)
  expect_error(suppressWarnings(qorvat_obj(d, pr)), msg("rho"), fixed = TRUE)
})
