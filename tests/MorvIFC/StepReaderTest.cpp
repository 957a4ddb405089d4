// IFC++'s reader with the DATA section read on several threads reads what IFC++'s own reader reads.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <ifcpp/IFC4/EntityFactory.h>
#include <ifcpp/IFC4/include/IfcAreaMeasure.h>
#include <ifcpp/IFC4/include/IfcBoolean.h>
#include <ifcpp/IFC4/include/IfcCartesianPoint.h>
#include <ifcpp/IFC4/include/IfcCartesianPointList3D.h>
#include <ifcpp/IFC4/include/IfcColourRgb.h>
#include <ifcpp/IFC4/include/IfcDirection.h>
#include <ifcpp/IFC4/include/IfcExtrudedAreaSolid.h>
#include <ifcpp/IFC4/include/IfcFace.h>
#include <ifcpp/IFC4/include/IfcFaceBound.h>
#include <ifcpp/IFC4/include/IfcIndexedPolygonalFaceWithVoids.h>
#include <ifcpp/IFC4/include/IfcInteger.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcLoop.h>
#include <ifcpp/IFC4/include/IfcParameterValue.h>
#include <ifcpp/IFC4/include/IfcPlaneAngleMeasure.h>
#include <ifcpp/IFC4/include/IfcPolygonalFaceSet.h>
#include <ifcpp/IFC4/include/IfcPositiveInteger.h>
#include <ifcpp/IFC4/include/IfcNormalisedRatioMeasure.h>
#include <ifcpp/IFC4/include/IfcPolyLoop.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcPropertySingleValue.h>
#include <ifcpp/IFC4/include/IfcReal.h>
#include <ifcpp/IFC4/include/IfcCircle.h>
#include <ifcpp/IFC4/include/IfcQuantityLength.h>
#include <ifcpp/IFC4/include/IfcTrimmedCurve.h>
#include <ifcpp/IFC4/include/IfcTriangulatedFaceSet.h>
#include <ifcpp/IFC4/include/IfcRectangleProfileDef.h>
#include <ifcpp/IFC4/include/IfcValue.h>
#include <ifcpp/IFC4/include/IfcVolumeMeasure.h>
#include <ifcpp/model/AttributeObject.h>
#include <ifcpp/IFC4/include/IfcGeometricRepresentationContext.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/model/BuildingException.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/model/UnitConverter.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include "frontend/EntityArena.h"
#include "frontend/ModelChecks.h"
#include "frontend/ModelSteps.h"
#include "frontend/StepFile.h"
#include "frontend/StepReader.h"
#include "frontend/StepStrings.h"
#include "IfcTestSupport.h"

