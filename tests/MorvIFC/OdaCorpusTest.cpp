// The backend on the IFC SDK against the real files of the corpus: walls agree with the IFC++ backend,
// openings with their names, types, roofs and schema names with the files.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcWallStandardCase.h>

#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "IfcPlusPlusBackend/Load.h"
#include "frontend/ModelConverter.h"
#include "IfcTestSupport.h"
#include "IfcppFixture.h"
#include "OdaIfcBackend/MyServices.h"

namespace {

// Answers the full path only when the corpus directory is set and the file opens; otherwise it
// answers an empty string, which every test here takes as the cue to skip. With no corpus
// directory the answer is empty even if "/name" would open.
std::string corpusFile(const std::string& name) {
  const std::string dir = morvtest::corpusDir();
  const std::string path = dir + "/" + name;
  return !dir.empty() && std::ifstream(path) ? path : std::string();
}

// A context of the backend on the IFC SDK, given a file by writing the loaded file straight into
// its services. The dynamic_cast to a reference throws std::bad_cast if the created context is of
// another class.
struct OdaCorpus {
  // A default member initializer runs before the constructor body, so the context already exists
  // when the constructor writes its services.
  std::shared_ptr<IFC::Context> context = IFC::Context::CreateContext(IFC::Context::OdaIfc);
  explicit OdaCorpus(const std::string& path) {
    dynamic_cast<ODAIFC::Context&>(*context).services()->ifcFile = ifctest::loadFile(path);
  }
  OdDAI::ModelPtr model() const {
    return dynamic_cast<ODAIFC::Context&>(*context).services()->ifcFile->getModel(1);
  }
  // A failed query is recorded by EXPECT_TRUE but does not stop the test: the name comes back as
  // the query left it, empty here.
  std::wstring schema() const {
    std::wstring name;
    EXPECT_TRUE(context->GetSchemaName(name));
    return name;
  }
  // The ids of the instances whose entity name passes keep.
  template <typename Keep>
  std::vector<int> idsOf(Keep&& keep) const {
    // Walks every handle of model 1 and keeps those whose instance's entity name passes keep. The
    // names compared are lower case, as the callers' "ifcwall" and "ifcslab" show. Handles are
    // narrowed to int because the context's queries take int ids.
    std::vector<int> ids;
    OdDAI::ModelPtr all = model();
    for (OdUInt64 handle : all->handles())
      if (keep(all->getEntityInstance(handle).openObject()->getInstanceType()->name().str()))
        ids.push_back(static_cast<int>(handle));
    return ids;
  }
};

// Every standard-case wall with a two-point axis starts and ends where IFC++ puts its axis.
TEST(OdaCorpus, DuplexWallsEndWhereTheIfcPlusPlusBackendPutsThem) {
  const std::string path = corpusFile("duplex.ifc");
  if (path.empty()) GTEST_SKIP() << "no duplex.ifc in the corpus";
  // IFC++ loads the same file on its own, so the two backends can be compared wall by wall.
  IFCPP::ContextData ifcpp;
  int units = 0;
  // The units out-parameter is filled by the load and not looked at here.
  ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(path).c_str(), ifcpp, units, 0));
  // The converter is taken to be a ModelConverter; its shape input data maps each product id to
  // its shape.
  auto& products = static_cast<IfcFrontEnd::ModelConverter*>(ifcpp.converter.get())->getShapeInputData();
  OdaCorpus oda(path);
  size_t compared = 0;
  // Each IFC++ id is passed unchanged to the other backend, which assumes both number the file's
  // instances alike; the handle check below tests exactly that.
  for (const auto& [id, product] : products) {
    IFCDATA::point2d start{}, end{};
    double depth = 0;
    // Only walls for which IFC++ gives a straight axis are compared; all others are skipped and
    // not counted.
    if (!IFCPP::GetWallStraightPoints(&ifcpp, id, start, end, depth)) continue;
    SCOPED_TRACE(id);
    // The axis points are in the wall's own frame at z 0; the product's transform carries them
    // into the world, and only x and y are compared.
    const carve::math::Matrix placement = product->getTransform();
    const carve::geom::vector<3> a = placement * carve::geom::VECTOR(start.x, start.y, 0.0);
    const carve::geom::vector<3> b = placement * carve::geom::VECTOR(end.x, end.y, 0.0);
    IFCDATA::SWallData wall{};
    // An ASSERT stops the whole test at the first wall the backend cannot read, instead of failing
    // every later comparison too.
    ASSERT_TRUE(oda.context->GetWallData(id, wall));
    EXPECT_NEAR(wall.start.x, a.x, 1e-6);
    EXPECT_NEAR(wall.start.y, a.y, 1e-6);
    EXPECT_NEAR(wall.end.x, b.x, 1e-6);
    EXPECT_NEAR(wall.end.y, b.y, 1e-6);
    EXPECT_EQ(wall.handle, static_cast<std::uint64_t>(id));
    ++compared;
  }
  // Guards against a pass with almost nothing compared, for instance if IFC++ found a straight
  // axis for no wall.
  EXPECT_GT(compared, 50u);
}

