// JSON documents of replay records over nlohmann-json, and the cursor-based serializer and deserializer of values.
#include "ReplayJson.h"

#include "JsonValue.h"
#include "OdError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <list>

namespace OdJson
{

// Owns every value that the handles a Document gives out point to, so those handles stay valid as
// long as the Document lives.
struct Document::Impl
{
  // The root starts as an empty object, so text() on a fresh Document gives "{}" and root() can be
  // passed to set right away.
  json root = json::object();
  // Objects made for the callers; a list keeps their addresses.
  std::list<json> created;
};

Document::Document() : m_pImpl(new Impl) {}
Document::~Document() = default;

Node* Document::root()
{
  return toNode(&m_pImpl->root);
}

Node* Document::createObject()
{
  // A std::list never moves its elements on push_back, so the handle returned here stays valid as
  // more objects are created; a vector could reallocate and leave earlier handles dangling.
  m_pImpl->created.push_back(json::object());
  return toNode(&m_pImpl->created.back());
}

// Throws when object is not a JSON object. The value is moved under the key, replacing any earlier
// value there, so a subtree built under createObject is not copied; its slot in the created list
// is not freed.
void Document::set(Node* object, const char* key, Node* value)
{
  json& target = toJson(object);
  if (!target.is_object())
    throw OdError(eInvalidInput, OdString(L"replay data: a value can only be set in an object"));
  target[key] = std::move(toJson(value));
}

// Returns null rather than throwing for a null handle, a value that is not an object, or a missing
// key, so callers can check a record's shape with plain null tests, as runRecord does.
const Node* Document::get(const Node* object, const char* key)
{
  if (!object)
    return nullptr;
  const json& source = toJson(object);
  if (!source.is_object())
    return nullptr;
  auto it = source.find(key);
  return it == source.end() ? nullptr : toNode(&*it);
}

bool Document::isObject(const Node* node)
{
  return node && toJson(node).is_object();
}

namespace
{

// JSON text of a value, written here rather than by the library: strings are copied in runs between the characters
// that need escapes, and numbers are written as the shortest text that reads back to them.
class TextWriter
{
public:
  // Appends to the caller's string, which must outlive the writer; in pretty mode each nesting
  // level adds one space of indent.
  TextWriter(std::string& out, bool pretty) : m_out(out), m_pretty(pretty) {}

