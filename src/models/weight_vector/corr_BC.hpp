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

  qorvat_corrections::weight_vector_checks(obj->data, cov1, cov2, cov02, kmc1,
                                           kmc2, ind1, ind2, ind02, status02,
                                           id02, numi, beta, alpha);

  if (isDouble<Type>::value) {
    qorvat_corrections::WeightVectorBase b = qorvat_corrections::
        weight_vector_base(n1, cov2, kmc1, kmc2, ind1, ind2, beta, alpha);

    // The first and second derivatives of G, once per pair.
    double rh = asDouble(rho);
    matrix<double> D1(n2, n1), D2(n2, n1);
    for (int j = 0; j < n2; j++) {
      for (int m = 0; m < n1; m++) {
        double x = b.e2[j] * b.Lambda[m] + 1.0;
        D1(j, m) = pow(x, rh - 1.0);
        D2(j, m) = pow(x, rh - 2.0) * (rh - 1.0);
      }
    }

    matrix<double> q = qorvat_corrections::weight_vector_q(
        p, b.X2, b.e2, b.lambda, b.Lambda, b.W, D1, D2, ind1, ind2, ind02, n02);
    matrix<double> psi_subj =
        qorvat_corrections::weight_vector_psi_subj(q, status02, id02, numi);

    REPORT(q);
    REPORT(psi_subj);
  }
  return Type(0);
}

}  // namespace qorvat_corr_BC

#undef TMB_OBJECTIVE_PTR
#define TMB_OBJECTIVE_PTR this

#endif
