// Attribute values of SDAI instances and their conversions.
#include "DaiValue.h"

#include <charconv>
#include <climits>

#include "RxObjectImpl.h"

// Registers ConstIterator with the runtime type system; createConstIterator makes its
// MemberIterator through OdRxObjectImpl.
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdDAI::ConstIterator, OdRxObject)

namespace {

// Shortest text that reads back to the same double; std::to_chars ignores the locale.
OdString realText(double value) {
  // 64 bytes is more than the longest shortest-form double needs, so to_chars fits; 0.1 is written
  // as 0.1, not 0.10000000000000001.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return OdString(std::string(buffer, result.ptr).c_str());
}

// Indexed by the stored integer: 0 FALSE, 1 TRUE, 2 UNKNOWN; a boolean only ever stores 0 or 1.
const wchar_t* const kLogicalNames[] = {L"FALSE", L"TRUE", L"UNKNOWN"};

class MemberIterator : public OdDAI::ConstIterator {
 public:
  void start(std::shared_ptr<const OdDAI::Aggr> aggr) { aggr_ = std::move(aggr); }
  // start must come first. Each call moves one step and answers whether a member is there; past
  // the end, position stays put. With three members, positions 1 to 3 answer true, then 4 answers
  // false, and every later call answers false.
  bool next() override {
    if (position_ > aggr_->getMemberCount()) return false;
    return ++position_ <= aggr_->getMemberCount();
  }
  // Before the first next, or after the end, the index falls outside the list and the member comes
  // back empty.
  OdRxValue getCurrentMember() const override {
    const int index = position_ - 1;
    return index >= 0 && index < aggr_->getMemberCount() ? aggr_->members()[index] : OdRxValue();
  }
  void beginning() override { position_ = 0; }

 private:
  std::shared_ptr<const OdDAI::Aggr> aggr_;
  int position_ = 0;  // 1-based position of the current member; 0 before the first
};

}  // namespace

const OdDAIObjectId OdDAIObjectId::kNull;

// Every factory starts here, so kind and type name are always set together and the remaining
// fields keep their defaults.
OdRxValue OdRxValue::make(Kind kind, const OdAnsiString& typeName) {
  OdRxValue value;
  value.m_kind = kind;
  value.m_type = typeName;
  return value;
}

OdRxValue OdRxValue::fromId(const OdDAIObjectId& id) {
  OdRxValue value = make(kId, OdAnsiString());
  value.m_id = id;
  return value;
}

// A null list is replaced by an empty one, so every kAggr value holds a list and operator== and
// the extractors can use it.
OdRxValue OdRxValue::fromAggr(std::shared_ptr<OdDAI::Aggr> aggr) {
  OdRxValue value = make(kAggr, OdAnsiString());
  value.m_aggr = aggr ? std::move(aggr) : std::make_shared<OdDAI::Aggr>(std::vector<OdRxValue>());
  return value;
}

OdRxValue OdRxValue::fromReal(double real, const OdAnsiString& typeName) {
  OdRxValue value = make(kReal, typeName);
  value.m_real = real;
  return value;
}

OdRxValue OdRxValue::fromInteger(OdInt64 integer, const OdAnsiString& typeName) {
  OdRxValue value = make(kInteger, typeName);
  value.m_integer = integer;
  return value;
}

OdRxValue OdRxValue::fromBoolean(bool boolean, const OdAnsiString& typeName) {
  OdRxValue value = make(kBoolean, typeName);
  value.m_integer = boolean ? 1 : 0;
  return value;
}

OdRxValue OdRxValue::fromLogical(int logical, const OdAnsiString& typeName) {
  OdRxValue value = make(kLogical, typeName);
  // Inputs outside 0..2 read as unknown: fromLogical(5) stores 2.
  value.m_integer = logical < 0 || logical > 2 ? 2 : logical;
  return value;
}

OdRxValue OdRxValue::fromString(const OdString& text, const OdAnsiString& typeName) {
  OdRxValue value = make(kString, typeName);
  value.m_text = text;
  return value;
}

OdRxValue OdRxValue::fromEnum(const OdAnsiString& name, const OdAnsiString& typeName) {
  OdRxValue value = make(kEnum, typeName);
  value.m_text = OdString(name);
  return value;
}

