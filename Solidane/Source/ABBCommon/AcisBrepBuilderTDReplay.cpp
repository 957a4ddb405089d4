// AcisBrepBuilderTDReplay: an ACIS brep build as a replay record: the builder's input with the creator service's
// name, the built body as SAT text and the build's problem records.
#include "ABBCommon/AcisBrepBuilderTDReplay.h"

#include "ABBCommon/AcisBrepBuilderTD.h"
#include "AcisFile.h"
#include "Ge/GeModeler.h"
#include "MemoryStream.h"
#include "ModelerGeometryCreator.h"
#include "OdError.h"
#include "ReplayManager.h"
#include "RxDictionary.h"

#include <cstdarg>
#include <memory>

namespace
{

const char* const kOperatorName = "AcisBrepBuilderTD";
const OdChar* const kUnhandled = L"Unhandled exeption";

// The body of a result as ACIS text of a replay record; empty without one.
std::string bodyText(const OdRxObjectPtr& result)
{
  OdModelerGeometryPtr geometry = OdModelerGeometry::cast(result.get());
  if (geometry.isNull())
    return std::string();
  OdMemoryStreamPtr stream = OdMemoryStream::createNew(2048);
  if (geometry->out(stream.get(), int(0x81000000), true) != eOk)
    return std::string();
  std::string text(size_t(stream->length()), '\0');
  stream->rewind();
  if (!text.empty())
    stream->getBytes(&text[0], OdUInt32(text.size()));
  return text;
}

// The ACIS data of a result, null without a body.
std::unique_ptr<ACIS::File> bodyOf(const OdRxObjectPtr& result)
{
  const std::string text = bodyText(result);
  if (text.empty())
    return nullptr;
  OdMemoryStreamPtr stream = OdMemoryStream::createNew(2048);
  stream->putBytes(text.data(), OdUInt32(text.size()));
  stream->rewind();
  std::unique_ptr<ACIS::File> file(new ACIS::File);
  try
  {
    if (!file->In(stream.get(), nullptr, true, nullptr, true))
      return nullptr;
  }
  catch (...)
  {
    return nullptr;
  }
  return file;
}

BrepBuilderErrorsHolder recordOf(OdResult code, const OdString& message)
{
  BrepBuilderErrorsHolder record;
  record.errorCode = code;
  record.errorMessage = message;
  return record;
}

}  // namespace

AcisBrepBuilderTDReplay* AcisBrepBuilderTDReplay::create(const OdBrepBuilderBase& builder, const OdString& modeler)
{
  std::unique_ptr<AcisBrepBuilderTDReplay> replay(new AcisBrepBuilderTDReplay);
  replay->m_sModeler = modeler;
  replay->init(builder);
  return replay.release();
}

OdReplay::Operator* AcisBrepBuilderTDReplay::createForReplay()
{
  return new AcisBrepBuilderTDReplay;
}

AcisBrepBuilderTDReplay::~AcisBrepBuilderTDReplay() = default;

const char* AcisBrepBuilderTDReplay::name() const
{
  return kOperatorName;
}

void AcisBrepBuilderTDReplay::readInput(const OdJson::Node* input)
{
  OdBrepBuilderBaseReplay::readInput(input);
  OdDeserializer in;
  in.setCursor(input);
  m_sModeler = in.readString("modeler");
  in.resolve();
}

void AcisBrepBuilderTDReplay::readOutput(const OdJson::Node* output)
{
  OdAssert("FIRST_TIME_HERE", "AcisBrepBuilderTDReplay", 120);
  OdDeserializer in;
  in.setCursor(output);
  const std::string body = in.readBytes("body");
  BrepBuilderErrorsHolderArray records;
  const unsigned count = in.startArray("errors");
  records.resize(count);
  for (unsigned i = 0; i < count; ++i)
  {
    in.startObject(nullptr);
    const OdInt64 code = in.readInt("code");
    if (code < INT32_MIN || code > INT32_MAX)
      throw OdError(eInvalidInput, OdString(L"replay data: a record code out of range"));
    records[i].errorCode = OdInt32(code);
    in.readString("description");
    records[i].errorMessage = in.readString("message");
    in.endObject();
  }
  in.endArray();
  in.resolve();
  m_errors = records;
  if (body.empty())
    return;
  OdRxObjectPtr service = odrxServiceDictionary()->getAt(OdString(L"OdModelerGeometryCreator"));
  OdRxClass* pClass = service.isNull() ? nullptr : static_cast<OdRxClass*>(service->queryX(OdRxClass::desc()));
  if (!pClass)
    return;
  OdRxClassPtr holdClass(pClass, kOdRxObjAttach);
  OdModelerGeometryCreatorPtr creator = OdModelerGeometryCreator::cast(pClass->create().get());
  if (creator.isNull())
    return;
  OdMemoryStreamPtr stream = OdMemoryStream::createNew(2048);
  stream->putBytes(body.data(), OdUInt32(body.size()));
  stream->rewind();
  OdArray<OdModelerGeometryPtr> models;
  if (creator->createModeler(models, stream.get(), nullptr, true, false, 0) == eOk && !models.isEmpty())
    m_pResult = models.first();
}

