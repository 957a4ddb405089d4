// Walls of the corpus that are extrusions with openings, against a computation of their own: the extrusion and
// each opening's extrusion built from the file's values as exact OpenCASCADE solids, the openings cut away, and
// the volume taken from OpenCASCADE's mass properties.
#include <gtest/gtest.h>

// Before OpenCASCADE's headers, whose Handle macro would take the test support's Handle.
#include "IfcTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Trsf.hxx>

#include <ifcpp/IFC4/include/IfcArbitraryClosedProfileDef.h>
#include <ifcpp/IFC4/include/IfcBooleanOperator.h>
#include <ifcpp/IFC4/include/IfcBooleanResult.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCompositeCurve.h>
#include <ifcpp/IFC4/include/IfcCompositeCurveSegment.h>
#include <ifcpp/IFC4/include/IfcHalfSpaceSolid.h>
#include <ifcpp/IFC4/include/IfcPlane.h>
#include <ifcpp/IFC4/include/IfcPolygonalBoundedHalfSpace.h>
#include <ifcpp/IFC4/include/IfcProductRepresentation.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement2D.h>
#include <ifcpp/IFC4/include/IfcAxis2Placement3D.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcExtrudedAreaSolid.h>
#include <ifcpp/IFC4/include/IfcFeatureElementSubtraction.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLocalPlacement.h>
#include <ifcpp/IFC4/include/IfcPolyline.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcProductDefinitionShape.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcRectangleProfileDef.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcRepresentation.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>

#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/Load.h"

namespace {

// Lengths of the file in metres.
struct Reader {
  double factor = 1;

  std::optional<gp_XYZ> point(const shared_ptr<IfcCartesianPoint>& point) const {
    if (!point || point->m_Coordinates.size() < 2) return std::nullopt;
    gp_XYZ p(0, 0, 0);
    for (size_t k = 0; k < point->m_Coordinates.size() && k < 3; ++k) {
      if (!point->m_Coordinates[k]) return std::nullopt;
      p.SetCoord(static_cast<int>(k) + 1, point->m_Coordinates[k]->m_value * factor);
    }
    return p;
  }

  static std::optional<gp_Dir> direction(const shared_ptr<IfcDirection>& direction, const gp_Dir& otherwise) {
    if (!direction) return otherwise;
    gp_XYZ d(0, 0, 0);
    for (size_t k = 0; k < direction->m_DirectionRatios.size() && k < 3; ++k) {
      if (!direction->m_DirectionRatios[k]) return std::nullopt;
      d.SetCoord(static_cast<int>(k) + 1, direction->m_DirectionRatios[k]->m_value);
    }
    if (d.Modulus() == 0) return std::nullopt;
    return gp_Dir(d);
  }

  // The frame's points into its parent's: columns x, y, z and the origin.
  static gp_Trsf frame(const gp_XYZ& origin, const gp_Dir& z, const gp_Dir& xGiven) {
    gp_XYZ x = xGiven.XYZ() - z.XYZ() * xGiven.XYZ().Dot(z.XYZ());
    const gp_Dir xd(x), yd(z.XYZ().Crossed(xd.XYZ()));
    gp_Trsf trsf;
    trsf.SetValues(xd.X(), yd.X(), z.X(), origin.X(), xd.Y(), yd.Y(), z.Y(), origin.Y(), xd.Z(), yd.Z(), z.Z(), origin.Z());
    return trsf;
  }

  std::optional<gp_Trsf> placement(const shared_ptr<IfcAxis2Placement3D>& placement) const {
    if (!placement) return gp_Trsf();
    const auto origin = point(placement->m_Location);
    const auto z = direction(placement->m_Axis, gp::DZ());
    const auto x = direction(placement->m_RefDirection, gp::DX());
    if (!origin || !z || !x) return std::nullopt;
    return frame(*origin, *z, *x);
  }

  std::optional<gp_Trsf> placement(const shared_ptr<IfcAxis2Placement2D>& placement) const {
    if (!placement) return gp_Trsf();
    const auto origin = point(placement->m_Location);
    const auto x = direction(placement->m_RefDirection, gp::DX());
    if (!origin) return std::nullopt;
    return frame(*origin, gp::DZ(), *x);
  }

  // An object's placement into the model's coordinates, through the placements it is relative to.
  std::optional<gp_Trsf> placement(const shared_ptr<IfcObjectPlacement>& placement, int depth = 0) const {
    if (!placement) return gp_Trsf();
    auto local = dynamic_pointer_cast<IfcLocalPlacement>(placement);
    if (!local || depth > 100) return std::nullopt;
    const auto parent = this->placement(local->m_PlacementRelTo, depth + 1);
    const auto own = this->placement(dynamic_pointer_cast<IfcAxis2Placement3D>(local->m_RelativePlacement));
    if (!parent || !own) return std::nullopt;
    return parent->Multiplied(*own);
  }

