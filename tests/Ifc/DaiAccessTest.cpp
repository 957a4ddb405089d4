// SDAI access over IFC++'s model: instances by handle, attributes by lower-case name, values and their
// conversions, entity definitions and codes.
#include <gtest/gtest.h>

#include "DaiModel.h"
#include "IfcEntity.h"
#include "IfcFaultHooks.h"
#include "IfcppFixture.h"

namespace {

using ifctest::loadModel;

// Collects the handles from a value that converts to an array of object ids, in array order. Any
// value that does not convert (empty, a scalar or a single id) gives an empty vector, so callers
// cannot tell an empty list from a failed conversion by this alone.
std::vector<OdUInt64> handlesOf(const OdRxValue& value) {
  OdArray<OdDAIObjectId> ids;
  std::vector<OdUInt64> handles;
  if (value >> ids)
    for (const auto& id : ids) handles.push_back(id.getHandle());
  return handles;
}

// Each test gets a freshly loaded IFC4 fixture in which instance 307 is recorded as rewritten from
// IfcIndexedPolyCurve.
class DaiAccess : public ::testing::Test {
 protected:
  OdDAI::ApplicationInstancePtr open(OdUInt64 handle) { return model->getEntityInstance(handle).openObject(); }
  // Opens the instance and reads the attribute in one step. The handle must exist, because open
  // gives a null pointer for an unknown handle and this dereferences it.
  OdRxValue attr(OdUInt64 handle, const char* name) { return open(handle)->getAttr(name); }
  OdDAI::ModelPtr model = loadModel("ifc4/queries.ifc", {{307, "IfcIndexedPolyCurve"}});
};

TEST_F(DaiAccess, InstancesAreFoundByTheirStepNumbersOnly) {
  EXPECT_TRUE(model->getEntityInstance(100).isValid());
  EXPECT_EQ(model->getEntityInstance(100).getHandle(), 100u);
  // None of these is a step number in the file. OdUInt64(-100) wraps to 18446744073709551516, and
  // 1 << 40 is far past any instance, so both must resolve to null rather than wrap onto a real
  // one.
  for (OdUInt64 handle : {OdUInt64(0), OdUInt64(99999), OdUInt64(-100), OdUInt64(1) << 40}) {
    EXPECT_TRUE(model->getEntityInstance(handle).isNull()) << handle;
    EXPECT_TRUE(OdDAIObjectId(model.get(), handle).openObject().isNull()) << handle;
  }
  // An id built straight from a missing handle reads as erased and not valid, whereas a
  // default-constructed id is null.
  const OdDAIObjectId missing(model.get(), 99999);
  EXPECT_TRUE(missing.isErased());
  EXPECT_FALSE(missing.isValid());
  EXPECT_TRUE(OdDAIObjectId().isNull());
  EXPECT_TRUE(OdDAIObjectId().openObject().isNull());
  EXPECT_EQ(model->underlyingSchemaName(), OdAnsiString("IFC4"));
  EXPECT_EQ(loadModel("ifc2x3/queries.ifc")->underlyingSchemaName(), OdAnsiString("IFC2X3"));
}

TEST_F(DaiAccess, DefinitionsNameTheEntityInLowerAndMixedCase) {
  auto wall = open(100);
  // The definition is asserted first, because the next lines dereference it.
  ASSERT_TRUE(wall->getInstanceType());
  EXPECT_EQ(wall->getInstanceType()->name(), OdAnsiString("ifcwallstandardcase"));
  EXPECT_EQ(wall->getInstanceType()->originalName(), OdAnsiString("IfcWallStandardCase"));
  EXPECT_EQ(wall->typeName(), OdAnsiString("IfcWallStandardCase"));
  // The load made a polyline of the indexed curve; its definition stays the file's.
  EXPECT_EQ(open(307)->getInstanceType()->name(), OdAnsiString("ifcindexedpolycurve"));
}

// empty says whether the value must equal OdRxValue::empty(). ids holds the expected handles, with
// a single entry when the attribute is one reference.
struct RuleCase {
  const char* name;
  OdUInt64 handle;
  const char* attribute;
  bool empty;
  std::vector<OdUInt64> ids;  // for ids and lists of ids
};

// Makes gtest name a failing case by its name field instead of dumping the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class DaiAttributeRules : public DaiAccess, public ::testing::WithParamInterface<RuleCase> {};

// A value is tried first as a single id and otherwise read as a list. A present but empty list
// passes because handlesOf gives {} and the case expects {}.
TEST_P(DaiAttributeRules, ReadAsTheSchemaSays) {
  const RuleCase& c = GetParam();
  const OdRxValue value = attr(c.handle, c.attribute);
  EXPECT_EQ(value == OdRxValue::empty(), c.empty);
  if (c.empty) return;
  OdDAIObjectId id;
  if (value >> id) EXPECT_EQ(std::vector<OdUInt64>{id.getHandle()}, c.ids);
  else EXPECT_EQ(handlesOf(value), c.ids);
}

// Unset attributes, another entity's attribute (xdim) and unknown names all read as empty, and
// names match whatever their case. Entity 200 has no openings but still gets a non-empty value
// holding a zero-length list, while entity 22's type lacks the inverse and reads as empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, DaiAttributeRules,
    ::testing::Values(RuleCase{"unset", 100, "description", true, {}},
                      RuleCase{"not_an_attribute_of_the_entity", 100, "xdim", true, {}},
                      RuleCase{"unknown_name", 100, "nosuchattribute", true, {}},
                      RuleCase{"reference", 100, "representation", false, {102}},
                      RuleCase{"mixed_case_name", 100, "ObjectPlacement", false, {101}},
                      RuleCase{"explicit_list_in_file_order", 42, "relatedobjects", false, {34, 36}},
                      RuleCase{"inverse_in_id_order", 100, "hasopenings", false, {128, 141}},
                      RuleCase{"inverse_of_properties", 100, "isdefinedby", false, {703, 714}},
                      RuleCase{"inverse_of_type", 100, "istypedby", false, {801}},
                      RuleCase{"inverse_empty_is_a_list", 200, "hasopenings", false, {}},
                      RuleCase{"inverse_the_entity_lacks", 22, "hasopenings", true, {}},
                      RuleCase{"inverse_by_code_name", 32, "isdecomposedby", false, {42}}));

