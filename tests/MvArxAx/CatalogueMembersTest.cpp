// The members of the catalogue's wrappers that do something: dimensions (shells over real drawing dimensions),
// dimension styles (the name), raster images and wipeouts (the brightness), multiple inserts (the grid) and
// external references (the path), with what they answer for wrong classes, missing objects and bad values.
#include <cmath>
#include <limits>

#include "DbBlockReference.h"
#include "DbDimStyleTable.h"
#include "DbDimension.h"
#include "DbMInsertBlock.h"
#include "DbRasterImage.h"
#include "EntityCatalogue.h"
#include "EntityFixture.h"
#include "RxDynamicModule.h"

namespace {

// Failing HRESULTs the wrappers answer, compared by value. The duplicate-name and wrong-class
// values are used as they stand. The other two combine 0x80200000 with the library's error code
// through bitwise or, so each database error keeps its own failing result.
const HRESULT kDuplicateName = static_cast<HRESULT>(0x80200068);
const HRESULT kInvalidInput = static_cast<HRESULT>(0x80200000 | eInvalidInput);
const HRESULT kNotThatKind = static_cast<HRESULT>(0x8020012F);
const HRESULT kNullId = static_cast<HRESULT>(0x80200000 | eNullObjectId);

// Shorthand for a point. Every call here passes two coordinates, so its points lie in the XY plane
// with z at 0.
OdGePoint3d at(double x, double y, double z = 0) { return OdGePoint3d(x, y, z); }

// Fixture that adds helpers for appending entities, adding blocks and binding wrappers of a chosen
// class to objects that already exist.
class Members : public Drawing {
 protected:
  // The ISM module is loaded after the base set-up because the raster image and wipeout tests need
  // it. Without it neither class can be made, as WithoutTheImageModuleNeitherImageNorWipeoutIsMade
  // shows.
  void SetUp() override {
    Drawing::SetUp();
    odrxDynamicLinker()->loadModule(L"ISM");
  }

  // Appends the entity to the owner block, or to model space when no owner is given, after taking
  // the layer and other defaults from db. The block stays open for write only until return. The
  // caller still holds the entity and must release it before a wrapper opens it.
  AcDbObjectId append(OdDbEntity* entity, OdDbObjectId owner = OdDbObjectId()) {
    entity->setDatabaseDefaults(db.get());
    OdDbBlockTableRecordPtr block = (owner.isNull() ? db->getModelSpaceId() : owner).safeOpenObject(OdDb::kForWrite);
    return convertAdOc(block->appendOdDbEntity(entity));
  }

  // Adds an empty block record with the given name to the block table and returns its id. The
  // table is open for write only for the call.
  OdDbObjectId addBlock(const wchar_t* name) {
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(name);
    return blocks->add(block.get());
  }

  // A new wrapper of the class bound to an existing object.
  template <class I>
  CComPtr<I> bind(const CLSID& clsid, AcDbObjectId id) {
    CComPtr<IUnknown> wrapper = create(clsid);
    AcDbObjectId bound = id;
    // BindObjectId takes the id by reference, because with a null id it writes back the id of what
    // the create routine made. Here the id is already set, so it only binds. A failure is
    // recorded, but the wrapper is still returned.
    EXPECT_EQ(CComQIPtr<IAcadBaseObject>(wrapper)->BindObjectId(bound, AcDbObjectId::kNull, nullptr), S_OK);
    return CComQIPtr<I>(wrapper);
  }

