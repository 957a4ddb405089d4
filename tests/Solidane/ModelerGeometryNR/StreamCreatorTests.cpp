// The ACIS stream creator: streams read block by block into one geometry per body, the whole-stream fallback, the
// colour upgrade, unreadable data with its audit texts; geometries and body entities written into one stream.
#include "AcisAttribs.h"
#include "AcisColoredEntity.h"
#include "AssertCapture.h"
#include "CreatorTestSupport.h"

#include "DbBlockTable.h"
#include "DbCircle.h"
#include "DbDatabase.h"
#include "DbLayerTable.h"
#include "DbLine.h"
#include "DbModelerEntities.h"
#include "ModelerGeometryNR/ModelerGeometryCreatorImpl.h"
#include "OdAlloc.h"

#ifdef MORV_HAVE_OCCT_CHECK
#include "AcisOcctCheck.h"
#endif

#include <functional>

using namespace solidanetest;

namespace
{

// The creator with the geometry that its class leaves to subclasses.
class NrCreator : public OdModelerGeometryCreatorImpl
{
public:
  // Counts each request in made before it may throw, so a test can tell that a geometry was asked
  // for even when it was refused. With throwing set, the request raises a library ABException
  // instead of returning an NrGeometry.
  OdModelerGeometryPtr createModelerGeometry() override
  {
    ++made;
    if (throwing)
      throw ACIS::ABException(ACIS::eABInvalidArgument, OdString(L"refused"));
    return OdRxObjectImpl<NrGeometry>::createObject();
  }
  // Counts every call to createModelerGeometry, including those that threw.
  int made = 0;
  // When true, each later request for a geometry throws.
  bool throwing = false;
};
typedef OdSmartPtr<NrCreator> NrCreatorPtr;

NrCreatorPtr nrCreator()
{
  return OdRxObjectImpl<NrCreator>::createObject();
}

// The static_cast is unchecked, so pass only geometries that are NrGeometry, such as those made by
// NrCreator or holding().
NrGeometry* nr(const OdModelerGeometryPtr& g)
{
  return static_cast<NrGeometry*>(g.get());
}

// Adds 1 for each entity in the file's list that is an ACIS::Face. For example, a box gives 6 and
// a sphere gives 1.
int faceCount(const ACIS::File& f)
{
  int faces = 0;
  for (ACIS::Entity* e : f.entities())
    faces += dynamic_cast<ACIS::Face*>(e) != nullptr;
  return faces;
}

// Makes a torus with CreateTorus(3, 1). The caller owns the returned file.
ACIS::File* newTorus()
{
  return newFile([](ACIS::File& f) { f.CreateTorus(3, 1); });
}

// The bodies of a stream, one file each.
std::vector<std::unique_ptr<ACIS::File>> bodiesOf(const std::string& stream)
{
  // Reads the stream on its own with ACIS::File::In, independently of the creator, and moves each
  // returned file into a unique_ptr. If In fails, the result is empty.
  OdArray<ACIS::File*> files;
  OdStreamBufPtr s = streamOf(stream);
  std::vector<std::unique_ptr<ACIS::File>> out;
  if (ACIS::File::In(s.get(), nullptr, true, files, nullptr))
    for (ACIS::File* f : files)
      out.emplace_back(f);
  return out;
}

// Expects one geometry per body, in stream order across the SAT and SAB blocks. The faces are: box
// 6, sphere 1, torus 1, then the two-body block's sphere 1 and box 6, which gives {6, 1, 1, 1, 6}.
TEST(StreamCreatorRead, GivesOneGeometryPerBodyOfEveryBlockInOrder)
{
  // Two SAT blocks, then two SAB blocks, one of them with two bodies.
  const std::string stream = written(*std::unique_ptr<ACIS::File>(newBox()), kSat700) +
                             written(*std::unique_ptr<ACIS::File>(newSphere(1)), kSat700) +
                             written(*std::unique_ptr<ACIS::File>(newTorus()), kSab700) +
                             bodiesInOneBlock({newSphere(2), newBox(4, 5, 6)}, kSab700);
  NrCreatorPtr creator = nrCreator();
  OdArray<OdModelerGeometryPtr> models;
  ASSERT_EQ(creator->createModeler(models, streamOf(stream).get()), eOk);
  ASSERT_EQ(models.size(), 5u);
  const int faces[] = {6, 1, 1, 1, 6};
  for (unsigned i = 0; i < 5; ++i)
    EXPECT_EQ(faceCount(*nr(models[i])->file()), faces[i]) << i;
}

TEST(StreamCreatorRead, CorpusSample01GivesTwoGeometries)
{
  const std::string path = acistest::corpusDir() + "/sample01.sat";
  const std::string bytes = acistest::readFileBytes(path);
  // The path is built first, but the test is skipped when there is no corpus directory or the file
  // has no bytes.
  if (acistest::corpusDir().empty() || bytes.empty())
    GTEST_SKIP() << "no corpus";
  NrCreatorPtr creator = nrCreator();
  OdArray<OdModelerGeometryPtr> models;
  ASSERT_EQ(creator->createModeler(models, streamOf(bytes).get()), eOk);
  ASSERT_EQ(models.size(), 2u);
  for (const OdModelerGeometryPtr& g : models)
    EXPECT_EQ(g->bodyType(), 2);
}

// For every corpus file, the creator must give the same number of geometries as ACIS::File::In
// finds bodies, each one equal to the body at the same index.
TEST(StreamCreatorRead, EveryCorpusFileGivesItsBodies)
{
  std::vector<std::string> files = acistest::corpusFiles();
  if (files.empty())
    GTEST_SKIP() << "no corpus";
  for (const std::string& path : files)
  {
    const std::string bytes = acistest::readFileBytes(path);
    NrCreatorPtr creator = nrCreator();
    OdArray<OdModelerGeometryPtr> models;
    ASSERT_EQ(creator->createModeler(models, streamOf(bytes).get()), eOk) << path;
    std::vector<std::unique_ptr<ACIS::File>> bodies = bodiesOf(bytes);
    ASSERT_EQ(models.size(), bodies.size()) << path;
    for (unsigned i = 0; i < models.size(); ++i)
      EXPECT_TRUE(nr(models[i])->file()->isEqualTo(bodies[i].get())) << path << " body " << i;
  }
}

// A null entry already in the array counts as holding something. The garbage stream then gives
// eOk, the array keeps its one entry and made stays 0, so no geometry was requested.
TEST(StreamCreatorRead, AnArrayThatHoldsSomethingNeverRunsTheFallback)
{
  NrCreatorPtr creator = nrCreator();
  OdArray<OdModelerGeometryPtr> models;
  models.append(OdModelerGeometryPtr());
  EXPECT_EQ(creator->createModeler(models, streamOf("no ACIS here").get()), eOk);
  EXPECT_EQ(models.size(), 1u);
  EXPECT_EQ(creator->made, 0);
}

// Only the whole-stream read accepts this stream. Both bodies of the block end up in one geometry:
// the box's 6 faces plus the sphere's 1 make 7. The call still answers eInvalidInput.
TEST(StreamCreatorRead, AStreamOnlyTheWholeReadTakesGivesOneGeometryAndFive)
{
  NrCreatorPtr creator = nrCreator();
  OdArray<OdModelerGeometryPtr> models;
  RecordingAuditInfo info;
  OdSmartPtr<ZerosFirstStream> stream = ZerosFirstStream::create(bodiesInOneBlock({newBox(), newSphere(1)}));
  EXPECT_EQ(creator->createModeler(models, stream, &info, true, true, 0), eInvalidInput);
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(faceCount(*nr(models[0])->file()), 7);
}

// Pairs the colour-mode argument with whether the read face should carry a true colour.
struct ColorMode
{
  int mode;
  bool upgraded;
};

// A face with three-bit colour 4 must come back as true colour 0xFF0000 in modes 1 and 2, and with
// no true colour in mode 0. The 0xFFFFFF mask ignores the top byte of rgb.
TEST(StreamCreatorRead, UpgradesStandardColoursUnlessTheModeIsZero)
{
  for (ColorMode c : {ColorMode{0, false}, ColorMode{1, true}, ColorMode{2, true}})
  {
    std::unique_ptr<ACIS::File> box(newBox());
    ACIS::Face* face = box->GetBody()->GetLump()->GetShell()->GetFace();
    // The attribute is registered with the file and attached to the face. Its bits are set before
    // the box is written, so the written stream carries the value 4.
    ACIS::ThreeBitColorAttrib* bits = box->add(new ACIS::ThreeBitColorAttrib);
    face->addAttrib(bits);
    bits->bits = 4;
    NrCreatorPtr creator = nrCreator();
    OdArray<OdModelerGeometryPtr> models;
    ASSERT_EQ(creator->createModeler(models, streamOf(written(*box, kSat700)).get(), nullptr, true, false, c.mode),
              eOk);
    ACIS::Face* read = nr(models[0])->file()->GetBody()->GetLump()->GetShell()->GetFace();
    OdUInt32 rgb = 0;
    EXPECT_EQ(read->getTrueColor(rgb), c.upgraded) << c.mode;
    if (c.upgraded)
    {
      EXPECT_EQ(rgb & 0xFFFFFF, 0xFF0000u) << c.mode;
    }
  }
}

// Cutting the SAT to two thirds of its length makes the read fail. With or without audit info,
// this throws eAcisFileError and leaves the array empty.
TEST(StreamCreatorRead, BrokenDataIsReportedToTheAuditInfoAndThrows206)
{
  const std::string sat = boxSat();
  NrCreatorPtr creator = nrCreator();
  for (bool withInfo : {true, false})
  {
    OdArray<OdModelerGeometryPtr> models;
    RecordingAuditInfo info;
    // thrownOdError runs the lambda and records whether an OdError escaped and with which code.
    ThrownOdError error = thrownOdError([&] {
      creator->createModeler(models, streamOf(sat.substr(0, sat.size() * 2 / 3)).get(), withInfo ? &info : nullptr);
    });
    EXPECT_TRUE(error.thrown);
    EXPECT_EQ(error.code, eAcisFileError);
    EXPECT_TRUE(models.isEmpty());
    if (withInfo)
    {
      const std::string message = lastMessage(info);
      // The audit text has a fixed prefix before the first '|', then the library's own text, then
      // "|Invalid|Remove". The check on the next lines requires at least one character between the
      // first '|' and "|Invalid".
      EXPECT_EQ(message.substr(0, message.find('|')), "Modeling Operation Error: cannot restore from acis file");
      EXPECT_NE(message.find("|Invalid|Remove"), std::string::npos) << message;
      EXPECT_GT(message.find("|Invalid"), message.find('|') + 1) << "the library's text is missing: " << message;
    }
  }
}

// Every call with a throwing creator answers eInvalidContext and appends nothing. Over two calls
// at most one assert report may appear, so the second call must not report again.
TEST(StreamCreatorRead, OtherLibraryExceptionsAnswer144AfterOneReport)
{
  NrCreatorPtr creator = nrCreator();
  creator->throwing = true;
  AssertCapture capture;
  for (int i = 0; i < 2; ++i)
  {
    OdArray<OdModelerGeometryPtr> models;
    EXPECT_EQ(creator->createModeler(models, streamOf(boxSat()).get()), eInvalidContext);
    EXPECT_TRUE(models.isEmpty());
  }
  EXPECT_LE(capture.reports().size(), 1u);
  for (const AssertRecord& r : capture.reports())
  {
    EXPECT_EQ(r.expression, "Invalid Execution.");
    EXPECT_EQ(r.file, "ModelerGeometry/ModelerGeometryCreatorImpl");
  }
}

// The stream factory runs inside the test, so each case gets a fresh stream. When plainCreator is
// set, the base creator is used instead of NrCreator.
struct BadRead
{
  const char* name;
  std::function<OdStreamBufPtr()> stream;
  bool plainCreator;  // the class's own, which makes no geometry
  OdResult answer;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const BadRead& c, std::ostream* os)
{
  *os << c.name;
}

// With NrCreator, a null, empty or garbage stream gives eInvalidInput. A valid box with the base
// creator gives eOutOfMemory on both the block read and the whole-stream path.
const BadRead kBadReads[] = {
    {"NullStream", [] { return OdStreamBufPtr(); }, false, eInvalidInput},
    {"EmptyStream", [] { return streamOf(""); }, false, eInvalidInput},
    {"Garbage", [] { return streamOf("ACIS? not at all"); }, false, eInvalidInput},
    {"NoGeometryForTheBody", [] { return streamOf(boxSat()); }, true, eOutOfMemory},
    {"NoGeometryForTheWholeStream", [] { return OdStreamBufPtr(ZerosFirstStream::create(boxSat())); }, true,
     eOutOfMemory},
};

class StreamCreatorBadRead : public ::testing::TestWithParam<BadRead>
{
};

TEST_P(StreamCreatorBadRead, AppendsNothing)
{
  const BadRead& c = GetParam();
  // Both kinds of creator are held through the base smart pointer, so the same createModeler call
  // serves every case.
  OdSmartPtr<OdModelerGeometryCreatorImpl> creator =
      c.plainCreator ? OdRxObjectImpl<OdModelerGeometryCreatorImpl>::createObject()
                     : OdSmartPtr<OdModelerGeometryCreatorImpl>(nrCreator());
  OdArray<OdModelerGeometryPtr> models;
  OdStreamBufPtr stream = c.stream();
  EXPECT_EQ(creator->createModeler(models, stream.get()), c.answer);
  EXPECT_TRUE(models.isEmpty());
}

// Names each instance after BadRead::name.
INSTANTIATE_TEST_SUITE_P(Cases, StreamCreatorBadRead, ::testing::ValuesIn(kBadReads),
                         [](const ::testing::TestParamInfo<BadRead>& info) { return info.param.name; });

// Fails the second allocation of sizeof(ACIS::File), which is the fallback's file, so the
// whole-stream read cannot allocate and the call answers eOutOfMemory.
TEST(StreamCreatorRead, NoMemoryForTheWholeStreamFileGivesNine)
{
  NrCreatorPtr creator = nrCreator();
  OdArray<OdModelerGeometryPtr> models;
  // The block read makes one file of its own; the second file of that size is the fallback's.
  static int files;
  // The counter is static because a capturing lambda could not convert to the hook's function
  // pointer. It is reset so each run starts at zero.
  files = 0;
  OdAllocFailHook previous =
      odrxSetAllocFailHook([](size_t size) { return size == sizeof(ACIS::File) && ++files == 2; });
  OdResult answer = creator->createModeler(models, streamOf("not ACIS").get());
  // Restores the previous hook before the checks, so later allocations in the test run unhooked.
  odrxSetAllocFailHook(previous);
  EXPECT_EQ(answer, eOutOfMemory);
  EXPECT_TRUE(models.isEmpty());
}

// ---- createSat of geometries

OdModelerGeometryPtr holding(ACIS::File* pFile)
{
  // Callers pass a freshly made file and keep no pointer to it, so the geometry is the only holder
  // of the file.
  OdModelerGeometryPtr g = OdRxObjectImpl<NrGeometry>::createObject();
  nr(g)->setAcisFile(pFile);
  return g;
}

// The top byte of word selects binary (2) or text, and its low 24 bits are compared against 20800.
// For example, 0x02005528 has low bits 0x5528 = 21800, so its header is "ASM BinaryFile4";
// 0x01005528 gives "21800 ". The null third entry ends the output, so the torus after it is never
// written and only two bodies come back.
TEST(StreamCreatorWrite, GeometriesBecomeOneStreamInTheWordsFormAndStopAtANullEntry)
{
  for (int word : {kSat700, kSab700, int(0x01005528), int(0x02005528)})
  {
    NrCreatorPtr creator = nrCreator();
    OdArray<OdModelerGeometryPtr> models;
    models.append(holding(newBox(1, 2, 3)));
    models.append(holding(newSphere(2)));
    models.append(OdModelerGeometryPtr());
    models.append(holding(newTorus()));
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    ASSERT_EQ(creator->createSat(models, out, word), eOk) << word;
    const std::string bytes = bytesOf(out);
    const std::string head = (word >> 24) == 2 ? ((word & 0xFFFFFF) >= 20800 ? "ASM BinaryFile4" : "ACIS BinaryFile")
                                               : ((word & 0xFFFFFF) >= 20800 ? "21800 " : "700 ");
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    std::vector<std::unique_ptr<ACIS::File>> bodies = bodiesOf(bytes);
    ASSERT_EQ(bodies.size(), 2u) << word;
    std::unique_ptr<ACIS::File> box(newBox(1, 2, 3)), sphere(newSphere(2));
    EXPECT_TRUE(bodies[0]->isEqualTo(box.get()));
    EXPECT_TRUE(bodies[1]->isEqualTo(sphere.get()));
  }
}

// The host geometry holds a stored stream of "garbage". Even though the box before it is valid,
// createSat answers eInvalidInput and leaves out empty. A null output stream also gives
// eInvalidInput.
TEST(StreamCreatorWrite, AGeometryThatCannotWriteEndsWithItsAnswer)
{
  // Host geometries need Solidane initialised. The inner scope releases every host pointer before
  // uninitialize runs.
  Solidane::initialize();
  {
    NrCreatorPtr creator = nrCreator();
    HostModelerGeometryPtr broken = HostModelerGeometry::create();
    broken->stored = OdMemoryStream::createNew();
    broken->stored->putBytes("garbage", 7);
    OdArray<OdModelerGeometryPtr> models;
    models.append(holding(newBox()));
    models.append(broken);
    OdMemoryStreamPtr out = OdMemoryStream::createNew();
    EXPECT_EQ(creator->createSat(models, out, kSat700), eInvalidInput);
    EXPECT_EQ(out->length(), 0u);
    EXPECT_EQ(creator->createSat(models, nullptr, kSat700), eInvalidInput);
  }
  Solidane::uninitialize();
}

// An NrGeometry with no file makes createSat answer 314 and write nothing, even after a valid box.
TEST(StreamCreatorWrite, AGeometryWithoutBodyCannotBeReadBack)
{
  NrCreatorPtr creator = nrCreator();
  OdArray<OdModelerGeometryPtr> models;
  models.append(holding(newBox()));
  models.append(OdRxObjectImpl<NrGeometry>::createObject());
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  EXPECT_EQ(creator->createSat(models, out, kSat700), 314);
  EXPECT_EQ(out->length(), 0u);
}

// ---- createSat of entities

// A drawing whose layer "0" is red, with the entities in model space.
class EntitiesInADrawing : public ::testing::Test
{
protected:
  // Each test gets its own database, so changes to layers or MEASUREMENT do not leak between
  // tests.
  OdDbDatabasePtr db = OdDbDatabase::createObject();

