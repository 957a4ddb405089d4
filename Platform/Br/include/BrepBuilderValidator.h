// BrepBuilderValidator: checks of brep-builder input that every implementation shares, and the error records.
#ifndef OD_BREP_BUILDER_VALIDATOR_H
#define OD_BREP_BUILDER_VALIDATOR_H

#include "BrepBuilderBase.h"
#include "Ge/GeTol.h"

class BrepBuilderValidator
{
public:
  // No builder, result tolerance 1e-6, enabled.
  BrepBuilderValidator();
  BrepBuilderValidator(const OdGeTol& resTol, OdBrepBuilderBase* pBuilder);
  virtual ~BrepBuilderValidator();

  // Runs the checks while a builder is set and the validator is enabled; the first failing check throws
  // OdError with the code of the record it made.
  virtual void validate();

  OdBrepBuilderBase* builder() const { return m_pBuilder; }
  const OdGeTol& getResTol() const { return m_resTol; }
  void setResTol(const OdGeTol& tol) { m_resTol = tol; }
  bool isEnadled() const { return m_bEnabled; }
  void enable(bool bEnable) { m_bEnabled = bEnable; }
  BrepBuilderErrorsHolderArray& getErrors() { return m_errors; }
  const BrepBuilderErrorsHolderArray& getErrors() const { return m_errors; }

protected:
  // Each check answers false (failed) without a builder, true while disabled, and otherwise false when it
  // appended a record (code 5, face and loop ids set).
  // Every loop has coedges, and either all of its coedges carry parametric curves or none does.
  bool checkTrimmingLoopsDef();
  // Every parametric curve has a bounded interval longer than tol.
  bool checkPCurveIntervals(double tol);
  // A planar face has at most one outer loop (one running counterclockwise about the face's normal).
  bool checkNOuterLoops(double tol);

  // Appends a record with the code and message, ids -1, and answers it.
  BrepBuilderErrorsHolder& addError(OdInt32 code, const OdString& message);
  // Throws OdError with the code of the last record (eInvalidInput when there is none).
  void throwLastError() const;
  // The same with the first record.
  void throwFirstError() const;

private:
  // Runs check(face id, loop id, loop) on every loop of every face, in id order.
  template <class LoopCheck> bool checkLoops(LoopCheck check);

  OdBrepBuilderBase* m_pBuilder;
  OdGeTol m_resTol;
  bool m_bEnabled;
  BrepBuilderErrorsHolderArray m_errors;
};

#endif