  // The profile's outer polygon in its plane, from a rectangle or a closed polyline.
  std::optional<std::vector<gp_XYZ>> profile(const shared_ptr<IfcProfileDef>& profile) const {
    std::vector<gp_XYZ> points;
    if (auto rectangle = dynamic_pointer_cast<IfcRectangleProfileDef>(profile)) {
      if (!rectangle->m_XDim || !rectangle->m_YDim) return std::nullopt;
      const double x = rectangle->m_XDim->m_value * factor / 2, y = rectangle->m_YDim->m_value * factor / 2;
      const auto position = placement(rectangle->m_Position);
      if (!position) return std::nullopt;
      for (const auto& [u, v] : {std::pair{-x, -y}, {x, -y}, {x, y}, {-x, y}}) {
        gp_XYZ p(u, v, 0);
        position->Transforms(p);
        points.push_back(p);
      }
      return points;
    }
    auto arbitrary = dynamic_pointer_cast<IfcArbitraryClosedProfileDef>(profile);
    if (!arbitrary || profile->className() != std::string("IfcArbitraryClosedProfileDef")) return std::nullopt;
    // A polyline, or a composite curve of polylines each run in its sense.
    std::vector<std::pair<shared_ptr<IfcPolyline>, bool>> runs;
    if (auto polyline = dynamic_pointer_cast<IfcPolyline>(arbitrary->m_OuterCurve)) runs.emplace_back(polyline, true);
    if (auto composite = dynamic_pointer_cast<IfcCompositeCurve>(arbitrary->m_OuterCurve))
      for (const auto& segment : composite->m_Segments) {
        auto run = segment ? dynamic_pointer_cast<IfcPolyline>(segment->m_ParentCurve) : nullptr;
        if (!run || !segment->m_SameSense) return std::nullopt;
        runs.emplace_back(run, segment->m_SameSense->m_value);
      }
    if (runs.empty()) return std::nullopt;
    for (const auto& [run, sense] : runs) {
      std::vector<gp_XYZ> along;
      for (const auto& p : run->m_Points) {
        const auto at = point(p);
        if (!at) return std::nullopt;
        along.push_back(*at);
      }
      if (!sense) std::reverse(along.begin(), along.end());
      for (const gp_XYZ& p : along)
        if (points.empty() || !points.back().IsEqual(p, 1e-9)) points.push_back(p);
    }
    if (points.size() > 1 && points.front().IsEqual(points.back(), 1e-9)) points.pop_back();
    if (points.size() < 3) return std::nullopt;
    return points;
  }

  // An extruded area solid of a rectangle or a closed polyline in its item's coordinates.
  std::optional<TopoDS_Shape> extrusion(const shared_ptr<IfcExtrudedAreaSolid>& solid) const {
    if (!solid || !solid->m_Depth) return std::nullopt;
    const auto polygon = profile(solid->m_SweptArea);
    const auto position = placement(solid->m_Position);
    const auto direction = this->direction(solid->m_ExtrudedDirection, gp::DZ());
    if (!polygon || !position || !direction) return std::nullopt;
    BRepBuilderAPI_MakePolygon outline;
    for (const gp_XYZ& p : *polygon) outline.Add(gp_Pnt(p));
    outline.Close();
    BRepBuilderAPI_MakeFace face(outline.Wire(), true);
    if (!face.IsDone()) return std::nullopt;
    const TopoDS_Shape prism =
        BRepPrimAPI_MakePrism(face.Face(), gp_Vec(*direction) * (solid->m_Depth->m_value * factor)).Shape();
    return BRepBuilderAPI_Transform(prism, *position, true).Shape();
  }

