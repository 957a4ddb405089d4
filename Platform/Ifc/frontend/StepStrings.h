// The strings of a STEP file decoded: doubled quotes, \\, \X\hh, \X2\...\X0\, \X4\...\X0\, \S\c under the code
// page \P?\ sets, and bytes written as UTF-8 without directives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class BuildingEntity;

namespace IfcFrontEnd {

// Appends the text of a string's body (between its quotes) to out. A malformed directive is left out and the
// first one is put into malformed (when given), as the file wrote it; false when there was one.
bool DecodeStepString(std::string_view body, std::wstring& out, std::string* malformed = nullptr);

// What decoding an instance's arguments found.
struct DecodedArguments {
  // A string holds a quote: IFC++'s readers take strings to their doubled quotes, so each stays doubled in the
  // arguments and UndoubleQuotes makes it one in the values read.
  bool quotes = false;
  std::string malformed;  // the first malformed directive, as the file wrote it; empty for none
};

// The arguments IFC++'s readers take, with every string decoded in place (its quotes kept) and the rest widened:
// what IFC++'s own decoding does, for every directive and with quotes kept doubled.
DecodedArguments DecodeStepArguments(const std::vector<std::string>& arguments, std::vector<std::wstring>& decoded);

// Makes the doubled quotes of the entity's string values single, after IFC++ read the arguments
// DecodeStepArguments gave it.
void UndoubleQuotes(BuildingEntity& entity);

// Strings longer than this are decoded once, out of an instance's arguments, and moved into the entity IFC++ made
// of them: IFC++'s reading copies a string several times over, at four bytes a character.
constexpr size_t kLongString = size_t(1) << 16;

// The long strings of an instance's arguments, decoded.
struct LongStrings {
  std::vector<std::wstring> texts;
  std::string malformed;  // the first malformed directive, as the file wrote it; empty for none
};

// The strings longer than kLongString of an instance's text, decoded; rest is the text with a short marker in
// each one's place.
LongStrings TakeOutLongStrings(std::string_view text, std::string& rest);

// Moves the long strings into the entity IFC++ read from the arguments, in place of their markers; the number of
// markers not found (a string where IFC++ reads no text).
size_t PutBackLongStrings(BuildingEntity& entity, LongStrings& strings);

}  // namespace IfcFrontEnd
