// "score_log": the negative weighted log-likelihood of "fn_log", split into
// one contribution per subject.  With G(x) = log(1 + r x) / r (always this
// form, no threshold on r) and G'(x) = 1 / (1 + r x), subject s collects
//
//   event rows i with id1[i] = s:   -alpha[i] - eta1[i] - log G'(e1[i] Lambda[i])
//   cumulative-hazard rows j with id02[j] = s:   G(Lambda[idx02[j] - 1] e02[j])
//   weighted rows j with id2[j] = s:   sum_{m > idx2[j]} kmc1[m] / kmc2[j]
//                                       e2[j] lambda[m] G'(Lambda[m] e2[j])
//
// in that order.  nll_i goes on the report stack, so that a tape of the
// report stack has one score row per subject; the model returns its sum.
#ifndef QORVAT_SCORE_LOG_HPP
#define QORVAT_SCORE_LOG_HPP

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR obj

namespace qorvat_score_log {

template <class Type>
Type model(objective_function<Type>* obj) {
  DATA_MATRIX(cov1);   // event rows, row i belongs to jump i
  DATA_MATRIX(cov2);   // weighted rows
  DATA_MATRIX(cov02);  // rows charged with a transformed cumulative hazard
  DATA_IVECTOR(idx02); // 1-based: v >= 1 selects Lambda[v - 1]; v <= 0: none
  DATA_IVECTOR(idx2);  // last jump not charged to the row; negative: none
  DATA_VECTOR(kmc1);   // weight numerator per jump
  DATA_VECTOR(kmc2);   // weight denominator per weighted row
  DATA_SCALAR(r);
  DATA_IVECTOR(id1);   // 0-based subject of each event row
  DATA_IVECTOR(id02);  // 0-based subject of each cumulative-hazard row
  DATA_IVECTOR(id2);   // 0-based subject of each weighted row
  DATA_INTEGER(numi);  // number of subjects
  PARAMETER_VECTOR(beta);
  PARAMETER_VECTOR(alpha);

  int n1 = cov1.rows(), n2 = cov2.rows(), n02 = cov02.rows();

  qorvat_checks::weight_vector_rows(obj->data, cov1, cov2, cov02, idx02, idx2,
                                   kmc1, kmc2, beta, alpha, n1);
  qorvat_checks::min_length("id1", id1.size(), n1, "cov1", "rows");
  qorvat_checks::min_length("id02", id02.size(), n02, "cov02", "rows");
  qorvat_checks::min_length("id2", id2.size(), n2, "cov2", "rows");
  qorvat_checks::int_values(obj->data, "id1", n1);
  qorvat_checks::int_values(obj->data, "id02", n02);
  qorvat_checks::count_value(obj->data, "numi");
  char why[40];
  snprintf(why, sizeof why, "'numi' is %d", numi);
  qorvat_checks::index_range("id1", id1, n1, 0, numi - 1, why);
  qorvat_checks::index_range("id02", id02, n02, 0, numi - 1, why);
  // id2 is used only on rows charged at least one jump.
  for (int j = 0; j < n2; j++) {
    int k = idx2[j] < n1 ? idx2[j] + 1 : n1;
    if (k < 0) k = 0;
    if (k < n1) {
      qorvat_checks::int_entry(obj->data, "id2", id2.size(), j,
                               "subject of a charged 'cov2' row");
      qorvat_checks::index_entry("id2", j, id2[j], 0, numi - 1, why);
    }
  }

  vector<Type> lambda = exp(alpha);
  vector<Type> Lambda(n1);
  Type s = 0;
  for (int i = 0; i < n1; i++) {
    s = s + lambda[i];
    Lambda[i] = s;
  }

  vector<Type> eta1 = cov1 * beta;
  vector<Type> eta2 = cov2 * beta;
  vector<Type> eta02 = cov02 * beta;
  vector<Type> e1 = exp(eta1);
  vector<Type> e2 = exp(eta2);
  vector<Type> e02 = exp(eta02);

  vector<Type> nll_i(numi);
  nll_i.setZero();

  for (int i = 0; i < n1; i++) {
    Type a = (-alpha[i]) - eta1[i];
    Type b = log(1 + (r * e1[i]) * Lambda[i]);
    nll_i[id1[i]] = nll_i[id1[i]] + (a + b);
  }

  for (int j = 0; j < n02; j++) {
    // Formed also when g = 0: log(1) / r adds nothing.
    Type g = 0;
    if (idx02[j] > 0) g = Lambda[idx02[j] - 1];
    Type t = log(1 + (r * e02[j]) * g) / r;
    nll_i[id02[j]] = nll_i[id02[j]] + t;
  }

  for (int j = 0; j < n2; j++) {
    // First charged jump; a row whose idx2 is at n1 - 1 or beyond is charged
    // nothing (tested before adding 1, which could overflow).
    int k = idx2[j] < n1 ? idx2[j] + 1 : n1;
    if (k < 0) k = 0;
    for (int m = k; m < n1; m++) {
      Type t = kmc1[m] / kmc2[j];
      t = t * e2[j];
      t = t * lambda[m];
      Type d = 1 + (r * e2[j]) * Lambda[m];
      nll_i[id2[j]] = nll_i[id2[j]] + t / d;
    }
  }

  Type nll = nll_i.sum();

  REPORT(nll_i);
  REPORT(nll);
  ADREPORT(nll_i);
  return nll;
}

}  // namespace qorvat_score_log

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR this

#endif
