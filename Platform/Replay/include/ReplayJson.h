// JSON documents of replay records, and the serializer and deserializer that write and read values in them.
#ifndef OD_REPLAY_JSON_H
#define OD_REPLAY_JSON_H

#include "Ge/GeDoubleArray.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GePoint3d.h"
#include "Ge/GePoint3dArray.h"
#include "OdArray.h"
#include "OdString.h"

#include <memory>
#include <string>
#include <vector>

class OdGeCurve2d;
class OdGeCurve3d;
class OdGeInterval;
class OdGeSurface;

namespace OdJson
{

// A value inside a document. It stays valid while its document lives and no sibling is appended after it to the
// array that holds it.
class Node;

class Document
{
public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The top value, an empty object in a new document.
  Node* root();
  // A new empty object owned by the document and held by no other value.
  Node* createObject();
  // Moves the value under the key of an object; the value is left empty.
  static void set(Node* object, const char* key, Node* value);
  // The value under the key of an object; null when the object has no such key or is no object.
  static const Node* get(const Node* object, const char* key);
  static bool isObject(const Node* node);

  // The top value as JSON text, indented when pretty.
  std::string text(bool pretty = true) const;
  // Replaces the top value by the parsed text; false, with the reason, when the text is not JSON.
  bool parse(const std::string& text, std::string& error);

private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace OdJson

// Writes values into an object of a document. Containers nest: startObject and startArray move the cursor into a
// new value under the key (a null key appends it to the array at the cursor) until the matching end. Numbers that
// JSON cannot hold (infinities, NaN) and curves or surfaces of kinds it does not know are refused with
// OdError(eInvalidInput) and nothing is written for them.
class OdSerializer
{
public:
  OdSerializer();
  ~OdSerializer();

  void setCursor(OdJson::Node* object);
  OdJson::Node* cursor() const;

  void startObject(const char* key);
  void endObject();
  void startArray(const char* key);
  void endArray();

  void writeString(const char* key, const OdString& value);
  // Eight-bit text, each byte kept as one character.
  void writeBytes(const char* key, const std::string& bytes);
  void writeInt(const char* key, OdInt64 value);
  void writeUInt(const char* key, OdUInt64 value);
  void writeBool(const char* key, bool value);
  void writeDouble(const char* key, double value);
  void writeDoubles(const char* key, const double* values, unsigned count);
  void writePoint(const char* key, const OdGePoint3d& point);
  void writePoint(const char* key, const OdGePoint2d& point);
  void writeVector(const char* key, const OdGeVector3d& vector);
  void writePoints(const char* key, const OdGePoint3dArray& points);
  void writePoints(const char* key, const OdGePoint2dArray& points);
  void writeMatrix(const char* key, const OdGeMatrix3d& matrix);
  // An unbounded side is left out.
  void writeInterval(const char* key, const OdGeInterval& interval);
  // Line segments, circular and elliptical arcs, NURBS curves, polylines and composites of these.
  void writeCurve(const char* key, const OdGeCurve3d& curve);
  // NURBS curves.
  void writeCurve(const char* key, const OdGeCurve2d& curve);
  // Planes, cylinders, cones (also elliptical), spheres, tori and NURBS surfaces, with their sense.
  void writeSurface(const char* key, const OdGeSurface& surface);

  // Checks that every container was ended; OdError(eInvalidInput) otherwise.
  void resolve();

private:
  // The place of a new value under the key, or appended to the array at the cursor.
  OdJson::Node* slot(const char* key);
  std::vector<OdJson::Node*> m_stack;
};

// Reads values from an object of a document, with the same nesting as OdSerializer (a null key takes the next
// element of the array at the cursor). A missing key, a value of the wrong type or out of range, and geometry
// that cannot be built throw OdError(eInvalidInput) naming the place.
class OdDeserializer
{
public:
  OdDeserializer();
  ~OdDeserializer();

  void setCursor(const OdJson::Node* object);
  bool has(const char* key) const;

  void startObject(const char* key);
  void endObject();
  // Answers the number of elements.
  unsigned startArray(const char* key);
  void endArray();

  OdString readString(const char* key);
  std::string readBytes(const char* key);
  OdInt64 readInt(const char* key);
  OdUInt64 readUInt(const char* key);
  // An integer from 0 to limit - 1.
  unsigned readIndex(const char* key, unsigned limit);
  bool readBool(const char* key);
  double readDouble(const char* key);
  OdGeDoubleArray readDoubles(const char* key);
  OdGePoint3d readPoint3d(const char* key);
  OdGePoint2d readPoint2d(const char* key);
  OdGeVector3d readVector(const char* key);
  OdGePoint3dArray readPoints3d(const char* key);
  OdGePoint2dArray readPoints2d(const char* key);
  OdGeMatrix3d readMatrix(const char* key);
  OdGeInterval readInterval(const char* key);
  // New objects that the caller owns.
  OdGeCurve3d* readCurve3d(const char* key);
  OdGeCurve2d* readCurve2d(const char* key);
  OdGeSurface* readSurface(const char* key);

  void resolve();

private:
  struct Frame
  {
    const OdJson::Node* value;
    unsigned next;
  };
  // The value under the key, or the next element of the array at the cursor.
  const OdJson::Node* take(const char* key);
  // A description of where the cursor is, for the messages.
  std::string place(const char* key) const;
  std::vector<Frame> m_stack;
  std::vector<std::string> m_path;
};

#endif