  // What a half space takes away from shapes within reach of the origin, as the standard has it: the side of its
  // plane its normal points away from when it agrees with it, else the other; for a polygonal bounded one only
  // inside the prism of its boundary along its position's z; a boxed one as its plane alone.
  std::optional<TopoDS_Shape> halfSpace(const shared_ptr<IfcBooleanOperand>& operand, double reach) const {
    auto half = dynamic_pointer_cast<IfcHalfSpaceSolid>(operand);
    auto plane = half ? dynamic_pointer_cast<IfcPlane>(half->m_BaseSurface) : nullptr;
    const auto frame = plane ? placement(plane->m_Position) : std::nullopt;
    if (!frame || !half->m_AgreementFlag) return std::nullopt;
    const gp_Pnt origin(frame->TranslationPart());
    gp_Dir normal(frame->HVectorialPart().Column(3));
    if (half->m_AgreementFlag->m_value) normal.Reverse();
    const double far = reach + origin.Distance(gp::Origin());
    const gp_Ax2 axes(origin, normal);
    const gp_Pnt corner = origin.Translated(gp_Vec(axes.XDirection()) * -far + gp_Vec(axes.YDirection()) * -far);
    TopoDS_Shape beyond = BRepPrimAPI_MakeBox(gp_Ax2(corner, normal, axes.XDirection()), 2 * far, 2 * far, far).Shape();
    auto bounded = dynamic_pointer_cast<IfcPolygonalBoundedHalfSpace>(half);
    if (!bounded) return beyond;
    auto polyline = dynamic_pointer_cast<IfcPolyline>(bounded->m_PolygonalBoundary);
    const auto position = placement(bounded->m_Position);
    if (!polyline || !position) return std::nullopt;
    const double along = far + gp_Pnt(position->TranslationPart()).Distance(gp::Origin());
    BRepBuilderAPI_MakePolygon boundary;
    for (const auto& p : polyline->m_Points) {
      auto at = point(p);
      if (!at) return std::nullopt;
      at->SetZ(-along);
      position->Transforms(*at);
      boundary.Add(gp_Pnt(*at));
    }
    boundary.Close();
    BRepBuilderAPI_MakeFace base(boundary.Wire(), true);
    if (!base.IsDone()) return std::nullopt;
    const TopoDS_Shape prism =
        BRepPrimAPI_MakePrism(base.Face(), gp_Vec(gp_Dir(position->HVectorialPart().Column(3))) * (2 * along)).Shape();
    BRepAlgoAPI_Common common(beyond, prism);
    if (!common.IsDone() || common.HasErrors()) return std::nullopt;
    return common.Shape();
  }

  // An extrusion, or a chain of Boolean differences of one and half spaces, in its item's coordinates.
  std::optional<TopoDS_Shape> item(const shared_ptr<IfcRepresentationItem>& item, int depth = 0) const {
    if (auto solid = dynamic_pointer_cast<IfcExtrudedAreaSolid>(item)) return extrusion(solid);
    auto boolean = dynamic_pointer_cast<IfcBooleanResult>(item);
    if (!boolean || depth > 100 || !boolean->m_Operator ||
        boolean->m_Operator->m_enum != IfcBooleanOperator::ENUM_DIFFERENCE)
      return std::nullopt;
    const auto first = this->item(dynamic_pointer_cast<IfcRepresentationItem>(boolean->m_FirstOperand), depth + 1);
    if (!first) return std::nullopt;
    Bnd_Box box;
    BRepBndLib::Add(*first, box);
    const double reach = 4 * std::sqrt(box.SquareExtent()) + gp_Pnt(box.CornerMin().XYZ()).Distance(gp::Origin());
    const auto away = halfSpace(boolean->m_SecondOperand, reach);
    if (!away) return std::nullopt;
    BRepAlgoAPI_Cut cut(*first, *away);
    if (!cut.IsDone() || cut.HasErrors()) return std::nullopt;
    return cut.Shape();
  }

  // The body of a product when it is one extruded area solid of a rectangle or a closed polyline (with
  // clipping, a chain of differences of such a solid and half spaces), in the model's coordinates.
  std::optional<TopoDS_Shape> body(const IfcProduct& product, bool clipping = false) const {
    if (!product.m_Representation) return std::nullopt;
    for (const auto& representation : product.m_Representation->m_Representations) {
      if (!representation || !representation->m_RepresentationIdentifier ||
          representation->m_RepresentationIdentifier->m_value != L"Body")
        continue;
      if (representation->m_Items.size() != 1) return std::nullopt;
      const auto& only = representation->m_Items.front();
      if (!clipping && !dynamic_pointer_cast<IfcExtrudedAreaSolid>(only)) return std::nullopt;
      const auto shape = item(only);
      const auto where = placement(product.m_ObjectPlacement);
      if (!shape || !where) return std::nullopt;
      return BRepBuilderAPI_Transform(*shape, *where, true).Shape();
    }
    return std::nullopt;
  }
};

double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps properties;
  BRepGProp::VolumeProperties(shape, properties);
  return std::abs(properties.Mass());
}

