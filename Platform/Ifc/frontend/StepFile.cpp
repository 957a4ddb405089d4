// Reading an IFC file into memory and checking its STEP envelope and schema.
#include "frontend/StepFile.h"

#include "frontend/Parallel.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <memory>
#include <vector>

namespace IfcFrontEnd {

namespace {

std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool startsWith(const std::string& text, size_t at, const char* prefix) {
  return text.compare(at, std::strlen(prefix), prefix) == 0;
}

size_t skipSpace(const std::string& text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Finds a keyword that ends in Last outside quoted strings and comments, from `from` on; npos when absent. One
// pass stops only at quotes, slashes and the keyword's last character (a semicolon for the section keywords,
// which end the DATA section's instances, where letters such as E are on every line): the DATA section's end
// is looked for across the whole file. No keyword holds a quote or a slash, so a keyword whose last character
// lies outside strings and comments lies wholly outside them.
template <char Last>
size_t findKeyword(const std::string& text, const char* keyword, size_t from, size_t to = std::string::npos) {
  const size_t length = std::strlen(keyword);
  to = std::min(to, text.size());
  StepCharacterFinder<'\'', '"', '/', Last> stops(text.data(), to, text.size());
  stops.from(from);
  for (size_t i; (i = stops.take()) < to;) {
    const char c = text[i];
    if (c == Last) {
      // Instances end in ");", which the character before tells apart without a call.
      if (i + 1 >= from + length && (length < 2 || text[i - 1] == keyword[length - 2]) &&
          std::memcmp(text.data() + i + 1 - length, keyword, length) == 0)
        return i + 1 - length;
      continue;
    }
    const size_t past = SkipStringOrCommentAt(text, i, to);
    if (past == std::string::npos) return past;
    if (past != i) stops.from(past);
  }
  return std::string::npos;
}

// Space, tab, line feed, vertical tab, form feed or carriage return (9 to 13).
bool isSpace(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t'; }

bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The first `wanted` character from `from` on that lies outside parentheses, strings and comments; the end of
// the text when there is none or a string or comment is not closed.
size_t findTopLevel(std::string_view text, size_t from, char wanted) {
  int depth = 0;
  for (size_t i = from; i < text.size(); ++i) {
    const size_t past = SkipStringOrComment(text, i, text.size());
    if (past == std::string::npos) break;
    if (past != i) {
      i = past - 1;
      continue;
    }
    const char c = text[i];
    if (c == wanted && depth == 0) return i;
    if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
  }
  return text.size();
}

// Most calls stand on a character that is neither space nor a slash.
inline size_t skipSpaceAndComments(const std::string& text, size_t at, size_t to) {
  while (at < to) {
    const char c = text[at];
    if (isSpace(c)) {
      ++at;
      continue;
    }
    if (c != '/') return at;
    const size_t past = SkipStringOrCommentAt(text, at, to);
    if (past == at) return at;
    at = past == std::string::npos ? to : past;
  }
  return at;
}

// What a character of a type name is: 0 none, 1 a capital, digit or underscore, 2 a small letter.
struct NameTable {
  unsigned char of[256] = {};
  NameTable() {
    for (int c = 0; c < 256; ++c) of[c] = isNameCharacter(static_cast<char>(c)) ? (c >= 'a' && c <= 'z' ? 2 : 1) : 0;
  }
};

const NameTable kNames;

// The end of the type name that starts at `at`, before `end`; kinds gathers what its characters are (as
// NameTable tells; small letters at least). Type names run to 20 or 40 characters: 16 are classed at once where the text goes on.
size_t typeNameEnd(const std::string& text, size_t at, size_t end, unsigned char& kinds) {
#if defined(__SSE2__)
  const char* data = text.data();
  while (at < end && text.size() - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    auto within = [&bytes](char low, char high) {
      // Bytes past 127 compare as negative, below any of these.
      return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                           _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(high + 1)), bytes));
    };
    const __m128i small = within('a', 'z');
    const __m128i name = _mm_or_si128(_mm_or_si128(within('A', 'Z'), small),
                                      _mm_or_si128(within('0', '9'), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'))));
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFFu;
    const size_t length = others ? static_cast<size_t>(__builtin_ctz(others)) : 16;
    const size_t counted = std::min(length, end - at);
    const unsigned smalls = static_cast<unsigned>(_mm_movemask_epi8(small)) & ((1u << counted) - 1);
    if (smalls) kinds |= 2;
    at += counted;
    if (counted < 16) return at;
  }
#endif
  for (unsigned char kind; at < end && (kind = kNames.of[static_cast<unsigned char>(text[at])]) != 0; ++at) kinds |= kind;
  return at;
}

void readHead(const std::string& text, StepInstance& instance) {
  const char* data = text.data();
  size_t at = instance.begin;
  if (data[at] != '#') return;
  long long id = -1;
  const size_t digits = ReadStepReferenceAt(std::string_view(data, instance.end), at, id);
  at = skipSpaceAndComments(text, digits, instance.end);
  if (id < 0 || at >= instance.end || data[at] != '=') return;
  at = skipSpaceAndComments(text, at + 1, instance.end);
  const size_t name = at;
  unsigned char kinds = 0;
  at = typeNameEnd(text, at, instance.end, kinds);
  const size_t nameEnd = at;
  at = skipSpaceAndComments(text, at, instance.end);
  if (name == nameEnd || at >= instance.end || data[at] != '(') return;
  // The closing parenthesis is the last one before the end, looked for within the instance only.
  size_t close = instance.end;
  while (close > at && data[close] != ')') --close;
  if (close == at) return;
  instance.id = id;
  const std::string_view type = std::string_view(text).substr(name, nameEnd - name);
  // Files mostly write their types in capitals already.
  if (kinds & 2) {
    std::string upper(type);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    instance.type.assign(upper);
  } else {
    instance.type.assign(type);
  }
  instance.argumentsBegin = at + 1;
  instance.argumentsEnd = close;
}

bool supportedSchema(const std::string& upper) {
  // IFC++ reads IFC4 natively and adapts the IFC2X family; the IFC4 addenda share its entities.
  return startsWith(upper, 0, "IFC2X") || startsWith(upper, 0, "IFC4");
}

}  // namespace

size_t SkipStringOrCommentAt(std::string_view text, size_t at, size_t to) {
  to = std::min(to, text.size());
  if (at >= to) return at;
  const char c = text[at];
  if (c == '\'' || c == '"') {
    // '' inside a quoted string is a quote; binary strings in double quotes hold only hex digits.
    for (size_t i = at + 1; i < to; ++i) {
      const void* found = std::memchr(text.data() + i, c, to - i);
      if (!found) break;
      i = static_cast<size_t>(static_cast<const char*>(found) - text.data());
      if (c == '\'' && i + 1 < to && text[i + 1] == '\'') ++i;
      else return i + 1;
    }
    return std::string::npos;
  }
  if (c == '/' && at + 1 < to && text[at + 1] == '*') {
    const size_t end = text.find("*/", at + 2);
    return end == std::string::npos || end + 2 > to ? std::string::npos : end + 2;
  }
  return at;
}

std::string PathToUtf8(const std::wstring& path) {
  std::string out;
  out.reserve(path.size());
  for (wchar_t wc : path) {
    auto c = static_cast<char32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void AdviseLargePages(const void* data, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  constexpr size_t kWorthIt = size_t(8) << 20;
  if (bytes < kWorthIt) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
  // Only advice: a system without large pages refuses it, and nothing changes.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

bool ReadFileContent(const std::wstring& path, std::string& content, std::wstring& error) {
  const std::wstring quoted = L"\"" + path + L"\"";
  if (path.empty()) {
    error = L"No IFC file name was given";
    return false;
  }
  const std::string name = PathToUtf8(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    error = L"Cannot open the IFC file " + quoted + L": " + widen(std::strerror(errno));
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = L"Cannot read " + quoted + L": it is a folder, not an IFC file";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = L"Cannot read " + quoted + L": it is not a regular file";
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = L"Cannot open the IFC file " + quoted + L": " + widen(std::strerror(errno));
    return false;
  }
  content.clear();
  content.reserve(static_cast<size_t>(info.st_size));
  AdviseLargePages(content.data(), content.capacity());
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
  if (std::ferror(file.get())) {
    error = L"Cannot read the IFC file " + quoted + L": " + widen(std::strerror(errno));
    return false;
  }
  if (content.empty()) {
    error = L"The IFC file " + quoted + L" is empty";
    return false;
  }
  return true;
}

bool CheckStepContent(const std::string& content, std::string& schema, std::wstring& error, StepLayout* layout) {
  size_t at = 0;
  if (startsWith(content, 0, "\xEF\xBB\xBF")) at = 3;  // UTF-8 byte order mark
  at = skipSpace(content, at);
  if (startsWith(content, 0, "PK\x03\x04")) {
    error = L"The file is a ZIP archive; compressed IFC files (ifcZIP) are not read, unpack it first";
    return false;
  }
  if (content.find('\0') != std::string::npos) {
    error = L"The file holds binary data; an IFC file is a STEP text file";
    return false;
  }
  if (startsWith(content, at, "<?xml") || startsWith(content, at, "<")) {
    error = L"The file is XML; only IFC files in STEP format (.ifc) are read, not ifcXML";
    return false;
  }
  if (!startsWith(content, at, "ISO-10303-21;")) {
    error = L"The file is not an IFC file in STEP format: it does not begin with ISO-10303-21;";
    return false;
  }
  const size_t header = findKeyword<';'>(content, "HEADER;", at);
  const size_t headerEnd = header == std::string::npos ? header : findKeyword<';'>(content, "ENDSEC;", header);
  if (headerEnd == std::string::npos) {
    error = L"The IFC file is damaged: its HEADER section is missing or not closed";
    return false;
  }
  const size_t data = findKeyword<';'>(content, "DATA;", headerEnd);
  if (data == std::string::npos) {
    error = L"The IFC file is truncated or damaged: its DATA section is missing";
    return false;
  }
  const size_t dataEnd = findKeyword<';'>(content, "ENDSEC;", data);
  if (dataEnd == std::string::npos || findKeyword<';'>(content, "END-ISO-10303-21;", dataEnd) == std::string::npos) {
    error = L"The IFC file is truncated: it ends before END-ISO-10303-21;";
    return false;
  }

  const size_t schemaAt = findKeyword<'A'>(content, "FILE_SCHEMA", header, headerEnd);
  const size_t open = schemaAt == std::string::npos ? schemaAt : content.find('\'', schemaAt);
  const size_t close = open == std::string::npos ? open : content.find('\'', open + 1);
  if (close == std::string::npos || close > headerEnd) {
    error = L"The IFC file has no FILE_SCHEMA in its header";
    return false;
  }
  schema = content.substr(open + 1, close - open - 1);
  std::string upper = schema;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!supportedSchema(upper)) {
    error = L"The file's schema " + widen(schema) +
            L" is not an IFC schema that can be read (IFC2X3, IFC4 and IFC4X1 to IFC4X3 are)";
    return false;
  }
  if (layout) *layout = {open + 1, close, data + std::strlen("DATA;"), dataEnd};
  return true;
}

std::string StepInstanceName(std::string_view text, const StepInstance& instance) {
  if (instance.id >= 0) return "#" + std::to_string(instance.id) + "=" + instance.type.str();
  // The text before its arguments, 40 characters at most: an instance that is not closed runs on.
  const size_t end = std::min({text.find('(', instance.begin), instance.begin + 40, instance.end});
  std::string head(TrimStepSpace(text.substr(instance.begin, end - instance.begin)));
  for (char& c : head)
    if (c == '\r' || c == '\n') c = ' ';
  return head;
}

std::string_view TrimStepSpace(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

long long StepReferenceId(std::string_view value) {
  // A '#' and one to 18 digits.
  long long id = -1;
  return !value.empty() && value[0] == '#' && ReadStepReferenceAt(value, 0, id) == value.size() ? id : -1;
}

StepInstanceNumbers::StepInstanceNumbers(const std::vector<StepInstance>& instances) {
  long long largest = -1;
  for (const StepInstance& instance : instances) largest = std::max(largest, instance.id);
  dense_ = largest >= 0 && static_cast<unsigned long long>(largest) <= 4 * instances.size() + 4096;
  if (dense_) table_.assign(static_cast<size_t>(largest) + 1, kNone);
  for (size_t i = 0; i < instances.size(); ++i) {
    const long long id = instances[i].id;
    if (id < 0) continue;
    if (dense_) {
      if (table_[static_cast<size_t>(id)] == kNone) table_[static_cast<size_t>(id)] = static_cast<uint32_t>(i);
    } else {
      map_.emplace(id, static_cast<uint32_t>(i));
    }
  }
}

uint32_t StepInstanceNumbers::sparse(long long id) const {
  if (id < 0) return kNone;
  auto found = map_.find(id);
  return found == map_.end() ? kNone : found->second;
}

std::vector<std::string_view> SplitStepValues(std::string_view list) {
  std::vector<std::string_view> values;
  if (TrimStepSpace(list).empty()) return values;
  for (size_t start = 0;;) {
    const size_t comma = findTopLevel(list, start, ',');
    values.push_back(TrimStepSpace(list.substr(start, comma - start)));
    if (comma == list.size()) return values;
    start = comma + 1;
  }
}

namespace {

// Where a scan puts the instances it finds: at the end of a list, or, for a piece of a file scanned beside
// others, into the stretch [next, limit) of a list made ready for them.
struct InstanceSink {
  std::vector<StepInstance>& list;
  size_t next = 0, limit = 0;
  bool append = true;
  std::vector<long long>* references = nullptr;  // where the ids referred to go, when wanted

  // The instance to fill in; null when the stretch is full.
  StepInstance* take() {
    if (append) return &list.emplace_back();
    return next < limit ? &list[next++] : nullptr;
  }
};

// Puts in `out` the instances that start from `at` (on an instance or the space before one) up to `stop`, each
// read to its end however far past `stop` it reaches; answers where the scan ended: at the start of the next
// instance, or at `end`; npos when `out` had no room for an instance.
size_t scanInstances(const std::string& text, size_t at, size_t stop, size_t end, InstanceSink& out) {
  const char* data = text.data();
  StepCharacterFinder<'\'', '"', '/', '(', ')', ',', ';', '#'> finder(data, end, text.size());
  while ((at = skipSpaceAndComments(text, at, end)) < stop) {
    // To the semicolon outside parentheses, strings and comments, counting the commas between arguments.
    // A semicolon ends the instance whatever the depth, since none stands outside a string elsewhere; the
    // instance is closed only if it ends there right after one list of arguments, closed once.
    int depth = 0;
    size_t commas = 0;
    int lists = 0;
    size_t listEnd = 0;
    bool closed = false;
    uint32_t references = 0;
    // The id's own '#' is passed at once.
    finder.from(data[at] == '#' ? at + 1 : at);
    size_t i;
    for (;;) {
      i = finder.take();
      if (i >= end) break;
      const char c = data[i];
      if (c == ',') {
        commas += depth == 1;
      } else if (c == '(') {
        if (depth++ == 0) ++lists;
      } else if (c == ')') {
        if (depth > 0 && --depth == 0) listEnd = i + 1;
        else if (depth == 0) lists = 2;
      } else if (c == ';') {
        closed = depth == 0 && lists == 1 && skipSpaceAndComments(text, listEnd, i) == i;
        break;
      } else if (c == '#') {
        // A reference once the arguments began; the id's own '#' comes before them. Its digits hold no stop.
        if (lists && out.references) {
          long long id = -1;
          ReadStepReferenceAt(text, i, id);
          out.references->push_back(id);
          ++references;
        }
      } else {
        const size_t past = SkipStringOrCommentAt(text, i, end);
        if (past == std::string::npos) {
          i = end;
          break;
        }
        if (past != i) finder.from(past);
      }
    }
    const size_t instanceEnd = std::min(i + 1, end);
    // The closing parenthesis is looked for before the semicolon.
    StepInstance* const taken = out.take();
    if (!taken) return std::string::npos;
    StepInstance& head = *taken;
    head.begin = at;
    head.end = data[instanceEnd - 1] == ';' ? instanceEnd - 1 : instanceEnd;
    readHead(text, head);
    head.end = instanceEnd;
    head.closed = closed;
    head.references = references;
    if (head.id >= 0) {
      size_t first = head.argumentsBegin;
      while (first < head.argumentsEnd && isSpace(data[first])) ++first;
      head.argumentCount = first == head.argumentsEnd ? 0 : commas + 1;
    }
    at = instanceEnd;
  }
  return at;
}

// Where an instance seems to start at or after `from`: a '#' after a semicolon and space. Inside a string it
// may only seem to; the scans find that out.
size_t likelyInstanceStart(const std::string& text, size_t from, size_t end) {
  for (size_t at = text.find(';', from); at != std::string::npos && at < end; at = text.find(';', at + 1)) {
    size_t next = at + 1;
    while (next < end && isSpace(text[next])) ++next;
    if (next < end && text[next] == '#') return next;
  }
  return end;
}

// How many semicolons text[begin, end) holds.
size_t semicolonsIn(const std::string& text, size_t begin, size_t end) {
  size_t found = 0;
  size_t at = begin;
#if defined(__SSE2__)
  // Counted in 16 byte lanes (a match is -1), summed before a lane can pass 255.
  while (end - at >= 16) {
    __m128i lanes = _mm_setzero_si128();
    for (int block = 0; block < 255 && end - at >= 16; ++block, at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    found += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; at < end; ++at) found += text[at] == ';';
  return found;
}

// How many instances start in text[begin, end) at most: each but the last ends in a semicolon there. Counted
// rather than guessed from the size, so that the list of a small file is no larger than it needs (a heap that
// grows past what glibc keeps is given back after each load and faulted in again by the next).
size_t instancesAtMost(const std::string& text, size_t begin, size_t end) { return semicolonsIn(text, begin, end) + 1; }

// Below this many bytes a file is scanned in one piece.
constexpr size_t kBytesPerScan = 256 * 1024;

}  // namespace

std::vector<StepInstance> ReadStepInstances(const std::string& text, const StepLayout& layout, unsigned threads,
                                            std::vector<long long>* references) {
  const size_t begin = layout.dataBegin, end = layout.dataEnd;
  if (references) references->clear();
  if (threads == 0) threads = CoreCount();
  const size_t pieces = std::min<size_t>(threads * 4, (end - begin) / kBytesPerScan);
  std::vector<StepInstance> instances;
  if (pieces > 1) {
    // Pieces are scanned side by side from where instances seem to start; they join when each ended where the
    // next began, which is so unless a string holds what looks like the start of an instance.
    std::vector<size_t> starts{begin};
    for (size_t k = 1; k < pieces; ++k) {
      const size_t start = likelyInstanceStart(text, begin + (end - begin) * k / pieces, end);
      if (start > starts.back() && start < end) starts.push_back(start);
    }
    starts.push_back(end);
    // Each piece fills a stretch of the list as long as the semicolons in it, the last one more: the instances of
    // a piece that ends where the next begins each end in a semicolon of their own there. A piece that finds
    // more is not joined.
    const size_t count = starts.size() - 1;
    std::vector<size_t> first(count + 1, 0);
    for (size_t k = 0; k < count; ++k)
      first[k + 1] = first[k] + semicolonsIn(text, starts[k], starts[k + 1]) + (k + 1 == count ? 1 : 0);
    instances.resize(first[count]);
    std::vector<size_t> ended(count), found(count);
    std::vector<std::vector<long long>> referred(references ? count : 0);
    ForEachOnThreads(count, threads, [&](unsigned, size_t k) {
      InstanceSink sink{instances, first[k], first[k + 1], false, references ? &referred[k] : nullptr};
      // Instances refer to a few others each.
      if (sink.references) sink.references->reserve(2 * (first[k + 1] - first[k]));
      ended[k] = scanInstances(text, starts[k], starts[k + 1], end, sink);
      found[k] = sink.next - first[k];
    });
    bool joined = ended[count - 1] != std::string::npos;
    for (size_t k = 0; k + 1 < count; ++k) joined = joined && ended[k] == starts[k + 1];
    if (joined) {
      // The stretches close up over the room left unused, which only semicolons in strings leave.
      size_t kept = 0;
      for (size_t k = 0; k < count; ++k) {
        if (kept != first[k])
          std::move(instances.begin() + static_cast<std::ptrdiff_t>(first[k]),
                    instances.begin() + static_cast<std::ptrdiff_t>(first[k] + found[k]),
                    instances.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += found[k];
      }
      instances.resize(kept);
      if (references) {
        size_t total = 0;
        for (const auto& part : referred) total += part.size();
        references->reserve(total);
        for (const auto& part : referred) references->insert(references->end(), part.begin(), part.end());
      }
      return instances;
    }
    instances.clear();
  }
  instances.reserve(instancesAtMost(text, begin, end));
  InstanceSink sink{instances, 0, 0, true, references};
  if (references) references->reserve(2 * instances.capacity());
  scanInstances(text, begin, end, end, sink);
  return instances;
}

}  // namespace IfcFrontEnd
