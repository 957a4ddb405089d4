// Block references through their wrapper: the bounding box of a reference to 10,000 lines and circles nested three
// blocks deep, and 10,000 Name puts choosing among 10,000 blocks by names in another case.
#include <benchmark/benchmark.h>

#include <string>

#include "AcadBlockReference.h"
#include "BenchServer.h"
#include "DbBlockReference.h"
#include "DbCircle.h"
#include "DbLine.h"
#include "HostDoubles.h"

namespace {

OdDbObjectId addBlock(OdDbDatabase* db, const OdString& name) {
  OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  return blocks->add(block.get());
}

OdDbObjectId addReference(const OdDbObjectId& ownerId, const OdDbObjectId& blockId, const OdGePoint3d& position,
                          double rotation, double scale) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
  reference->setBlockTableRecord(blockId);
  reference->setPosition(position);
  reference->setRotation(rotation);
  reference->setScaleFactors(OdGeScale3d(scale));
  OdDbBlockTableRecordPtr owner = ownerId.safeOpenObject(OdDb::kForWrite);
  // Returns the new reference's id in its owner block.
  return owner->appendOdDbEntity(reference.get());
}

struct Drawing {
  // Each Drawing attaches the server and detaches it in its destructor, so each benchmark here
  // runs between its own attach and detach.
  Drawing() {
    attachServer();
    db = OdDbDatabase::createObject();
    HostDoubles::addDocument(db.get());
  }
  ~Drawing() {
    // The database is released before the server is detached.
    db.release();
    detachServer();
  }
  OdDbDatabasePtr db;
};

// Block "C" of 5,000 lines and 5,000 circles, in "B", in "A", and "A" in model space: the top reference's wrapper.
struct Nested : Drawing {
  Nested() {
    // Block C is filled inside its own scope, so its write pointer is released before blocks B and
    // A are added.
    const OdDbObjectId c = addBlock(db.get(), L"C");
    {
      OdDbBlockTableRecordPtr block = c.safeOpenObject(OdDb::kForWrite);
      for (int i = 0; i < 5000; ++i) {
        OdDbLinePtr line = OdDbLine::createObject();
        // Each line is a unit segment at x = i, and each circle sits at (i, 2) with radius 0.5.
        line->setStartPoint(OdGePoint3d(i, 0, 0));
        line->setEndPoint(OdGePoint3d(i, 1, 0));
        block->appendOdDbEntity(line.get());
        OdDbCirclePtr circle = OdDbCircle::createObject();
        circle->setCenter(OdGePoint3d(i, 2, 0));
        circle->setRadius(0.5);
        block->appendOdDbEntity(circle.get());
      }
    }
    const OdDbObjectId b = addBlock(db.get(), L"B");
    // C is referenced in B at (1,0,0), rotated 0.3 rad and scaled 2. B is in A at (0,5,0), rotated
    // 0.5 rad and scaled 0.5. A is in model space at (10,5,0), rotated 0.785 rad.
    addReference(b, c, OdGePoint3d(1, 0, 0), 0.3, 2.0);
    const OdDbObjectId a = addBlock(db.get(), L"A");
    addReference(a, b, OdGePoint3d(0, 5, 0), 0.5, 0.5);
    wrapper = wrapperOf<IAcadBlockReference>(convertAdOc(addReference(db->getModelSpaceId(), a, OdGePoint3d(10, 5, 0), 0.785, 1.0)));
  }
  // Runs before the base destructor, so the wrapper is released while the server is still
  // attached.
  ~Nested() { wrapper.Release(); }
  CComPtr<IAcadBlockReference> wrapper;
};

void BoundingBoxOfTenThousandEntitiesThreeDeep(benchmark::State& state) {
  Nested nested;
  for (auto _ : state) {
    VARIANT low, high;
    VariantInit(&low);
    VariantInit(&high);
    // Any result other than S_OK, including S_FALSE, counts as a failure.
    if (nested.wrapper->GetBoundingBox(&low, &high) != S_OK) state.SkipWithError("GetBoundingBox failed");
    VariantClear(&low);
    VariantClear(&high);
  }
}
BENCHMARK(BoundingBoxOfTenThousandEntitiesThreeDeep)->Unit(benchmark::kMillisecond);

// 10,000 blocks "B0" to "B9999" and a reference in model space: 10,000 Name puts by lower-case names.
void TenThousandNamePutsAmongTenThousandBlocks(benchmark::State& state) {
  Drawing drawing;
  {
    // The block table is opened in a scope of its own, so it is released before model space is
    // opened for the reference.
    OdDbBlockTablePtr blocks = drawing.db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 10000; ++i) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      block->setName(OdString().format(L"B%d", i));
      blocks->add(block.get());
    }
  }
  // The reference is appended without a block record. Only its wrapper's Name is exercised.
  OdDbBlockReferencePtr made = OdDbBlockReference::createObject();
  const AcDbObjectId id = appendToModelSpace(drawing.db.get(), made.get());
  made.release();
  CComPtr<IAcadBlockReference> wrapper = wrapperOf<IAcadBlockReference>(id);
  if (!wrapper) {
    state.SkipWithError("the reference has no wrapper");
    return;
  }
  std::vector<CComBSTR> names;
  // 7919 shares no factor with 10000, so i·7919 mod 10000 visits every index once in scattered
  // order: i = 1 gives "b7919" and i = 2 gives "b5838". Names are lower-case while the blocks were
  // named upper-case.
  for (int i = 0; i < 10000; ++i) names.emplace_back(OdString().format(L"b%d", (i * 7919) % 10000).c_str());
  // Each iteration times all 10,000 puts.
  for (auto _ : state)
    for (const CComBSTR& name : names)
      if (wrapper->put_Name(name) != S_OK) state.SkipWithError("a Name put failed");
}
BENCHMARK(TenThousandNamePutsAmongTenThousandBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