// The body of a product (clipped when clipping) less its openings' bodies, as OpenCASCADE cuts the exact
// solids; nothing when a body is not one the reader builds. openings: how many were cut.
std::optional<double> exactVolume(const Reader& reader, const IfcProduct& product, bool clipping, size_t& openings) {
  const auto body = reader.body(product, clipping);
  if (!body) return std::nullopt;
  TopTools_ListOfShape arguments, tools;
  arguments.Append(*body);
  if (auto element = dynamic_cast<const IfcElement*>(&product))
    for (const auto& weak : element->m_HasOpenings_inverse) {
      auto relation = weak.lock();
      auto opening = relation ? relation->m_RelatedOpeningElement : nullptr;
      const auto shape = opening ? reader.body(*opening) : std::nullopt;
      if (!shape) return std::nullopt;
      tools.Append(*shape);
    }
  openings = static_cast<size_t>(tools.Size());
  if (tools.IsEmpty()) return volumeOf(*body);
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(arguments);
  cut.SetTools(tools);
  cut.Build();
  if (!cut.IsDone() || cut.HasErrors()) return std::nullopt;
  return volumeOf(cut.Shape());
}

TEST(WallsWithOpenings, EncloseTheExtrusionLessItsOpeningsAsOpenCascadeMeasuresThem) {
  const auto files = morvtest::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << morvtest::corpusDir();
  std::set<std::pair<std::string, int>> checked;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    IFCPP::ContextData data;
    int units = 6;  // metres
    ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(file).c_str(), data, units, 0));
    morvtest::Meshes meshes;
    IFCPP::ExportIFC(&data, &morvtest::Meshes::collect, &meshes);
    const std::map<int, double> volumes = morvtest::productVolumes(meshes);
    Reader reader;
    reader.factor = data.model->getUnitConverter()->getLengthInMeterFactor();
    for (const auto& [id, entity] : data.model->getMapIfcEntities()) {
      auto wall = dynamic_pointer_cast<IfcWall>(entity);
      if (!wall || wall->m_HasOpenings_inverse.empty() || !volumes.count(id)) continue;
      size_t openings = 0;
      const auto expected = exactVolume(reader, *wall, false, openings);
      if (!expected) continue;
      EXPECT_NEAR(volumes.at(id), *expected, 1e-3 * *expected) << "#" << id << " of " << openings << " opening(s)";
      checked.insert({file.substr(file.find_last_of('/') + 1), id});
    }
  }
  for (const auto& [file, id] : std::vector<std::pair<std::string, int>>{{"duplex.ifc", 5448}, {"duplex.ifc", 5498}}) {
    if (std::find(files.begin(), files.end(), morvtest::corpusDir() + "/" + file) != files.end()) {
      EXPECT_TRUE(checked.count({file, id})) << file << " #" << id << " was not checked";
    }
  }
  EXPECT_FALSE(checked.empty());
}

// Walls whose bodies are chains of half spaces clipping an extrusion under the roof of another producer's file
// (each cut twice by the same half space, which left slivers a few hundred-millionths of the wall wide), with
// their openings, against OpenCASCADE's cut of the exact solids the file's values give. The file's other 18
// clipped products agree as well, but take a second each under the sanitizers.
TEST(ClippedProducts, EncloseWhatOpenCascadeLeavesOfTheExactSolids) {
  const std::string corpus = morvtest::corpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no corpus";
  struct Checked {
    const char* file;
    std::vector<int> products;
  };
  size_t checked = 0;
  for (const Checked& c : {Checked{"more/ifc/House.ifc", {1362, 1878}}}) {
    const std::string file = corpus + "/../" + c.file;
    if (!std::ifstream(file)) continue;
    SCOPED_TRACE(file);
    IFCPP::ContextData data;
    int units = 6;  // metres
    ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(file).c_str(), data, units, 0));
    std::wstring error;
    IFCPP::GetError(&data, error);
    EXPECT_EQ(error.find(L"could not be made"), std::wstring::npos) << std::string(error.begin(), error.end());
    morvtest::Meshes meshes;
    IFCPP::ExportIFC(&data, &morvtest::Meshes::collect, &meshes);
    const std::map<int, double> volumes = morvtest::productVolumes(meshes);
    Reader reader;
    reader.factor = data.model->getUnitConverter()->getLengthInMeterFactor();
    const auto& entities = data.model->getMapIfcEntities();
    for (int id : c.products) {
      auto product = entities.count(id) ? dynamic_pointer_cast<IfcProduct>(entities.at(id)) : nullptr;
      ASSERT_TRUE(product && volumes.count(id)) << "#" << id;
      size_t openings = 0;
      const auto expected = exactVolume(reader, *product, true, openings);
      ASSERT_TRUE(expected) << "#" << id;
      EXPECT_NEAR(volumes.at(id), *expected, 1e-6 * *expected) << "#" << id << " of " << openings << " opening(s)";
      ++checked;
    }
  }
  if (!checked) GTEST_SKIP() << "none of the files in the corpus";
}

}  // namespace