const OdRxValue& OdRxValue::empty() {
  static const OdRxValue value;
  return value;
}

// Values that differ in kind or type name are never equal, so integer 1 and boolean true differ;
// aggregates compare member by member.
bool OdRxValue::operator==(const OdRxValue& other) const {
  if (m_kind != other.m_kind || m_type != other.m_type) return false;
  switch (m_kind) {
    case kEmpty:
      return true;
    case kId:
      return m_id == other.m_id;
    case kAggr:
      return m_aggr->members() == other.m_aggr->members();
    case kReal:
      return m_real == other.m_real;
    case kInteger:
    case kBoolean:
    case kLogical:
      return m_integer == other.m_integer;
    case kString:
    case kEnum:
      return m_text == other.m_text;
  }
  return false;
}

bool OdRxValue::operator>>(OdDAIObjectId& id) const {
  if (m_kind != kId) return false;
  id = m_id;
  return true;
}

// All or nothing: a single member that is not an id answers false and leaves ids as they were.
bool OdRxValue::operator>>(OdArray<OdDAIObjectId>& ids) const {
  if (m_kind != kAggr) return false;
  OdArray<OdDAIObjectId> result;
  for (const OdRxValue& member : m_aggr->members()) {
    if (member.m_kind != kId) return false;
    result.push_back(member.m_id);
  }
  ids = result;
  return true;
}

// Hands out the raw list pointer; the list lives only while some value or iterator still shares
// it.
bool OdRxValue::operator>>(OdDAI::Aggr*& aggr) const {
  if (m_kind != kAggr) return false;
  aggr = m_aggr.get();
  return true;
}

// Reals give their shortest round-trip text, booleans and logicals their upper-case names; ids and
// aggregates have no text.
bool OdRxValue::operator>>(OdString& text) const {
  switch (m_kind) {
    case kString:
    case kEnum:
      text = m_text;
      return true;
    case kReal:
      text = realText(m_real);
      return true;
    case kInteger:
      text = OdString(std::to_wstring(m_integer));
      return true;
    case kBoolean:
    case kLogical:
      text = kLogicalNames[m_integer];
      return true;
    default:
      return false;
  }
}

bool OdRxValue::operator>>(OdAnsiString& text) const {
  OdString wide;
  if (!(*this >> wide)) return false;
  text = OdAnsiString(wide);
  return true;
}

// Unknown logicals and integers outside int's range are refused, not truncated.
bool OdRxValue::operator>>(int& value) const {
  if (m_kind != kInteger && m_kind != kBoolean && !(m_kind == kLogical && m_integer != 2)) return false;
  if (m_integer < INT_MIN || m_integer > INT_MAX) return false;
  value = static_cast<int>(m_integer);
  return true;
}

// Integers widen to double; booleans and logicals do not count as numbers here.
bool OdRxValue::operator>>(double& value) const {
  if (m_kind == kReal) value = m_real;
  else if (m_kind == kInteger) value = static_cast<double>(m_integer);
  else return false;
  return true;
}

// Only 1 reads as true; unknown logicals are refused.
bool OdRxValue::operator>>(bool& value) const {
  if (m_kind != kBoolean && !(m_kind == kLogical && m_integer != 2)) return false;
  value = m_integer == 1;
  return true;
}

// Like the id list, this is all or nothing: a member that is not a real or an integer answers
// false and leaves values as they were.
bool OdRxValue::operator>>(OdArray<double>& values) const {
  if (m_kind != kAggr) return false;
  OdArray<double> result;
  for (const OdRxValue& member : m_aggr->members()) {
    double number = 0.0;
    if (!(member >> number)) return false;
    result.push_back(number);
  }
  values = result;
  return true;
}

OdDAI::ConstIteratorPtr OdDAI::Aggr::createConstIterator() const {
  OdSmartPtr<OdRxObjectImpl<MemberIterator>> iterator = OdRxObjectImpl<MemberIterator>::createObject();
  // The iterator keeps the list alive, so it outlives the value it came from.
  iterator->start(shared_from_this());
  return OdDAI::ConstIteratorPtr(iterator.get());
}
