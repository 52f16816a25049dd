// "score_cmprsk_log": the negative log-likelihood of the weight-matrix data
// under the logarithmic transformation, split into one contribution per
// subject (row of cova).  G(x) = log(1 + r x) / r, taken as x when
// |r| < 1e-8, with G'(x) = 1 / (1 + r x); x = e Lambda[idx_all[i] - 1].
//
//   contrib[i] = G(x)
//              - log(lambda[idx_all[i] - 1] e G'(x))          status 1
//              + sum_{j: w(m,j) != 0} w(m,j) e lambda[j]
//                                G'(e Lambda[j]), m = j2[i]   status 2
//
// contrib is reported with ADREPORT, so the Jacobian of the reported tape
// holds one score row per subject; the objective is its sum.
#ifndef QORVAT_SCORE_CMPRSK_LOG_HPP
#define QORVAT_SCORE_CMPRSK_LOG_HPP

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR obj

namespace qorvat_score_cmprsk_log {

template <class Type>
Type model(objective_function<Type>* obj) {
  DATA_MATRIX(cova);     // one row per subject
  DATA_IVECTOR(idx_all); // 1-based position in Lambda; 0 or below: none
  DATA_IVECTOR(status);  // 1 event, 2 weighted, anything else neither
  DATA_IVECTOR(j2);      // row of w of a status-2 subject (0-based)
  DATA_MATRIX(w);        // w(m, j): weight of jump j for weighted row m
  DATA_SCALAR(r);
  PARAMETER_VECTOR(beta);
  PARAMETER_VECTOR(alpha);

  int N = cova.rows(), p = cova.cols();
  int n1 = w.cols(), nw = w.rows();

  qorvat_checks::min_length("beta", beta.size(), p, "cova", "columns");
  qorvat_checks::min_length("alpha", alpha.size(), n1, "w", "columns");
  qorvat_checks::min_length("idx_all", idx_all.size(), N, "cova", "rows");
  qorvat_checks::min_length("status", status.size(), N, "cova", "rows");
  qorvat_checks::int_values(obj->data, "idx_all", N);
  qorvat_checks::int_values(obj->data, "status", N);
  qorvat_checks::index_upto("idx_all", idx_all, N, n1, "columns of 'w'");
  for (int i = 0; i < N; i++) {
    if (status[i] == 1)
      qorvat_checks::index_entry("idx_all", i, idx_all[i], 1, n1,
                                 "own jump of a status-1 subject");
    if (status[i] == 2) {
      qorvat_checks::int_entry(obj->data, "j2", j2.size(), i,
                               "row of 'w' of a status-2 subject");
      qorvat_checks::index_entry("j2", i, j2[i], 0, nw - 1, "rows of 'w'");
    }
  }

  vector<Type> lambda(n1);
  vector<Type> Lambda(n1);
  Type s = 0;
  for (int j = 0; j < n1; j++) {
    lambda[j] = exp(alpha[j]);
    s = s + lambda[j];
    Lambda[j] = s;
  }

  vector<Type> contrib(N);
  for (int i = 0; i < N; i++) {
    Type v = 0;
    for (int k = 0; k < p; k++) v = v + cova(i, k) * beta[k];
    Type e = exp(v);
    Type L = 0;
    if (idx_all[i] >= 1) L = Lambda[idx_all[i] - 1];
    Type x = e * L;
    Type c;
    if (fabs(r) < Type(1e-8))
      c = x;
    else
      c = log(1 + r * x) / r;
    if (status[i] == 1) {
      Type T = ((-log(lambda[idx_all[i] - 1])) - v) + log(1 + r * x);
      c = c + T;
    }
    if (status[i] == 2) {
      int m = j2[i];
      for (int j = 0; j < n1; j++) {
        // A zero weight (either sign) is skipped before its term is formed,
        // so a quotient that would be infinite there is never evaluated or
        // taped.
        if (w(m, j) != Type(0))
          c = c + ((w(m, j) * e) * lambda[j]) / (1 + (r * e) * Lambda[j]);
      }
    }
    contrib[i] = c;
  }

  ADREPORT(contrib);
  return contrib.sum();
}

}  // namespace qorvat_score_cmprsk_log

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR this

#endif