  // Recurses through containers with depth as the indent level. Traced in pretty mode, {"a":[1,2]}
  // becomes "{\n \"a\": [\n  1,\n  2\n ]\n}"; compact mode drops every newline and the space after
  // each colon. Empty containers stay "{}" or "[]" with no line break inside.
  void write(const json& value, int depth)
  {
    switch (value.type())
    {
    case json::value_t::object:
    {
      if (value.empty())
      {
        m_out += "{}";
        return;
      }
      m_out += '{';
      bool first = true;
      // Keys come out in the object's iteration order, which for nlohmann's default object type is
      // sorted by key.
      for (auto it = value.begin(); it != value.end(); ++it)
      {
        separate(first, depth + 1);
        string(it.key());
        m_out += m_pretty ? ": " : ":";
        write(*it, depth + 1);
      }
      newline(depth);
      m_out += '}';
      return;
    }
    case json::value_t::array:
    {
      if (value.empty())
      {
        m_out += "[]";
        return;
      }
      m_out += '[';
      bool first = true;
      for (const json& item : value)
      {
        separate(first, depth + 1);
        write(item, depth + 1);
      }
      newline(depth);
      m_out += ']';
      return;
    }
    case json::value_t::string:
      string(value.get_ref<const std::string&>());
      return;
    case json::value_t::boolean:
      m_out += value.get<bool>() ? "true" : "false";
      return;
    case json::value_t::number_integer:
      // Signed and unsigned kinds are kept apart so that a value above INT64_MAX, stored as
      // unsigned, keeps its digits.
      number(value.get<OdInt64>());
      return;
    case json::value_t::number_unsigned:
      number(value.get<OdUInt64>());
      return;
    case json::value_t::number_float:
      real(value.get<double>());
      return;
    // Null, and any kind not listed above, is written as null.
    default:
      m_out += "null";
      return;
    }
  }

private:
  // Puts a comma before each item but the first, then breaks the line and indents the item one
  // level deeper than its container.
  void separate(bool& first, int depth)
  {
    if (!first)
      m_out += ',';
    first = false;
    newline(depth);
  }
  void newline(int depth)
  {
    if (!m_pretty)
      return;
    m_out += '\n';
    m_out.append(size_t(depth), ' ');
  }
  // A 64-bit integer in base 10 takes at most 20 characters including a sign, so 32 is enough.
  template <class Integer> void number(Integer value)
  {
    char buffer[32];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value);
    m_out.append(buffer, r.ptr);
  }
  // A number written without a fraction or exponent gets ".0", so that it reads back as a number with a fraction.
  void real(double value)
  {
    char buffer[64];
    // Without a format argument to_chars gives the shortest text that reads back to the same
    // double, e.g. 0.1 gives "0.1" and 2.0 gives "2".
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value);
    m_out.append(buffer, r.ptr);
    // The scan looks for a point, an exponent, or the 'n' or 'i' of non-finite text; so 2.0
    // written as "2" becomes "2.0", while "1e+20" and "0.5" are left as they are.
    if (std::find_if(buffer, r.ptr, [](char c) { return c == '.' || c == 'e' || c == 'n' || c == 'i'; }) == r.ptr)
      m_out += ".0";
  }
  // Copies bytes that need no escape in runs: run marks the start of the pending stretch, flushed
  // when a byte needs an escape and once more at the end. Bytes of 0x80 and up are copied
  // unchanged, so UTF-8 text passes through. Example: a"b is written as "a\"b", with "a" flushed
  // at the quote and "b" at the end.
  void string(const std::string& text)
  {
    m_out += '"';
    const char* run = text.data();
    const char* end = run + text.size();
    for (const char* p = run; p != end; ++p)
    {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c >= 0x20 && c != '"' && c != '\\')
        continue;
      m_out.append(run, p);
      run = p + 1;
      switch (c)
      {
      case '"':
        m_out += "\\\"";
        break;
      case '\\':
        m_out += "\\\\";
        break;
      case '\n':
        m_out += "\\n";
        break;
      case '\r':
        m_out += "\\r";
        break;
      case '\t':
        m_out += "\\t";
        break;
      default:
      {
        char escape[8];
        std::snprintf(escape, sizeof(escape), "\\u%04x", c);
        m_out += escape;
      }
      }
    }
    m_out.append(run, end);
    m_out += '"';
  }

  std::string& m_out;
  bool m_pretty;
};

}  // namespace

// Records written by the manager use the compact form.
std::string Document::text(bool pretty) const
{
  std::string out;
  TextWriter(out, pretty).write(m_pImpl->root, 0);
  return out;
}

// On failure the exception text goes to error and the root keeps its earlier content, because the
// assignment happens only after parse has returned.
bool Document::parse(const std::string& text, std::string& error)
{
  try
  {
    m_pImpl->root = json::parse(text);
    return true;
  }
  catch (const std::exception& e)
  {
    error = e.what();
    return false;
  }
}

}  // namespace OdJson

using namespace OdJson;

