// "fn_cmprsk_log": negative log-likelihood of the weight-matrix data under
// the logarithmic transformation G(x) = log(1 + r x) / r, taken as x when
// |r| < 1e-8, with G'(x) = 1 / (1 + r x) (no threshold).
//
//   nll = -f1 - f2 - f3 + f4 + f5
//   f1 + f2 + f3 = sum_j log(lambda[j] e1[j] G'(e1[j] Lambda[j]))   cov1 rows
//   f4 = sum_i G(e[i] Lambda[idx_all[i] - 1])                       cova rows
//   f5 = sum_i sum_{j: w(i,j) != 0} w(i,j) e2[i] lambda[j]
//                                   G'(e2[i] Lambda[j])             cov2 rows
#ifndef QORVAT_FN_CMPRSK_LOG_HPP
#define QORVAT_FN_CMPRSK_LOG_HPP

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR obj

namespace qorvat_fn_cmprsk_log {

// Derivative of the logarithmic transformation, 1 / (1 + r x).
template <class Type>
Type Glog1(Type x, Type r) {
  Type rx = r * x;
  Type d = 1 + rx;
  return 1 / d;
}

template <class Type>
Type model(objective_function<Type>* obj) {
  DATA_MATRIX(cova);     // one row per subject, charged G of its Lambda
  DATA_IVECTOR(idx_all); // 1-based position in Lambda; 0 or below: none
  DATA_MATRIX(cov1);     // event rows, row j belongs to jump j
  DATA_MATRIX(cov2);     // weighted rows
  DATA_MATRIX(w);        // w(i, j): weight of jump j for row i of cov2
  DATA_SCALAR(r);
  PARAMETER_VECTOR(beta);
  PARAMETER_VECTOR(alpha);

  int N = cova.rows(), p = cova.cols();
  int n1 = cov1.rows(), n2 = cov2.rows();

  qorvat_checks::min_columns("cov1", cov1.cols(), p, "cova", "columns");
  qorvat_checks::min_columns("cov2", cov2.cols(), p, "cova", "columns");
  qorvat_checks::min_rows("w", w.rows(), n2, "cov2", "rows");
  qorvat_checks::min_columns("w", w.cols(), n1, "cov1", "rows");
  qorvat_checks::min_length("beta", beta.size(), p, "cova", "columns");
  qorvat_checks::min_length("alpha", alpha.size(), n1, "cov1", "rows");
  qorvat_checks::min_length("idx_all", idx_all.size(), N, "cova", "rows");
  qorvat_checks::int_values(obj->data, "idx_all", N);
  qorvat_checks::index_upto("idx_all", idx_all, N, n1, "rows of 'cov1'");

  vector<Type> lambda(n1);
  for (int j = 0; j < n1; j++) lambda[j] = exp(alpha[j]);
  vector<Type> Lambda(n1);
  Type s = 0;
  for (int j = 0; j < n1; j++) {
    s = s + lambda[j];
    Lambda[j] = s;
  }

  Type f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0;

  for (int j = 0; j < n1; j++) {
    f1 = f1 + log(lambda[j]);
    Type u = 0;
    for (int k = 0; k < p; k++) u = u + cov1(j, k) * beta[k];
    f2 = f2 + u;
    Type x = exp(u) * Lambda[j];
    f3 = f3 + log(Glog1(x, r));
  }

  for (int i = 0; i < N; i++) {
    Type v = 0;
    for (int k = 0; k < p; k++) v = v + cova(i, k) * beta[k];
    Type e = exp(v);
    Type L = 0;
    if (idx_all[i] >= 1) L = Lambda[idx_all[i] - 1];
    Type x = e * L;
    if (fabs(r) < Type(1e-8))
      f4 = f4 + x;
    else
      f4 = f4 + log(1 + r * x) / r;
  }

  for (int i = 0; i < n2; i++) {
    Type v = 0;
    for (int k = 0; k < p; k++) v = v + cov2(i, k) * beta[k];
    Type e = exp(v);
    for (int j = 0; j < n1; j++) {
      // A zero weight (either sign) is skipped before its term is formed,
      // so a reciprocal that would be infinite there is never evaluated or
      // taped.
      if (w(i, j) != Type(0))
        f5 = f5 + ((w(i, j) * e) * lambda[j]) * Glog1(e * Lambda[j], r);
    }
  }

  Type nll = -f1 - f2 - f3 + f4 + f5;

  ADREPORT(beta);
  ADREPORT(lambda);
  ADREPORT(Lambda);
  return nll;
}

}  // namespace qorvat_fn_cmprsk_log

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR this

#endif
