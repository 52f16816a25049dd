// qorvat: objective functions of semiparametric transformation models for
// time-to-event data with competing risks, evaluated by TMB.
//
// This is the package's single compilation unit: the model headers, the
// dispatcher that TMB calls at every evaluation, and the load hook.
#include <TMB.hpp>
#include <R_ext/Rdynload.h>

#include "models/checks.hpp"
#include "models/corrections.hpp"

#include "models/weight_vector/fn_BC.hpp"
#include "models/weight_vector/fn_log.hpp"
#include "models/weight_vector/score_BC.hpp"
#include "models/weight_vector/score_log.hpp"
#include "models/weight_vector/corr_BC.hpp"
#include "models/weight_vector/corr_log.hpp"
#include "models/weight_matrix/fn_cmprsk_BC.hpp"
#include "models/weight_matrix/fn_cmprsk_log.hpp"
#include "models/weight_matrix/score_cmprsk_BC.hpp"
#include "models/weight_matrix/score_cmprsk_log.hpp"
#include "models/weight_matrix/corr_cmprsk_BC.hpp"
#include "models/weight_matrix/corr_cmprsk_log.hpp"

// The dispatcher: selects a model by the data item 'model' (exact, case-
// sensitive comparison of its first element) and returns that model's value.
template <class Type>
Type objective_function<Type>::operator()() {
  // Refuse what R's string accessor cannot read, before it is reached.
  SEXP model_item = getListElement(this->data, "model");
  if (!Rf_isString(model_item) || XLENGTH(model_item) < 1)
    Rf_error("qorvat: data item 'model' must be a character vector naming a "
             "model");
  DATA_STRING(model);
  if (model == "fn_BC") return qorvat_fn_BC::model<Type>(this);
  if (model == "fn_log") return qorvat_fn_log::model<Type>(this);
  if (model == "score_BC") return qorvat_score_BC::model<Type>(this);
  if (model == "score_log") return qorvat_score_log::model<Type>(this);
  if (model == "corr_BC") return qorvat_corr_BC::model<Type>(this);
  if (model == "corr_log") return qorvat_corr_log::model<Type>(this);
  if (model == "fn_cmprsk_BC") return qorvat_fn_cmprsk_BC::model<Type>(this);
  if (model == "fn_cmprsk_log") return qorvat_fn_cmprsk_log::model<Type>(this);
  if (model == "score_cmprsk_BC")
    return qorvat_score_cmprsk_BC::model<Type>(this);
  if (model == "score_cmprsk_log")
    return qorvat_score_cmprsk_log::model<Type>(this);
  if (model == "corr_cmprsk_BC")
    return qorvat_corr_cmprsk_BC::model<Type>(this);
  if (model == "corr_cmprsk_log")
    return qorvat_corr_cmprsk_log::model<Type>(this);
  Rf_error("qorvat: unknown TMB model");
  return Type(0);
}

extern "C" {

#ifdef QORVAT_GLOBAL_PTR_PLACEHOLDER
// Placeholder of the CppAD configuration for TMB releases that lack the
// routine (configure defines the macro for them; newer releases define it
// themselves): there is no global pointer to get or set.
SEXP getSetGlobalPtr(SEXP ptr) {
  (void)ptr;
  return R_NilValue;
}
#endif

static const R_CallMethodDef CallEntries[] = {
  {"MakeADFunObject",      (DL_FUNC) &MakeADFunObject,      4},
  {"FreeADFunObject",      (DL_FUNC) &FreeADFunObject,      1},
  {"InfoADFunObject",      (DL_FUNC) &InfoADFunObject,      1},
  {"tmbad_print",          (DL_FUNC) &tmbad_print,          2},
  {"EvalADFunObject",      (DL_FUNC) &EvalADFunObject,      3},
  {"TransformADFunObject", (DL_FUNC) &TransformADFunObject, 2},
  {"MakeDoubleFunObject",  (DL_FUNC) &MakeDoubleFunObject,  4},
  {"EvalDoubleFunObject",  (DL_FUNC) &EvalDoubleFunObject,  3},
  {"getParameterOrder",    (DL_FUNC) &getParameterOrder,    4},
  {"MakeADGradObject",     (DL_FUNC) &MakeADGradObject,     4},
  {"MakeADHessObject2",    (DL_FUNC) &MakeADHessObject2,    4},
  {"usingAtomics",         (DL_FUNC) &usingAtomics,         0},
  {"getFramework",         (DL_FUNC) &getFramework,         0},
  {"getSetGlobalPtr",      (DL_FUNC) &getSetGlobalPtr,      1},
  {"TMBconfig",            (DL_FUNC) &TMBconfig,            2},
  {NULL, NULL, 0}
};

void R_init_qorvat(DllInfo* dll) {
  R_registerRoutines(dll, NULL, CallEntries, NULL, NULL);
  R_useDynamicSymbols(dll, FALSE);
  R_RegisterCCallable("qorvat", "tmb_forward", (DL_FUNC) &tmb_forward);
  R_RegisterCCallable("qorvat", "tmb_reverse", (DL_FUNC) &tmb_reverse);
}

}  // extern "C"
