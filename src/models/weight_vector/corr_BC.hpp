// "corr_BC": report-only correction model of the weight-vector data under the
// Box-Cox transformation, with G'(y) = (1 + y)^(rho - 1) and
// G''(y) = (rho - 1) (1 + y)^(rho - 2).
//
// Column c of q is the gradient with respect to (beta, lambda) of
//   F_c = sum_{j: ind2[j] <= ind02[c]} sum_{m: ind1[m] >= ind02[c]}
//           W(j, m) e2[j] lambda[m] G'(e2[j] Lambda[m]),
// W(j, m) = kmc1[m] / kmc2[j] when ind1[m] > ind2[j], else 0.  Row c of the
// correction rows is d_c q(., c) / Y_c minus the sum over c' <= c of
// d_c' q(., c') / Y_c'^2 (d_c = status02[c], Y_c = n02 - c); psi_subj adds
// them per subject id02[c].
//
// Only the plain-double evaluation computes; every evaluation returns zero,
// so the AD instances only read their inputs and tape a constant.
#ifndef QORVAT_CORR_BC_HPP
#define QORVAT_CORR_BC_HPP

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR obj

namespace qorvat_corr_BC {

template <class Type>
Type model(objective_function<Type>* obj) {
  DATA_MATRIX(cov1);      // one row per jump: only its size is used
  DATA_MATRIX(cov2);      // weighted rows
  DATA_MATRIX(cov02);     // cumulative-hazard rows: only their number is used
  DATA_IVECTOR(idx02);    // read and not used
  DATA_IVECTOR(idx2);     // read and not used
  DATA_VECTOR(kmc1);      // weight numerator per jump
  DATA_VECTOR(kmc2);      // weight denominator per weighted row
  DATA_SCALAR(rho);
  DATA_IVECTOR(ind1);     // time rank of each jump
  DATA_IVECTOR(ind2);     // time rank of each weighted row
  DATA_IVECTOR(ind02);    // time rank of each cumulative-hazard row
  DATA_IVECTOR(status02); // event count d_c of each cumulative-hazard row
  DATA_IVECTOR(id02);     // 0-based subject of each cumulative-hazard row
  DATA_INTEGER(numi);     // number of subjects
  PARAMETER_VECTOR(beta);
  PARAMETER_VECTOR(alpha);
  (void)idx02;
  (void)idx2;

  int n1 = cov1.rows(), p = cov1.cols(), n2 = cov2.rows(), n02 = cov02.rows();

  qorvat_checks::columns("cov2", cov2.cols(), beta.size(), "beta");
  qorvat_checks::min_columns("cov2", cov2.cols(), p, "cov1", "columns");
  qorvat_checks::min_length("kmc1", kmc1.size(), n1, "cov1", "rows");
  qorvat_checks::min_length("kmc2", kmc2.size(), n2, "cov2", "rows");
  qorvat_checks::min_length("ind1", ind1.size(), n1, "cov1", "rows");
  qorvat_checks::min_length("ind2", ind2.size(), n2, "cov2", "rows");
  qorvat_checks::min_length("ind02", ind02.size(), n02, "cov02", "rows");
  qorvat_checks::min_length("status02", status02.size(), n02, "cov02", "rows");
  qorvat_checks::min_length("id02", id02.size(), n02, "cov02", "rows");
  qorvat_checks::min_length("alpha", alpha.size(), n1, "cov1", "rows");
  qorvat_checks::int_values(obj->data, "ind1", n1);
  qorvat_checks::int_values(obj->data, "ind2", n2);
  qorvat_checks::int_values(obj->data, "ind02", n02);
  qorvat_checks::int_values(obj->data, "status02", n02);
  qorvat_checks::int_values(obj->data, "id02", n02);
  qorvat_checks::count_value(obj->data, "numi");
  char why[48];
  snprintf(why, sizeof why, "'numi' is %d", numi);
  qorvat_checks::index_range("id02", id02, n02, 0, numi - 1, why);

  if (isDouble<Type>::value) {
    int K = p + n1;

    // Baseline jumps and their running sum.
    int na = alpha.size();
    vector<double> lambda(na);
    for (int k = 0; k < na; k++) lambda[k] = exp(asDouble(alpha[k]));
    vector<double> Lambda(n1);
    double s = 0.0;
    for (int m = 0; m < n1; m++) {
      s = s + lambda[m];
      Lambda[m] = s;
    }

    // Linear predictors of the weighted rows.
    int nb = beta.size();
    matrix<double> X2(n2, nb);
    for (int j = 0; j < n2; j++)
      for (int k = 0; k < nb; k++) X2(j, k) = asDouble(cov2(j, k));
    vector<double> b(nb);
    for (int k = 0; k < nb; k++) b[k] = asDouble(beta[k]);
    vector<double> eta2 = X2 * b;
    vector<double> e2(n2);
    for (int j = 0; j < n2; j++) e2[j] = exp(eta2[j]);

    // Weights and the first and second derivatives of G, once per pair.
    double rh = asDouble(rho);
    matrix<double> W(n2, n1), D1(n2, n1), D2(n2, n1);
    for (int j = 0; j < n2; j++) {
      for (int m = 0; m < n1; m++) {
        if (ind2[j] < ind1[m])
          W(j, m) = asDouble(kmc1[m]) / asDouble(kmc2[j]);
        else
          W(j, m) = 0.0;
        double x = e2[j] * Lambda[m] + 1.0;
        D1(j, m) = pow(x, rh - 1.0);
        D2(j, m) = pow(x, rh - 2.0) * (rh - 1.0);
      }
    }

    // q: one column per cumulative-hazard row.
    matrix<double> q(K, n02);
    q.setZero();
    for (int c = 0; c < n02; c++) {
      int V = ind02[c];
      // Terms of beta and the direct terms of each lambda[m].
      for (int j = 0; j < n2; j++) {
        if (ind2[j] > V) continue;
        double S = 0.0;
        for (int m = 0; m < n1; m++)
          if (V <= ind1[m])
            S = S + ((e2[j] * Lambda[m]) * D2(j, m) + D1(j, m)) * W(j, m) *
                        lambda[m];
        for (int k = 0; k < p; k++)
          q(k, c) = q(k, c) + (X2(j, k) * S) * e2[j];
        for (int m = 0; m < n1; m++)
          if (V <= ind1[m])
            q(p + m, c) = q(p + m, c) + (W(j, m) * e2[j]) * D1(j, m);
      }
      // Jump m reaches every later jump m' >= m through Lambda[m']: a
      // running sum from the last jump.
      double acc = 0.0;
      for (int m = n1 - 1; m >= 0; m--) {
        double T = 0.0;
        if (!(ind1[m] < V))
          for (int j = 0; j < n2; j++)
            if (ind2[j] <= V) T = T + ((e2[j] * e2[j]) * W(j, m)) * D2(j, m);
        acc = acc + T * lambda[m];
        q(p + m, c) = q(p + m, c) + acc;
      }
    }

    // Correction rows in time order, each added into its subject's row as
    // soon as it is formed.
    matrix<double> psi_subj(numi, K);
    psi_subj.setZero();
    vector<double> a(K);
    a.setZero();
    for (int c = 0; c < n02; c++) {
      double d = (double)status02[c];
      double Y = (double)(n02 - c);
      double f = d / Y;
      int i = id02[c];
      for (int k = 0; k < K; k++) {
        a[k] = (q(k, c) * f) / Y + a[k];
        double psi_row = (q(k, c) * d) / Y - a[k];
        psi_subj(i, k) = psi_subj(i, k) + psi_row;
      }
    }

    REPORT(q);
    REPORT(psi_subj);
  }
  return Type(0);
}

}  // namespace qorvat_corr_BC

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR this

#endif