  // setDatabaseDefaults runs before the entity is appended to model space. The model-space record
  // is opened for write and closed when space goes out of scope.
  template <class T> OdSmartPtr<T> add()
  {
    OdSmartPtr<T> entity = T::createObject();
    entity->setDatabaseDefaults(db);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(entity);
    return entity;
  }
  // The body is set after the entity is already in model space.
  template <class T> OdSmartPtr<T> add(const OdModelerGeometryPtr& body)
  {
    OdSmartPtr<T> entity = add<T>();
    entity->setBody(body);
    return entity;
  }
  void SetUp() override
  {
    // Layer "0" gets colour index 1, so faces coloured by layer resolve to 0xFF0000 when written.
    OdDbLayerTableRecordPtr layer = db->getLayerZeroId().safeOpenObject(OdDb::kForWrite);
    OdCmColor red;
    red.setColorIndex(1);
    layer->setColor(red);
  }
};

// Returns the first face's true colour masked to 24 bits, or 0xFFFFFFFF when that face has none or
// there is no face at all. The mask means a real colour can never equal that sentinel.
OdUInt32 firstFaceColor(const ACIS::File& file)
{
  for (ACIS::Entity* e : file.entities())
    if (ACIS::Face* face = dynamic_cast<ACIS::Face*>(e))
    {
      OdUInt32 rgb = 0;
      return face->getTrueColor(rgb) ? rgb & 0xFFFFFF : 0xFFFFFFFFu;
    }
  return 0xFFFFFFFFu;
}

// The line is skipped, so four bodies come out in entity order: solid, region, body, surface. The
// solid takes layer red, the region keeps its RGB(0, 200, 0) = 0x00C800, and the default drawing
// writes 25.4 mm per unit.
TEST_F(EntitiesInADrawing, BodyEntitiesAmongLinesBecomeOneStreamWithTheirColoursResolved)
{
  OdCmColor green;
  green.setRGB(0, 200, 0);
  OdSmartPtr<OdDbLine> line = add<OdDbLine>();
  OdDb3dSolidPtr solid = add<OdDb3dSolid>(holding(newBox(1, 2, 3)));
  OdDbRegionPtr region = add<OdDbRegion>(holding(newBox(2, 2, 2)));
  region->setColor(green);
  OdDbBodyPtr body = add<OdDbBody>(holding(newSphere(1)));
  OdDbSurfacePtr surface = add<OdDbSurface>(holding(newTorus()));
  OdArray<OdDbEntityPtr> entities;
  for (OdDbEntityPtr e : {OdDbEntityPtr(line), OdDbEntityPtr(solid), OdDbEntityPtr(region), OdDbEntityPtr(body),
                          OdDbEntityPtr(surface)})
    entities.append(e);

  NrCreatorPtr creator = nrCreator();
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  ASSERT_EQ(creator->createSat(entities, out, kSat700), eOk);
  // A successful write leaves the error text empty.
  EXPECT_TRUE(creator->errorText().isEmpty());
  std::vector<std::unique_ptr<ACIS::File>> bodies = bodiesOf(bytesOf(out));
  ASSERT_EQ(bodies.size(), 4u);
  std::unique_ptr<ACIS::File> box(newBox(1, 2, 3)), cube(newBox(2, 2, 2)), sphere(newSphere(1)), torus(newTorus());
  // By layer becomes the red of layer "0"; the region's own green stays.
  EXPECT_EQ(firstFaceColor(*bodies[0]), 0xFF0000u);
  EXPECT_EQ(firstFaceColor(*bodies[1]), 0x00C800u);
  // The drawing is in English units.
  EXPECT_EQ(bodies[0]->getMMPerUnit(), 25.4);
  // Apart from their colours and units the bodies are the ones the entities hold.
  const ACIS::File* originals[] = {box.get(), cube.get(), sphere.get(), torus.get()};
  // Clearing the colour attributes and resetting the units to 1 must leave each body equal to a
  // freshly made original.
  for (unsigned i = 0; i < 4; ++i)
  {
    bodies[i]->ClearColorAttributes();
    bodies[i]->setMMPerUnit(1.0);
    EXPECT_TRUE(bodies[i]->isEqualTo(originals[i])) << i;
  }
}

// Switching MEASUREMENT to metric makes the written body state 1.0 mm per unit.
TEST_F(EntitiesInADrawing, AMetricDrawingGivesOneMillimetrePerUnit)
{
  db->setMEASUREMENT(OdDb::kMetric);
  OdArray<OdDbEntityPtr> entities;
  entities.append(add<OdDb3dSolid>(holding(newBox())));
  NrCreatorPtr creator = nrCreator();
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  ASSERT_EQ(creator->createSat(entities, out, kSab700), eOk);
  std::vector<std::unique_ptr<ACIS::File>> bodies = bodiesOf(bytesOf(out));
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]->getMMPerUnit(), 1.0);
}