// Under IFC2X3 the type relation 801 is listed with the property relations, and getAttr and
// getInverseAttr give the same list of three.
TEST(DaiIfc2x3, HasNoIsTypedByAndListsTypeRelationsUnderIsDefinedBy) {
  OdDAI::ModelPtr model = loadModel("ifc2x3/queries.ifc");
  auto wall = model->getEntityInstance(100).openObject();
  EXPECT_TRUE(wall->getAttr("istypedby") == OdRxValue::empty());
  EXPECT_EQ(handlesOf(wall->getAttr("isdefinedby")), (std::vector<OdUInt64>{703, 714, 801}));
  EXPECT_EQ(handlesOf(wall->getInverseAttr("isdefinedby")), (std::vector<OdUInt64>{703, 714, 801}));
}

// getInverseAttr answers empty for the explicit attribute representation, yet it reads the inverse
// hasopenings like getAttr does.
TEST_F(DaiAccess, InverseAttributesReadOnlyThroughGetInverseAttr) {
  auto wall = open(100);
  EXPECT_TRUE(wall->getInverseAttr("representation") == OdRxValue::empty());
  EXPECT_EQ(handlesOf(wall->getInverseAttr("hasopenings")), (std::vector<OdUInt64>{128, 141}));
}

TEST_F(DaiAccess, ValuesConvertAsTheirKindAllows) {
  // IfcReal 0.5 under a select, with its type's name.
  const OdRxValue real = attr(711, "nominalvalue");
  EXPECT_EQ(real.typeName(), OdAnsiString("ifcreal"));
  double number = 0;
  EXPECT_TRUE(real >> number);
  EXPECT_EQ(number, 0.5);
  OdString text;
  EXPECT_TRUE(real >> text);
  EXPECT_EQ(text, OdString(L"0.5"));
  // Preset to 7 so the failed conversion is seen to leave its target untouched; the id check below
  // does the same for a null id.
  int integer = 7;
  EXPECT_FALSE(real >> integer);
  EXPECT_EQ(integer, 7);
  OdDAIObjectId id;
  EXPECT_FALSE(real >> id);
  EXPECT_TRUE(id.isNull());

  const OdRxValue boolean = attr(701, "nominalvalue");
  EXPECT_EQ(boolean.typeName(), OdAnsiString("ifcboolean"));
  bool flag = false;
  EXPECT_TRUE(boolean >> flag);
  EXPECT_TRUE(flag);
  // A boolean true also converts to the integer 1.
  EXPECT_TRUE(boolean >> integer);
  EXPECT_EQ(integer, 1);

  const OdRxValue logical = attr(726, "nominalvalue");
  EXPECT_TRUE(logical >> text);
  EXPECT_EQ(text, OdString(L"UNKNOWN"));
  // The logical UNKNOWN has a text form but no bool form.
  EXPECT_FALSE(logical >> flag);

  const OdRxValue enumeration = attr(100, "predefinedtype");
  EXPECT_TRUE(enumeration >> text);
  EXPECT_EQ(text, OdString(L"NOTDEFINED"));
  OdAnsiString narrow;
  EXPECT_TRUE(attr(100, "name") >> narrow);
  EXPECT_EQ(narrow, OdAnsiString("Wall straight"));

  OdArray<double> coordinates;
  EXPECT_TRUE(attr(104, "coordinates") >> coordinates);
  ASSERT_EQ(coordinates.size(), 3u);
  EXPECT_EQ(coordinates[1], 2.5);
  // The shift binds tighter than ==, so this checks that the conversion of a list of numbers to
  // text fails.
  EXPECT_TRUE(attr(104, "coordinates") >> text == false);
}

