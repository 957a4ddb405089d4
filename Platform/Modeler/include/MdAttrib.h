// Attributes of the B-rep modeler's topology: the attribute base with its policy queries, the containers every
// topology element carries, the key/value streams attributes write themselves to, colour and material.
#pragma once

#include "CmColorBase.h"
#include "OdArray.h"
#include "OdError.h"
#include "OdString.h"
#include "RxObject.h"
#include "SmartPtr.h"

#include <map>

class OdMdAttribWriter;
class OdMdAttribReader;

// What the modeler does with an attribute when an operation changes the element that carries it. The five policy
// queries answer these numbers; an attribute says what it wants, the operators follow it.
namespace OdMdAttribPolicy
{
  // Element split into pieces (splitPolicy): 0 every piece keeps a copy, 1 only the largest, 2 none.
  // Elements merged (mergePolicy): 0 the survivor keeps its own, 1 keeps the other's, 2 keeps both, 3 drops all.
  // Element copied (copyPolicy): 0 dropped, 1 copied.
  // Element transformed (transformPolicy): 0 dropped, 1 kept, 2 kept unchanged, 3 kept and told.
  // A new element made from this one by an operation (newElementPolicy, per operation kind): 0 none, 1 copied,
  // 2 copied only to pieces of the element itself (never to new intersection edges or vertices).
}

class OdMdAttrib : public OdRxObject
{
  ODRX_DECLARE_MEMBERS(OdMdAttrib);

public:
  ~OdMdAttrib() override = default;

  // Whether the attribute goes into the modeler's streams.
  virtual bool shouldSerialize() const { return true; }
  virtual void writeFields(OdMdAttribWriter& writer) const {}
  virtual void readFields(OdMdAttribReader& reader) {}
  // Same class and same fields.
  virtual bool isDuplicateOf(const OdMdAttrib* pOther) const;

  // The five policy queries (numbers in OdMdAttribPolicy).
  virtual int splitPolicy() const { return 0; }
  virtual int mergePolicy() const { return 0; }
  virtual int transformPolicy() const { return 1; }
  virtual int copyPolicy() const { return 1; }
  virtual int newElementPolicy(int operationKind) const { return 2; }
};
typedef OdSmartPtr<OdMdAttrib> OdMdAttribPtr;

// Fields by key: what an attribute writes it reads back under the same key.
class OdMdAttribWriter
{
public:
  void writeInt(const char* key, OdInt32 value) { m_ints[key] = value; }
  void writeDouble(const char* key, double value) { m_doubles[key] = value; }
  void writeUInt64(const char* key, OdUInt64 value) { m_uint64s[key] = value; }

  const std::map<std::string, OdInt32>& ints() const { return m_ints; }
  const std::map<std::string, double>& doubles() const { return m_doubles; }
  const std::map<std::string, OdUInt64>& uint64s() const { return m_uint64s; }

private:
  std::map<std::string, OdInt32> m_ints;
  std::map<std::string, double> m_doubles;
  std::map<std::string, OdUInt64> m_uint64s;
};

class OdMdAttribReader
{
public:
  explicit OdMdAttribReader(const OdMdAttribWriter& source) : m_source(source) {}
  // The value under the key; throws OdError(eKeyNotFound) when there is none.
  OdInt32 readInt(const char* key) const;
  double readDouble(const char* key) const;
  OdUInt64 readUInt64(const char* key) const;

private:
  const OdMdAttribWriter& m_source;
};

// Field values as the streams carry them; a colour goes as its 32-bit value.
inline void odMdWriteField(OdMdAttribWriter& w, const char* key, OdInt32 value) { w.writeInt(key, value); }
inline void odMdWriteField(OdMdAttribWriter& w, const char* key, double value) { w.writeDouble(key, value); }
inline void odMdWriteField(OdMdAttribWriter& w, const char* key, OdUInt64 value) { w.writeUInt64(key, value); }
inline void odMdWriteField(OdMdAttribWriter& w, const char* key, const OdCmEntityColor& c)
{
  w.writeUInt64(key, c.color());
}
inline void odMdReadField(const OdMdAttribReader& r, const char* key, OdInt32& value) { value = r.readInt(key); }
inline void odMdReadField(const OdMdAttribReader& r, const char* key, double& value) { value = r.readDouble(key); }
inline void odMdReadField(const OdMdAttribReader& r, const char* key, OdUInt64& value) { value = r.readUInt64(key); }
inline void odMdReadField(const OdMdAttribReader& r, const char* key, OdCmEntityColor& c)
{
  c.setColor(OdUInt32(r.readUInt64(key)));
}

