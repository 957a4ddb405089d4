// Helpers of the ACIS tests: streams from files and bytes, an audit info that keeps what it is told.
#pragma once

#include "AcisFile.h"
#include "MemoryStream.h"

#include <algorithm>
#include <cstdarg>
#include <dirent.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace acistest
{

inline std::string readFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names of the files of a folder (not those starting with '.'), sorted; empty when the folder is absent.
inline std::vector<std::string> filesIn(const std::string& dir)
{
  std::vector<std::string> names;
  if (DIR* d = dir.empty() ? nullptr : opendir(dir.c_str()))
  {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.')
        names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string corpusDir()
{
  const char* c = std::getenv("MORV_CORPUS");
  return c ? std::string(c) + "/sat" : std::string();
}

// The folders of SAT files of the corpus: its own and those of other producers (corpus/more), where present.
inline std::vector<std::string> corpusDirs()
{
  const char* c = std::getenv("MORV_CORPUS");
  if (!c)
    return {};
  return {std::string(c) + "/sat", std::string(c) + "/more/sat"};
}

// The corpus SAT files of every folder, sorted by folder and name; empty when the corpus is absent.
inline std::vector<std::string> corpusFiles()
{
  std::vector<std::string> files;
  for (const std::string& dir : corpusDirs())
    for (const std::string& n : filesIn(dir))
      if (n.size() > 4 && n.substr(n.size() - 4) == ".sat")
        files.push_back(dir + "/" + n);
  return files;
}

inline std::string dataDir()
{
  const char* c = std::getenv("MORV_TEST_DATA");
  return c ? std::string(c) + "/acis" : std::string();
}

inline OdStreamBufPtr streamOf(const std::string& bytes)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew(2048);
  if (!bytes.empty())
    s->putBytes(bytes.data(), OdUInt32(bytes.size()));
  s->rewind();
  return s;
}

inline std::string bytesOf(OdStreamBuf* s)
{
  OdUInt64 len = s->length();
  std::string out(size_t(len), '\0');
  s->rewind();
  if (len)
    s->getBytes(&out[0], OdUInt32(len));
  return out;
}

// Keeps every report; the second text is what a caller shows as the ACIS message.
class RecordingAuditInfo : public ACIS::ABAuditInfo
{
public:
  struct Report
  {
    const ACIS::Entity* entity;
    std::wstring text[4];
  };
  std::vector<Report> reports;
  int found = 0, fixed = 0, other = 0;
  bool discardFlag = false, libFlag = false, fix = false, fixRead = true;
  ACIS::ABAuditErrorArray none;

  void reportError(const ACIS::Entity* pEntity, ...) override
  {
    va_list args;
    va_start(args, pEntity);
    Report r{pEntity, {}};
    for (auto& t : r.text)
      t = va_arg(args, const OdString*)->c_str();
    va_end(args);
    reports.push_back(r);
  }
  void addErrorsFound(int n) override { found += n; }
  void addErrorsFixed(int n) override { fixed += n; }
  void addOtherErrors(int n) override { other += n; }
  bool notifyHolder(void*) override { return false; }
  int numErrorsFound() const override { return found; }
  int numErrorsFixed() const override { return fixed; }
  int numOtherErrors() const override { return other; }
  ACIS::ABAuditErrorArray* errors() override { return &none; }
  void setDiscard(bool b) override { discardFlag = b; }
  bool discard() const override { return discardFlag; }
  void setLibraryFlag(bool b) override { libFlag = b; }
  bool libraryFlag() const override { return libFlag; }
  void setFixErrors(bool b) override { fix = b; }
  bool fixErrors() const override { return fix; }
  bool fixOnRead() const override { return fixRead; }
  void setFixOnRead(bool b) override { fixRead = b; }
};

// Reads the whole stream; null when the library answers false.
inline std::unique_ptr<ACIS::File> readAll(const std::string& bytes, ACIS::ABAuditInfo* info = nullptr)
{
  std::unique_ptr<ACIS::File> f(new ACIS::File);
  OdStreamBufPtr s = streamOf(bytes);
  if (!f->In(s.get(), nullptr, true, info, true))
    return nullptr;
  return f;
}

// Each body of the stream read alone, as a file of its own; empty when the library answers false.
inline std::vector<std::unique_ptr<ACIS::File>> readEachBody(const std::string& bytes)
{
  std::vector<std::unique_ptr<ACIS::File>> out;
  OdArray<ACIS::File*> bodies;
  if (ACIS::File::In(streamOf(bytes).get(), nullptr, true, bodies, nullptr))
    for (ACIS::File* f : bodies)
      out.emplace_back(f);
  return out;
}

// The text the library reported for data it refused (raising code 11); empty when it read the data, and a text
// saying so where it answered false, raised another code or reported nothing.
inline std::string refusalOf(const std::string& bytes)
{
  RecordingAuditInfo info;
  try
  {
    if (!readAll(bytes, &info))
      return "not ACIS data";
  }
  catch (const ACIS::ABException& e)
  {
    if (e.getErrorCode() != 11)
      return "raised code " + std::to_string(e.getErrorCode());
    return info.reports.empty() ? std::string("refused without a report")
                                : std::string(info.reports[0].text[1].begin(), info.reports[0].text[1].end());
  }
  return std::string();
}

inline std::string writeAll(const ACIS::File& f, int word)
{
  OdMemoryStreamPtr s = OdMemoryStream::createNew(2048);
  f.Out(s.get(), word, true, nullptr);
  return bytesOf(s.get());
}

} // namespace acistest
