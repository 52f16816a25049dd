// Input checks shared by the models.
//
// The models index their vectors and matrices with sizes and index values
// taken from the data.  An input that breaks those limits would make a model
// read outside its storage, which ends the R session through the Eigen bounds
// check.  Each model therefore calls these checks after it has read all its
// inputs and before it computes anything.  They look at data only, so every
// evaluation type takes the same path, and they raise an R error that names
// the item and the limit.  Positions in messages count from 1, as in R.
#ifndef QORVAT_CHECKS_HPP
#define QORVAT_CHECKS_HPP

#include <climits>
#include <cmath>
#include <cstdio>

namespace qorvat_checks {

// 'item' must have exactly 'p' columns, the number of coefficients.
inline void columns(const char* item, int ncol, int p, const char* p_item) {
  if (ncol != p)
    Rf_error("qorvat: '%s' has %d columns but '%s' has %d entries",
             item, ncol, p_item, p);
}

// 'item' must have at least 'need' columns.
inline void min_columns(const char* item, int ncol, int need,
                        const char* owner, const char* unit) {
  if (ncol < need)
    Rf_error("qorvat: '%s' has %d columns but '%s' has %d %s",
             item, ncol, owner, need, unit);
}

// 'item' must have at least 'need' rows.
inline void min_rows(const char* item, int nrow, int need,
                     const char* owner, const char* unit) {
  if (nrow < need)
    Rf_error("qorvat: '%s' has %d rows but '%s' has %d %s",
             item, nrow, owner, need, unit);
}

// 'item' must have at least 'need' entries, one for each of the 'need'
// units (rows, columns, entries) of 'owner'.
inline void min_length(const char* item, int len, int need,
                       const char* owner, const char* unit) {
  if (len < need)
    Rf_error("qorvat: '%s' has %d entries but '%s' has %d %s",
             item, len, owner, need, unit);
}

// Writes a double for a message as R prints the special values.
inline const char* show_double(double v, char* buf, size_t size) {
  if (std::isnan(v)) return "NaN";
  if (v == R_PosInf) return "Inf";
  if (v == R_NegInf) return "-Inf";
  snprintf(buf, size, "%.15g", v);
  return buf;
}

// The raw R values behind an integer vector: TMB truncates each double
// toward zero, and a NaN, an infinity or a value outside the 32-bit range has
// no integer to become.  Checks the first 'n' entries (the ones a model uses).
inline void int_values(SEXP data, const char* item, int n) {
  SEXP x = getListElement(data, item);
  if (!Rf_isReal(x)) return;  // TMB's own reader has already refused it
  const double* v = REAL(x);
  R_xlen_t len = XLENGTH(x);
  for (R_xlen_t i = 0; i < n && i < len; i++) {
    double t = std::trunc(v[i]);
    if (!(t >= (double)INT_MIN && t <= (double)INT_MAX)) {
      char buf[32];
      Rf_error("qorvat: '%s'[%ld] is %s, not a finite 32-bit integer", item,
               (long)(i + 1), show_double(v[i], buf, sizeof buf));
    }
  }
}

// A count read with DATA_INTEGER: finite, and truncating to 0 .. INT_MAX.
// Checked on the raw R value, before anything of that length is allocated.
inline void count_value(SEXP data, const char* item) {
  SEXP x = getListElement(data, item);
  if (!Rf_isReal(x) || XLENGTH(x) < 1) return;
  double t = std::trunc(REAL(x)[0]);
  if (!(t >= 0 && t <= (double)INT_MAX)) {
    char buf[32];
    Rf_error("qorvat: '%s' is %s, not a count from 0 to %d", item,
             show_double(REAL(x)[0], buf, sizeof buf), INT_MAX);
  }
}

// One index entry, idx[pos] = value, must lie in lo .. hi; 'why' names the
// limit for the message (for example "'cov1' has 5 rows").
inline void index_entry(const char* item, int pos, int value, int lo, int hi,
                        const char* why) {
  if (value < lo || value > hi) {
    if (lo == INT_MIN)
      Rf_error("qorvat: '%s'[%d] is %d, above %d (%s)", item, pos + 1, value,
               hi, why);
    Rf_error("qorvat: '%s'[%d] is %d, outside %d .. %d (%s)", item, pos + 1,
             value, lo, hi, why);
  }
}

// The first 'n' entries of 'idx' must lie in lo .. hi.
template <class IntVector>
inline void index_range(const char* item, const IntVector& idx, int n,
                        int lo, int hi, const char* why) {
  for (int i = 0; i < n; i++) index_entry(item, i, idx[i], lo, hi, why);
}

// The first 'n' entries of 'idx' must be at most 'hi'; any lower value,
// negative ones included, is allowed.
template <class IntVector>
inline void index_upto(const char* item, const IntVector& idx, int n, int hi,
                       const char* why) {
  index_range(item, idx, n, INT_MIN, hi, why);
}

// Entry 'pos' of the integer vector 'item' (of 'len' entries) is read for
// the reason 'why': it must exist, and its raw R value must be a finite
// 32-bit integer.  For vectors of which only some entries are read.
inline void int_entry(SEXP data, const char* item, int len, int pos,
                      const char* why) {
  if (pos >= len)
    Rf_error("qorvat: '%s' has %d entries, none at position %d (%s)", item,
             len, pos + 1, why);
  SEXP x = getListElement(data, item);
  if (!Rf_isReal(x) || pos >= XLENGTH(x)) return;
  double v = REAL(x)[pos];
  double t = std::trunc(v);
  if (!(t >= (double)INT_MIN && t <= (double)INT_MAX)) {
    char buf[32];
    Rf_error("qorvat: '%s'[%d] is %s, not a finite 32-bit integer (%s)", item,
             pos + 1, show_double(v, buf, sizeof buf), why);
  }
}

// The inputs that the weight-vector likelihood and contribution models read
// alike: covariate matrices with p = length(beta) columns, alpha and kmc1 for
// every event row, idx02 for every cumulative-hazard row, idx2 and kmc2 for
// every weighted row, finite 32-bit index values, and idx02 entries at most
// idx02_max (the last valid position in the model's own index base).
template <class Type>
inline void weight_vector_rows(SEXP data, const matrix<Type>& cov1,
                               const matrix<Type>& cov2,
                               const matrix<Type>& cov02,
                               const vector<int>& idx02,
                               const vector<int>& idx2,
                               const vector<Type>& kmc1,
                               const vector<Type>& kmc2,
                               const vector<Type>& beta,
                               const vector<Type>& alpha, int idx02_max) {
  int p = beta.size();
  int n1 = cov1.rows(), n2 = cov2.rows(), n02 = cov02.rows();
  columns("cov1", cov1.cols(), p, "beta");
  columns("cov2", cov2.cols(), p, "beta");
  columns("cov02", cov02.cols(), p, "beta");
  min_length("alpha", alpha.size(), n1, "cov1", "rows");
  min_length("kmc1", kmc1.size(), n1, "cov1", "rows");
  min_length("idx02", idx02.size(), n02, "cov02", "rows");
  min_length("idx2", idx2.size(), n2, "cov2", "rows");
  min_length("kmc2", kmc2.size(), n2, "cov2", "rows");
  int_values(data, "idx02", n02);
  int_values(data, "idx2", n2);
  index_upto("idx02", idx02, n02, idx02_max, "rows of 'cov1'");
}

}  // namespace qorvat_checks

#endif