  CLSID classOf(IUnknown* wrapper) {
    // GUID_NULL stays if GetClassId writes nothing, so a wrapper that reports no class fails the
    // comparisons with a real class id.
    CLSID clsid = GUID_NULL;
    CComQIPtr<IAcadBaseObject>(wrapper)->GetClassId(clsid);
    return clsid;
  }
};

// ---- dimensions

TEST_F(Members, ADrawnDimensionGetsItsKindsShellWhoseOwnMembersAnswerNotImplemented) {
  // An aligned dimension over a 3-4-5 span, with its dimension line through (0, 6). Its block is
  // recomputed after the append, once the entity is in the drawing with its defaults.
  OdDbAlignedDimensionPtr aligned = OdDbAlignedDimension::createObject();
  aligned->setXLine1Point(at(0, 0));
  aligned->setXLine2Point(at(3, 4));
  aligned->setDimLinePoint(at(0, 6));
  const AcDbObjectId id = append(aligned.get());
  aligned->recomputeDimBlock();
  // Releasing the pointer closes the entity, so the wrapper and the later safeOpenObject can open
  // it.
  aligned.release();
  CComPtr<IAcadDimAligned> wrapper = wrapperOf<IAcadDimAligned>(id);
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(classOf(wrapper), CLSID_AcadDimAligned);
  // The shell's own members answer E_NOTIMPL and leave the output untouched, so 42 must survive
  // the call.
  double measurement = 42;
  EXPECT_EQ(wrapper->get_Measurement(&measurement), E_NOTIMPL);
  EXPECT_EQ(measurement, 42);
  CComBSTR text(L"<>");
  EXPECT_EQ(wrapper->put_TextOverride(text), E_NOTIMPL);
  CComPtr<IAcadDimension> dimension;
  // The wrapper comes through IAcadDimAligned, but the generic IAcadDimension interface is
  // refused.
  EXPECT_EQ(wrapper->QueryInterface(IID_IAcadDimension, reinterpret_cast<void**>(&dimension.p)), E_NOINTERFACE);

  // The generic members: the layer, and the bounding box of the points and the block.
  CComBSTR layer;
  ASSERT_EQ(wrapper->get_Layer(&layer), S_OK);
  EXPECT_STREQ(layer, L"0");
  Var low, high;
  ASSERT_EQ(wrapper->GetBoundingBox(&low.v, &high.v), S_OK);
  // The expected box comes from the entity's own geometric extents. The entity is opened for read
  // in a scope that closes it again.
  OdGeExtents3d extents;
  {
    OdDbEntityPtr entity = convertAdOc(id).safeOpenObject();
    ASSERT_EQ(entity->getGeomExtents(extents), eOk);
  }
  const std::vector<double> lows = doublesOf(low), highs = doublesOf(high);
  ASSERT_EQ(lows.size(), 3u);
  EXPECT_NEAR(lows[0], extents.minPoint().x, 1e-12);
  EXPECT_NEAR(lows[1], extents.minPoint().y, 1e-12);
  EXPECT_NEAR(highs[1], extents.maxPoint().y, 1e-12);
  // A loose bound: the top of the box may reach at most one unit above the dimension line at y =
  // 6.
  EXPECT_LE(highs[1], 6 + 1.0);
}

TEST_F(Members, AnUnregisteredDimensionClassLeavesTheWrapperUnbound) {
  CComPtr<IUnknown> wrapper = create(CLSID_AcadDimRotated);
  // Unregistering the class makes the create routine fail. rxInit runs before any check, so a
  // failed expectation cannot leave the class unregistered for later tests.
  OdDbRotatedDimension::rxUninit();
  AcDbObjectId id;
  const HRESULT hr = CComQIPtr<IAcadBaseObject>(wrapper)->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr);
  OdDbRotatedDimension::rxInit();
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80200000 | eNotInitializedYet));
  AcDbObjectId bound;
  CComQIPtr<IAcadBaseObject>(wrapper)->GetBoundObjectId(&bound);
  EXPECT_TRUE(bound.isNull());
  // With the class back, the same wrapper's create routine binds, so the earlier failure left the
  // wrapper reusable. Its own member still answers E_NOTIMPL.
  ASSERT_EQ(CComQIPtr<IAcadBaseObject>(wrapper)->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  CComBSTR text(L"x");
  EXPECT_EQ(CComQIPtr<IAcadDimRotated>(wrapper)->put_TextOverride(text), E_NOTIMPL);
}

// ---- dimension styles

