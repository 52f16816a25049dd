// The parts of the correction models that the Box-Cox and the logarithmic
// twin of each family share: their input checks, and all their computation
// but the transformation's first and second derivatives.  The computation
// runs in the plain-double evaluation only.
#ifndef QORVAT_CORRECTIONS_HPP
#define QORVAT_CORRECTIONS_HPP

namespace qorvat_corrections {

// Weight-vector family ("corr_BC", "corr_log"): the limits that keep their
// reads inside the data.  p = columns of cov1, n1 = rows of cov1, n2 = rows
// of cov2, n02 = rows of cov02.
template <class Type>
void weight_vector_checks(SEXP data, const matrix<Type>& cov1,
                          const matrix<Type>& cov2, const matrix<Type>& cov02,
                          const vector<Type>& kmc1, const vector<Type>& kmc2,
                          const vector<int>& ind1, const vector<int>& ind2,
                          const vector<int>& ind02,
                          const vector<int>& status02,
                          const vector<int>& id02, int numi,
                          const vector<Type>& beta,
                          const vector<Type>& alpha) {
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
  qorvat_checks::int_values(data, "ind1", n1);
  qorvat_checks::int_values(data, "ind2", n2);
  qorvat_checks::int_values(data, "ind02", n02);
  qorvat_checks::int_values(data, "status02", n02);
  qorvat_checks::int_values(data, "id02", n02);
  qorvat_checks::count_value(data, "numi");
  char why[48];
  snprintf(why, sizeof why, "'numi' is %d", numi);
  qorvat_checks::index_range("id02", id02, n02, 0, numi - 1, why);
}

// What both weight-vector twins form before the transformation's
// derivatives: the jumps lambda (one per entry of alpha) and their running
// sum Lambda (n1), the weighted rows' covariates X2 and exponentiated linear
// predictors e2 = exp(X2 beta), and the weights W(j, m) = kmc1[m] / kmc2[j]
// when ind2[j] < ind1[m] (strict), else 0, n2 x n1.
struct WeightVectorBase {
  vector<double> lambda, Lambda, e2;
  matrix<double> X2, W;
};

template <class Type>
WeightVectorBase weight_vector_base(int n1, const matrix<Type>& cov2,
                                    const vector<Type>& kmc1,
                                    const vector<Type>& kmc2,
                                    const vector<int>& ind1,
                                    const vector<int>& ind2,
                                    const vector<Type>& beta,
                                    const vector<Type>& alpha) {
  WeightVectorBase b;
  int na = alpha.size(), n2 = cov2.rows(), nb = beta.size();
  b.lambda.resize(na);
  for (int k = 0; k < na; k++) b.lambda[k] = exp(asDouble(alpha[k]));
  b.Lambda.resize(n1);
  double s = 0.0;
  for (int m = 0; m < n1; m++) {
    s = s + b.lambda[m];
    b.Lambda[m] = s;
  }

  b.X2.resize(n2, nb);
  for (int j = 0; j < n2; j++)
    for (int k = 0; k < nb; k++) b.X2(j, k) = asDouble(cov2(j, k));
  vector<double> bd(nb);
  for (int k = 0; k < nb; k++) bd[k] = asDouble(beta[k]);
  vector<double> eta2 = b.X2 * bd;
  b.e2.resize(n2);
  for (int j = 0; j < n2; j++) b.e2[j] = exp(eta2[j]);

  b.W.resize(n2, n1);
  for (int j = 0; j < n2; j++)
    for (int m = 0; m < n1; m++)
      if (ind2[j] < ind1[m])
        b.W(j, m) = asDouble(kmc1[m]) / asDouble(kmc2[j]);
      else
        b.W(j, m) = 0.0;
  return b;
}

// Weight-vector family ("corr_BC", "corr_log").  Column c of q, K = p + n1
// rows, is the gradient in (beta, lambda) of the weighted term of the
// cumulative-hazard row c.  X2 holds the covariates of the weighted rows
// (first p columns used), W the weights, D1 and D2 the first and second
// derivatives of G at e2[j] Lambda[m], all n2 x n1.
inline matrix<double> weight_vector_q(int p, const matrix<double>& X2,
                                      const vector<double>& e2,
                                      const vector<double>& lambda,
                                      const vector<double>& Lambda,
                                      const matrix<double>& W,
                                      const matrix<double>& D1,
                                      const matrix<double>& D2,
                                      const vector<int>& ind1,
                                      const vector<int>& ind2,
                                      const vector<int>& ind02, int n02) {
  int n1 = W.cols(), n2 = W.rows(), K = p + n1;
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
    // Jump m reaches every later jump m' >= m through Lambda[m']: a running
    // sum from the last jump.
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
  return q;
}

// Correction rows of the cumulative-hazard rows in time order, d_c q(., c) /
// Y_c minus the running sum of d_c' q(., c') / Y_c'^2 (d_c = status02[c],
// Y_c = n02 - c), each added into the row of its subject id02[c] as soon as
// it is formed.
inline matrix<double> weight_vector_psi_subj(const matrix<double>& q,
                                             const vector<int>& status02,
                                             const vector<int>& id02,
                                             int numi) {
  int K = q.rows(), n02 = q.cols();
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
  return psi_subj;
}

// Weight-matrix family ("corr_cmprsk_BC", "corr_cmprsk_log").  Given, per
// weighted subject i, e[i], the direct jump terms dlam(i, j) and the tail
// sums btail(i, j), ctail(i, j) over the jumps from j on (column n1 zero),
// sweeps the censorings once in order: s takes in the weighted subjects
// before the censored row, m finds the first jump at or after it; neither
// moves back.  Column c of q (p + n1 rows) belongs to indc[c].
template <class Type>
matrix<double> weight_matrix_q(const matrix<Type>& cova,
                               const vector<int>& ind1,
                               const vector<int>& ind2,
                               const vector<int>& indc,
                               const vector<double>& e,
                               const matrix<double>& dlam,
                               const matrix<double>& btail,
                               const matrix<double>& ctail) {
  int p = cova.cols();
  int n1 = ind1.size(), n2 = ind2.size(), nc = indc.size();
  matrix<double> q(p + n1, nc);
  q.setZero();
  vector<double> lamacc(n1), cumacc(n1 + 1);
  matrix<double> coefacc(p, n1 + 1);
  lamacc.setZero();
  cumacc.setZero();
  coefacc.setZero();
  int s = 0, m = 0;
  for (int c = 0; c < nc; c++) {
    int t = indc[c];
    while (s < n2 && ind2[s] < t) {
      for (int j = 0; j < n1; j++) lamacc[j] = lamacc[j] + dlam(s, j);
      for (int k = 0; k <= n1; k++) {
        cumacc[k] = (e[s] * e[s]) * ctail(s, k) + cumacc[k];
        for (int l = 0; l < p; l++)
          coefacc(l, k) =
              asDouble(cova(ind2[s], l)) * btail(s, k) + coefacc(l, k);
      }
      s++;
    }
    while (m < n1 && ind1[m] < t) m++;
    if (m < n1) {
      for (int l = 0; l < p; l++) q(l, c) = coefacc(l, m);
      for (int j = 0; j < n1; j++)
        q(p + j, c) = j < m ? cumacc[m] : cumacc[j] + lamacc[j];
    }
  }
  return q;
}

// Per-subject rows of the weight-matrix family: the own censoring over the
// number at risk Y = N - i, minus the running sum of the censorings so far
// over Y^2.  The cursor c matches at most one censoring per row and only
// moves forward.
inline matrix<double> weight_matrix_psi(const matrix<double>& q,
                                        const vector<int>& indc, int N) {
  int K = q.rows(), nc = indc.size();
  matrix<double> psi(N, K);
  psi.setZero();
  vector<double> qsum(K);
  qsum.setZero();
  int c = 0;
  for (int i = 0; i < N; i++) {
    if (c < nc && indc[c] == i) {
      double Y = double(N - i);
      for (int j = 0; j < K; j++) {
        qsum[j] = q(j, c) / (Y * Y) + qsum[j];
        psi(i, j) = q(j, c) / Y;
      }
      c++;
    }
    for (int j = 0; j < K; j++) psi(i, j) = psi(i, j) - qsum[j];
  }
  return psi;
}

}  // namespace qorvat_corrections

#endif