// The bodyless solid makes the call answer eInvalidInput, but the box and sphere are still
// written, unlike the geometry-array write, which leaves its stream empty. The error text names
// the class and handle and ends with a newline.
TEST_F(EntitiesInADrawing, ASolidWhoseBodyCannotBeWrittenIsNamedAndAnswered)
{
  OdDb3dSolidPtr empty = add<OdDb3dSolid>();
  OdArray<OdDbEntityPtr> entities;
  entities.append(add<OdDb3dSolid>(holding(newBox())));
  entities.append(empty);
  entities.append(add<OdDbBody>(holding(newSphere(1))));
  NrCreatorPtr creator = nrCreator();
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  EXPECT_EQ(creator->createSat(entities, out, kSat700), eInvalidInput);
  EXPECT_EQ(bodiesOf(bytesOf(out)).size(), 2u);
  const std::wstring text = creator->errorText().c_str();
  EXPECT_EQ(text, L"OdDb3dSolid " + std::wstring(empty->objectId().getHandle().ascii().c_str()) +
                      L": its body could not be written (Invalid input)\n");
  // The host's creator tells the same through its own object.
  Solidane::initialize();
  {
    // The host creator must give the same answer, the same text and the same number of bytes for
    // the same entities.
    HostModelerGeometryCreatorPtr host = HostModelerGeometryCreator::create();
    OdMemoryStreamPtr again = OdMemoryStream::createNew();
    EXPECT_EQ(host->createSat(entities, again, kSat700), eInvalidInput);
    EXPECT_EQ(std::wstring(host->errorText().c_str()), text);
    EXPECT_EQ(bytesOf(again).size(), bytesOf(out).size());
  }
  Solidane::uninitialize();
}

