// Attribute base, containers, key/value streams, colour and material attributes.
#include "MdAttrib.h"

#include "OdError.h"
#include "RxObjectImpl.h"

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdMdAttrib, OdRxObject)

bool OdMdAttrib::isDuplicateOf(const OdMdAttrib* pOther) const
{
  // Only attributes of exactly the same class can be duplicates, since isA is compared rather than
  // isKindOf; an attribute and an instance of a subclass with the same fields are never
  // duplicates.
  if (!pOther || pOther->isA() != isA())
    return false;
  // Both attributes write their fields into fresh writers, and they are duplicates only when the
  // int, double and 64-bit maps all match key for key, e.g. two colour attributes holding the same
  // colour.
  OdMdAttribWriter mine, theirs;
  writeFields(mine);
  pOther->writeFields(theirs);
  return mine.ints() == theirs.ints() && mine.doubles() == theirs.doubles() && mine.uint64s() == theirs.uint64s();
}

namespace
{
  // A missing key throws eKeyNotFound rather than giving a default, so a reader must only ask for
  // keys the matching writer wrote.
  template <class T>
  T readKey(const std::map<std::string, T>& values, const char* key)
  {
    auto it = values.find(key);
    if (it == values.end())
      throw OdError(eKeyNotFound);
    return it->second;
  }
}

OdInt32 OdMdAttribReader::readInt(const char* key) const
{
  return readKey(m_source.ints(), key);
}

double OdMdAttribReader::readDouble(const char* key) const
{
  return readKey(m_source.doubles(), key);
}

OdUInt64 OdMdAttribReader::readUInt64(const char* key) const
{
  return readKey(m_source.uint64s(), key);
}

OdMdAttribPtr odMdCopyAttrib(const OdMdAttrib* pAttrib)
{
  if (!pAttrib)
    return OdMdAttribPtr();
  OdRxObjectPtr c;
  // An OdError from clone is caught, so a class that cannot be cloned falls through to sharing the
  // source below.
  try
  {
    c = pAttrib->clone();
  }
  catch (const OdError&)
  {
  }
  // queryX hands back its own reference, which the attach below takes over, so the copy's count is
  // not raised twice.
  OdMdAttrib* copy = c.isNull() ? nullptr : static_cast<OdMdAttrib*>(c->queryX(OdMdAttrib::desc()));
  // When cloning threw, gave nothing, or gave an object that is not an attribute, the source
  // itself is returned with a new reference, so the "copy" and the source are then one shared
  // object.
  if (!copy)
    return OdMdAttribPtr(const_cast<OdMdAttrib*>(pAttrib));
  return OdMdAttribPtr(copy, kOdRxObjAttach);
}

void OdMdAttribContainer::add(OdMdAttrib* pAttrib)
{
  // A null attribute throws, and adding the same object twice is a no-op; identity is compared,
  // not isDuplicateOf.
  if (!pAttrib)
    throw OdError(eNullObjectPointer);
  for (const OdMdAttribPtr& a : m_attribs)
    if (a.get() == pAttrib)
      return;
  m_attribs.push_back(OdMdAttribPtr(pAttrib));
}

bool OdMdAttribContainer::remove(OdMdAttrib* pAttrib)
{
  // Removes the first entry holding that object and answers false when the container does not hold
  // it.
  for (unsigned i = 0; i < m_attribs.size(); ++i)
    if (m_attribs[i].get() == pAttrib)
    {
      m_attribs.removeAt(i);
      return true;
    }
  return false;
}

int OdMdAttribContainer::remove(const OdRxClass* pClass)
{
  int n = 0;
  // Walks backwards so removeAt does not shift entries not yet visited; subclasses of the class
  // are removed too.
  for (unsigned i = m_attribs.size(); i-- > 0;)
    if (m_attribs[i]->isKindOf(pClass))
    {
      m_attribs.removeAt(i);
      ++n;
    }
  return n;
}

OdArray<OdMdAttribPtr> OdMdAttribContainer::findAll(const OdRxClass* pClass) const
{
  OdArray<OdMdAttribPtr> out;
  for (const OdMdAttribPtr& a : m_attribs)
    if (a->isKindOf(pClass))
      out.push_back(a);
  return out;
}

OdMdAttribPtr OdMdAttribContainer::find(const OdRxClass* pClass) const
{
  // The first match in the order the attributes were added, or a null pointer when none is of the
  // class.
  for (const OdMdAttribPtr& a : m_attribs)
    if (a->isKindOf(pClass))
      return a;
  return OdMdAttribPtr();
}

// Colour and material attributes are classes of the platform: registered on first use.
#define MD_PLATFORM_CONS_DEFINE_MEMBERS(ClassName)                                                      \
  OdRxClass* ClassName::g_pDesc = nullptr;                                                              \
  OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(OdRxObjectImpl<ClassName>::createObject()); } \
  OdRxClass* ClassName::desc()                                                                          \
  {                                                                                                     \
    static OdRxClass* registered = newOdRxClass(OdString(#ClassName), OdMdAttrib::desc(), &ClassName::pseudoConstructor); \
    return g_pDesc = registered;                                                                        \
  }                                                                                                     \
  OdRxClass* ClassName::isA() const { return ClassName::desc(); }                                      \
  ODRX_DEFINE_QUERYX_MEMBER(ClassName, OdMdAttrib)                                                      \
  OdSmartPtr<ClassName> ClassName::createObject() { return OdSmartPtr<ClassName>(ClassName::desc()->create()); } \
  void ClassName::rxInit() { ClassName::desc(); }                                                       \
  void ClassName::rxInit(AppNameChangeFuncPtr) { ClassName::desc(); }                                   \
  void ClassName::rxUninit() {}

// The class is registered with OdMdAttrib as parent on the first call to desc, once, through the
// function's static; rxUninit leaves it registered.
MD_PLATFORM_CONS_DEFINE_MEMBERS(OdMdColorAttrib)
MD_PLATFORM_CONS_DEFINE_MEMBERS(OdMdMaterialAttrib)

OdSmartPtr<OdMdColorAttrib> OdMdColorAttrib::create(const OdCmEntityColor& color)
{
  OdSmartPtr<OdMdColorAttrib> a = OdRxObjectImpl<OdMdColorAttrib>::createObject();
  a->setColor(color);
  return a;
}

OdSmartPtr<OdMdMaterialAttrib> OdMdMaterialAttrib::create(OdUInt64 materialId)
{
  OdSmartPtr<OdMdMaterialAttrib> a = OdRxObjectImpl<OdMdMaterialAttrib>::createObject();
  a->setMaterialId(materialId);
  return a;
}
