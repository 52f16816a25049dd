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
})