// A solid outside any database keeps its file's own 10.0 mm per unit. A null output stream gives
// eInvalidInput.
TEST(StreamCreatorWrite, EntitiesOutsideADrawingKeepTheUnitsTheMergeGives)
{
  OdArray<OdDbEntityPtr> entities;
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  std::unique_ptr<ACIS::File> box(newBox());
  box->setMMPerUnit(10.0);
  solid->setBody(holding(box.release()));
  entities.append(solid);
  NrCreatorPtr creator = nrCreator();
  OdMemoryStreamPtr out = OdMemoryStream::createNew();
  ASSERT_EQ(creator->createSat(entities, out, kSat700), eOk);
  std::vector<std::unique_ptr<ACIS::File>> bodies = bodiesOf(bytesOf(out));
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]->getMMPerUnit(), 10.0);
  EXPECT_EQ(creator->createSat(entities, nullptr, kSat700), eInvalidInput);
}

// ---- createFromCurves

OdDbLinePtr lineFrom(double x0, double y0, double x1, double y1)
{
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(x0, y0, 0));
  line->setEndPoint(OdGePoint3d(x1, y1, 0));
  return line;
}

// A 3 x 2 rectangle of four lines, then a circle of radius 1.5 beside it.
std::vector<OdDbCurvePtr> rectangleAndCircle()
{
  // The four lines close a 3 × 2 loop of area 6. The circle at (10, 0) lies apart from it, with
  // area π × 1.5².
  std::vector<OdDbCurvePtr> curves = {lineFrom(0, 0, 3, 0), lineFrom(3, 0, 3, 2), lineFrom(3, 2, 0, 2),
                                      lineFrom(0, 2, 0, 0)};
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setCenter(OdGePoint3d(10, 0, 0));
  circle->setRadius(1.5);
  curves.push_back(circle);
  return curves;
}

