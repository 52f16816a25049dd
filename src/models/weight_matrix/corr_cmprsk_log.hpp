// "corr_cmprsk_log": derivative matrices that correct the variances of the
// weight-matrix logarithmic-transformation estimates for the estimated
// censoring distribution behind the weights w.  G'(x) = 1 / (1 + r x) and
// G''(x) = -r / (1 + r x)^2.
//
// Column c of q is the gradient, in (beta, lambda), of
//   sum_{s: ind2[s] < t} sum_{j >= m} w(s, j) e[s] lambda[j] G'(Lambda[j] e[s])
// for the censored row t = indc[c], m being the first jump whose event row
// ind1[m] is at or after t.  Row i of psi is q(., c) / (N - i) when row i is
// censored by c, minus the running sum of q(., c') / (N - indc[c'])^2 over the
// censorings up to row i.
//
// The censorings are swept once with forward-only cursors over running sums
// of per-subject tail sums, so the cost grows with n2 * n1 * p.  Only the
// plain-double instance computes and reports; every instance returns
// 0 * (sum(beta) + sum(alpha)), so a tape records nothing else.
#ifndef QORVAT_CORR_CMPRSK_LOG_HPP
#define QORVAT_CORR_CMPRSK_LOG_HPP

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR obj

namespace qorvat_corr_cmprsk_log {

template <class Type>
Type model(objective_function<Type>* obj) {
  DATA_MATRIX(cova);   // one row per subject, rows in time order
  DATA_IVECTOR(ind1);  // 0-based row of cova of the event subject of each jump
  DATA_IVECTOR(ind2);  // 0-based row of cova of each weighted subject
  DATA_IVECTOR(indc);  // 0-based row of cova of each censored subject
  DATA_MATRIX(w);      // w(i, j): weight of weighted subject i at jump j
  DATA_SCALAR(r);
  PARAMETER_VECTOR(beta);
  PARAMETER_VECTOR(alpha);

  int N = cova.rows(), p = cova.cols();
  int n1 = ind1.size(), n2 = ind2.size(), nc = indc.size();

  qorvat_checks::min_length("beta", beta.size(), p, "cova", "columns");
  qorvat_checks::min_length("alpha", alpha.size(), n1, "ind1", "entries");
  qorvat_checks::min_rows("w", w.rows(), n2, "ind2", "entries");
  qorvat_checks::min_columns("w", w.cols(), n1, "ind1", "entries");
  qorvat_checks::int_values(obj->data, "ind1", n1);
  qorvat_checks::int_values(obj->data, "ind2", n2);
  qorvat_checks::int_values(obj->data, "indc", nc);
  qorvat_checks::index_range("ind2", ind2, n2, 0, N - 1, "rows of 'cova'");

  if (isDouble<Type>::value) {
    double rr = asDouble(r);

    vector<double> lambda(n1), Lambda(n1);
    double acc = 0.0;
    for (int j = 0; j < n1; j++) {
      lambda[j] = std::exp(asDouble(alpha[j]));
      acc = acc + lambda[j];
      Lambda[j] = acc;
    }

    // Per weighted subject, one backward pass over the jumps: the direct
    // jump term dlam and the tail sums from jump j on of the coefficient
    // term (btail) and of the cumulative-hazard term (ctail).
    vector<double> e(n2);
    matrix<double> dlam(n2, n1), btail(n2, n1 + 1), ctail(n2, n1 + 1);
    for (int i = 0; i < n2; i++) {
      double eta = 0.0;
      for (int k = 0; k < p; k++)
        eta = eta + asDouble(cova(ind2[i], k)) * asDouble(beta[k]);
      e[i] = std::exp(eta);
      btail(i, n1) = 0.0;
      ctail(i, n1) = 0.0;
      for (int j = n1 - 1; j >= 0; j--) {
        double wij = asDouble(w(i, j));
        double d = 0.0, b = 0.0, c = 0.0;
        if (wij != 0.0) {  // a zero weight is skipped, a NaN one is not
          double x = Lambda[j] * e[i];
          double dd = rr * x + 1;
          double g1 = 1 / dd;
          double h2 = (-rr) / (dd * dd);
          double ew = e[i] * wij;
          d = ew * g1;
          b = (x * h2 + g1) * (ew * lambda[j]);
          c = (lambda[j] * wij) * h2;
        }
        dlam(i, j) = d;
        btail(i, j) = b + btail(i, j + 1);
        ctail(i, j) = c + ctail(i, j + 1);
      }
    }

    matrix<double> q = qorvat_corrections::weight_matrix_q(
        cova, ind1, ind2, indc, e, dlam, btail, ctail);
    matrix<double> psi = qorvat_corrections::weight_matrix_psi(q, indc, N);

    REPORT(q);
    REPORT(psi);
  }

  return Type(0) * (beta.sum() + alpha.sum());
}

}  // namespace qorvat_corr_cmprsk_log

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR this

#endif
