// Reading an IFC file into memory and checking it before IFC++ parses it.
#pragma once

#include <string>

namespace IFCPP {

// The path as UTF-8, the form the file system takes.
std::string PathToUtf8(const std::wstring& path);

// Reads the whole file; false with a readable reason when it is missing, a folder, unreadable or empty.
bool ReadFileContent(const std::wstring& path, std::string& content, std::wstring& error);

// Checks that content is a complete STEP physical file of an IFC schema that IFC++ reads (IFC2X3 or IFC4
// and their close relatives). IFC++ itself runs on the text without such checks, so a zip, a binary file,
// a truncated file or another STEP schema is turned away here. On success schema holds the schema name.
bool CheckStepContent(const std::string& content, std::string& schema, std::wstring& error);

}  // namespace IFCPP