// Openings measure what their names say, width along the wall first; windows are kind 0, doors kind 1, each
// with its style's name.
TEST(OdaCorpus, DuplexOpeningsHaveTheirNamedSizesAndFillings) {
  const std::string path = corpusFile("duplex.ifc");
  if (path.empty()) GTEST_SKIP() << "no duplex.ifc in the corpus";
  OdaCorpus oda(path);
  OdDAI::ModelPtr model = oda.model();
  // Matches sizes written in the opening's name: "1000 x 2100mm" gives 1000 and 2100, and the
  // first "mm" may be left out.
  const std::regex size("([0-9]+)(mm)? x ([0-9]+)mm");
  size_t openings = 0, windows = 0, doors = 0;
  for (OdUInt64 handle : model->handles()) {
    OdDAI::ApplicationInstancePtr wall = model->getEntityInstance(handle).openObject();
    // Only standard-case walls are walked; their openings are reached through the inverse
    // attribute hasopenings.
    if (wall->getInstanceType()->name().str() != "ifcwallstandardcase") continue;
    SCOPED_TRACE(handle);
    std::vector<IFCDATA::opening2d> found;
    ASSERT_TRUE(oda.context->GetWallOpenings(static_cast<int>(handle), found));
    // Multisets compare sizes without regard to order and still count a size that occurs twice.
    std::multiset<std::pair<long, long>> named, measured;
    OdArray<OdDAIObjectId> relations;
    wall->getAttr("hasopenings") >> relations;
    for (const OdDAIObjectId& relation : relations) {
      OdDAIObjectId opening;
      relation.openObject()->getAttr("relatedopeningelement") >> opening;
      OdAnsiString name;
      opening.openObject()->getAttr("name") >> name;
      std::smatch match;
      const std::string text = name.str();
      ASSERT_TRUE(std::regex_search(text, match, size)) << text;
      // Sizes from names are in millimetres.
      named.insert({std::stol(match[1]), std::stol(match[3])});
    }
    for (const auto& o : found) {
      // The backend's sizes are in metres, so they are scaled by 1000 and rounded before
      // comparing: a width of 0.915 becomes 915.
      measured.insert({std::lround(o.width * 1000), std::lround(o.height * 1000)});
      // A kind other than 0 or 1 fails here but is still counted as a door in the tally below.
      EXPECT_TRUE(o.fillingKind == 0 || o.fillingKind == 1) << o.fillingKind;
      EXPECT_FALSE(o.fillingTypeName.empty());
      (o.fillingKind == 0 ? windows : doors) += 1;
    }
    EXPECT_EQ(measured, named);
    openings += found.size();
  }
  // Totalled over all standard-case walls of the file.
  EXPECT_EQ(openings, 36u);
  // Only printed: the split between windows and doors is not asserted.
  std::printf("duplex.ifc: %zu openings, %zu windows, %zu doors\n", openings, windows, doors);
}

TEST(OdaCorpus, TypesRoofsAndSchemasOfTheOtherFiles) {
  const std::string small = corpusFile("SmallModelIfc2x3.ifc");
  const std::string house = corpusFile("IfcOpenHouse_IFC4.ifc");
  if (small.empty() || house.empty()) GTEST_SKIP() << "corpus files missing";
  OdaCorpus twoByThree(small);
  EXPECT_EQ(twoByThree.schema(), L"IFC2X3");
  // rfind at position 0 is a prefix test, so ifcwall and any subtype name beginning with it pass,
  // and only the type entity is excluded.
  const std::vector<int> walls = twoByThree.idsOf(
      [](const std::string& entity) { return entity.rfind("ifcwall", 0) == 0 && entity != "ifcwalltype"; });
  EXPECT_EQ(walls.size(), 4u);
  for (int id : walls) {
    std::wstring type;
    // The answer of the query is ignored; only the name it writes is checked.
    twoByThree.context->GetProductTypeName(id, type);
    EXPECT_FALSE(type.empty()) << id;
  }
  OdaCorpus four(house);
  EXPECT_EQ(four.schema(), L"IFC4");
  size_t roofs = 0;
  for (int id : four.idsOf([](const std::string& entity) { return entity == "ifcslab"; })) {
    // Zero-initialised, so isRoof stays false unless the query writes it. A slab may be marked a
    // roof even when the query answers false, so the answer is ignored and only the flag is
    // counted.
    IFCDATA::SSlabData slab{};
    four.context->GetSlabData(id, slab);
    roofs += slab.isRoof ? 1 : 0;
  }
  EXPECT_EQ(roofs, 2u);
}

}  // namespace