namespace {

std::string stepFile(const std::string& schema, const std::string& data) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('" + schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

struct Read {
  std::map<int, std::string> lines;  // each entity as IFC++ writes it back
  std::map<int, std::vector<double>> values;  // of points, directions, loops, faces and bounds, to the last bit
  std::map<int, std::string> inverses;  // each entity's inverse attributes, the ids of their entities in order
  std::wstring errors;
  std::wstring refusal;
};

std::string inverseAttributes(const BuildingEntity& entity) {
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
  try {
    entity.getAttributesInverse(attributes);
  } catch (const std::bad_weak_ptr&) {
    // IFC++ throws for an inverse whose entity is gone, as for one opening here; both readers must agree.
    return std::string("expired ") + entity.className();
  }
  std::string out;
  for (const auto& [name, value] : attributes) {
    out += name + ":";
    std::vector<shared_ptr<BuildingObject>> items;
    if (auto list = std::dynamic_pointer_cast<AttributeObjectVector>(value)) items = list->m_vec;
    else items.push_back(value);
    for (const auto& item : items) {
      auto referenced = std::dynamic_pointer_cast<BuildingEntity>(item);
      out += " " + std::to_string(referenced ? referenced->m_entity_id : -1);
    }
    out += ";";
  }
  return out;
}

template <typename T>
void listed(const std::vector<shared_ptr<T>>& items, std::vector<double>& out) {
  out.push_back(static_cast<double>(items.size()));
  for (const auto& item : items) out.push_back(item ? item->m_entity_id : -1.0);
}

// Lists of lists of numbers as their counts and values, -1e300 for an empty entry.
template <typename T>
void nested(const std::vector<std::vector<shared_ptr<T>>>& lists, std::vector<double>& out) {
  out.push_back(static_cast<double>(lists.size()));
  for (const auto& list : lists) {
    out.push_back(static_cast<double>(list.size()));
    for (const auto& item : list) out.push_back(item ? static_cast<double>(item->m_value) : -1e300);
  }
}

// Reals as their values; references by id, -1 for an empty entry; unset flags as -1.
std::vector<double> valuesOf(const BuildingEntity& entity) {
  std::vector<double> out;
  if (auto points = dynamic_cast<const IfcCartesianPointList3D*>(&entity)) nested(points->m_CoordList, out);
  if (auto faces = dynamic_cast<const IfcTessellatedFaceSet*>(&entity))
    out.push_back(faces->m_Coordinates ? faces->m_Coordinates->m_entity_id : -1.0);
  if (auto triangles = dynamic_cast<const IfcTriangulatedFaceSet*>(&entity)) {
    nested(triangles->m_Normals, out);
    out.push_back(triangles->m_Closed ? triangles->m_Closed->m_value : -1.0);
    nested(triangles->m_CoordIndex, out);
    nested(std::vector<std::vector<shared_ptr<IfcPositiveInteger>>>{triangles->m_PnIndex}, out);
  }
  if (auto polygons = dynamic_cast<const IfcPolygonalFaceSet*>(&entity)) {
    out.push_back(polygons->m_Closed ? polygons->m_Closed->m_value : -1.0);
    listed(polygons->m_Faces, out);
    nested(std::vector<std::vector<shared_ptr<IfcPositiveInteger>>>{polygons->m_PnIndex}, out);
  }
  if (auto polygon = dynamic_cast<const IfcIndexedPolygonalFace*>(&entity))
    nested(std::vector<std::vector<shared_ptr<IfcPositiveInteger>>>{polygon->m_CoordIndex}, out);
  if (auto withVoids = dynamic_cast<const IfcIndexedPolygonalFaceWithVoids*>(&entity))
    nested(withVoids->m_InnerCoordIndices, out);
  if (auto trimmed = dynamic_cast<const IfcTrimmedCurve*>(&entity))
    for (const auto* trims : {&trimmed->m_Trim1, &trimmed->m_Trim2}) {
      out.push_back(static_cast<double>(trims->size()));
      for (const auto& trim : *trims) {
        if (auto parameter = dynamic_cast<const IfcParameterValue*>(trim.get())) out.push_back(parameter->m_value);
        else if (auto point = dynamic_cast<const BuildingEntity*>(trim.get())) out.push_back(point->m_entity_id);
        else out.push_back(-1e300);
      }
    }
  if (auto circle = dynamic_cast<const IfcCircle*>(&entity)) out.push_back(circle->m_Radius ? circle->m_Radius->m_value : -1e300);
  if (auto length = dynamic_cast<const IfcQuantityLength*>(&entity))
    out.push_back(length->m_LengthValue ? length->m_LengthValue->m_value : -1e300);
  if (auto point = dynamic_cast<const IfcCartesianPoint*>(&entity)) {
    for (const auto& c : point->m_Coordinates) out.push_back(c ? c->m_value : -1e300);
  } else if (auto direction = dynamic_cast<const IfcDirection*>(&entity)) {
    for (const auto& r : direction->m_DirectionRatios) out.push_back(r ? r->m_value : -1e300);
  } else if (auto loop = dynamic_cast<const IfcPolyLoop*>(&entity)) {
    listed(loop->m_Polygon, out);
  } else if (auto face = dynamic_cast<const IfcFace*>(&entity)) {
    listed(face->m_Bounds, out);
  } else if (auto bound = dynamic_cast<const IfcFaceBound*>(&entity)) {
    out.push_back(bound->m_Bound ? bound->m_Bound->m_entity_id : -1.0);
    out.push_back(bound->m_Orientation ? bound->m_Orientation->m_value : -1.0);
  } else if (auto property = dynamic_cast<const IfcPropertySingleValue*>(&entity)) {
    const IfcValue* value = property->m_NominalValue.get();
    if (auto length = dynamic_cast<const IfcLengthMeasure*>(value)) out.push_back(length->m_value);
    if (auto area = dynamic_cast<const IfcAreaMeasure*>(value)) out.push_back(area->m_value);
    if (auto volume = dynamic_cast<const IfcVolumeMeasure*>(value)) out.push_back(volume->m_value);
    if (auto angle = dynamic_cast<const IfcPlaneAngleMeasure*>(value)) out.push_back(angle->m_value);
    if (auto real = dynamic_cast<const IfcReal*>(value)) out.push_back(real->m_value);
    if (auto integer = dynamic_cast<const IfcInteger*>(value)) out.push_back(integer->m_value);
    if (auto flag = dynamic_cast<const IfcBoolean*>(value)) out.push_back(flag->m_value);
  } else if (auto rectangle = dynamic_cast<const IfcRectangleProfileDef*>(&entity)) {
    for (const auto* dimension : {&rectangle->m_XDim, &rectangle->m_YDim}) out.push_back(*dimension ? (*dimension)->m_value : -1e300);
  } else if (auto extrusion = dynamic_cast<const IfcExtrudedAreaSolid*>(&entity)) {
    out.push_back(extrusion->m_Depth ? extrusion->m_Depth->m_value : -1e300);
  } else if (auto colour = dynamic_cast<const IfcColourRgb*>(&entity)) {
    for (const auto* part : {&colour->m_Red, &colour->m_Green, &colour->m_Blue}) out.push_back(*part ? (*part)->m_value : -1e300);
  }
  return out;
}

void keepErrors(void* user, shared_ptr<StatusCallback::Message> message) {
  if (message && message->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR)
    *static_cast<std::wstring*>(user) += message->m_message_text + L"\n";
}

// threads 0 reads through IFC++'s own reader.
Read read(const std::string& text, unsigned threads) {
  std::string content = text;
  std::string schema;
  std::wstring error;
  IfcFrontEnd::StepLayout layout;
  EXPECT_TRUE(IfcFrontEnd::CheckStepContent(content, schema, error, &layout));
  const auto instances = IfcFrontEnd::ReadStepInstances(content, layout);
  auto model = std::make_shared<BuildingModel>();
  IfcFrontEnd::StepReader reader(threads);
  Read out;
  reader.setMessageCallBack(&out.errors, &keepErrors);
  if (threads) reader.setInstances(&instances, layout.dataBegin);
  reader.loadModelFromString(content, model);
  out.refusal = reader.refusal();
  for (const auto& [id, entity] : model->getMapIfcEntities()) {
    // IFC++ keeps a string's doubled quotes and an empty entry for an entity of the wrong type in a list; ours
    // are made single, and the lists of the kinds read straight from the text drop such entries.
    if (!threads) {
      IfcFrontEnd::UndoubleQuotes(*entity);
      if (const IfcFrontEnd::DirectKind* kind = IfcFrontEnd::DirectKindOf(*entity)) kind->dropEmpty(*entity);
    }
    std::stringstream line;
    entity->getStepLine(line);
    out.lines[id] = line.str();
    out.values[id] = valuesOf(*entity);
    out.inverses[id] = inverseAttributes(*entity);
  }
  return out;
}

// The DATA section read in IFC4 and in IFC2X3, through IFC++'s own reader and through ours on one and on
// several threads: every entity alike, its values to the last bit, its inverse attributes in the same order.
void expectReadAsIfcPlusPlusReads(const char* data, size_t entities) {
  for (const char* schema : {"IFC4", "IFC2X3"}) {
    const std::string content = stepFile(schema, data);
    const Read own = read(content, 0);
    ASSERT_EQ(own.lines.size(), entities) << schema;
    for (unsigned threads : {1u, 4u}) {
      const Read ours = read(content, threads);
      ASSERT_EQ(ours.lines.size(), entities) << schema << ", " << threads << " threads";
      for (const auto& [id, line] : own.lines) EXPECT_EQ(ours.lines.at(id), line) << schema << ", " << threads << " threads";
      EXPECT_EQ(ours.values, own.values) << schema << ", " << threads << " threads";
      EXPECT_EQ(ours.inverses, own.inverses) << schema << ", " << threads << " threads";
    }
  }
}

// Many instances of many kinds, with references back and forth, lists, strings with escapes, and in IFC2X3
// attributes to be unset or dropped.
std::string manyInstances(bool ifc2x3) {
  std::string data;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(10 * i + 10);
    data += "#" + n + "=IFCCARTESIANPOINT((" + std::to_string(i) + ".,2.5,-1.E-3));\n";
    data += "#" + std::to_string(10 * i + 11) + "=IFCPOLYLINE((#" + n + ",#" + std::to_string(10 * i + 10 + 10) + "));\n";
    data += "#" + std::to_string(10 * i + 12) + "=IFCPROPERTYSINGLEVALUE('N\\X2\\00E4\\X0\\me " + n +
            "','it''s',IFCLABEL('a;b'),$);\n";
    data += "#" + std::to_string(10 * i + 13) + (ifc2x3 ? "=IFCCOLOURRGB(0.5,0.25,1.);\n" : "=IFCCOLOURRGB($,0.5,0.25,1.);\n");
  }
  data += "#30010=IFCCARTESIANPOINT((0.,0.,0.));\n";
  return stepFile(ifc2x3 ? "IFC2X3" : "IFC4", data);
}

TEST(StepReader, ReadsOnManyThreadsWhatIfcPlusPlusReads) {
  for (const bool ifc2x3 : {false, true}) {
    const std::string content = manyInstances(ifc2x3);
    const Read own = read(content, 0);
    ASSERT_EQ(own.lines.size(), 12001u);
    for (unsigned threads : {1u, 8u}) {
      const Read ours = read(content, threads);
      EXPECT_EQ(ours.lines, own.lines) << threads << " threads, IFC2X3 " << ifc2x3;
      EXPECT_EQ(ours.errors, L"") << threads << " threads";
    }
  }
}

// The kinds read straight from the text, in the forms files write them and in forms left to IFC++ (unset
// values, missing references, wrong types, other argument counts).
TEST(StepReader, ReadsPointsDirectionsLoopsAndFacesToTheLastBitAsIfcPlusPlusDoes) {
  const char* const data =
      "#1=IFCCARTESIANPOINT((0.1,2.5E-3,-1.));\n"
      "#2=IFCCARTESIANPOINT(( 1.5 , +2. ,.25 ));\n"
      "#3=IFCCARTESIANPOINT((1.,$,2.));\n"
      "#4=IFCCARTESIANPOINT((0.30000000000000004,1.7976931348623157E308,4.9406564584124654E-324));\n"
      "#5=IFCDIRECTION((1.,0.,-0.));\n"
      "#6=IFCPOLYLOOP((#1,#2,#4));\n"
      "#7=IFCPOLYLOOP((#1, #5 ,#2));\n"
      "#8=IFCFACEOUTERBOUND(#6,.T.);\n"
      "#9=IFCFACEBOUND(#7,.F.);\n"
      "#10=IFCFACE((#8,#9));\n"
      "#11=IFCFACEBOUND(#6,$);\n"
      "#12=IFCPOLYLOOP((#1,#99,#2));\n"
      "#13=IFCCARTESIANPOINT((1.,2.),3.);\n"
      "#14=IFCFACE((#8,#1));\n"
      "#15=IFCCARTESIANPOINT((1.5D0,2.,3.));\n"
      "#16=IFCDIRECTION((0.,1.));\n"
      // At the edges of the short reals read in one step: 15 and 16 digits, powers of ten of 22 and 23.
      "#17=IFCCARTESIANPOINT((123456789012345.,1234567890123456.,0.000000000000001));\n"
      "#18=IFCCARTESIANPOINT((1.E22,1.E23,9.99999999999999E-23));\n"
      "#19=IFCDIRECTION((-0.1E+2,+3.25e-1,-0.));\n"
      "#20=IFCCARTESIANPOINT((0.1,0.2,0.3000000000000000444));\n"
      "#21=IFCCARTESIANPOINT((1.E-22,1.E-23,1.E1000));\n";
  expectReadAsIfcPlusPlusReads(data, 21);
}

// Placements, polylines, shapes, profiles, extrusions, shells, colours, properties and their relations and
// units, read straight from the text in the forms files write them, and every form left to IFC++: strings it
// decodes, typed values of other kinds or spellings, reals and integers it reads otherwise, enumerations it
// reads otherwise or not at all, missing references, entities of the wrong type, a set in place of one.
TEST(StepReader, ReadsPlacementsShapesPropertiesAndUnitsAsIfcPlusPlusDoes) {
  const char* const data =
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#2=IFCDIRECTION((0.,0.,1.));\n"
      "#3=IFCAXIS2PLACEMENT3D(#1,#2,$);\n"
      "#4=IFCAXIS2PLACEMENT3D(#1,$,*);\n"
      "#5=IFCAXIS2PLACEMENT3D(#2,#1,#2);\n"
      "#6=IFCAXIS2PLACEMENT3D(#1,#99,$);\n"
      "#7=IFCLOCALPLACEMENT($,#3);\n"
      "#8=IFCLOCALPLACEMENT(#7, #3 );\n"
      "#9=IFCLOCALPLACEMENT(#7,#98);\n"
      "#10=IFCPOLYLINE((#1,#1));\n"
      "#11=IFCPOLYLINE((#1,#2));\n"
      "#12=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#3,$);\n"
      "#13=IFCSHAPEREPRESENTATION(#12,'Body','SweptSolid',(#10));\n"
      "#14=IFCSHAPEREPRESENTATION(#12,$,'Curve2D',(#10,#11));\n"
      "#15=IFCSHAPEREPRESENTATION(#12,'B\\X2\\00E4\\X0\\dy','it''s',(#10));\n"
      "#16=IFCOWNERHISTORY($,$,$,.NOCHANGE.,$,$,$,0);\n"
      "#20=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(0.30000000000000004),$);\n"
      "#21=IFCPROPERTYSINGLEVALUE('Name','Its text',IFCLABEL('a,b;(c) #1 $'),$);\n"
      "#22=IFCPROPERTYSINGLEVALUE('Count',$,IFCINTEGER(-42),$);\n"
      "#23=IFCPROPERTYSINGLEVALUE('Flag',$,IFCBOOLEAN(.T.),$);\n"
      "#24=IFCPROPERTYSINGLEVALUE('Area',$,IFCAREAMEASURE(1.5E2),#30);\n"
      "#25=IFCPROPERTYSINGLEVALUE('Volume',$,IFCVOLUMEMEASURE(+2.),$);\n"
      "#26=IFCPROPERTYSINGLEVALUE('Angle',$,IFCPLANEANGLEMEASURE(-0.),$);\n"
      "#27=IFCPROPERTYSINGLEVALUE('Thick',$,IFCPOSITIVELENGTHMEASURE(.25),$);\n"
      "#28=IFCPROPERTYSINGLEVALUE('Id',$,IFCIDENTIFIER('x'),$);\n"
      "#29=IFCPROPERTYSINGLEVALUE('Text',$,IFCTEXT(''),$);\n"
      "#30=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
      "#31=IFCPROPERTYSINGLEVALUE('Real',$,IFCREAL(4.9406564584124654E-324),$);\n"
      "#32=IFCPROPERTYSINGLEVALUE('Big',$,IFCINTEGER(9999999999),$);\n"
      "#33=IFCPROPERTYSINGLEVALUE('Logical',$,IFCLOGICAL(.U.),$);\n"
      "#34=IFCPROPERTYSINGLEVALUE('Lower',$,IfcLabel('x'),$);\n"
      "#35=IFCPROPERTYSINGLEVALUE('Int',$,IFCINTEGER(3.),$);\n"
      "#36=IFCPROPERTYSINGLEVALUE('\\X2\\00FC\\X0\\ber',$,IFCLABEL('caf\\X\\E9'),$);\n"
      "#37=IFCPROPERTYSINGLEVALUE('Unit',$,IFCLENGTHMEASURE(1.),#99);\n"
      "#38=IFCPROPERTYSINGLEVALUE('Wrong',$,IFCBOOLEAN(.X.),$);\n"
      "#39=IFCPROPERTYSINGLEVALUE( 'Spaced' , $ , IFCLABEL('x') , $ );\n"
      "#40=IFCPROPERTYSET('0123456789012345678901',#16,'Pset_Wall',$,(#20,#21,#22));\n"
      "#42=IFCPROPERTYSET('0123456789012345678903',#16,$,$,(#20,#99));\n"
      "#43=IFCPROJECT('0123456789012345678904',#16,'P',$,$,$,$,(#12),$);\n"
      "#44=IFCRELDEFINESBYPROPERTIES('0123456789012345678905',#16,$,$,(#43),#40);\n"
      "#45=IFCRELDEFINESBYPROPERTIES('0123456789012345678906',$,'n','d',(#43,#20),#40);\n"
      "#46=IFCRELDEFINESBYPROPERTIES('0123456789012345678907',$,$,$,(#43),(#40,#48));\n"
      "#47=IFCRELDEFINESBYPROPERTIES('0123456789012345678908',$,$,$,(#43),#20);\n"
      "#48=IFCPROPERTYSET('0123456789012345678909',#2,'Pset',$,(#20));\n"
      "#50=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
      "#51=IFCSIUNIT(*,.lengthunit.,$,.METRE.);\n"
      "#52=IFCSIUNIT(*,.NOTAUNIT.,$,.METRE.);\n"
      "#53=IFCSIUNIT(#30,.LENGTHUNIT.,$,.METRE.);\n"
      "#54=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
      "#60=IFCAXIS2PLACEMENT2D(#61,#62);\n"
      "#61=IFCCARTESIANPOINT((1.,2.));\n"
      "#62=IFCDIRECTION((1.,0.));\n"
      "#63=IFCAXIS2PLACEMENT2D(#61,$);\n"
      "#64=IFCRECTANGLEPROFILEDEF(.AREA.,'R',#60,0.3,2.5);\n"
      "#65=IFCRECTANGLEPROFILEDEF(.CURVE.,$,$,1.E-3,$);\n"
      "#66=IFCEXTRUDEDAREASOLID(#64,#3,#2,3.);\n"
      "#67=IFCEXTRUDEDAREASOLID(#64,$,#2,0.30000000000000004);\n"
      "#68=IFCEXTRUDEDAREASOLID(#2,#3,#64,2.);\n"
      "#69=IFCPRODUCTDEFINITIONSHAPE($,$,(#13,#14));\n"
      "#70=IFCPRODUCTDEFINITIONSHAPE('s','d',(#13,#1));\n"
      "#71=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#10);\n"
      "#72=IFCCOMPOSITECURVESEGMENT(.DISCONTINUOUS.,.F.,#1);\n"
      "#73=IFCCONNECTEDFACESET((#75));\n"
      "#74=IFCCLOSEDSHELL((#75,#1));\n"
      "#75=IFCFACE((#76));\n"
      "#76=IFCFACEOUTERBOUND(#77,.T.);\n"
      "#77=IFCPOLYLOOP((#1,#61,#1));\n"
      "#78=IFCOPENSHELL((#75));\n"
      "#79=IFCCOLOURRGB('Red',1.,0.5,0.);\n"
      "#80=IFCCOLOURRGB($,0.25,1.E-1,.5);\n";
  expectReadAsIfcPlusPlusReads(data, 70);
}

// Styles, materials, units, contexts and relations: lists of selects leave out entities of the wrong type where
// lists of entities keep an empty entry; typed values, strings it decodes, integers and enumerations it reads
// otherwise, and missing references are left to IFC++.
TEST(StepReader, ReadsStylesMaterialsUnitsAndRelationsAsIfcPlusPlusDoes) {
  const char* const data =
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#2=IFCDIRECTION((0.,1.));\n"
      "#3=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#3,#2);\n"
      "#5=IFCGEOMETRICREPRESENTATIONCONTEXT('Plan','Model',2,$,#1,$);\n"
      "#6=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#4,$,.MODEL_VIEW.,$);\n"
      "#7=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Axis','Model',*,*,*,*,#4,0.5,.GRAPH_VIEW.,'v');\n"
      "#8=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Box','Model',*,*,*,*,#1,$,.NOTAVIEW.,$);\n"
      "#10=IFCCOLOURRGB($,1.,0.5,0.);\n"
      "#11=IFCSURFACESTYLERENDERING(#10,0.,$,$,$,$,IFCNORMALISEDRATIOMEASURE(0.5),$,.NOTDEFINED.);\n"
      "#12=IFCSURFACESTYLE('Brick',.BOTH.,(#11));\n"
      "#13=IFCSURFACESTYLE($,.POSITIVE.,(#11,#1));\n"
      "#14=IFCSURFACESTYLE($,.BOTH.,(#11,#99));\n"
      "#15=IFCPRESENTATIONSTYLEASSIGNMENT((#12,#13));\n"
      "#16=IFCPRESENTATIONSTYLEASSIGNMENT((#1,#12));\n"
      "#17=IFCSTYLEDITEM(#20,(#15),$);\n"
      "#18=IFCSTYLEDITEM($,(#15,#16),'named');\n"
      "#19=IFCSTYLEDITEM(#1,(#12,#2),$);\n"
      "#20=IFCPOLYLINE((#1,#1));\n"
      "#21=IFCSTYLEDREPRESENTATION(#6,'Style','Material',(#17,#1));\n"
      "#22=IFCMATERIAL('Brick');\n"
      "#23=IFCMATERIAL('Mortar','d','c');\n"
      "#24=IFCMATERIAL('Str\\X2\\00E4\\X0\\ng',$,$);\n"
      "#25=IFCMATERIALLIST((#22,#23,#1));\n"
      "#26=IFCMATERIALDEFINITIONREPRESENTATION($,$,(#21),#23);\n"
      "#27=IFCPRESENTATIONLAYERASSIGNMENT('A-WALL',$,(#20,#21,#22),$);\n"
      "#28=IFCCURVESTYLEFONTPATTERN(33.528,576.072);\n"
      "#29=IFCCURVESTYLEFONT('Sand:1',(#28,#28));\n"
      "#30=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n"
      "#31=IFCDIMENSIONALEXPONENTS(1,-2,3,0,0,0,1);\n"
      "#32=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
      "#33=IFCSIUNIT(*,.TIMEUNIT.,$,.SECOND.);\n"
      "#34=IFCDERIVEDUNITELEMENT(#32,1);\n"
      "#35=IFCDERIVEDUNITELEMENT(#33,-1);\n"
      "#36=IFCDERIVEDUNITELEMENT(#33,1.5);\n"
      "#37=IFCDERIVEDUNIT((#34,#35),.LINEARVELOCITYUNIT.,$);\n"
      "#38=IFCDERIVEDUNIT((#34,#1),.USERDEFINED.,'speed');\n"
      "#39=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.017453292519943295),#40);\n"
      "#40=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
      "#41=IFCMEASUREWITHUNIT(IFCRATIOMEASURE(0.0174532925199433),#40);\n"
      "#42=IFCCONVERSIONBASEDUNIT(#30,.PLANEANGLEUNIT.,'DEGREE',#39);\n"
      "#43=IFCCONVERSIONBASEDUNIT(#31,.LENGTHUNIT.,'FOOT',#41);\n"
      "#44=IFCUNITASSIGNMENT((#32,#37,#42,#1));\n"
      "#45=IFCUNITASSIGNMENT((#32,#99));\n"
      "#50=IFCPROJECT('0123456789012345678901',$,'P',$,$,$,$,(#4),#44);\n"
      "#51=IFCSITE('0123456789012345678902',$,'S',$,$,$,$,$,.ELEMENT.,$,$,$,$,$);\n"
      "#52=IFCBUILDINGELEMENTPROXY('0123456789012345678903',$,'E',$,$,$,$,$,$);\n"
      "#53=IFCRELAGGREGATES('0123456789012345678904',$,$,$,#50,(#51));\n"
      "#54=IFCRELAGGREGATES('0123456789012345678905',$,'n','d',#50,(#51,#1));\n"
      "#55=IFCRELCONTAINEDINSPATIALSTRUCTURE('0123456789012345678906',$,$,$,(#52,#1),#51);\n"
      "#56=IFCRELCONTAINEDINSPATIALSTRUCTURE('0123456789012345678907',$,$,$,(#52),#50);\n"
      "#57=IFCRELASSOCIATESMATERIAL('0123456789012345678908',$,$,$,(#52,#1),#25);\n"
      "#58=IFCRELASSOCIATESMATERIAL('0123456789012345678909',$,$,$,(#52),#99);\n"
      "#59=IFCDISTRIBUTIONPORT('0123456789012345678910',$,'Port',$,$,$,$,.SOURCE.,$,$);\n"
      "#60=IFCRELCONNECTSPORTTOELEMENT('0123456789012345678911',$,'r',$,#59,#52);\n"
      "#61=IFCRELCONNECTSPORTTOELEMENT('0123456789012345678912',$,$,$,#59,$);\n";
  expectReadAsIfcPlusPlusReads(data, 56);
}

// Products, openings, mapped shapes and profiles, written as IFC2X3 files write them (fewer arguments, which
// IFC++ unsets, or more, which it drops) and as IFC4 files do; in IFC4 files other counts are left to IFC++.
TEST(StepReader, ReadsProductsAndMappedShapesOfEitherSchemaAsIfcPlusPlusDoes) {
  const char* const data =
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#2=IFCDIRECTION((1.,0.,0.));\n"
      "#3=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#4=IFCLOCALPLACEMENT($,#3);\n"
      "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#3,$);\n"
      "#6=IFCPOLYLINE((#1,#1));\n"
      "#7=IFCSHAPEREPRESENTATION(#5,'Body','Curve',(#6));\n"
      "#8=IFCPRODUCTDEFINITIONSHAPE($,$,(#7));\n"
      "#9=IFCREPRESENTATIONMAP(#3,#7);\n"
      "#10=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,1.,$);\n"
      "#11=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#2,#2,#1,$,#2);\n"
      "#12=IFCMAPPEDITEM(#9,#10);\n"
      "#13=IFCMAPPEDITEM(#9,#1);\n"
      "#14=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,'P',#6);\n"
      "#15=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#3);\n"
      "#20=IFCWALLSTANDARDCASE('0123456789012345678901',$,'Wall',$,$,#4,#8,'T1');\n"
      "#21=IFCWALLSTANDARDCASE('0123456789012345678902',$,'Wall',$,$,#4,#8,$,.SOLIDWALL.);\n"
      "#22=IFCWALL('0123456789012345678903',$,$,$,$,#4,#8,$,.NOTDEFINED.,$);\n"
      "#23=IFCSLAB('0123456789012345678904',$,'Slab',$,$,#4,#8,$,.FLOOR.);\n"
      "#24=IFCMEMBER('0123456789012345678905',$,$,$,$,#3,#8,$);\n"
      "#25=IFCBUILDINGELEMENTPROXY('0123456789012345678906',$,'P',$,$,#4,$,$,.ELEMENT.);\n"
      "#26=IFCBUILDINGELEMENTPROXY('0123456789012345678907',$,'P',$,$,#4,$,$,.USERDEFINED.);\n"
      "#27=IFCOPENINGELEMENT('0123456789012345678908',$,$,$,'Opening',#4,#8,$);\n"
      "#28=IFCOPENINGELEMENT('0123456789012345678909',$,$,$,$,#4,#8,$,.OPENING.);\n"
      "#29=IFCWINDOW('0123456789012345678910',$,'W',$,$,#4,#8,$,1.2,0.8);\n"
      "#30=IFCWINDOW('0123456789012345678911',$,'W',$,$,#4,#8,$,1.2,0.8,.WINDOW.,.SINGLE_PANEL.,$);\n"
      "#31=IFCDOOR('0123456789012345678912',$,'D',$,$,#4,#8,$,2.1,0.9);\n"
      "#32=IFCSTAIRFLIGHT('0123456789012345678913',$,$,$,$,#4,#8,$,12,11,0.175,0.28);\n"
      "#33=IFCSTAIRFLIGHT('0123456789012345678914',$,$,$,$,#4,#8,$,12,11,0.175,0.28,.STRAIGHT.);\n"
      "#34=IFCRELVOIDSELEMENT('0123456789012345678915',$,$,$,#20,#27);\n"
      "#35=IFCRELFILLSELEMENT('0123456789012345678916',$,$,$,#27,#29);\n"
      "#36=IFCRELVOIDSELEMENT('0123456789012345678917',$,$,$,#27,#20);\n"
      "#37=IFCBUILDINGSTOREY('0123456789012345678918',$,'Level 1',$,$,#4,$,$,.ELEMENT.,3.);\n"
      "#38=IFCBUILDING('0123456789012345678919',$,'B',$,$,#4,$,$,.ELEMENT.,$,$,$);\n"
      "#39=IFCSPACE('0123456789012345678920',$,'S',$,$,#4,$,$,.ELEMENT.,.INTERNAL.,$);\n"
      "#40=IFCSPACE('0123456789012345678921',$,'S',$,$,#4,$,$,.ELEMENT.,.SPACE.,0.1);\n"
      "#41=IFCFURNISHINGELEMENT('0123456789012345678922',$,'Chair',$,$,#4,#8,$);\n"
      "#42=IFCFLOWSEGMENT('0123456789012345678923',$,$,$,$,#4,#8,$,$);\n"
      "#43=IFCMATERIAL('Brick');\n"
      "#44=IFCCOVERING('0123456789012345678924',$,$,$,$,#4,#8,'tag',.CEILING.);\n"
      "#45=IFCPROPERTYSET('0123456789012345678925',$,'Pset',$,(#46));\n"
      "#46=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(0.3),$);\n"
      "#47=IFCRELDEFINESBYPROPERTIES('0123456789012345678926',$,$,$,(#22,#20,#38),#45);\n"
      "#48=IFCRELDEFINESBYPROPERTIES('0123456789012345678927',$,$,$,(#22),#45);\n";
  expectReadAsIfcPlusPlusReads(data, 44);
}

// Point lists and face sets, whose lists of lists are read to the last bit: with and without normals, point
// indices and voids, spaced, in exponent form; empty lists, empty inner lists, typed values in them, the first
// IFC4 release's normal index as fifth attribute and a reference of the wrong type are left to IFC++.
TEST(StepReader, ReadsPointListsAndFaceSetsAsIfcPlusPlusDoes) {
  const char* const data =
      "#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.5,0.,-2.E-3),( 0.1 , 1.E2 ,3.),(1.23456789012345678,2.,0.)));\n"
      "#2=IFCTRIANGULATEDFACESET(#1,$,.T.,((1,2,3),(1,3,4),(2,4,3)),$);\n"
      "#3=IFCTRIANGULATEDFACESET(#1,((0.,0.,1.),(0.6,0.8,0.)),.F.,((1,2,3)),(1,2,3,4));\n"
      "#4=IFCTRIANGULATEDFACESET(#1,$,$,( (1,2,3) , (4,3,2) ),());\n"
      "#5=IFCTRIANGULATEDFACESET(#1,$,.T.,((1,2,3)),((1,1,1)));\n"
      "#6=IFCTRIANGULATEDFACESET(#1,$,.U.,((1,2,3),()),$);\n"
      "#7=IFCTRIANGULATEDFACESET(#9,$,.T.,((1,2,3)),$);\n"
      "#8=IFCCARTESIANPOINTLIST3D(());\n"
      "#9=IFCCARTESIANPOINTLIST3D(((IFCLENGTHMEASURE(1.),0.,0.)));\n"
      "#10=IFCINDEXEDPOLYGONALFACE((1,2,3,4));\n"
      "#11=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,2,3,4),((1,2,3),(4,3,2)));\n"
      "#12=IFCPOLYGONALFACESET(#1,.T.,(#10,#11),$);\n"
      "#13=IFCPOLYGONALFACESET(#1,$,(#10),(4,3,2,1));\n"
      "#14=IFCPOLYGONALFACESET(#1,.F.,(#10,#1),$);\n"
      "#15=IFCINDEXEDPOLYGONALFACEWITHVOIDS((1,2,3),());\n";
  expectReadAsIfcPlusPlusReads(data, 15);
}

// Quantities, curves and their trims, profiles, surfaces, Boolean results, space boundaries and assemblies, in
// either schema (IFC2X3's quantities have no formula): trims by points and by parameters; a trim of another typed
// value, an unset trim and a reference of the wrong type are left to IFC++.
TEST(StepReader, ReadsQuantitiesCurvesBoundariesAndAssembliesAsIfcPlusPlusDoes) {
  const char* const data =
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
      "#4=IFCQUANTITYLENGTH('Width',$,$,200.);\n"
      "#5=IFCQUANTITYLENGTH('Height','h',#3,2.7E3,'H');\n"
      "#6=IFCQUANTITYAREA('GrossArea',$,$,12.5);\n"
      "#7=IFCQUANTITYVOLUME('NetVolume',$,$,0.33);\n"
      "#8=IFCQUANTITYWEIGHT('Weight',$,$,1.E-1);\n"
      "#9=IFCELEMENTQUANTITY('0123456789012345678901',$,'Qto',$,'Method',(#4,#5,#6,#7,#8));\n"
      "#10=IFCELEMENTQUANTITY('0123456789012345678902',$,$,$,$,(#4,#1));\n"
      "#11=IFCAXIS2PLACEMENT2D(#12,$);\n"
      "#12=IFCCARTESIANPOINT((0.,0.));\n"
      "#13=IFCCIRCLE(#11,0.25);\n"
      "#14=IFCTRIMMEDCURVE(#13,(IFCPARAMETERVALUE(270.)),(IFCPARAMETERVALUE(0.)),.T.,.PARAMETER.);\n"
      "#15=IFCTRIMMEDCURVE(#13,(#12,IFCPARAMETERVALUE(1.E-1)),(#12),.F.,.CARTESIAN.);\n"
      "#16=IFCTRIMMEDCURVE(#13,(IFCLENGTHMEASURE(1.)),(#12),.T.,.PARAMETER.);\n"
      "#17=IFCTRIMMEDCURVE(#13,($),(#12),.T.,.PARAMETER.);\n"
      "#18=IFCTRIMMEDCURVE(#13,(#2),(#12),.T.,.UNSPECIFIED.);\n"
      "#19=IFCPOLYLINE((#12,#12));\n"
      "#20=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#14);\n"
      "#21=IFCCOMPOSITECURVE((#20,#20),.F.);\n"
      "#22=IFCCOMPOSITECURVE((#20),.U.);\n"
      "#23=IFCGEOMETRICCURVESET((#19,#13,#12));\n"
      "#24=IFCARBITRARYOPENPROFILEDEF(.CURVE.,'Axis',#19);\n"
      "#25=IFCDIRECTION((0.,0.,1.));\n"
      "#26=IFCSURFACEOFLINEAREXTRUSION(#24,#2,#25,3.);\n"
      "#27=IFCPLANE(#2);\n"
      "#28=IFCCURVEBOUNDEDPLANE(#27,#19,());\n"
      "#29=IFCCURVEBOUNDEDPLANE(#27,#21,(#19,#22));\n"
      "#30=IFCCONNECTIONSURFACEGEOMETRY(#28,$);\n"
      "#31=IFCCONNECTIONSURFACEGEOMETRY(#29,#28);\n"
      "#32=IFCBLOCK(#2,1.,1.,1.);\n"
      "#33=IFCBOOLEANRESULT(.UNION.,#32,#32);\n"
      "#34=IFCBOOLEANRESULT(.DIFFERENCE.,#33,#32);\n"
      "#35=IFCLOCALPLACEMENT($,#2);\n"
      "#36=IFCSPACE('0123456789012345678903',$,'S',$,$,#35,$,$,.ELEMENT.,.INTERNAL.,$);\n"
      "#37=IFCWALL('0123456789012345678904',$,$,$,$,#35,$,$,$);\n"
      "#38=IFCRELSPACEBOUNDARY('0123456789012345678905',$,'1stLevel',$,#36,#37,#30,.PHYSICAL.,.EXTERNAL.);\n"
      "#39=IFCRELSPACEBOUNDARY('0123456789012345678906',$,$,$,#36,#37,$,.VIRTUAL.,.NOTDEFINED.);\n"
      "#40=IFCELEMENTASSEMBLY('0123456789012345678907',$,'Truss',$,$,#35,$,$,.FACTORY.,.TRUSS.);\n"
      "#41=IFCELEMENTASSEMBLY('0123456789012345678908',$,$,$,$,#35,$,'t',$,$);\n";
  expectReadAsIfcPlusPlusReads(data, 41);
}

// Renderings, hatchings and curve styles, whose selects hold references or typed values: those of another type
// are left empty, and typed values of kinds not read here are left to IFC++.
TEST(StepReader, ReadsRenderingsHatchingsAndCurveStylesAsIfcPlusPlusDoes) {
  const char* const data =
      "#1=IFCCARTESIANPOINT((0.,0.));\n"
      "#2=IFCCOLOURRGB($,0.5,0.5,0.5);\n"
      "#3=IFCSURFACESTYLERENDERING(#2,0.,$,$,$,$,IFCNORMALISEDRATIOMEASURE(5.E-1),$,.NOTDEFINED.);\n"
      "#4=IFCSURFACESTYLERENDERING(#2,$,#2,IFCNORMALISEDRATIOMEASURE(0.25),$,$,$,IFCSPECULAREXPONENT(64.),.PHONG.);\n"
      "#5=IFCSURFACESTYLERENDERING(#2,0.5,IFCSPECULAREXPONENT(2.),$,$,$,$,IFCSPECULARROUGHNESS(0.5),.BLINN.);\n"
      "#6=IFCSURFACESTYLERENDERING(#2,0.5,IFCLABEL('x'),$,$,$,$,IFCREAL(1.),.FLAT.);\n"
      "#7=IFCSURFACESTYLERENDERING(#2,0.5,#1,IFCNORMALISEDRATIOMEASURE(1.5D0),$,$,$,$,.FLAT.);\n"
      "#8=IFCCURVESTYLEFONTPATTERN(33.528,576.072);\n"
      "#9=IFCCURVESTYLEFONT('Sand',(#8));\n"
      "#10=IFCCURVESTYLE($,#9,$,#2);\n"
      "#11=IFCCURVESTYLE('c',#9,IFCPOSITIVELENGTHMEASURE(0.35),#2,.T.);\n"
      "#12=IFCCURVESTYLE($,#2,IFCRATIOMEASURE(0.5),#9,$);\n"
      "#13=IFCCURVESTYLE($,$,IFCDESCRIPTIVEMEASURE('thin'),$,$);\n"
      "#14=IFCFILLAREASTYLEHATCHING(#10,IFCPOSITIVELENGTHMEASURE(355.6),$,#1,45.);\n"
      "#15=IFCFILLAREASTYLEHATCHING(#11,IFCLENGTHMEASURE(1.),#1,$,0.);\n"
      "#16=IFCFILLAREASTYLEHATCHING(#11,#99,$,$,0.);\n"
      "#17=IFCFILLAREASTYLE('Brickwork',(#14,#15));\n"
      "#18=IFCFILLAREASTYLE($,(#14,#1,#2),.F.);\n";
  expectReadAsIfcPlusPlusReads(data, 18);
}

// The project, its people, organisations, owner histories and addresses, ports, types, material layers, path
// connections, breps and clippings: lists of strings (which keep their quotes) and integers, empty and unset
// lists, logicals, time stamps of ten digits and letters written as \X\HH, in either schema; other escapes,
// escapes in lists, integers past an int's range and strings with commas inside lists are left to IFC++.
TEST(StepReader, ReadsOwnersAddressesTypesLayersAndClippingsAsIfcPlusPlusDoes) {
  const char* const data =
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#3=IFCORGANIZATION($,'Autodesk Revit 2014 (ENU)',$,$,$);\n"
      "#4=IFCORGANIZATION('id','HKG Engineering AG','d',$,(#9));\n"
      "#5=IFCPERSON($,'Schneider',$,('M.'),$,$,$,$);\n"
      "#6=IFCPERSON($,'',$,('A','B'),(),('Jr'),$,(#9));\n"
      "#7=IFCPERSON($,'M\\X\\FCller',$,('a,b'),$,$,$,$);\n"
      "#8=IFCPERSONANDORGANIZATION(#5,#3,$);\n"
      "#9=IFCPOSTALADDRESS($,$,$,$,('Geben Sie die Adresse hier ein'),$,'Schellerdamm','21079','Hamburg','Deutschland');\n"
      "#10=IFCPOSTALADDRESS(.OFFICE.,$,$,$,('L1','L2'),$,'Z\\X\\FCrich',$,$,'CH');\n"
      "#17=IFCPOSTALADDRESS($,$,$,$,('Z\\X\\FCrich'),$,$,$,$,$);\n"
      "#11=IFCAPPLICATION(#3,'2014','Autodesk Revit 2014 (ENU)','Revit');\n"
      "#12=IFCOWNERHISTORY(#8,#11,$,.NOCHANGE.,$,$,$,1384180926);\n"
      "#13=IFCOWNERHISTORY(#8,#11,.READWRITE.,.ADDED.,2147483647,#8,#11,1660834500);\n"
      "#14=IFCOWNERHISTORY(#8,#11,$,.NOCHANGE.,$,$,$,2147483648);\n"
      "#15=IFCOWNERHISTORY(#8,#3,$,.NOCHANGE.,$,$,$,0);\n"
      "#16=IFCPERSON($,'\\X2\\00FC\\X0\\',$,$,$,$,$,$);\n"
      "#20=IFCPROJECT('0123456789012345678901',#12,'P',$,$,'Wohn\\X\\FCberbauung',$,$,$);\n"
      "#21=IFCDISTRIBUTIONPORT('0123456789012345678902',#12,'Port',$,$,$,$,.SOURCEANDSINK.);\n"
      "#22=IFCWALLTYPE('0123456789012345678903',#12,'Basic Wall',$,$,(#40),$,'45419',$,.STANDARD.);\n"
      "#23=IFCDISTRIBUTIONELEMENTTYPE('0123456789012345678904',#12,'Type',$,$,$,$,$,$);\n"
      "#24=IFCWALLSTANDARDCASE('0123456789012345678905',#12,'Wall',$,$,$,$,$);\n"
      "#25=IFCRELDEFINESBYTYPE('0123456789012345678906',#12,$,$,(#24,#1),#22);\n"
      "#26=IFCRELCONNECTSPATHELEMENTS('0123456789012345678907',#12,$,$,$,#24,#24,(),(),.ATSTART.,.ATEND.);\n"
      "#27=IFCRELCONNECTSPATHELEMENTS('0123456789012345678908',#12,$,$,$,#24,#24,(1,-2),(3),.ATEND.,.ATPATH.);\n"
      "#28=IFCRELCONNECTSPATHELEMENTS('0123456789012345678909',#12,$,$,$,#24,#24,(1.5),(),.ATEND.,.ATPATH.);\n"
      "#29=IFCMATERIAL('Brick');\n"
      "#30=IFCMATERIALLAYER(#29,102.5,$);\n"
      "#31=IFCMATERIALLAYER(#29,75.,.U.,'Insulation',$,$,2);\n"
      "#32=IFCMATERIALLAYER($,0.,.T.,$,$,$,$);\n"
      "#33=IFCMATERIALLAYERSET((#30,#31),'Basic Wall:Cav - 102 75i 100 p - Lwt');\n"
      "#34=IFCMATERIALLAYERSET((#30,#1),$,'d');\n"
      "#35=IFCMATERIALLAYERSETUSAGE(#33,.AXIS2.,.NEGATIVE.,150.);\n"
      "#36=IFCMATERIALLAYERSETUSAGE(#33,.AXIS2.,.POSITIVE.,-0.,0.3);\n"
      "#40=IFCPROPERTYSET('0123456789012345678910',#12,'Pset',$,(#41));\n"
      "#41=IFCPROPERTYSINGLEVALUE('H\\X\\F6he',$,IFCTHERMALTRANSMITTANCEMEASURE(0.235791810928132),$);\n"
      "#42=IFCPROPERTYSINGLEVALUE('R',$,IFCPOSITIVERATIOMEASURE(2.),$);\n"
      "#43=IFCPROPERTYSINGLEVALUE('x\\X\\e9',$,IFCNORMALISEDRATIOMEASURE(0.5),$);\n"
      "#50=IFCPOLYLOOP((#1,#1,#1));\n"
      "#51=IFCFACEOUTERBOUND(#50,.T.);\n"
      "#52=IFCFACE((#51));\n"
      "#53=IFCCLOSEDSHELL((#52));\n"
      "#54=IFCFACETEDBREP(#53);\n"
      "#55=IFCFACETEDBREP(#52);\n"
      "#56=IFCCONNECTEDFACESET((#52));\n"
      "#57=IFCFACEBASEDSURFACEMODEL((#56));\n"
      "#58=IFCDRAUGHTINGPREDEFINEDCURVEFONT('continuous');\n"
      "#59=IFCPLANE(#2);\n"
      "#60=IFCHALFSPACESOLID(#59,.F.);\n"
      "#61=IFCHALFSPACESOLID(#59,$);\n"
      "#62=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#54,#60);\n"
      "#63=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#62,#1);\n"
      "#64=IFCCURVESTYLE($,#58,$,$);\n"
      "#65=IFCFILLAREASTYLE('Brickwork',(#64));\n";
  expectReadAsIfcPlusPlusReads(data, 54);
}

TEST(StepReader, TellsWhatItCannotReadAsIfcPlusPlusDoes) {
  const std::string content = stepFile(
      "IFC4",
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINTLIST3D(((0.,0.,0.)),('a'));\n"
      "#3=IFCPOLYLINE((#1,#99));\n#1=IFCDIRECTION((1.,0.,0.));\n#4=IFCNOTATYPE(1);\n#5=(IFCA()IFCB());\n");
  const Read own = read(content, 0);
  const Read ours = read(content, 8);
  EXPECT_EQ(ours.lines, own.lines);
  const std::string errors(ours.errors.begin(), ours.errors.end());
  // IFC++'s own texts for what its classes refuse; ours for what is not read at all.
  EXPECT_NE(errors.find("#2=IfcCartesianPointList3D: Wrong parameter count for entity IfcCartesianPointList3D, "
                        "expecting 1, having 2"),
            std::string::npos)
      << errors;
  // A point of a polyline the file lacks: the reading keeps the others and names it for the load to refuse.
  EXPECT_EQ(ours.refusal, L"the file is damaged: #3=IfcPolyline, attribute Points refers to #99, which the file does not have");
  EXPECT_NE(errors.find("#1=IFCDIRECTION: the id is given to an earlier instance, this one is not read"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("IFC++ has no class for 1 instance(s): #4=IFCNOTATYPE and 1 complex instance(s)"),
            std::string::npos)
      << errors;
}

// A reference to an instance the file lacks is left out, and the instance keeps its other attributes: the first
// ten are named one to a line, the others counted.
TEST(StepReader, KeepsWhatFollowsAMissingReferenceAndNamesTheFirstTen) {
  std::string data = "#1=IFCPROPERTYSINGLEVALUE('Width',$,IFCREAL(0.5),$);\n";
  for (int i = 0; i < 12; ++i)
    data += "#" + std::to_string(10 + i) + "=IFCPROPERTYSET('0123456789012345678901',#99,'Set " + std::to_string(i) +
            "',$,(#98,#1));\n";
  // Every member of a list missing, the list written with blanks: the attribute after it is still read.
  data += "#30=IFCRELDEFINESBYPROPERTIES('0123456789012345678901',$,$,$,( #97 , #98 ),#10);\n";
  const Read ours = read(stepFile("IFC4", data), 4);
  EXPECT_EQ(ours.refusal, L"");
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(ours.lines.at(10 + i), "#" + std::to_string(10 + i) + "= IFCPROPERTYSET('0123456789012345678901',$,'Set " +
                                         std::to_string(i) + "',$,(#1));");
  const std::string errors(ours.errors.begin(), ours.errors.end());
  EXPECT_NE(errors.find("#10=IfcPropertySet: attribute OwnerHistory refers to #99, which the file does not have, and "
                        "is left unset\n#10=IfcPropertySet: attribute HasProperties refers to #98, which the file does "
                        "not have; the list keeps its other members\n#11=IfcPropertySet: attribute OwnerHistory"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("#14=IfcPropertySet: attribute HasProperties refers to #98"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("#15=IfcPropertySet"), std::string::npos) << errors;
  const std::string& relation = ours.lines.at(30);
  EXPECT_EQ(relation.substr(relation.size() - 6), ",#10);") << relation;
  EXPECT_NE(errors.find("and 16 more reference(s) to missing or wrong-typed instances, each left unset or out of its "
                        "list"),
            std::string::npos)
      << errors;
}

TEST(StepReader, TellsAnInstanceWithAnUnreadableHeadFromAComplexOne) {
  const std::string content = stepFile(
      "IFC4", "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#5=(IFCA()IFCB());\n#6.5=IFCDIRECTION((1.,0.,0.));\n");
  const Read ours = read(content, 8);
  const std::string errors(ours.errors.begin(), ours.errors.end());
  EXPECT_NE(errors.find("IFC++ has no class for 0 instance(s) and 1 complex instance(s)"), std::string::npos)
      << errors;
  // Named by the text before its arguments, as a damaged instance is.
  EXPECT_NE(errors.find("1 instance(s) not of the form #id=TYPE(...) are not read: #6.5=IFCDIRECTION"),
            std::string::npos)
      << errors;
  EXPECT_EQ(errors.find("IFCDIRECTION(("), std::string::npos) << errors;
}

// What the steps after the reading made of a model: each entity's inverse attributes, by the ids of their
// entities in order; the entities with an inverse entry that does not share the count of owners of the entity it
// names; the project, the 3D context and the length unit found; the errors told.
struct Resolved {
  bool read = false;
  std::map<int, std::string> inverses;
  std::vector<int> strangers;
  int project = -1, context = -1;
  double lengthFactor = 0.0;
  std::wstring errors;
  std::wstring header;  // the file header, its description and its name as the model keeps them
};

std::wstring headerOf(BuildingModel& model) {
  return model.getFileHeader() + L"|" + model.getFileDescription() + L"|" + model.getFileName();
}

// The file header as IFC++'s own reader reads it, comments and all.
std::wstring ifcHeader(const std::string& content) {
  ReaderSTEP plain;
  auto model = std::make_shared<BuildingModel>();
  std::string text = content;
  plain.removeComments(text);
  plain.readHeader(text, model);
  return headerOf(*model);
}

// A file read by our reader, then resolved by IFC++'s own steps or by the front end's; a file the front end
// refuses before reading is not read.
Resolved resolve(const std::string& text, bool ifcSteps) {
  std::string content = text;
  std::string schema;
  std::wstring error;
  IfcFrontEnd::StepLayout layout;
  Resolved out;
  if (!IfcFrontEnd::CheckStepContent(content, schema, error, &layout)) return out;
  const auto instances = IfcFrontEnd::ReadStepInstances(content, layout);
  if (!IfcFrontEnd::FindBadReferences(content, layout, &instances, 1).empty()) return out;
  auto model = std::make_shared<BuildingModel>();
  IfcFrontEnd::StepReader reader(1);
  reader.setMessageCallBack(&out.errors, &keepErrors);
  model->setMessageCallBack(&out.errors, &keepErrors);
  reader.setInstances(&instances, layout.dataBegin);
  if (ifcSteps) reader.ReaderSTEP::loadModelFromString(content, model);
  else reader.loadModelFromString(content, model);
  out.read = true;
  const auto& map = model->getMapIfcEntities();
  for (const auto& [id, entity] : map) {
    out.inverses[id] = inverseAttributes(*entity);
    std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
    try {
      entity->getAttributesInverse(attributes);
    } catch (const std::bad_weak_ptr&) {
      continue;
    }
    for (const auto& [name, value] : attributes) {
      std::vector<shared_ptr<BuildingObject>> items;
      if (auto list = std::dynamic_pointer_cast<AttributeObjectVector>(value)) items = list->m_vec;
      else items.push_back(value);
      for (const auto& item : items) {
        const auto named = std::dynamic_pointer_cast<BuildingEntity>(item);
        if (!named) continue;
        const auto found = map.find(named->m_entity_id);
        if (found == map.end() || found->second.get() != named.get() || named.owner_before(found->second) ||
            found->second.owner_before(named))
          out.strangers.push_back(id);
      }
    }
  }
  if (const auto project = model->getIfcProject()) out.project = project->m_entity_id;
  if (const auto context = model->getIfcGeometricRepresentationContext3D()) out.context = context->m_entity_id;
  out.lengthFactor = model->getUnitConverter()->getLengthInMeterFactor();
  out.header = headerOf(*model);
  return out;
}

void expectResolvedAsIfcPlusPlusResolves(const std::string& content, const std::string& name) {
  const Resolved own = resolve(content, true);
  const Resolved ours = resolve(content, false);
  ASSERT_EQ(ours.read, own.read) << name;
  EXPECT_EQ(ours.inverses, own.inverses) << name;
  EXPECT_EQ(ours.strangers, std::vector<int>()) << name;
  EXPECT_EQ(own.strangers, std::vector<int>()) << name;
  EXPECT_EQ(ours.project, own.project) << name;
  EXPECT_EQ(ours.context, own.context) << name;
  EXPECT_EQ(ours.lengthFactor, own.lengthFactor) << name;
  EXPECT_EQ(ours.errors, own.errors) << name;
  if (ours.read) {
    EXPECT_EQ(ours.header, ifcHeader(content)) << name;
  }
}

// Every fixture and corpus file: the front end's steps after the reading set every inverse attribute IFC++'s
// would, in the same order and through the entities' own counts, and find the same project, context and unit.
TEST(StepReader, ResolvesEveryFileAsIfcPlusPlusDoes) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(morvtest::dataPath("")))
    if (entry.is_regular_file() && entry.path().extension() == ".ifc") files.push_back(entry.path().string());
  ASSERT_GT(files.size(), 10u);
  const auto corpus = morvtest::corpusFiles();
  files.insert(files.end(), corpus.begin(), corpus.end());
  size_t read = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    expectResolvedAsIfcPlusPlusResolves(text.str(), file);
    read += resolve(text.str(), false).read;
  }
  EXPECT_GT(read, 10u);
  if (corpus.empty()) GTEST_SKIP() << "no corpus at " << morvtest::corpusDir() << "; the fixtures were compared";
}

// Projects and 3D contexts in the orders that decide which the cache keeps: the last project before the first
// 3D context or the first after it, and likewise the context; a second project is told as an error. Contexts of
// two dimensions and sub-contexts, which give no dimension, are passed over.
TEST(StepReader, KeepsTheProjectAndContextIfcPlusPlusKeeps) {
  auto project = [](int id, bool units) {
    return "#" + std::to_string(id) + "=IFCPROJECT('012345678901234567890" + std::to_string(id % 10) + "',$,'P',$,$,$,$,$," +
           (units ? "#92" : "$") + ");\n";
  };
  auto context = [](int id, int dimensions) {
    return "#" + std::to_string(id) + "=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model'," + std::to_string(dimensions) +
           ",1.E-05,#90,$);\n";
  };
  auto sub = [](int id, int parent) {
    return "#" + std::to_string(id) + "=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#" +
           std::to_string(parent) + ",$,.MODEL_VIEW.,$);\n";
  };
  const std::string rest =
      "#90=IFCAXIS2PLACEMENT3D(#91,$,$);\n#91=IFCCARTESIANPOINT((0.,0.,0.));\n#92=IFCUNITASSIGNMENT((#93));\n"
      "#93=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n";
  const std::vector<std::string> orders = {
      project(1, true) + context(2, 3),
      project(1, true) + project(2, false) + context(3, 3) + context(4, 3),
      context(1, 3) + context(2, 3) + project(3, false) + project(4, true),
      context(1, 2) + sub(2, 5) + project(3, false) + project(4, true) + context(5, 3) + project(6, false),
      project(1, true) + sub(2, 3) + context(3, 2),
      context(1, 3),
  };
  for (const std::string& data : orders)
    for (const char* schema : {"IFC4", "IFC2X3"}) expectResolvedAsIfcPlusPlusResolves(stepFile(schema, data + rest), data);
}

// Comments in the header, taken out as IFC++ takes them out: to the next end, which may share the opening's
// star, one after the other, and inside strings too.
TEST(StepReader, ReadsTheHeaderAsIfcPlusPlusReadsIt) {
  const std::vector<std::string> headers = {
      "/* produced by */\nFILE_DESCRIPTION(('a'),'2;1');\nFILE_NAME('n','',(''),(''),'','','');\n",
      "FILE_DESCRIPTION(('a'),'2;1');/**//***/\nFILE_NAME('n','',(''),(''),'','','');/* a *//* b */\n",
      "/* one * / two // three */FILE_DESCRIPTION(('a'),'2;1');\nFILE_NAME('n/*x*/m','',(''),(''),'','','');\n",
      "FILE_DESCRIPTION(('a/b'),'2;1');\nFILE_NAME('/*/','',(''),(''),'','*/','');\n",
      "FILE_DESCRIPTION(('caf\\X\\E9'),'2;1');\nFILE_NAME('','',(''),(''),'','','');/*\n* EDM\n* C:\\Temp\n*/\n",
  };
  size_t read = 0;
  for (const std::string& header : headers) {
    const std::string content = "ISO-10303-21;\nHEADER;\n" + header + "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
                                "#1=IFCCARTESIANPOINT((0.,0.,0.));\nENDSEC;\nEND-ISO-10303-21;\n";
    const Resolved ours = resolve(content, false);
    read += ours.read;
    if (ours.read) {
      EXPECT_EQ(ours.header, ifcHeader(content)) << header;
    }
  }
  EXPECT_GE(read, 4u);
}

// The classes whose steps the front end passes over set nothing: each of IFC++'s steps that sets anything first
// refuses an empty entity, before it sets anything. Every class IFC++ makes, named by its headers.
TEST(StepReader, PassesOverOnlyClassesWhoseStepsSetNothing) {
  std::vector<std::string> passed, refused;
  size_t classes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MORV_IFCPP_CLASSES)) {
    std::string name = entry.path().stem().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::unique_ptr<BuildingEntity> entity(EntityFactory::createEntityObject(name));
    if (!entity) continue;
    ++classes;
    bool setsNothing = true;
    try {
      entity->setInverseCounterparts(nullptr);
    } catch (const BuildingException&) {
      setsNothing = false;
    }
    if (IfcFrontEnd::PassedOver(*entity)) (setsNothing ? passed : refused).push_back(name);
  }
  EXPECT_GT(classes, 700u);
  EXPECT_GT(passed.size(), 200u);
  EXPECT_EQ(refused, std::vector<std::string>());
}

