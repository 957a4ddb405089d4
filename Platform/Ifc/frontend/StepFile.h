// Reading an IFC file into memory and checking it before IFC++ parses it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace IfcFrontEnd {

// The path as UTF-8, the form the file system takes.
std::string PathToUtf8(const std::wstring& path);

// Reads the whole file; false with a readable reason when it is missing, a folder, unreadable or empty.
bool ReadFileContent(const std::wstring& path, std::string& content, std::wstring& error);

// Where the parts of a checked file lie: the schema name between its quotes, the body of the DATA section
// (from just after "DATA;" to its "ENDSEC;").
struct StepLayout {
  size_t schemaBegin = 0, schemaEnd = 0;
  size_t dataBegin = 0, dataEnd = 0;
};

// Checks that content is a complete STEP physical file of an IFC schema that IFC++ reads (IFC2X3 or IFC4
// and their close relatives). IFC++ itself runs on the text without such checks, so a zip, a binary file,
// a truncated file or another STEP schema is turned away here. On success schema holds the schema name and
// layout, when given, where the parts lie.
bool CheckStepContent(const std::string& content, std::string& schema, std::wstring& error,
                      StepLayout* layout = nullptr);

// The position just past the quoted string or comment that starts at `at`, `at` itself when none starts
// there, npos when it does not end before `to`.
size_t SkipStringOrCommentAt(std::string_view text, size_t at, size_t to);

// The same, inline for the character-by-character scans of whole files, which mostly meet neither.
inline size_t SkipStringOrComment(std::string_view text, size_t at, size_t to) {
  const char c = at < text.size() ? text[at] : '\0';
  return c == '\'' || c == '"' || c == '/' ? SkipStringOrCommentAt(text, at, to) : at;
}

// One instance of the DATA section: `#id=TYPE(arguments);`, the type in capitals. Instances of another form
// (complex instances) have no type and an id of -1.
struct StepInstance {
  size_t begin = 0, end = 0;
  long long id = -1;
  std::string type;
  size_t argumentsBegin = 0, argumentsEnd = 0;
  size_t argumentCount = 0;  // the values of the argument list, as SplitStepValues would give them
};

// The instances of a checked file's DATA section, in file order; large files are read on `threads` threads
// (0: one per core).
std::vector<StepInstance> ReadStepInstances(const std::string& content, const StepLayout& layout,
                                            unsigned threads = 0);

// The comma-separated values of a parenthesised list, given without its parentheses; nested lists, typed
// values and strings stay whole.
std::vector<std::string_view> SplitStepValues(std::string_view list);

// The text without white space at either end.
std::string_view TrimStepSpace(std::string_view text);

// The id of a reference such as #12; -1 for anything else.
long long StepReferenceId(std::string_view value);

}  // namespace IfcFrontEnd