TEST_F(Members, TheStandardDimensionStyleIsRenamedByItsWrapperAndKeepsItsNameWhenRefused) {
  // A second style named Other gives the rename something to collide with. The table closes at the
  // end of the block.
  OdDbObjectId other;
  {
    OdDbDimStyleTablePtr styles = db->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::createObject();
    record->setName(L"Other");
    other = styles->add(record.get());
  }
  CComPtr<IAcadDimStyle> style = wrapperOf<IAcadDimStyle>(convertAdOc(db->getDimStyleStandardId()));
  ASSERT_TRUE(style);
  EXPECT_EQ(classOf(style), CLSID_AcadDimStyle);
  CComBSTR name;
  ASSERT_EQ(style->get_Name(&name), S_OK);
  EXPECT_STREQ(name, L"Standard");
  EXPECT_EQ(style->get_Name(nullptr), E_POINTER);

  ASSERT_EQ(style->put_Name(CComBSTR(L"Mine")), S_OK);
  // Empty frees the earlier string before get_Name writes a new one into the same CComBSTR.
  name.Empty();
  ASSERT_EQ(style->get_Name(&name), S_OK);
  EXPECT_STREQ(name, L"Mine");
  // The duplicate is found even though the case differs from Other, so names are compared ignoring
  // case.
  EXPECT_EQ(style->put_Name(CComBSTR(L"other")), kDuplicateName);
  // A null BSTR is the empty name, which the record refuses.
  EXPECT_TRUE(FAILED(style->put_Name(nullptr)));
  name.Empty();
  ASSERT_EQ(style->get_Name(&name), S_OK);
  // Both refusals leave the name as it was.
  EXPECT_STREQ(name, L"Mine");
  EXPECT_EQ(style->CopyFrom(nullptr), E_NOTIMPL);

  // The style table's wrapper answers E_NOTIMPL for its collection members and leaves count at -1.
  CComPtr<IAcadDimStyles> styles = wrapperOf<IAcadDimStyles>(convertAdOc(db->getDimStyleTableId()));
  ASSERT_TRUE(styles);
  LONG count = -1;
  EXPECT_EQ(styles->get_Count(&count), E_NOTIMPL);
  EXPECT_EQ(count, -1);
  CComPtr<IAcadDimStyle> item;
  EXPECT_EQ(styles->Item(Var(makeI4(0)), &item.p), E_NOTIMPL);
  EXPECT_EQ(styles->Add(CComBSTR(L"New"), &item.p), E_NOTIMPL);
}

TEST_F(Members, ADimensionStyleWrapperBoundToTheNullIdMakesNothingAndStaysUnbound) {
  // For both classes the create routine makes nothing yet answers S_OK, matching their catalogue
  // rows, and the wrapper stays unbound.
  for (const CLSID* clsid : {&CLSID_AcadDimStyle, &CLSID_AcadDimStyles}) {
    CComPtr<IUnknown> wrapper = create(*clsid);
    AcDbObjectId id;
    EXPECT_EQ(CComQIPtr<IAcadBaseObject>(wrapper)->BindObjectId(id, convertAdOc(db->getDimStyleTableId()), nullptr),
              S_OK);
    AcDbObjectId bound;
    CComQIPtr<IAcadBaseObject>(wrapper)->GetBoundObjectId(&bound);
    EXPECT_TRUE(bound.isNull());
  }
  // A wrapper that was never bound answers kNullId for Name.
  CComQIPtr<IAcadDimStyle> unbound(create(CLSID_AcadDimStyle));
  CComBSTR name;
  EXPECT_EQ(unbound->get_Name(&name), kNullId);
  // Bound to a layer, or its record open elsewhere for write.
  CComPtr<IAcadDimStyle> onLayer = bind<IAcadDimStyle>(CLSID_AcadDimStyle, convertAdOc(db->getLayerZeroId()));
  // The layer id binds, but Name answers kNotThatKind for a record of another class.
  EXPECT_EQ(onLayer->get_Name(&name), kNotThatKind);
  CComPtr<IAcadDimStyle> style = wrapperOf<IAcadDimStyle>(convertAdOc(db->getDimStyleStandardId()));
  {
    // Holding the record open for read while put_Name runs makes the rename fail with the
    // eWasOpenForRead code. Once the scope closes, the name still reads Standard.
    OdDbObjectPtr reading = db->getDimStyleStandardId().safeOpenObject();
    EXPECT_EQ(style->put_Name(CComBSTR(L"Any")), static_cast<HRESULT>(0x80200000 | eWasOpenForRead));
  }
  ASSERT_EQ(style->get_Name(&name), S_OK);
  EXPECT_STREQ(name, L"Standard");
}

// ---- raster images and wipeouts

