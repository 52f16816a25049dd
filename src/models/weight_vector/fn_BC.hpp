// "fn_BC": negative weighted log-likelihood of the weight-vector data under
// the Box-Cox transformation G(x) = ((1 + x)^rho - 1) / rho, taken as
// log(1 + x) when |rho| < 1e-10, with G'(x) = (1 + x)^(rho - 1).
//
//   nll = -f1 - f2 - f3 + f4 + f5
//   f1 + f2 + f3 = sum_i log(lambda[i] e1[i] G'(Lambda[i] e1[i]))   event rows
//   f4 = sum_j G(e02[j] Lambda[idx02[j]])                  cumulative hazard
//   f5 = sum_j sum_{m > idx2[j]} kmc1[m] / kmc2[j] e2[j] lambda[m]
//                                   G'(Lambda[m] e2[j])      weighted rows
#ifndef QORVAT_FN_BC_HPP
#define QORVAT_FN_BC_HPP

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR obj

namespace qorvat_fn_BC {

template <class Type>
Type model(objective_function<Type>* obj) {
  DATA_MATRIX(cov1);   // event rows, row i belongs to jump i
  DATA_MATRIX(cov2);   // weighted rows
  DATA_MATRIX(cov02);  // rows charged with a transformed cumulative hazard
  DATA_IVECTOR(idx02); // 0-based position in Lambda; negative: none
  DATA_IVECTOR(idx2);  // last jump not charged to the row; negative: none
  DATA_VECTOR(kmc1);   // weight numerator per jump
  DATA_VECTOR(kmc2);   // weight denominator per weighted row
  DATA_SCALAR(rho);
  PARAMETER_VECTOR(beta);
  PARAMETER_VECTOR(alpha);

  int n1 = cov1.rows(), n2 = cov2.rows(), n02 = cov02.rows();

  qorvat_checks::weight_vector_rows(obj->data, cov1, cov2, cov02, idx02, idx2,
                                   kmc1, kmc2, beta, alpha, n1 - 1);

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

  Type f1 = alpha.sum();
  Type f2 = eta1.sum();

  Type s3 = 0;
  for (int i = 0; i < n1; i++) s3 = s3 + log(1 + e1[i] * Lambda[i]);
  Type f3 = s3 * (rho - 1);

  Type s4 = 0;
  for (int j = 0; j < n02; j++) {
    Type g = 0;
    if (idx02[j] >= 0) g = Lambda[idx02[j]];
    Type x = e02[j] * g;
    if (fabs(rho) < 1e-10)
      s4 = s4 + log(1 + x);
    else
      s4 = s4 + (pow(1 + x, rho) - 1) / rho;
  }
  Type f4 = s4;

  Type s5 = 0;
  for (int j = 0; j < n2; j++) {
    // First charged jump; a row whose idx2 is at n1 - 1 or beyond is charged
    // nothing (tested before adding 1, which could overflow).
    int k = idx2[j] < n1 ? idx2[j] + 1 : n1;
    if (k < 0) k = 0;
    for (int m = k; m < n1; m++) {
      Type t = kmc1[m] / kmc2[j];
      t = t * e2[j];
      t = t * lambda[m];
      t = t * pow(1 + Lambda[m] * e2[j], rho - 1);
      s5 = s5 + t;
    }
  }
  Type f5 = s5;

  Type nll = -f1 - f2 - f3 + f4 + f5;

  REPORT(f1);
  REPORT(f2);
  REPORT(f3);
  REPORT(f4);
  REPORT(f5);
  REPORT(nll);
  ADREPORT(beta);
  ADREPORT(alpha);
  ADREPORT(lambda);
  ADREPORT(Lambda);
  return nll;
}

}  // namespace qorvat_fn_BC

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR this

#endif