// The entities read straight from the text live in the arena of the reading: they and their values stay whole
// for as long as anyone holds them, after the model, the reader and every other entity are gone, on one thread
// or on several.
TEST(StepReader, EntitiesOutliveTheReadingThatMadeThem) {
  for (unsigned threads : {1u, 4u}) {
    const std::string content = manyInstances(false);
    std::string schema;
    std::wstring error;
    IfcFrontEnd::StepLayout layout;
    ASSERT_TRUE(IfcFrontEnd::CheckStepContent(content, schema, error, &layout));
    const auto instances = IfcFrontEnd::ReadStepInstances(content, layout);
    shared_ptr<IfcCartesianPoint> point;
    shared_ptr<IfcColourRgb> colour;
    {
      auto model = std::make_shared<BuildingModel>();
      IfcFrontEnd::StepReader reader(threads);
      reader.setInstances(&instances, layout.dataBegin);
      std::string text = content;
      reader.loadModelFromString(text, model);
      point = std::dynamic_pointer_cast<IfcCartesianPoint>(model->getMapIfcEntities().at(29990));
      colour = std::dynamic_pointer_cast<IfcColourRgb>(model->getMapIfcEntities().at(29993));
      model->clearIfcModel();
    }
    ASSERT_TRUE(point && colour) << threads << " threads";
    ASSERT_EQ(point->m_Coordinates.size(), 3u);
    EXPECT_EQ(point->m_Coordinates[0]->m_value, 2998.0);
    EXPECT_EQ(point->m_Coordinates[2]->m_value, -1.E-3);
    ASSERT_TRUE(colour->m_Green);
    EXPECT_EQ(colour->m_Green->m_value, 0.25);
  }
}

