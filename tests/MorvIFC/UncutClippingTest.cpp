// A wall that carve failed to clip is told apart from one it clipped.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frontend/BooleanOperands.h"
#include "IfcPlusPlusBackend/ContextData.h"
#include "IfcPlusPlusBackend/Load.h"
#include "frontend/ModelConverter.h"
#include "IfcTestSupport.h"

namespace {

std::map<int, shared_ptr<ProductShapeData>>& shapesOf(IFCPP::ContextData& data) {
  return static_cast<IfcFrontEnd::ModelConverter*>(data.converter.get())->getShapeInputData();
}

TEST(UncutClippings, AreToldWhereTheUncutShapeReachesIntoWhatIsCutAway) {
  // The wall stands at the model's origin, so its placed geometry is in its own coordinates; millimetres.
  const std::string clipped = morvtest::dataPath("ifc2x3/half_space_clip.ifc");
  IFCPP::ContextData cut;
  int units = 0;
  ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(clipped).c_str(), cut, units, 1));
  EXPECT_EQ(IfcFrontEnd::FindUncutClippings(shapesOf(cut), 0.001), L"");

  // The same wall without its clippings stands in for a cut carve could not compute.
  std::ifstream in(clipped, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string whole = text.str();
  const std::string body = "'Body','Clipping',(#";
  const size_t at = whole.find(body);
  ASSERT_NE(at, std::string::npos);
  whole.replace(at, whole.find(')', at) - at, "'Body','SweptSolid',(#70");
  const std::string wholePath = ::testing::TempDir() + "uncut_wall.ifc";
  std::ofstream(wholePath, std::ios::binary) << whole;
  IFCPP::ContextData uncut;
  ASSERT_TRUE(IFCPP::LoadModel(morvtest::wide(wholePath).c_str(), uncut, units, 1));
  auto& clippedWall = shapesOf(cut).at(50)->m_vec_representations.front()->m_vec_item_data.front()->m_meshsets;
  clippedWall = shapesOf(uncut).at(50)->m_vec_representations.front()->m_vec_item_data.front()->m_meshsets;
  EXPECT_EQ(IfcFrontEnd::FindUncutClippings(shapesOf(cut), 0.001),
            L"1 product(s) keep their shape uncut where half spaces should clip them (carve could not compute the "
            L"cut); the first #50=IfcWallStandardCase");
  std::remove(wholePath.c_str());
}

}  // namespace
