// Extended data of drawing objects, kept per application, and copying objects.
#include "DbObject.h"
#include "OdError.h"

namespace
{
bool isAppName(const OdResBuf* item) { return item && item->restype() == OdResBuf::kRtXdAppName; }

const OdString& appNameOf(const OdResBufPtr& chain) { return chain->getString(); }
}  // namespace

OdResBufPtr OdDbObject::xData(const OdString& appName) const
{
  assertReadEnabled();
  OdResBufPtr head;
  OdResBufPtr tail;
  for (const OdResBufPtr& chain : m_xData)
  {
    if (!appName.isEmpty() && appNameOf(chain).iCompare(appName) != 0)
      continue;
    OdResBufPtr copy = chain->copyChain();
    if (head.isNull())
      head = copy;
    else
      tail->setNext(copy.get());
    tail = copy->last();
  }
  return head;
}

void OdDbObject::setXData(const OdResBuf* pChain)
{
  assertWriteEnabled();
  if (!isAppName(pChain))
    throw OdError(eInvalidInput);
  // Checked whole before anything changes.
  for (const OdResBuf* item = pChain; item; item = item->next().get())
  {
    if (item->kind() == OdResBuf::kNoValue)
      throw OdError(eInvalidInput);
    if (isAppName(item) && item->getString().isEmpty())
      throw OdError(eInvalidInput);
  }
  std::vector<OdResBufPtr> groups;
  for (const OdResBuf* item = pChain; item; item = item->next().get())
  {
    OdResBufPtr copy = item->copyItem();
    if (isAppName(item))
      groups.push_back(copy);
    else
      groups.back()->last()->setNext(copy.get());
  }
  for (const OdResBufPtr& group : groups)
  {
    auto it = m_xData.begin();
    while (it != m_xData.end() && appNameOf(*it).iCompare(appNameOf(group)) != 0)
      ++it;
    const bool remove = group->next().isNull();
    if (it == m_xData.end())
    {
      if (!remove)
        m_xData.push_back(group);
    }
    else if (remove)
      m_xData.erase(it);
    else
      *it = group;
  }
}

void OdDbObject::copyFrom(const OdRxObject* pSource)
{
  assertWriteEnabled();
  const OdDbObject* source = dynamic_cast<const OdDbObject*>(pSource);
  if (!source || source->isA() != isA())
    throw OdError_NotThatKindOfClass(pSource ? pSource->isA() : nullptr, isA());
  source->assertReadEnabled();
  m_xData.clear();
  for (const OdResBufPtr& chain : source->m_xData)
    m_xData.push_back(chain->copyChain());
}
