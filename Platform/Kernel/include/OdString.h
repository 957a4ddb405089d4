// OdString: the platform's wide-character string (OdChar = wchar_t).
#ifndef OD_STRING_H
#define OD_STRING_H

#include "OdaCommon.h"

#include <cstdarg>
#include <string>

class OdAnsiString;

class OdString
{
public:
  OdString() = default;
  OdString(const OdChar* source);
  OdString(const OdChar* source, int length);
  OdString(OdChar ch, int repeatCount);
  // Narrow text is taken as UTF-8.
  OdString(const char* source);
  OdString(const OdAnsiString& source);
  OdString(const std::wstring& source) : m_data(source) {}

  static const OdString kEmpty;

  int getLength() const { return static_cast<int>(m_data.size()); }
  bool isEmpty() const { return m_data.empty(); }
  void empty() { m_data.clear(); }
  const OdChar* c_str() const { return m_data.c_str(); }
  operator const OdChar*() const { return m_data.c_str(); }
  const std::wstring& str() const { return m_data; }

  // Throws OdError(eInvalidIndex) outside [0, getLength()).
  OdChar getAt(int index) const;
  void setAt(int index, OdChar ch);

  // printf-style; in the format, %s and %c take wide arguments (as on the platform's home system),
  // %hs and %hc narrow ones; %ls and %lc stay wide.
  OdString& format(const OdChar* fmt, ...);
  OdString& formatV(const OdChar* fmt, va_list args);

  OdString& makeLower();
  OdString& makeUpper();
  OdString& trimLeft();
  OdString& trimRight();

  // Index of the first match at or after start, -1 when there is none.
  int find(OdChar ch, int start = 0) const;
  int find(const OdChar* sub, int start = 0) const;
  int reverseFind(OdChar ch) const;

  OdString left(int count) const;
  OdString right(int count) const;
  OdString mid(int first) const;
  OdString mid(int first, int count) const;
  int replace(const OdChar* oldText, const OdChar* newText);
  int replace(OdChar oldChar, OdChar newChar);

  int compare(const OdChar* other) const;
  int iCompare(const OdChar* other) const;

  OdString& operator+=(const OdString& other) { m_data += other.m_data; return *this; }
  OdString& operator+=(const OdChar* other) { m_data += other ? other : L""; return *this; }
  OdString& operator+=(OdChar ch) { m_data += ch; return *this; }

  friend OdString operator+(const OdString& a, const OdString& b) { return OdString(a.m_data + b.m_data); }
  friend OdString operator+(const OdString& a, const OdChar* b) { OdString r(a); r += b; return r; }
  friend OdString operator+(const OdChar* a, const OdString& b) { OdString r(a); r += b; return r; }
  friend bool operator==(const OdString& a, const OdString& b) { return a.m_data == b.m_data; }
  friend bool operator!=(const OdString& a, const OdString& b) { return a.m_data != b.m_data; }
  friend bool operator<(const OdString& a, const OdString& b) { return a.m_data < b.m_data; }
  friend bool operator==(const OdString& a, const OdChar* b) { return a.compare(b) == 0; }
  friend bool operator!=(const OdString& a, const OdChar* b) { return a.compare(b) != 0; }

private:
  std::wstring m_data;
};

#endif
