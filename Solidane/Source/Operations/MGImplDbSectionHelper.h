// Section geometry over the B-rep modeler: the parts of a body on both sides of a section plane and the cut, from
// Booleans with a marked section volume.
#ifndef MGIMPL_DB_SECTION_HELPER_H
#define MGIMPL_DB_SECTION_HELPER_H

#include "DbHatch.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeTol.h"
#include "Ge/GeVector3d.h"
#include "MdTopology.h"
#include "ModelerGeometry.h"

#include <memory>

class OdGeSurface;
class OdModelerGeometryImpl;

// One section of one entity. Every step throws OdError on failure: 5 for an entity it cannot section or a section
// without its point, 144 for a geometric failure, the transfers' codes as they come.
class MGImplDbSectionHelper
{
public:
  MGImplDbSectionHelper(SectionGeometryRequest* pRequest, OdModelerGeometryImpl* pGeometry, OdDbEntity* pEntity);
  ~MGImplDbSectionHelper();
  MGImplDbSectionHelper(const MGImplDbSectionHelper&) = delete;
  MGImplDbSectionHelper& operator=(const MGImplDbSectionHelper&) = delete;

  // The source body, the section volume, then the parts and the cut the request asks for.
  void run();

  // The body kind (2 solid, 3 region, 4 surface or the geometry's own) and the entity's body in the modeler.
  void prepareSourceBody();
  // The box behind the section plane (on the side the viewing direction points to) and the sheet in the plane,
  // both beyond the entity's extents; everything of them but the box's face in the plane is marked.
  void buildSectionVolume();
  // The part the Boolean of the type leaves (2 common: the side the viewing direction points to; 1 subtraction:
  // the other), as a new entity of the entity's class appended to the array.
  void makeSectionPart(int operationType, OdArray<OdDbEntityPtr>& entities);
  // Colours and materials of the source body's faces and edges removed.
  void stripColorAndMaterial();
  // The cut (the sheet's common with the body): its edges as boundary curves, its faces as one fill hatch.
  void makeIntersection();
  // One hatch of the body's faces, which lie in one plane; null for a body without faces.
  OdDbHatchPtr makeIntersectionFill(const OdMdBody* pBody);
  // 144 when a face, edge or vertex of the body carries a mark of the section volume.
  void checkNoCutMarks(const OdMdBody* pBody);

  static bool isPlanarSurface(const OdGeSurface& surface);
  static void transformCurves2d(const OdGeMatrix2d& matrix, OdDbHatch::EdgeArray& curves);
  static void reverseLoop2d(OdDbHatch::EdgeArray& curves);
  // One new mark with the id, added to every element.
  static void markCutAttrib(const OdArray<OdMdTopology*>& elements, OdInt32 markId);

private:
  OdGeTol m_tol;
  SectionGeometryRequest* m_pRequest;
  OdModelerGeometryImpl* m_pGeometry;
  OdDbEntity* m_pEntity;
  OdGePoint3d m_sectionPoint;
  OdGeVector3d m_viewDirection;
  int m_bodyKind = 0;
  std::unique_ptr<OdMdBody> m_pSourceBody;
  std::unique_ptr<OdMdBody> m_pSectionBox;
  std::unique_ptr<OdMdBody> m_pSectionSheet;
};

#endif
