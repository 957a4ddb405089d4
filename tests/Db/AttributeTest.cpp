// Attribute definitions and references, multiline texts and fields.
#include <limits>

#include "DbAttribute.h"
#include "DbField.h"
#include "DbTestSupport.h"

namespace {

// The field length 65535 is the top of the unsigned sixteen-bit range, so this shows the largest
// such value comes back unchanged.
TEST(Attribute, KeepsItsTagFlagsAndSixteenBitFieldLength) {
  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  definition->setTag(L"PART");
  definition->setPrompt(L"Part number?");
  definition->setFieldLength(65535);
  definition->setConstant(true);
  definition->setVerifiable(true);
  EXPECT_EQ(definition->tag(), OdString(L"PART"));
  EXPECT_EQ(definition->prompt(), OdString(L"Part number?"));
  EXPECT_EQ(definition->fieldLength(), 65535);
  EXPECT_TRUE(definition->isConstant());
  EXPECT_TRUE(definition->isVerifiable());
  EXPECT_FALSE(definition->isPreset());
  EXPECT_FALSE(definition->isInvisible());
  // An empty tag is refused with eInvalidInput, and the next check shows the refusal leaves the
  // earlier tag "PART" in place.
  EXPECT_EQ(thrownCode([&] { definition->setTag(OdString()); }), eInvalidInput);
  EXPECT_EQ(definition->tag(), OdString(L"PART"));
  // clone() hands back a general object pointer, so cast() is needed to reach the definition's
  // accessors. The isKindOf check shows the copy still counts as text.
  OdDbAttributeDefinitionPtr copy = OdDbAttributeDefinition::cast(definition->clone().get());
  EXPECT_EQ(copy->prompt(), OdString(L"Part number?"));
  EXPECT_TRUE(copy->isKindOf(OdDbText::desc()));
}

// Mended: the multiline text handed out was a copy, so changes through it were lost.
TEST(Attribute, HandsOutItsOwnMultilineText) {
  OdDbAttributePtr attribute = OdDbAttribute::createObject();
  attribute->setTextString(L"first");
  attribute->setPosition(OdGePoint3d(2, 3, 0));
  EXPECT_FALSE(attribute->isMTextAttribute());
  // Before conversion the attribute has no multiline text, so the getter returns a null pointer
  // rather than an empty object.
  EXPECT_TRUE(attribute->getMTextAttribute().isNull());
  attribute->convertIntoMTextAttribute(true);
  ASSERT_TRUE(attribute->isMTextAttribute());
  // The pointer refers to the attribute's own multiline object, so the contents and width set
  // through it are read back through a fresh getMTextAttribute() call.
  OdDbMTextPtr text = attribute->getMTextAttribute();
  EXPECT_EQ(text->contents(), OdString(L"first"));
  EXPECT_EQ(text->location(), OdGePoint3d(2, 3, 0));
  // "\\P" is the multiline paragraph break, so the contents hold two lines.
  text->setContents(L"second\\Pline");
  text->setWidth(7.0);
  EXPECT_EQ(attribute->getMTextAttribute()->contents(), OdString(L"second\\Pline"));
  EXPECT_EQ(attribute->getMTextAttribute()->width(), 7.0);
  // updateMTextAttribute() copies the multiline contents into the single-line text string. The
  // string keeps them after converting back to single-line text.
  attribute->updateMTextAttribute();
  EXPECT_EQ(attribute->textString(), OdString(L"second\\Pline"));
  attribute->convertIntoMTextAttribute(false);
  EXPECT_FALSE(attribute->isMTextAttribute());
  EXPECT_EQ(attribute->textString(), OdString(L"second\\Pline"));
}

// Each case pairs a label with one setter call that must be refused; the label names the generated
// test and is printed for it.
struct MTextRefusal {
  const char* label;
  std::function<void(OdDbMText&)> set;
};

// googletest finds this overload by argument lookup and prints the label instead of the raw bytes
// of the parameter.
void PrintTo(const MTextRefusal& c, std::ostream* os) { *os << c.label; }

class MTextSetting : public testing::TestWithParam<MTextRefusal> {};

// Each case gets a fresh multiline text. After the refused call, every checked property must still
// hold its default (top-left, left to right, factor 1.0, at-least spacing, width 0, height 0.2),
// so the setters must validate before they store anything.
TEST_P(MTextSetting, RefusesWhatItCannotHoldAndChangesNothing) {
  OdDbMTextPtr text = OdDbMText::createObject();
  EXPECT_EQ(thrownCode([&] { GetParam().set(*text); }), eInvalidInput);
  EXPECT_EQ(text->attachment(), OdDbMText::kTopLeft);
  EXPECT_EQ(text->flowDirection(), OdDbMText::kLtoR);
  EXPECT_EQ(text->lineSpacingFactor(), 1.0);
  EXPECT_EQ(text->lineSpacingStyle(), OdDb::kAtLeast);
  EXPECT_EQ(text->width(), 0.0);
  EXPECT_EQ(text->textHeight(), 0.2);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The last lambda names each instance after its label, for example
// Values/MTextSetting.RefusesWhatItCannotHoldAndChangesNothing/Attachment12. googletest needs such
// names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, MTextSetting,
    testing::Values(MTextRefusal{"Attachment12", [](auto& t) { t.setAttachment(OdDbMText::AttachmentPoint(12)); }},
                    MTextRefusal{"Attachment0", [](auto& t) { t.setAttachment(OdDbMText::AttachmentPoint(0)); }},
                    MTextRefusal{"Flow6", [](auto& t) { t.setFlowDirection(OdDbMText::FlowDirection(6)); }},
                    MTextRefusal{"SpacingFactorZero", [](auto& t) { t.setLineSpacingFactor(0.0); }},
                    MTextRefusal{"SpacingFactorInfinite",
                                 [](auto& t) { t.setLineSpacingFactor(std::numeric_limits<double>::infinity()); }},
                    MTextRefusal{"SpacingStyle3", [](auto& t) { t.setLineSpacingStyle(OdDb::LineSpacingStyle(3)); }},
                    MTextRefusal{"NegativeWidth", [](auto& t) { t.setWidth(-1.0); }},
                    MTextRefusal{"TextHeightZero", [](auto& t) { t.setTextHeight(0.0); }},
                    MTextRefusal{"NaNRotation", [](auto& t) { t.setRotation(kNaN); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(MText, ItsFrameHangsFromTheAttachmentPoint) {
  OdDbMTextPtr text = OdDbMText::createObject();
  text->setTextHeight(1.0);
  text->setContents(L"ABCD\\PAB");
  text->setLocation(OdGePoint3d(10, 10, 0));
  OdGeExtents3d extents;
  // With height 1 and location (10,10), the frame is expected to run from x 10 to 14 for the
  // four-character first line. It is expected to reach down to 10 - (1 + 5/3), about 7.333, for
  // the two lines.
  ASSERT_EQ(text->getGeomExtents(extents), eOk);
  EXPECT_NEAR(extents.minPoint().x, 10, 1e-12);
  EXPECT_NEAR(extents.maxPoint().x, 14, 1e-12);
  EXPECT_NEAR(extents.maxPoint().y, 10, 1e-12);
  EXPECT_NEAR(extents.minPoint().y, 10 - (1 + 5.0 / 3.0), 1e-12);
  // Under bottom-right attachment the location becomes the frame's bottom-right corner, so max x
  // and min y both equal 10.
  text->setAttachment(OdDbMText::kBottomRight);
  ASSERT_EQ(text->getGeomExtents(extents), eOk);
  EXPECT_NEAR(extents.maxPoint().x, 10, 1e-12);
  EXPECT_NEAR(extents.minPoint().y, 10, 1e-12);
}

TEST(Field, AnObjectKeepsItsFieldsUnderNames) {
  OdDbDatabasePtr db = OdDbDatabase::createObject();
  const OdDbObjectId lineId = appendLine(db.get(), OdGePoint3d(), OdGePoint3d(1, 0, 0));
  OdDbObjectPtr line = lineId.safeOpenObject(OdDb::kForWrite);
  // Until a field is set, getField() with no name returns a null id.
  EXPECT_TRUE(line->getField().isNull());
  OdDbFieldPtr field = OdDbField::createObject();
  field->setFieldCode(L"%<\\AcVar Date>%");
  const OdDbObjectId fieldId = line->setField(L"TEXT", field.get());
  // The field was stored under "TEXT" and is found under "text", so field names are matched
  // without regard to case.
  EXPECT_EQ(line->getField(L"text"), fieldId);
  EXPECT_TRUE(line->getField(L"OTHER").isNull());
  // Without kAddMarkers the code comes back stripped of its %< and >% markers; with the flag they
  // are restored.
  EXPECT_EQ(field->getFieldCode(OdDbField::kFieldCode), OdString(L"\\AcVar Date"));
  EXPECT_EQ(field->getFieldCode(OdDbField::kFieldCode | OdDbField::kAddMarkers), OdString(L"%<\\AcVar Date>%"));
  OdDbLinePtr loose = OdDbLine::createObject();
  OdDbFieldPtr another = OdDbField::createObject();
  // A line that was never added to a database cannot take a field and reports eNotInDatabase.
  EXPECT_EQ(thrownCode([&] { loose->setField(L"TEXT", another.get()); }), eNotInDatabase);
  EXPECT_EQ(thrownCode([&] { line->setField(L"TEXT", nullptr); }), eNullObjectPointer);
}

}  // namespace
