// Debug text of the geometry modeller, passed to a process-wide sink.
#include "Ge/GeModeler.h"
#include <atomic>
#include <cstdio>
#include <vector>

namespace
{
  std::atomic<OdGeModeler::DbgSink> g_sink{nullptr};
}

int OdGeModeler::GeDbg(const char* format, va_list args)
{
  if (!format)
    return -1;
  va_list copy;
  va_copy(copy, args);
  // vsnprintf consumes its va_list, so the length is measured on a copy and args stays usable for
  // the real write; the buffer adds one char for the terminator.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0)
    return length;
  std::vector<char> text(size_t(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  // With no sink installed, the text is dropped but its length is still returned.
  if (DbgSink sink = g_sink.load())
    sink(text.data());
  return length;
}

OdGeModeler::DbgSink OdGeModeler::setDbgSink(DbgSink sink) { return g_sink.exchange(sink); }