OdJson::Node* AcisBrepBuilderTDReplay::writeInput(OdJson::Document& file)
{
  OdJson::Node* node = OdBrepBuilderBaseReplay::writeInput(file);
  OdSerializer out;
  out.setCursor(node);
  out.writeString("modeler", m_sModeler);
  out.resolve();
  return node;
}

OdJson::Node* AcisBrepBuilderTDReplay::writeOutput(OdJson::Document& file)
{
  OdJson::Node* node = file.createObject();
  OdSerializer out;
  out.setCursor(node);
  out.writeBytes("body", bodyText(m_pResult));
  out.startArray("errors");
  for (const BrepBuilderErrorsHolder& record : m_errors)
  {
    out.startObject(nullptr);
    out.writeInt("code", record.errorCode);
    out.writeString("description", OdError(OdResult(record.errorCode)).description());
    out.writeString("message", record.errorMessage);
    out.endObject();
  }
  out.endArray();
  out.resolve();
  return node;
}

bool AcisBrepBuilderTDReplay::run()
{
  m_errors.clear();
  m_pResult.release();
  OdBrepBuilder builder;
  builder.set(new AcisBrepBuilderTD(brepType()));
  const OdResult replayed = initBB(builder, false);
  if (replayed != eOk)
  {
    m_errors.append(recordOf(replayed, failureText()));
    return false;
  }
  try
  {
    m_pResult = builder.finish();
    return true;
  }
  catch (const OdError& e)
  {
    m_errors.append(recordOf(e.code(), e.description()));
  }
  catch (...)
  {
    m_errors.append(recordOf(eInvalidInput, kUnhandled));
  }
  BrepBuilderErrorsHolderArray validation = builder.getValidationErrors();
  setOutput(OdRxObjectPtr(), &validation);
  return false;
}

OdReplay::ValidationResult AcisBrepBuilderTDReplay::validate()
{
  return OdReplay::ValidationResult();
}

bool AcisBrepBuilderTDReplay::compare(OdReplay::Operator& other, OdString& difference)
{
  AcisBrepBuilderTDReplay* pOther = dynamic_cast<AcisBrepBuilderTDReplay*>(&other);
  if (!pOther)
  {
    difference = L"the other operator is of another kind";
    return false;
  }
  std::unique_ptr<ACIS::File> mine = bodyOf(m_pResult), theirs = bodyOf(pOther->m_pResult);
  if (bool(mine) != bool(theirs))
  {
    difference = mine ? L"only the first has a body" : L"only the second has a body";
    return false;
  }
  if (mine && !mine->isEqualTo(theirs.get()))
  {
    difference = L"the bodies differ";
    return false;
  }
  if (m_errors.size() != pOther->m_errors.size())
  {
    difference.format(L"%u records against %u", m_errors.size(), pOther->m_errors.size());
    return false;
  }
  for (unsigned i = 0; i < m_errors.size(); ++i)
  {
    const BrepBuilderErrorsHolder &a = m_errors[i], &b = pOther->m_errors[i];
    if (a.errorCode != b.errorCode || a.errorMessage != b.errorMessage)
    {
      difference.format(L"record %u differs: %d \"%ls\" against %d \"%ls\"", i, a.errorCode, a.errorMessage.c_str(),
                        b.errorCode, b.errorMessage.c_str());
      return false;
    }
  }
  return true;
}

void AcisBrepBuilderTDReplay::setOutput(const OdRxObjectPtr& result, const BrepBuilderErrorsHolderArray* pRecords)
{
  m_pResult = result;
  if (pRecords)
    m_errors.append(*pRecords);
}

int OdGeDbg(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  const int written = OdGeModeler::GeDbg(format, args);
  va_end(args);
  return written;
}

void OdReplayPushEnabled()
{
  OdReplayManager::pushEnabled(true, true);
}

void OdReplayPopEnabled()
{
  OdReplayManager::pop();
}