// An arena's objects may go before or after its maker lets it go, on any thread; large ones are made apart.
TEST(EntityArena, KeepsItsObjectsUntilTheLastGoes) {
  using IfcFrontEnd::MakeShared;
  shared_ptr<IfcLengthMeasure> early, late;
  shared_ptr<std::vector<double>> large;
  std::vector<shared_ptr<IfcLabel>> many;
  IfcFrontEnd::EntityArena* arena = IfcFrontEnd::EntityArena::Create();
  {
    const IfcFrontEnd::ArenaScope scope(arena);
    early = MakeShared<IfcLengthMeasure>(1.5);
    late = MakeShared<IfcLengthMeasure>(2.5);
    large = MakeShared<std::vector<double>>(100000, 3.0);
    // More than one block holds.
    for (int i = 0; i < 5000; ++i) many.push_back(MakeShared<IfcLabel>(L"label " + std::to_wstring(i)));
    {
      const IfcFrontEnd::ArenaScope heap(nullptr);
      EXPECT_EQ(IfcFrontEnd::CurrentArena(), nullptr);
    }
    EXPECT_EQ(IfcFrontEnd::CurrentArena(), arena);
  }
  EXPECT_EQ(IfcFrontEnd::CurrentArena(), nullptr);
  early.reset();
  arena->release();
  std::thread([&] { many.resize(10); }).join();
  EXPECT_EQ(late->m_value, 2.5);
  EXPECT_EQ(large->at(99999), 3.0);
  EXPECT_EQ(many[9]->m_value, L"label 9");
  late.reset();
  large.reset();
  many.clear();
  // The blocks go back to be taken again by the next arena.
  IfcFrontEnd::EntityArena* next = IfcFrontEnd::EntityArena::Create();
  {
    const IfcFrontEnd::ArenaScope scope(next);
    EXPECT_EQ(MakeShared<IfcLengthMeasure>(4.0)->m_value, 4.0);
  }
  next->release();
}

}  // namespace