// The pointers are borrowed, so the vector passed in must outlive the returned array.
OdArray<OdDbCurve*> pointersTo(const std::vector<OdDbCurvePtr>& curves)
{
  OdArray<OdDbCurve*> pointers;
  for (const OdDbCurvePtr& c : curves)
    pointers.append(c.get());
  return pointers;
}

// Each closed loop becomes its own region geometry of body type 3. When OCCT is available, each
// region must be valid and its area within a relative 1e-6 of the expected value.
TEST(StreamCreatorCurves, ARectangleAndACircleGiveTwoRegions)
{
  std::vector<OdDbCurvePtr> curves = rectangleAndCircle();
  NrCreatorPtr creator = nrCreator();
  OdArray<OdModelerGeometryPtr> models;
  ASSERT_EQ(creator->createFromCurves(pointersTo(curves), models), eOk);
  ASSERT_EQ(models.size(), 2u);
  const double areas[] = {6.0, 3.14159265358979323846 * 1.5 * 1.5};
  for (unsigned i = 0; i < 2; ++i)
  {
    EXPECT_EQ(models[i]->bodyType(), 3) << i;
#ifdef MORV_HAVE_OCCT_CHECK
    acistest::OcctCheck check = acistest::checkWithOcct(*nr(models[i])->file());
    EXPECT_TRUE(check.valid) << check.problem;
    EXPECT_NEAR(check.area, areas[i], 1e-6 * areas[i]) << i;
#else
    (void)areas;
#endif
  }
}

// An open chain and an empty list both give eInvalidInput and append nothing. The base creator
// gives eOutOfMemory, because it makes no geometry to receive the regions.
TEST(StreamCreatorCurves, CurvesWithoutALoopOrGeometryAreRefused)
{
  NrCreatorPtr creator = nrCreator();
  OdArray<OdModelerGeometryPtr> models;
  // An open chain.
  std::vector<OdDbCurvePtr> open = {lineFrom(0, 0, 1, 0), lineFrom(1, 0, 1, 1)};
  EXPECT_EQ(creator->createFromCurves(pointersTo(open), models), eInvalidInput);
  EXPECT_EQ(creator->createFromCurves(OdArray<OdDbCurve*>(), models), eInvalidInput);
  EXPECT_TRUE(models.isEmpty());
  // The class's own creator makes no geometry to take the region.
  OdSmartPtr<OdModelerGeometryCreatorImpl> plain = OdRxObjectImpl<OdModelerGeometryCreatorImpl>::createObject();
  std::vector<OdDbCurvePtr> curves = rectangleAndCircle();
  EXPECT_EQ(plain->createFromCurves(pointersTo(curves), models), eOutOfMemory);
  EXPECT_TRUE(models.isEmpty());
}

}  // namespace
