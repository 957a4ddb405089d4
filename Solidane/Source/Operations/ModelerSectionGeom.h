// Section geometry: the completion step of every section, boundary curves and fill hatches of intersection
// entities, the hatch of a face and the styles of the section settings.
#ifndef MODELER_SECTION_GEOM_H
#define MODELER_SECTION_GEOM_H

#include "DbHatch.h"
#include "Ge/GeInterval.h"
#include "Ge/GeMatrix2d.h"
#include "Ge/GeTol.h"
#include "ModelerGeometry.h"

#include <memory>
#include <vector>

class OdBrBrep;
class OdBrFace;
class OdDbDatabase;
class OdGeCurve2d;
class OdGeNurbCurve2d;
class OdGeSurface;

// A loop of a fill: owned 2D curves in order, in a face's parameters until they are mapped into the hatch plane.
typedef std::vector<std::unique_ptr<OdGeCurve2d>> SectionLoop2d;

// Gives the entity its own geometry once more, makes the boundary curves and fills of the request's intersection
// entities, styles the part-1 entities and, without the flag pointer, the part-2 entities. Answers what giving the
// geometry back answered (0 without a geometry).
OdResult finishSectionGeometry(OdModelerGeometry* pGeometry, SectionGeometryRequest& request, OdDbEntity* pEntity,
                               bool* pFlag);

// Appends the curves of the entity: bodies are exploded and their pieces searched again, curves taken, the rest
// passed over.
void collectSectionCurves(const OdDbEntity* pEntity, OdArray<OdDbEntityPtr>& curves);

// Appends one hatch per face of the brep, its loops from the faces' parameter curves (restored from the edges where
// the brep keeps none). A face whose curves cannot be made ends the work; the hatches of the faces before stay.
void makeFillHatches(const OdBrBrep& brep, OdDbDatabase* pDb, OdArray<OdDbEntityPtr>& hatches);

// A new hatch in the plane of the face at the first curve's start; the matrix maps the face's parameters into it.
OdDbHatchPtr makeFaceHatch(const OdBrFace& face, OdGeMatrix2d& matrix, const OdGeCurve2d* pFirstCurve,
                           OdDbDatabase* pDb);

// A new hatch in the tangent plane of the surface at the start parameter (its normal turned for a reversed face),
// and the matrix from the surface's parameters into the hatch plane. The transformation, when given, places the
// surface. Null without a surface.
OdDbHatchPtr makeHatchOnSurface(const OdGeSurface* pSurface, bool reversed, const OdGeMatrix3d* pTransform,
                                OdDbDatabase* pDb, OdGeMatrix2d& matrix, const OdGePoint2d& start);

// Degree 1, two control points, not rational or both weights 1.
bool isStraightNurbs(const OdGeNurbCurve2d& nurb);

// The pattern of the settings (and its angle, and its scale or spacing, unless the hatch is a solid fill).
void applySectionHatchPattern(OdDbHatch* pHatch, const OdDbSectionSettings* pSettings, int sectionType,
                              int settingsGeometry);

// Appends the part of the curve (taken over) over the interval, reversed when asked: circles, ellipses and segments
// themselves, lines and rays as segments, NURBS curves trimmed, other curves as NURBS. 0, or 144 when no curve can
// be made.
OdResult appendLoopCurve(SectionLoop2d& loop, OdGeCurve2d* pCurve, const OdGeInterval& interval, bool reverse,
                         const OdGeTol& tol);

#endif
