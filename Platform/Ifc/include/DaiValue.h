// OdRxValue: an attribute value of an SDAI instance, with conversions that say whether they succeeded;
// OdDAI::Aggr: a list of values with its iterator.
#ifndef OD_DAI_VALUE_H
#define OD_DAI_VALUE_H

#include <memory>
#include <vector>

#include "DaiObjectId.h"
#include "OdAnsiString.h"
#include "OdArray.h"
#include "OdString.h"
#include "RxObject.h"

namespace OdDAI
{
class Aggr;
}

// Our representation: one kind at a time. Values of defined types carry the type's lower-case name
// ("ifcreal"), so that the caller can tell an IfcReal from an IfcLengthMeasure.
class OdRxValue
{
public:
  enum Kind
  {
    kEmpty,
    kId,
    kAggr,
    kReal,
    kInteger,
    kBoolean,
    kLogical,  // integer 0 false, 1 true, 2 unknown
    kString,
    kEnum
  };

  OdRxValue() = default;
  static OdRxValue fromId(const OdDAIObjectId& id);
  static OdRxValue fromAggr(std::shared_ptr<OdDAI::Aggr> aggr);
  static OdRxValue fromReal(double value, const OdAnsiString& typeName = OdAnsiString());
  static OdRxValue fromInteger(OdInt64 value, const OdAnsiString& typeName = OdAnsiString());
  static OdRxValue fromBoolean(bool value, const OdAnsiString& typeName = OdAnsiString());
  static OdRxValue fromLogical(int value, const OdAnsiString& typeName = OdAnsiString());
  static OdRxValue fromString(const OdString& value, const OdAnsiString& typeName = OdAnsiString());
  static OdRxValue fromEnum(const OdAnsiString& name, const OdAnsiString& typeName = OdAnsiString());

  // The value of an unset attribute, and of an attribute the instance does not have.
  static const OdRxValue& empty();

  Kind kind() const { return m_kind; }
  // The lower-case name of the defined type the value holds; empty for plain values, ids and lists.
  const OdAnsiString& typeName() const { return m_type; }

  // Same kind and equal contents (lists member by member).
  bool operator==(const OdRxValue& other) const;
  bool operator!=(const OdRxValue& other) const { return !(*this == other); }

  // Conversions: each answers false and leaves the target as it was when the value is of another kind.
  bool operator>>(OdDAIObjectId& id) const;
  // A list of ids (an empty list too).
  bool operator>>(OdArray<OdDAIObjectId>& ids) const;
  // The list; it lives as long as this value or a copy of it.
  bool operator>>(OdDAI::Aggr*& aggr) const;
  // Texts, enumerations by their names, numbers with a point whatever the locale, logicals as TRUE,
  // FALSE, UNKNOWN.
  bool operator>>(OdString& text) const;
  bool operator>>(OdAnsiString& text) const;
  // Integers, booleans (0, 1) and known logicals.
  bool operator>>(int& value) const;
  // Reals and integers.
  bool operator>>(double& value) const;
  // Booleans and known logicals.
  bool operator>>(bool& value) const;
  // A list of numbers.
  bool operator>>(OdArray<double>& values) const;

private:
  static OdRxValue make(Kind kind, const OdAnsiString& typeName);

  Kind m_kind = kEmpty;
  OdAnsiString m_type;
  double m_real = 0.0;
  OdInt64 m_integer = 0;
  OdString m_text;
  OdDAIObjectId m_id;
  std::shared_ptr<OdDAI::Aggr> m_aggr;
};

namespace OdDAI
{
class ConstIterator : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(ConstIterator);
  // Moves to the next member; false past the last. A new iterator stands before the first.
  virtual bool next() = 0;
  virtual OdRxValue getCurrentMember() const = 0;
  virtual void beginning() = 0;
};
typedef OdSmartPtr<ConstIterator> ConstIteratorPtr;

// Made through std::make_shared: iterators share the list.
class Aggr : public std::enable_shared_from_this<Aggr>
{
public:
  explicit Aggr(std::vector<OdRxValue> members) : m_members(std::move(members)) {}
  ConstIteratorPtr createConstIterator() const;
  int getMemberCount() const { return static_cast<int>(m_members.size()); }
  const std::vector<OdRxValue>& members() const { return m_members; }

private:
  std::vector<OdRxValue> m_members;
};
}

#endif
