// OdResBuf: one item of a chain of typed values, as extended data is kept: a group code and its value.
#ifndef OD_RES_BUF_H
#define OD_RES_BUF_H

#include <vector>

#include "Ge/GePoint3d.h"
#include "OdString.h"
#include "RxObject.h"
#include "SmartPtr.h"

class OdResBuf;
typedef OdSmartPtr<OdResBuf> OdResBufPtr;
typedef std::vector<OdUInt8> OdBinaryData;

// The kind of value follows from the group code: strings 1000-1003 and 1005 (a handle as text), a binary
// chunk 1004, points 1010-1013, distances and factors 1040-1042, 16-bit integers 1070, 32-bit integers 1071.
// Getters of another kind throw OdError(eInvalidInput).
class OdResBuf : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdResBuf);

  enum ValueType
  {
    kRtXdAppName = 1001,
    kDxfXdAsciiString = 1000,
    kDxfXdControlString = 1002,
    kDxfXdLayerName = 1003,
    kDxfXdBinaryChunk = 1004,
    kDxfXdHandle = 1005,
    kDxfXdXCoord = 1010,
    kDxfXdWorldXCoord = 1011,
    kDxfXdWorldXDisp = 1012,
    kDxfXdWorldXDir = 1013,
    kDxfXdReal = 1040,
    kDxfXdDist = 1041,
    kDxfXdScale = 1042,
    kDxfXdInteger16 = 1070,
    kDxfXdInteger32 = 1071
  };

  enum Kind
  {
    kNoValue,
    kString,
    kBinary,
    kPoint,
    kReal,
    kInt16,
    kInt32
  };
  // The value kind of a group code; kNoValue for codes that are not extended data.
  static Kind kindOf(int restype);

  // A new item of the type with an empty value.
  static OdResBufPtr newRb(int restype);

  int restype() const { return m_restype; }
  Kind kind() const { return kindOf(m_restype); }

  OdResBufPtr next() const { return m_next; }
  OdResBufPtr last() const;
  // Links pNext after this item and answers it.
  OdResBufPtr setNext(OdResBuf* pNext);

  const OdString& getString() const;
  void setString(const OdString& value);
  const OdBinaryData& getBinaryChunk() const;
  void setBinaryChunk(const OdBinaryData& value);
  const OdGePoint3d& getPoint3d() const;
  void setPoint3d(const OdGePoint3d& value);
  double getDouble() const;
  void setDouble(double value);
  OdInt16 getInt16() const;
  void setInt16(OdInt16 value);
  OdInt32 getInt32() const;
  void setInt32(OdInt32 value);

  // A copy of this item alone, or of the whole chain from it.
  OdResBufPtr copyItem() const;
  OdResBufPtr copyChain() const;

protected:
  OdResBuf() = default;

private:
  void expect(Kind kind) const;

  int m_restype = 0;
  OdString m_string;
  OdBinaryData m_binary;
  OdGePoint3d m_point;
  double m_real = 0.0;
  OdInt32 m_integer = 0;
  OdResBufPtr m_next;
};

#endif
