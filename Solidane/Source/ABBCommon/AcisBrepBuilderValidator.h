// AcisBBValidator: the checks of an ACIS brep build's input, with report texts grouped under face and loop headers.
#pragma once

#include "BrepBuilderValidator.h"
#include "Ge/GePoint3dArray.h"

class ABBTolGeom;

class AcisBBValidator : public BrepBuilderValidator
{
public:
  // ACIS tolerance 0.001, no header lines, no builder.
  AcisBBValidator();
  AcisBBValidator(const OdGeTol& acisTol, const OdGeTol& resTol, OdBrepBuilderBase* pBuilder);
  ~AcisBBValidator() override;

  // Nothing without a builder or while disabled; otherwise the groups of checks in order, the first failing one
  // throwing OdError with the code of a record.
  void validate() override;

  const OdGeTol& getAcisTol() const { return m_acisTol; }
  void setAcisTol(const OdGeTol& tol) { m_acisTol = tol; }
  // The tolerant geometry of the build; not owned.
  void setTolGeom(ABBTolGeom* pTolGeom) { m_pTolGeom = pTolGeom; }

  // Each answers false when it made a failing record (false without a builder, true while disabled).
  bool checkTolerances();
  bool checkDirections();
  bool checkZeroAreaFaces();
  bool checkVerticesOnCurves();

  bool checkEllipticSurface(const OdGeSurface* pSurface, int faceIdx);
  bool checkEllipseRatio(const OdGeCurve3d* pCurve, int faceIdx, int loopIdx, int edgeId, int coedgeIdx);
  bool checkPoles(const OdGePoint3dArray& poles, const OdGeCurve3d* pCurve, int faceIdx, int loopIdx, int edgeId);
  bool isZeroAreaFace(const BldFace& face, double tol) const;

private:
  // A record of this validator: code 5, ids -1, the header lines still due for the levels given (-1: none),
  // then "\n\t" and the description.
  void addRecord(const OdString& message, const OdString& description, int complexIdx = -1, int shellIdx = -1,
                 int faceIdx = -1, int loopIdx = -1);
  // The check's answer for the states in which it walks nothing; true when it is to walk the input.
  bool walks(bool& answer) const;
  double tol() const { return getResTol().equalPoint(); }

  OdGeTol m_acisTol;
  bool m_bComplexHeader;
  bool m_bShellHeader;
  bool m_bFaceHeader;
  bool m_bLoopHeader;
  ABBTolGeom* m_pTolGeom;
};