TEST_F(Members, BrightnessIsReadWithItsSignOnImagesAndWipeouts) {
  // Each class is tried with a negative and a positive brightness. The value -5 must read back as
  // -5, not as its unsigned byte 251.
  for (const CLSID* clsid : {&CLSID_AcadRasterImage, &CLSID_AcadWipeout}) {
    for (const OdInt8 brightness : {OdInt8(-5), OdInt8(100)}) {
      OdDbRasterImagePtr image =
          clsid == &CLSID_AcadWipeout ? OdDbRasterImagePtr(OdDbWipeout::createObject()) : OdDbRasterImage::createObject();
      image->setBrightness(brightness);
      const AcDbObjectId id = append(image.get());
      image.release();
      CComPtr<IAcadRasterImage> wrapper = wrapperOf<IAcadRasterImage>(id);
      ASSERT_TRUE(wrapper);
      // The lookup gives the wipeout class for a wipeout, although both are reached through
      // IAcadRasterImage.
      EXPECT_EQ(classOf(wrapper), *clsid);
      LONG read = 0;
      ASSERT_EQ(wrapper->get_Brightness(&read), S_OK);
      EXPECT_EQ(read, brightness);
      EXPECT_EQ(wrapper->get_Brightness(nullptr), E_POINTER);
      // put_Brightness, Contrast and ClipBoundary have no body and answer E_NOTIMPL. The contrast
      // output is left at 7.
      EXPECT_EQ(wrapper->put_Brightness(10), E_NOTIMPL);
      LONG contrast = 7;
      EXPECT_EQ(wrapper->get_Contrast(&contrast), E_NOTIMPL);
      EXPECT_EQ(contrast, 7);
      EXPECT_EQ(wrapper->ClipBoundary(Var(doubles({0, 0, 1, 1}))), E_NOTIMPL);
    }
  }
  // A wrapper bound to a line answers kNotThatKind and leaves the output at 3.
  CComPtr<IAcadRasterImage> onLine = bind<IAcadRasterImage>(CLSID_AcadRasterImage, addLine(at(0, 0), at(1, 0)));
  LONG read = 3;
  EXPECT_EQ(onLine->get_Brightness(&read), kNotThatKind);
  EXPECT_EQ(read, 3);
}

TEST_F(Members, WithoutTheImageModuleNeitherImageNorWipeoutIsMade) {
  // With the ISM module unloaded, the create routine of both classes fails and leaves the wrapper
  // unbound.
  ASSERT_TRUE(odrxDynamicLinker()->unloadModule(L"ISM"));
  for (const CLSID* clsid : {&CLSID_AcadRasterImage, &CLSID_AcadWipeout}) {
    CComPtr<IUnknown> wrapper = create(*clsid);
    AcDbObjectId id;
    EXPECT_TRUE(
        FAILED(CComQIPtr<IAcadBaseObject>(wrapper)->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr)));
    AcDbObjectId bound;
    CComQIPtr<IAcadBaseObject>(wrapper)->GetBoundObjectId(&bound);
    EXPECT_TRUE(bound.isNull());
  }
  // After reloading, the wipeout wrapper's routine makes an object whose isA is OdDbRasterImage
  // itself.
  odrxDynamicLinker()->loadModule(L"ISM");
  CComPtr<IUnknown> wipeout = create(CLSID_AcadWipeout);
  AcDbObjectId id;
  ASSERT_EQ(CComQIPtr<IAcadBaseObject>(wipeout)->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  OdDbEntityPtr made = convertAdOc(id).safeOpenObject();
  EXPECT_EQ(made->isA(), OdDbRasterImage::desc());
}

// ---- multiple inserts