// An attribute class that lists its fields once, as `template <class Visit> static void fields(Visit&& visit)`
// calling visit(key, &Attrib::member) for each: its copy, write and read follow that list. A copy from null
// throws OdError(nullSource), from an object of another class OdError(otherClass).
template <class Attrib, OdResult nullSource = eNotThatKindOfClass, OdResult otherClass = eNotThatKindOfClass>
class OdMdFieldAttrib : public OdMdAttrib
{
public:
  void copyFrom(const OdRxObject* pSource) override
  {
    if (!pSource)
      throw OdError(nullSource);
    OdSmartPtr<Attrib> other = Attrib::cast(pSource);
    if (other.isNull())
      throw OdError(otherClass);
    Attrib& self = static_cast<Attrib&>(*this);
    Attrib::fields([&](const char*, auto member) { self.*member = (*other).*member; });
  }
  void writeFields(OdMdAttribWriter& writer) const override
  {
    const Attrib& self = static_cast<const Attrib&>(*this);
    Attrib::fields([&](const char* key, auto member) { odMdWriteField(writer, key, self.*member); });
  }
  void readFields(OdMdAttribReader& reader) override
  {
    Attrib& self = static_cast<Attrib&>(*this);
    Attrib::fields([&](const char* key, auto member) { odMdReadField(reader, key, self.*member); });
  }
};

// The attributes of one topology element, in the order they were added.
class OdMdAttribContainer
{
public:
  // Adds a reference to the attribute; adding the same object twice keeps one.
  void add(OdMdAttrib* pAttrib);
  // False when the attribute is not held.
  bool remove(OdMdAttrib* pAttrib);
  // Removes every attribute of the class (or derived from it); answers how many went.
  int remove(const OdRxClass* pClass);
  // Attributes of the class or derived from it, in order.
  OdArray<OdMdAttribPtr> findAll(const OdRxClass* pClass) const;
  // The first of the class, or null.
  OdMdAttribPtr find(const OdRxClass* pClass) const;
  const OdArray<OdMdAttribPtr>& all() const { return m_attribs; }
  int size() const { return (int)m_attribs.size(); }
  bool isEmpty() const { return m_attribs.isEmpty(); }
  void clear() { m_attribs.clear(); }

private:
  OdArray<OdMdAttribPtr> m_attribs;
};

// A copy of the attribute (its class's own copy), or the attribute itself when its class cannot be copied.
OdMdAttribPtr odMdCopyAttrib(const OdMdAttrib* pAttrib);

// The colour of a face or an edge.
class OdMdColorAttrib : public OdMdFieldAttrib<OdMdColorAttrib>
{
  ODRX_DECLARE_MEMBERS(OdMdColorAttrib);

public:
  static OdSmartPtr<OdMdColorAttrib> create(const OdCmEntityColor& color);
  const OdCmEntityColor& color() const { return m_color; }
  void setColor(const OdCmEntityColor& color) { m_color = color; }
  template <class Visit> static void fields(Visit&& visit) { visit("color", &OdMdColorAttrib::m_color); }

private:
  OdCmEntityColor m_color;
};

// The material of a face: the material's id as the drawing gives it (never looked into) and its mapping.
class OdMdMaterialAttrib : public OdMdFieldAttrib<OdMdMaterialAttrib>
{
  ODRX_DECLARE_MEMBERS(OdMdMaterialAttrib);

public:
  static OdSmartPtr<OdMdMaterialAttrib> create(OdUInt64 materialId);
  OdUInt64 materialId() const { return m_materialId; }
  void setMaterialId(OdUInt64 id) { m_materialId = id; }
  template <class Visit> static void fields(Visit&& visit) { visit("materialId", &OdMdMaterialAttrib::m_materialId); }

private:
  OdUInt64 m_materialId = 0;
};
