\name{qorvat-package}
\alias{qorvat-package}
\alias{qorvat}
\docType{package}
\title{Objective Functions of Semiparametric Transformation Models with Competing Risks}
\description{
  The package supplies compiled objective functions for semiparametric
  transformation models of time-to-event data with competing risks. Each model
  is a C++ template evaluated by \pkg{TMB}, which tapes it and gives exact
  derivatives. A model is chosen by the data item \code{model} and is built with
  \code{TMB::MakeADFun(..., DLL = "qorvat")}; the parameters are the regression
  coefficients \code{beta} and the log baseline jump sizes \code{alpha}.
}
\details{
  Twelve models are available, three kinds in two data layouts, each under the
  Box-Cox transformation with constant \code{rho} (suffix \code{_BC}) or the
  logarithmic transformation with constant \code{r} (suffix \code{_log}):
  \tabular{lll}{
    \strong{kind} \tab \strong{weight-vector layout} \tab \strong{weight-matrix layout} \cr
    negative log-likelihood \tab \code{"fn_BC"}, \code{"fn_log"} \tab \code{"fn_cmprsk_BC"}, \code{"fn_cmprsk_log"} \cr
    per-subject contributions \tab \code{"score_BC"}, \code{"score_log"} \tab \code{"score_cmprsk_BC"}, \code{"score_cmprsk_log"} \cr
    censoring corrections \tab \code{"corr_BC"}, \code{"corr_log"} \tab \code{"corr_cmprsk_BC"}, \code{"corr_cmprsk_log"}
  }
  The \code{fn_} models return the negative weighted log-likelihood and report
  its parts. The \code{score_} models return the same objective and put the
  vector of per-subject contributions on TMB's report stack, so that
  \code{MakeADFun(..., ADreport = TRUE)} tapes that vector and its Jacobian
  holds one score row per subject. The \code{corr_} models return zero and
  report, after a plain evaluation (\code{obj$report()}), the derivative matrix
  \code{q} and the per-subject correction rows (\code{psi_subj} or \code{psi})
  used for sandwich variances under an estimated censoring distribution.

  Weight-vector models take the covariate matrices \code{cov1} (event rows,
  one per baseline jump), \code{cov2} (weighted rows) and \code{cov02} (rows
  charged with a transformed cumulative hazard), the index vectors
  \code{idx02} and \code{idx2}, and the weight vectors \code{kmc1} and
  \code{kmc2}; \code{kmc1} and \code{kmc2} may instead be given in the
  parameter list, where they are taken ahead of \code{beta} and \code{alpha}.
  Weight-matrix models take a covariate matrix \code{cova} with one row per
  subject and a weight matrix \code{w}. Index vectors are passed as numbers and
  truncated toward zero. Inputs that would make a model read outside its data
  are refused with an error naming the item.
}
\examples{
set.seed(1)
n1 <- 6; n2 <- 3; n02 <- 10
data <- list(
  model = "fn_BC",
  cov1 = matrix(rnorm(n1 * 2), n1), cov2 = matrix(rnorm(n2 * 2), n2),
  cov02 = matrix(rnorm(n02 * 2), n02),
  idx02 = sample(-1:(n1 - 1), n02, replace = TRUE),  # 0-based; -1: no jump yet
  idx2 = c(-1, 2, 4),                                # last jump not charged
  kmc1 = rep(1, n1), kmc2 = rep(1, n2), rho = 0.5)
obj <- TMB::MakeADFun(data, list(beta = c(0, 0), alpha = rep(log(0.1), n1)),
                      DLL = "qorvat", silent = TRUE)
obj$fn()
obj$gr()
obj$report()$f4
}
\keyword{package}
\keyword{survival}
