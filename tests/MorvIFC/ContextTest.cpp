// The context factory, the two context classes and the handle functions on null or fresh handles.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Context/IfcContext.h"
#include "IfcPlusPlusBackend/IfcPlusPlus.h"
#include "OdaIfcBackend/OdaIfc.h"

TEST(IfcContextFactory, RejectsBackendTypesOtherThanZeroAndOne) {
  for (int type : {2, -1, 100}) {
    try {
      IFC::Context::CreateContext(static_cast<IFC::Context::Type>(type));
      FAIL() << "type " << type << " made a context";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Incorrect IFC library setting");
    }
  }
}

TEST(IfcContextFactory, MakesAnEmptyContextOfEitherBackend) {
  IFC::Init();
  for (auto type : {IFC::Context::IfcPlusPlus, IFC::Context::OdaIfc}) {
    auto context = IFC::Context::CreateContext(type);
    ASSERT_TRUE(context);
    std::wstring text = L"kept";
    EXPECT_FALSE(context->GetError(text));
    EXPECT_EQ(text, L"kept");
    EXPECT_EQ(context->GetIFCProgress(), 0.0);
    EXPECT_EQ(context->GetProjectUnits(), 0);
    int calls = 0;
    context->ExportIFC([](long, auto&, auto&, auto&, auto&, const auto&, int, void* user) { ++*static_cast<int*>(user); },
                       &calls);
    EXPECT_EQ(calls, 0);
  }
  IFC::Uninit();
}

TEST(IfcContextFactory, OdaContextHoldsNoModelAndAnswersItsFixedValues) {
  IFC::Init();
  auto context = IFC::Context::CreateContext(IFC::Context::OdaIfc);
  int units = 7;
  EXPECT_FALSE(context->LoadIFC(L"anything.ifc", units));
  EXPECT_EQ(units, 7);
  IFCDATA::point2d start{1, 2}, end{3, 4};
  double depth = 5;
  bool axis = true, box = true;
  EXPECT_FALSE(context->GetWallStraightPoints(1, start, end, depth));
  EXPECT_FALSE(context->GetSlabBase(1, axis, box, depth));
  EXPECT_EQ(start.x, 1);
  EXPECT_EQ(end.y, 4);
  EXPECT_EQ(depth, 5);
  EXPECT_TRUE(axis);
  EXPECT_TRUE(box);
  EXPECT_EQ(context->GetWallRepresentationType(1), IFCDATA::Undefined);
  std::wstring name = L"old";
  context->GetProductTypeName(1, name);
  EXPECT_EQ(name, L"");
  IFC::Uninit();
}

TEST(IfcContextFactory, IfcPlusPlusContextAnswersTheQueriesItDoesNotOffer) {
  auto context = IFC::Context::CreateContext(IFC::Context::IfcPlusPlus);
  IFCDATA::SWallData wall{};
  IFCDATA::SSlabData slab{};
  std::wstring name = L"old";
  EXPECT_FALSE(context->GetWallData(1, wall));
  EXPECT_FALSE(context->GetSlabData(1, slab));
  EXPECT_FALSE(context->GetSchemaName(name));
  EXPECT_FALSE(context->GetEntityTypeName(1, name));
  EXPECT_EQ(name, L"old");
  context->GetProductTypeName(1, name);
  EXPECT_EQ(name, L"");
}

TEST(IfcPlusPlusHandle, NullHandleGivesFailureValues) {
  std::wstring text = L"kept";
  int units = 4;
  EXPECT_EQ(IFCPP::CopyContextIFC(nullptr), nullptr);
  EXPECT_EQ(IFCPP::GetIFCProgress(nullptr), 0.0);
  EXPECT_FALSE(IFCPP::GetError(nullptr, text));
  EXPECT_EQ(text, L"kept");
  EXPECT_FALSE(IFCPP::LoadIFC(L"x.ifc", nullptr, units));
  EXPECT_EQ(units, 4);
  EXPECT_EQ(IFCPP::GetProjectUnits(nullptr), 0);
  IFCPP::FreeIFC(nullptr);
  IFCPP::ExportIFC(nullptr, nullptr, nullptr);
}

TEST(OdaIfcHandle, NullAndFreshHandles) {
  EXPECT_EQ(ODAIFC::CopyContextIFC(nullptr), nullptr);
  ODAIFC::FreeIFC(nullptr);
  void* handle = ODAIFC::CreateIFCContext();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(ODAIFC::GetIFCProgress(handle), 0.0);
  std::wstring text = L"kept";
  EXPECT_FALSE(ODAIFC::GetError(handle, text));
  EXPECT_EQ(text, L"kept");
  void* copy = ODAIFC::CopyContextIFC(handle);
  EXPECT_NE(copy, nullptr);
  ODAIFC::FreeIFC(handle);
  ODAIFC::FreeIFC(copy);
}
