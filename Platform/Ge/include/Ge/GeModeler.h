// Debug text of the geometry modeller.
#pragma once
#include <cstdarg>

class OdGeModeler
{
public:
  typedef void (*DbgSink)(const char* text);

  // Formats the text (printf rules) and hands it to the sink; answers the number of characters, or -1 for a
  // null format. Without a sink the text goes nowhere.
  static int GeDbg(const char* format, va_list args);
  // Sets the process-wide sink (null for none) and answers the previous one.
  static DbgSink setDbgSink(DbgSink sink);
};