namespace
{

// Failures of the serializer and deserializer go through here as an OdError with eInvalidInput and
// a "replay data: " prefix.
[[noreturn]] void refuse(const std::string& what)
{
  throw OdError(eInvalidInput, OdString(("replay data: " + what).c_str()));
}

// Encodes each wchar_t as one code point in one to four UTF-8 bytes. Example: U+00E9 takes the
// two-byte branch, giving 0xC0|(0xE9>>6) = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
std::string utf8Of(const OdString& text)
{
  std::string out;
  for (wchar_t ch : text.str())
  {
    OdUInt32 c = OdUInt32(ch);
    if (c < 0x80)
      out += char(c);
    else if (c < 0x800)
    {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
    else
    {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The code points of valid UTF-8 text (JSON strings are).
std::vector<OdUInt32> codePointsOf(const std::string& text)
{
  std::vector<OdUInt32> points;
  for (size_t i = 0; i < text.size();)
  {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many continuation bytes follow, and its low bits start the code
    // point; each continuation adds six bits. Example: C3 A9 gives extra 1 and c = 0x03, then
    // (0x03<<6)|0x29 = 0xE9.
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    OdUInt32 c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // The bound on i + k stops at the end of the text when a sequence is cut short, while the
    // outer step still moves past the whole sequence.
    for (int k = 1; k <= extra && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    points.push_back(c);
    i += size_t(extra) + 1;
  }
  return points;
}

}  // namespace

// ---- OdSerializer

OdSerializer::OdSerializer() = default;
OdSerializer::~OdSerializer() = default;

// Starts a fresh writing pass: the stack is reset to hold only this object, dropping any
// containers left open before. Throws for null or a non-object.
void OdSerializer::setCursor(Node* object)
{
  if (!object || !toJson(object).is_object())
    refuse("the cursor must be an object");
  m_stack.assign(1, object);
}

Node* OdSerializer::cursor() const
{
  return m_stack.empty() ? nullptr : m_stack.back();
}

// Gives the handle a value is written to: with a key, the member of the current object, created as
// null if absent and reused if present; without a key, a new null element appended to the current
// array. Throws with no cursor or when the key form does not fit the container kind.
Node* OdSerializer::slot(const char* key)
{
  if (m_stack.empty())
    refuse("no cursor");
  json& container = toJson(m_stack.back());
  if (key)
  {
    if (!container.is_object())
      refuse(std::string("key '") + key + "' given inside an array");
    return toNode(&container[key]);
  }
  if (!container.is_array())
    refuse("a value without key outside an array");
  container.push_back(json());
  return toNode(&container.back());
}

namespace
{

// JSON has no text for NaN or infinity, so such numbers are refused instead of being written.
json recordable(double value)
{
  if (!std::isfinite(value))
    refuse("a number that is not finite cannot be recorded");
  return json(value);
}

}  // namespace

// The member or element becomes an empty object and the current container until endObject, so
// every value written in between lands inside it.
void OdSerializer::startObject(const char* key)
{
  Node* node = slot(key);
  toJson(node) = json::object();
  m_stack.push_back(node);
}

void OdSerializer::endObject()
{
  // The size check keeps the cursor itself from being popped, and the kind check catches an
  // endObject given where endArray belongs.
  if (m_stack.size() < 2 || !toJson(m_stack.back()).is_object())
    refuse("an object ended that was not started");
  m_stack.pop_back();
}

void OdSerializer::startArray(const char* key)
{
  Node* node = slot(key);
  toJson(node) = json::array();
  m_stack.push_back(node);
}

void OdSerializer::endArray()
{
  if (m_stack.size() < 2 || !toJson(m_stack.back()).is_array())
    refuse("an array ended that was not started");
  m_stack.pop_back();
}

void OdSerializer::writeString(const char* key, const OdString& value)
{
  toJson(slot(key)) = utf8Of(value);
}

void OdSerializer::writeBytes(const char* key, const std::string& bytes)
{
  // high counts bytes with the top bit set; each grows by one byte in the text, which sizes the
  // reservation.
  size_t high = 0;
  for (unsigned char b : bytes)
    high += b >> 7;
  // Bytes above 127 become the characters of the same number, two bytes each in the JSON text.
  std::string text;
  if (!high)
    text = bytes;
  else
  {
    text.reserve(bytes.size() + high);
    for (unsigned char b : bytes)
    {
      if (b < 0x80)
        text += char(b);
      else
      {
        // A byte b of 0x80 or more is written as the two-byte UTF-8 form of code point b, e.g.
        // 0xE9 becomes C3 A9, so the string stays valid UTF-8; readBytes turns it back into one
        // byte.
        text += char(0xC0 | (b >> 6));
        text += char(0x80 | (b & 0x3F));
      }
    }
  }
  toJson(slot(key)) = std::move(text);
}

void OdSerializer::writeInt(const char* key, OdInt64 value)
{
  toJson(slot(key)) = value;
}

void OdSerializer::writeUInt(const char* key, OdUInt64 value)
{
  toJson(slot(key)) = value;
}

void OdSerializer::writeBool(const char* key, bool value)
{
  toJson(slot(key)) = value;
}

void OdSerializer::writeDouble(const char* key, double value)
{
  // The number is checked before slot is called, so a refused value leaves no null member or array
  // element behind.
  json number = recordable(value);
  toJson(slot(key)) = std::move(number);
}

void OdSerializer::writeDoubles(const char* key, const double* values, unsigned count)
{
  // The whole list is built and checked before the slot is taken, for the same reason as in
  // writeDouble.
  json list = json::array();
  for (unsigned i = 0; i < count; ++i)
    list.push_back(recordable(values[i]));
  toJson(slot(key)) = std::move(list);
}

void OdSerializer::writePoint(const char* key, const OdGePoint3d& point)
{
  const double xyz[] = {point.x, point.y, point.z};
  writeDoubles(key, xyz, 3);
}

void OdSerializer::writePoint(const char* key, const OdGePoint2d& point)
{
  const double xy[] = {point.x, point.y};
  writeDoubles(key, xy, 2);
}

void OdSerializer::writeVector(const char* key, const OdGeVector3d& vector)
{
  const double xyz[] = {vector.x, vector.y, vector.z};
  writeDoubles(key, xyz, 3);
}

void OdSerializer::writePoints(const char* key, const OdGePoint3dArray& points)
{
  // Points are flattened to x, y, z, x, y, z, which readPoints3d regroups by three; an empty array
  // gives an empty JSON array.
  std::vector<double> flat;
  for (const OdGePoint3d& p : points)
    flat.insert(flat.end(), {p.x, p.y, p.z});
  writeDoubles(key, flat.data(), unsigned(flat.size()));
}

void OdSerializer::writePoints(const char* key, const OdGePoint2dArray& points)
{
  std::vector<double> flat;
  for (const OdGePoint2d& p : points)
    flat.insert(flat.end(), {p.x, p.y});
  writeDoubles(key, flat.data(), unsigned(flat.size()));
}

void OdSerializer::writeMatrix(const char* key, const OdGeMatrix3d& matrix)
{
  // Stored row by row: entry[i][j] goes to index i * 4 + j, the order readMatrix reads back.
  double entries[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      entries[i * 4 + j] = matrix.entry[i][j];
  writeDoubles(key, entries, 16);
}

void OdSerializer::resolve()
{
  // Throws if a startObject or startArray was not ended; a stack holding only the cursor, or
  // nothing, passes.
  if (m_stack.size() > 1)
    refuse("a container was not ended");
}

// ---- OdDeserializer

OdDeserializer::OdDeserializer() = default;
OdDeserializer::~OdDeserializer() = default;

// Resets to reading this object at the top level with an empty path. Each Frame pairs a container
// with next, the index of its next array element to take.
void OdDeserializer::setCursor(const Node* object)
{
  if (!object || !toJson(object).is_object())
    refuse("the data to read is no object");
  m_stack.assign(1, Frame{object, 0});
  m_path.clear();
}

bool OdDeserializer::has(const char* key) const
{
  // Tells whether the current container is an object with that key, without taking anything; false
  // with no cursor or inside an array.
  return !m_stack.empty() && toJson(m_stack.back().value).is_object() && toJson(m_stack.back().value).contains(key);
}

// Builds the location for error messages from the names of the open containers, then the key or
// the index of the next array element. Example: open containers "items" and "2" with key "x" give
// "/items/2/x"; nothing at all gives "/".
std::string OdDeserializer::place(const char* key) const
{
  std::string where;
  for (const std::string& part : m_path)
    where += "/" + part;
  if (key)
    where += std::string("/") + key;
  else if (!m_stack.empty())
    where += "/" + std::to_string(m_stack.back().next);
  return where.empty() ? "/" : where;
}

// With a key the member is found without moving anything, so keys may be read in any order and
// more than once; without a key the next array element is taken and next advances, so elements
// come strictly in order. Throws on a missing key, a wrong container kind, or reading past the
// end.
const Node* OdDeserializer::take(const char* key)
{
  if (m_stack.empty())
    refuse("no cursor");
  Frame& top = m_stack.back();
  const json& container = toJson(top.value);
  if (key)
  {
    if (!container.is_object())
      refuse(place(key) + ": a key inside an array");
    auto it = container.find(key);
    if (it == container.end())
      refuse(place(key) + ": missing");
    return toNode(&*it);
  }
  if (!container.is_array())
    refuse(place(key) + ": an element outside an array");
  if (top.next >= container.size())
    refuse(place(key) + ": past the end of the array");
  return toNode(&container[top.next++]);
}

void OdDeserializer::startObject(const char* key)
{
  // The name is taken before take, since take advances the array index that names the element.
  std::string part = key ? std::string(key) : std::to_string(m_stack.empty() ? 0 : m_stack.back().next);
  const Node* node = take(key);
  if (!toJson(node).is_object())
    refuse(place(nullptr) + "/" + part + ": not an object");
  m_stack.push_back(Frame{node, 0});
  m_path.push_back(part);
}

void OdDeserializer::endObject()
{
  if (m_stack.size() < 2 || !toJson(m_stack.back().value).is_object())
    refuse("an object ended that was not started");
  m_stack.pop_back();
  m_path.pop_back();
}

// Returns the element count, so the caller can read that many values with a null key before
// calling endArray.
unsigned OdDeserializer::startArray(const char* key)
{
  std::string part = key ? std::string(key) : std::to_string(m_stack.empty() ? 0 : m_stack.back().next);
  const Node* node = take(key);
  if (!toJson(node).is_array())
    refuse(place(nullptr) + "/" + part + ": not an array");
  m_stack.push_back(Frame{node, 0});
  m_path.push_back(part);
  return unsigned(toJson(node).size());
}

void OdDeserializer::endArray()
{
  if (m_stack.size() < 2 || !toJson(m_stack.back().value).is_array())
    refuse("an array ended that was not started");
  m_stack.pop_back();
  m_path.pop_back();
}

OdString OdDeserializer::readString(const char* key)
{
  // The place is taken before take advances the index, so the message names the element that
  // failed.
  std::string where = place(key);
  const json& value = toJson(take(key));
  if (!value.is_string())
    refuse(where + ": not a string");
  std::wstring text;
  // Each code point becomes one wchar_t, the reverse of utf8Of.
  for (OdUInt32 c : codePointsOf(value.get_ref<const std::string&>()))
    text += wchar_t(c);
  return OdString(text.c_str());
}

std::string OdDeserializer::readBytes(const char* key)
{
  std::string where = place(key);
  const json& value = toJson(take(key));
  if (!value.is_string())
    refuse(where + ": not a string");
  std::string bytes;
  for (OdUInt32 c : codePointsOf(value.get_ref<const std::string&>()))
  {
    // writeBytes only makes code points up to 0xFF, so anything larger cannot stand for a byte.
    if (c > 0xFF)
      refuse(where + ": not eight-bit text");
    bytes += char(c);
  }
  return bytes;
}

OdInt64 OdDeserializer::readInt(const char* key)
{
  std::string where = place(key);
  const json& value = toJson(take(key));
  // nlohmann counts unsigned values as integers too, so those above INT64_MAX are refused here
  // before the type check; numbers with a fraction fail is_number_integer.
  if (value.is_number_unsigned() && value.get<OdUInt64>() > OdUInt64(INT64_MAX))
    refuse(where + ": out of range");
  if (!value.is_number_integer())
    refuse(where + ": not an integer");
  return value.get<OdInt64>();
}

OdUInt64 OdDeserializer::readUInt(const char* key)
{
  std::string where = place(key);
  const json& value = toJson(take(key));
  // Accepts unsigned values and signed ones of zero or more; negative numbers and numbers with a
  // fraction are refused.
  if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<OdInt64>() < 0))
    refuse(where + ": not an unsigned integer");
  return value.get<OdUInt64>();
}

unsigned OdDeserializer::readIndex(const char* key, unsigned limit)
{
  // The place is taken before readUInt advances the index. A limit of 0 refuses every index.
  std::string where = place(key);
  OdUInt64 index = readUInt(key);
  if (index >= limit)
    refuse(where + ": " + std::to_string(index) + " is out of range");
  return unsigned(index);
}

bool OdDeserializer::readBool(const char* key)
{
  std::string where = place(key);
  const json& value = toJson(take(key));
  if (!value.is_boolean())
    refuse(where + ": not a boolean");
  return value.get<bool>();
}

double OdDeserializer::readDouble(const char* key)
{
  std::string where = place(key);
  const json& value = toJson(take(key));
  // Integers pass too and are converted, so a value stored as 3 reads as 3.0.
  if (!value.is_number())
    refuse(where + ": not a number");
  return value.get<double>();
}

OdGeDoubleArray OdDeserializer::readDoubles(const char* key)
{
  std::string where = place(key);
  const json& value = toJson(take(key));
  if (!value.is_array())
    refuse(where + ": not an array");
  OdGeDoubleArray numbers;
  numbers.reserve(unsigned(value.size()));
  for (const json& item : value)
  {
    if (!item.is_number())
      refuse(where + ": holds something that is not a number");
    numbers.append(item.get<double>());
  }
  return numbers;
}

namespace
{

// The numbers of the value, which must be count at most (count per item when flat).
OdGeDoubleArray tuples(OdDeserializer& in, const char* key, unsigned size, const std::string& where, bool many)
{
  // A single value needs exactly size numbers, a flat list a multiple of size. Example with size
  // 3: six numbers give two points, seven are refused, and an empty list gives no points.
  OdGeDoubleArray numbers = in.readDoubles(key);
  if (many ? numbers.size() % size != 0 : numbers.size() != size)
    refuse(where + ": wrong number of coordinates");
  return numbers;
}

}  // namespace

OdGePoint3d OdDeserializer::readPoint3d(const char* key)
{
  // place runs before tuples reads, so a message about the count names this value and not the next
  // element.
  OdGeDoubleArray v = tuples(*this, key, 3, place(key), false);
  return OdGePoint3d(v[0], v[1], v[2]);
}

OdGePoint2d OdDeserializer::readPoint2d(const char* key)
{
  OdGeDoubleArray v = tuples(*this, key, 2, place(key), false);
  return OdGePoint2d(v[0], v[1]);
}

OdGeVector3d OdDeserializer::readVector(const char* key)
{
  OdGeDoubleArray v = tuples(*this, key, 3, place(key), false);
  return OdGeVector3d(v[0], v[1], v[2]);
}

OdGePoint3dArray OdDeserializer::readPoints3d(const char* key)
{
  OdGeDoubleArray v = tuples(*this, key, 3, place(key), true);
  OdGePoint3dArray points;
  points.reserve(v.size() / 3);
  for (unsigned i = 0; i + 2 < v.size(); i += 3)
    points.append(OdGePoint3d(v[i], v[i + 1], v[i + 2]));
  return points;
}

OdGePoint2dArray OdDeserializer::readPoints2d(const char* key)
{
  OdGeDoubleArray v = tuples(*this, key, 2, place(key), true);
  OdGePoint2dArray points;
  points.reserve(v.size() / 2);
  for (unsigned i = 0; i + 1 < v.size(); i += 2)
    points.append(OdGePoint2d(v[i], v[i + 1]));
  return points;
}

OdGeMatrix3d OdDeserializer::readMatrix(const char* key)
{
  // The sixteen numbers are placed row by row, matching writeMatrix.
  OdGeDoubleArray v = tuples(*this, key, 16, place(key), false);
  OdGeMatrix3d matrix;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      matrix.entry[i][j] = v[unsigned(i * 4 + j)];
  return matrix;
}

void OdDeserializer::resolve()
{
  // Throws if a container opened with startObject or startArray was not ended.
  if (m_stack.size() > 1)
    refuse("a container was not ended");
}
