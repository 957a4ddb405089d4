// OdAnsiString: the platform's 8-bit string.
#ifndef OD_ANSI_STRING_H
#define OD_ANSI_STRING_H

#include "OdaCommon.h"

#include <cstdarg>
#include <string>

class OdString;

class OdAnsiString
{
public:
  OdAnsiString() = default;
  OdAnsiString(const char* source) : m_data(source ? source : "") {}
  OdAnsiString(const char* source, int length);
  OdAnsiString(const std::string& source) : m_data(source) {}
  // Wide text becomes UTF-8.
  explicit OdAnsiString(const OdString& source);

  int getLength() const { return static_cast<int>(m_data.size()); }
  bool isEmpty() const { return m_data.empty(); }
  void empty() { m_data.clear(); }
  const char* c_str() const { return m_data.c_str(); }
  operator const char*() const { return m_data.c_str(); }
  const std::string& str() const { return m_data; }

  // Throws OdError(eInvalidIndex) outside [0, getLength()).
  char getAt(int index) const;

  // printf-style with the C library's narrow conventions.
  OdAnsiString& format(const char* fmt, ...);
  OdAnsiString& formatV(const char* fmt, va_list args);

  OdAnsiString& makeLower();
  OdAnsiString& makeUpper();
  int find(char ch, int start = 0) const;
  int find(const char* sub, int start = 0) const;
  OdAnsiString left(int count) const;
  OdAnsiString mid(int first, int count = -1) const;

  OdAnsiString& operator+=(const OdAnsiString& other) { m_data += other.m_data; return *this; }
  OdAnsiString& operator+=(char ch) { m_data += ch; return *this; }
  friend OdAnsiString operator+(const OdAnsiString& a, const OdAnsiString& b) { return OdAnsiString(a.m_data + b.m_data); }
  friend bool operator==(const OdAnsiString& a, const OdAnsiString& b) { return a.m_data == b.m_data; }
  friend bool operator!=(const OdAnsiString& a, const OdAnsiString& b) { return a.m_data != b.m_data; }
  friend bool operator<(const OdAnsiString& a, const OdAnsiString& b) { return a.m_data < b.m_data; }

private:
  std::string m_data;
};

#endif
