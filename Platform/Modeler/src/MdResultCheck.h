// Checks of an operator's result against its operands, on OpenCASCADE: an operator that answers success must have
// done what it says. Private to the .cpp files of the modeler.
#pragma once

#include <BOPAlgo_PaveFiller.hxx>
#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class OdMdBody;


// What a Boolean of two solids makes of the points of their boundaries: a point of one operand's boundary well
// inside the other lies on the common's boundary, outside the difference (A less B) where it is A's and on its
// boundary where it is B's, and inside the union; one well outside the other lies outside the common, outside the
// difference where it is B's and on its boundary where it is A's, and on the union's boundary. False when a
// sample of the operands' boundaries says the result is not the operation's (OpenCASCADE handing back an operand
// or nothing where the solids overlap); true where there is nothing to tell (operands without solids).
// Operation as the modeler numbers it: 0 union, 1 A less B, 2 common.
bool mdBooleanResultFits(const TopoDS_Shape& a, const TopoDS_Shape& b, int operation, const TopoDS_Shape& result);

// The volume of the shape's solids.
double mdVolume(const TopoDS_Shape& shape);

// Why the solids of the shape cannot be one body's: two of them overlap (a point of one's boundary lies well inside
// another). Empty when none does; solids that touch or nest in another's void do not overlap.
std::string mdOverlappingSolids(const TopoDS_Shape& shape);

// A Boolean of two shapes with the parts that account for it, all from one intersection of the operands: A less B
// and their common always, their union for a union. Operation as the modeler numbers it: 0 union, 1 A less B,
// 2 common.
class MdCheckedBoolean
{
public:
  // Solids of an operand that touch or nest (in another's void) are taken as they are. Elements of the operands
  // within the fuzzy value of each other are taken as touching (none when 0).
  MdCheckedBoolean(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy = 0);
  // The Boolean of the operation (its shape and history); null when the operands could not be intersected.
  BRepAlgoAPI_BooleanOperation* part(int operation);
  // Why the results of the operations cannot be right; empty when they can. Each must be done and valid by
  // OpenCASCADE's checker, its solids may not overlap, the points of the operands' boundaries must lie as
  // mdBooleanResultFits says, and where both operands have solids the parts must add up to them (A less B and the
  // common to A; the union and the common to A and B) within a tolerance fitted to the operands' size and to how
  // far their elements are apart where they are taken as touching.
  std::string fault(std::initializer_list<int> operations);

private:
  TopoDS_Shape m_a, m_b;
  TopTools_ListOfShape m_objects, m_tools;
  BOPAlgo_PaveFiller m_filler;
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> m_parts[3];
  double m_fuzzy;
};

struct MdOccMap;

// The checked Boolean of the operands for the operations, tried again with the first operand healed by
// OpenCASCADE (ShapeFix_Shape) when its results do not pass the checks: a body another modeler healed can leave
// gaps between its faces that OpenCASCADE's Boolean misreads. The map of the first operand's elements (when given)
// follows the healing. why is empty when the Boolean returned passes, else says why the first try failed.
std::unique_ptr<MdCheckedBoolean> mdCheckedBooleanOrHealed(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy,
                                                           std::initializer_list<int> operations, MdOccMap* mapA,
                                                           std::string& why);

// How far two volumes of the shapes' solids (as OpenCASCADE measures them) may be apart and still be the same:
// a share of the volume for the integration, and the area times how far apart their elements may lie.
double mdVolumeTolerance(double volume, double area, double apart);

// The area of the shape's faces.
double mdArea(const TopoDS_Shape& shape);

// False when the body made of a result does not hold the result's volume: the way back from OpenCASCADE lost or
// turned a part of it (a face taken for the other side of its loops). True for results without solids.
bool mdBodyKeepsVolume(const TopoDS_Shape& result, const OdMdBody& body);

// Points inside the shape's faces, away from their edges (a grid over each face's parameters, the points that fall
// inside it), in the order the shape's faces are explored.
void mdAddPointsInsideFaces(const TopoDS_Shape& shape, std::vector<gp_Pnt>& points);

// False when the tool's edges (a wire, or where a tool with faces cuts the body) run over the body's faces away from
// its edges and the result has no edge there: an imprint that laid nothing in. Judged at points along the edges,
// within the tolerance.
bool mdImprintLaysEdges(const TopoDS_Shape& body, const TopoDS_Shape& toolEdges, const TopoDS_Shape& result,
                        double tol);

// Points at a quarter, half and three quarters along each of the shape's edges (degenerate ones left out).
void mdAddPointsAlongEdges(const TopoDS_Shape& shape, std::vector<gp_Pnt>& points);