TEST_F(Members, TheGridOfAMultipleInsertRoundTripsAndRefusesCountsOutsideSixteenBits) {
  // A multiple insert made by the wrapper's own routine starts with one column.
  CComPtr<IUnknown> made = create(CLSID_AcadMInsertBlock);
  AcDbObjectId id;
  ASSERT_EQ(CComQIPtr<IAcadBaseObject>(made)->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  CComQIPtr<IAcadMInsertBlock> grid(made);
  LONG count = 0;
  ASSERT_EQ(grid->get_Columns(&count), S_OK);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(grid->put_Columns(3), S_OK);
  ASSERT_EQ(grid->put_Rows(65535), S_OK);
  // Counts outside 1 to 65535 are refused by both members and change nothing. Cut to sixteen bits,
  // 65539 would become 3 and 65536 would become 0, so reading 65535 rows below shows that no
  // narrowing took place.
  for (const long bad : {0L, -1L, 65536L, 65539L}) {
    EXPECT_EQ(grid->put_Columns(bad), E_INVALIDARG) << bad;
    EXPECT_EQ(grid->put_Rows(bad), E_INVALIDARG) << bad;
  }
  ASSERT_EQ(grid->get_Columns(&count), S_OK);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(grid->get_Rows(&count), S_OK);
  EXPECT_EQ(count, 65535);

  ASSERT_EQ(grid->put_ColumnSpacing(2.5), S_OK);
  // Negative spacing is accepted, while NaN and infinity are refused with kInvalidInput and leave
  // the earlier values.
  ASSERT_EQ(grid->put_RowSpacing(-4), S_OK);
  EXPECT_EQ(grid->put_RowSpacing(std::numeric_limits<double>::quiet_NaN()), kInvalidInput);
  EXPECT_EQ(grid->put_ColumnSpacing(std::numeric_limits<double>::infinity()), kInvalidInput);
  double spacing = 0;
  ASSERT_EQ(grid->get_ColumnSpacing(&spacing), S_OK);
  EXPECT_EQ(spacing, 2.5);
  ASSERT_EQ(grid->get_RowSpacing(&spacing), S_OK);
  EXPECT_EQ(spacing, -4);
  EXPECT_EQ(grid->get_Rows(nullptr), E_POINTER);
  {
    // The grid values reached the drawing object, not just the wrapper.
    OdDbMInsertBlockPtr insert = convertAdOc(id).safeOpenObject();
    EXPECT_EQ(insert->columns(), 3);
    EXPECT_EQ(insert->rowSpacing(), -4);
  }
  CComPtr<IAcadBlockReference> reference;
  // The multiple insert also answers the block reference interface.
  EXPECT_EQ(grid->QueryInterface(IID_IAcadBlockReference, reinterpret_cast<void**>(&reference.p)), S_OK);
}

TEST_F(Members, GridMembersOnAPlainReferenceAreRefusedWhileTheSharedOnesWork) {
  // A plain block reference to block B, wrapped with the multiple insert class.
  OdDbBlockReferencePtr plain = OdDbBlockReference::createObject();
  plain->setBlockTableRecord(addBlock(L"B"));
  const AcDbObjectId id = append(plain.get());
  plain.release();
  CComPtr<IAcadMInsertBlock> grid = bind<IAcadMInsertBlock>(CLSID_AcadMInsertBlock, id);
  LONG count = 9;
  // The grid members answer kNotThatKind and leave count at 9. Name and InsertionPoint, which are
  // shared with block references, still work.
  EXPECT_EQ(grid->get_Columns(&count), kNotThatKind);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(grid->put_RowSpacing(1), kNotThatKind);
  CComBSTR name;
  ASSERT_EQ(grid->get_Name(&name), S_OK);
  EXPECT_STREQ(name, L"B");
  ASSERT_EQ(grid->put_InsertionPoint(Var(doubles({1, 2, 3}))), S_OK);
  // A wrapper that was never bound answers kNullId.
  CComQIPtr<IAcadMInsertBlock> erased(create(CLSID_AcadMInsertBlock));
  EXPECT_EQ(erased->get_Columns(&count), kNullId);
}

// ---- external references

TEST_F(Members, AnExternalReferencesPathIsItsBlocksAndAnOrdinaryBlockHasNone) {
  // Block X is marked as coming from an external reference and given a relative path. It is then
  // referenced from model space.
  const OdDbObjectId xref = addBlock(L"X");
  {
    OdDbBlockTableRecordPtr record = xref.safeOpenObject(OdDb::kForWrite);
    record->setIsFromExternalReference(true);
    record->setPathName(L"..\\plans\\site.dwg");
  }
  OdDbBlockReferencePtr toXref = OdDbBlockReference::createObject();
  toXref->setBlockTableRecord(xref);
  const AcDbObjectId xrefId = append(toXref.get());
  toXref.release();
  CComPtr<IAcadExternalReference> wrapper = wrapperOf<IAcadExternalReference>(xrefId);
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(classOf(wrapper), CLSID_AcadExternalReference);
  CComBSTR path;
  ASSERT_EQ(wrapper->get_Path(&path), S_OK);
  EXPECT_STREQ(path, L"..\\plans\\site.dwg");
  // put_Path writes through to the block record that the reference points at.
  ASSERT_EQ(wrapper->put_Path(CComBSTR(L"C:\\other.dwg")), S_OK);
  {
    OdDbBlockTableRecordPtr record = xref.safeOpenObject();
    EXPECT_EQ(record->pathName(), OdString(L"C:\\other.dwg"));
  }
  EXPECT_EQ(wrapper->get_Path(nullptr), E_POINTER);
  // LayerPropertyOverrides answers CO_E_NOT_SUPPORTED even for a null pointer, so no pointer check
  // comes before it.
  EXPECT_EQ(wrapper->get_LayerPropertyOverrides(nullptr), CO_E_NOT_SUPPORTED);
  VARIANT_BOOL overrides = VARIANT_TRUE;
  EXPECT_EQ(wrapper->get_LayerPropertyOverrides(&overrides), CO_E_NOT_SUPPORTED);
  CComPtr<IAcadBlockReference> reference;
  // Unlike the multiple insert, this wrapper refuses IAcadBlockReference, yet Name still gives the
  // referenced block's name.
  EXPECT_EQ(wrapper->QueryInterface(IID_IAcadBlockReference, reinterpret_cast<void**>(&reference.p)), E_NOINTERFACE);
  CComBSTR name;
  ASSERT_EQ(wrapper->get_Name(&name), S_OK);
  EXPECT_STREQ(name, L"X");

  // A wrapper of the class over a reference to an ordinary block: an empty path, and a put that changes nothing.
  const OdDbObjectId ordinary = addBlock(L"B");
  OdDbBlockReferencePtr toBlock = OdDbBlockReference::createObject();
  toBlock->setBlockTableRecord(ordinary);
  const AcDbObjectId blockId = append(toBlock.get());
  toBlock.release();
  CComPtr<IAcadExternalReference> plain = bind<IAcadExternalReference>(CLSID_AcadExternalReference, blockId);
  path.Empty();
  // For a reference to an ordinary block, the path is an allocated BSTR of length zero, not null.
  ASSERT_EQ(plain->get_Path(&path), S_OK);
  ASSERT_NE(path.m_str, nullptr);
  EXPECT_EQ(path.Length(), 0u);
  // put_Path answers S_OK, yet it leaves the ordinary record without a path and not marked as
  // external.
  EXPECT_EQ(plain->put_Path(CComBSTR(L"C:\\x.dwg")), S_OK);
  OdDbBlockTableRecordPtr record = ordinary.safeOpenObject();
  EXPECT_TRUE(record->pathName().isEmpty());
  EXPECT_FALSE(record->isFromExternalReference());
}

TEST_F(Members, PathFailsOnOtherClassesAndMissingObjects) {
  // Bound to a line, both path members answer kNotThatKind.
  CComPtr<IAcadExternalReference> onLine =
      bind<IAcadExternalReference>(CLSID_AcadExternalReference, addLine(at(0, 0), at(1, 0)));
  CComBSTR path;
  EXPECT_EQ(onLine->get_Path(&path), kNotThatKind);
  EXPECT_EQ(onLine->put_Path(CComBSTR(L"a")), kNotThatKind);
  // A wrapper that was never bound answers kNullId for the path.
  CComQIPtr<IAcadExternalReference> unbound(create(CLSID_AcadExternalReference));
  EXPECT_EQ(unbound->get_Path(&path), kNullId);
  // A reference made by the wrapper has no block: its path cannot be read.
  CComPtr<IUnknown> made = create(CLSID_AcadExternalReference);
  AcDbObjectId id;
  ASSERT_EQ(CComQIPtr<IAcadBaseObject>(made)->BindObjectId(id, convertAdOc(db->getModelSpaceId()), nullptr), S_OK);
  // The reference made by the routine points at no block record, so reading the path answers
  // kNullId and leaves the output null.
  EXPECT_EQ(CComQIPtr<IAcadExternalReference>(made)->get_Path(&path), kNullId);
  EXPECT_EQ(path.m_str, nullptr);
}

}  // namespace