// The iterator starts before the first member, so each next() both advances and reports whether a
// member is there. Once it has run out, it stays out until beginning() puts it back before the
// first member.
TEST_F(DaiAccess, AggregatesIterateTheirMembersInOrder) {
  const OdRxValue points = attr(107, "points");
  OdDAI::Aggr* aggr = nullptr;
  ASSERT_TRUE(points >> aggr);
  ASSERT_EQ(aggr->getMemberCount(), 2);
  OdDAI::ConstIteratorPtr iterator = aggr->createConstIterator();
  std::vector<OdUInt64> handles;
  while (iterator->next()) {
    OdDAIObjectId id;
    EXPECT_TRUE(iterator->getCurrentMember() >> id);
    handles.push_back(id.getHandle());
  }
  EXPECT_EQ(handles, (std::vector<OdUInt64>{108, 109}));
  EXPECT_FALSE(iterator->next());
  iterator->beginning();
  EXPECT_TRUE(iterator->next());
}

// Values compare by kind, type name and contents. Real 1.0 differs from integer 1, the same real
// under two type names differs, and even a null aggregate differs from the empty value.
TEST_F(DaiAccess, EqualityIsOfKindTypeAndContents) {
  EXPECT_TRUE(attr(104, "coordinates") == attr(104, "coordinates"));
  EXPECT_FALSE(attr(104, "coordinates") == attr(109, "coordinates"));
  EXPECT_FALSE(OdRxValue::fromReal(1.0) == OdRxValue::fromInteger(1));
  EXPECT_FALSE(OdRxValue::fromReal(1.0, "ifcreal") == OdRxValue::fromReal(1.0, "ifclengthmeasure"));
  EXPECT_FALSE(OdRxValue::fromAggr(nullptr) == OdRxValue::empty());
}

// Opened instances cast to OdIfcEntity and answer attribute codes with the same lists as the
// names. type() gives a specific code for the SI unit 11 and kOtherEntity for building 32.
TEST_F(DaiAccess, InstancesOpenAsIfcEntitiesWithTheirCodes) {
  OdIfc::OdIfcEntityPtr building = OdIfc::OdIfcEntity::cast(open(32).get());
  ASSERT_FALSE(building.isNull());
  EXPECT_EQ(handlesOf(building->getAttr(OdIfc::kIsDecomposedBy)), (std::vector<OdUInt64>{42}));
  OdIfc::OdIfcEntityPtr storey = OdIfc::OdIfcEntity::cast(open(34).get());
  EXPECT_EQ(handlesOf(storey->getAttr(OdIfc::kContainsElements)), (std::vector<OdUInt64>{43}));
  OdIfc::OdIfcEntityPtr relation = OdIfc::OdIfcEntity::cast(open(43).get());
  EXPECT_EQ(handlesOf(relation->getAttr(OdIfc::kRelatedElements)), (std::vector<OdUInt64>{100, 300, 400, 500, 600}));
  EXPECT_EQ(OdIfc::OdIfcEntity::cast(open(11).get())->type(), OdIfc::kIfcSIUnit);
  EXPECT_EQ(building->type(), OdIfc::kOtherEntity);

  // The hook is global, so it is switched off straight after the open and before the ASSERT. An
  // early return would otherwise leave it on for later tests.
  odIfcFaultHooks().plainInstances = true;
  auto plain = open(32);
  odIfcFaultHooks().plainInstances = false;
  ASSERT_FALSE(plain.isNull());
  EXPECT_TRUE(OdIfc::OdIfcEntity::cast(plain.get()).isNull());
}

}  // namespace
