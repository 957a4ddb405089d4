// The strings of a STEP file decoded, as ISO 10303-21 encodes them.
#include "frontend/StepStrings.h"

#include "frontend/StepFile.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include <ifcpp/IFC4/include/IfcDate.h>
#include <ifcpp/IFC4/include/IfcDateTime.h>
#include <ifcpp/IFC4/include/IfcDescriptiveMeasure.h>
#include <ifcpp/IFC4/include/IfcDuration.h>
#include <ifcpp/IFC4/include/IfcFontStyle.h>
#include <ifcpp/IFC4/include/IfcFontVariant.h>
#include <ifcpp/IFC4/include/IfcFontWeight.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcIdentifier.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcPresentableText.h>
#include <ifcpp/IFC4/include/IfcText.h>
#include <ifcpp/IFC4/include/IfcTextAlignment.h>
#include <ifcpp/IFC4/include/IfcTextDecoration.h>
#include <ifcpp/IFC4/include/IfcTextFontName.h>
#include <ifcpp/IFC4/include/IfcTextTransformation.h>
#include <ifcpp/IFC4/include/IfcTime.h>
#include <ifcpp/IFC4/include/IfcURIReference.h>
#include <ifcpp/model/AttributeObject.h>
#include <ifcpp/model/BuildingObject.h>

namespace IfcFrontEnd {

namespace {

// Digits of either case are taken, so 'b' and 'B' both give 11; the -1 lets callers reject a
// directive without a separate check.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The hex number of `digits` digits at the text's start, or -1.
long hexNumber(std::string_view text, size_t digits) {
  // A text shorter than `digits` is rejected before any character is read, so a directive cut off
  // at the body's end gives -1.
  if (text.size() < digits) return -1;
  long value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0) return -1;
    // Digits accumulate most significant first: "4F" gives 4 * 16 + 15 = 79.
    value = 16 * value + digit;
  }
  return value;
}

// The upper halves of the code pages ISO 8859-1 to -9 that \PA\ to \PI\ choose, for \S\; 0 where a page has no
// character.
wchar_t upperHalf(int page, unsigned char byte) {
  // Page 0 is ISO 8859-1, whose upper half equals the Unicode code points, so the byte is returned
  // as it is and no table is needed.
  if (page == 0) return byte;
  static const auto kPages = [] {
    std::array<std::array<wchar_t, 128>, 9> pages{};
    for (int p = 1; p < 9; ++p) {
      const std::string name = "ISO-8859-" + std::to_string(p + 1);
      iconv_t convert = iconv_open("WCHAR_T", name.c_str());
      if (convert == reinterpret_cast<iconv_t>(-1)) continue;
      for (int b = 0; b < 128; ++b) {
        char in = static_cast<char>(b + 128);
        wchar_t out = 0;
        char* from = &in;
        char* to = reinterpret_cast<char*>(&out);
        size_t left = 1, room = sizeof out;
        // The converter's state is reset before each byte, so one failed conversion does not carry
        // over into the next.
        iconv(convert, nullptr, nullptr, nullptr, nullptr);
        if (iconv(convert, &from, &left, &to, &room) != static_cast<size_t>(-1)) pages[p][b] = out;
      }
      iconv_close(convert);
    }
    return pages;
  }();
  // The caller passes shifted + 128 with shifted in 0x20..0x7E, so the index here lies in 32..126.
  return kPages[page][byte - 128];
}

// A character written as UTF-8 from text[at], its length put into length; -1 for bytes that are not UTF-8.
long utf8At(std::string_view text, size_t at, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // The lead byte gives the length: 0xC2..0xDF two, 0xE0..0xEF three, 0xF0..0xF4 four;
  // continuation bytes and the overlong leads 0xC0 and 0xC1 give 0.
  length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return -1;
  // 0x7F >> length keeps the lead's payload bits: with C3 A9, 0xC3 & 0x1F = 3 and (3 << 6) | 0x29
  // = 0xE9.
  long value = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return -1;
    value = (value << 6) | (byte(at + k) & 0x3F);
  }
  const long least[] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms (E0 80 80 decodes to 0, below 0x800), values past 0x10FFFF and surrogate halves
  // are refused, so such bytes fall back to ISO 8859-1 one byte at a time.
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  return value;
}

// The characters of a \X2\ (four digits each, pairs of surrogates joined) or \X4\ (eight digits each) run;
// false for digits that do not make whole characters.
bool wideRun(std::string_view digits, size_t width, std::wstring& out) {
  if (digits.empty() || digits.size() % width) return false;
  std::wstring run;
  for (size_t i = 0; i < digits.size(); i += width) {
    long value = hexNumber(digits.substr(i), width);
    if (value < 0 || value > 0x10FFFF) return false;
    // A high surrogate takes the next four digits as its low half: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600, and i skips the low half.
    if (width == 4 && value >= 0xD800 && value <= 0xDBFF) {
      const long low = i + 8 <= digits.size() ? hexNumber(digits.substr(i + 4), 4) : -1;
      if (low < 0xDC00 || low > 0xDFFF) return false;
      value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
      i += 4;
    } else if (value >= 0xD800 && value <= 0xDFFF) {
      return false;
    }
    run += static_cast<wchar_t>(value);
  }
  // The run is gathered apart from out, so a run that fails part way appends nothing.
  out += run;
  return true;
}

}  // namespace

bool DecodeStepString(std::string_view body, std::wstring& out, std::string* malformed) {
  bool clean = true;
  int page = 0;
  // A malformed directive from `from` to `to` is left out; the first is told.
  const auto leaveOut = [&](size_t from, size_t to) {
    // Only the first malformed directive is stored, because clean turns false once one is found.
    if (clean && malformed) *malformed = std::string(body.substr(from, to - from));
    clean = false;
    return to;
  };
  for (size_t i = 0; i < body.size();) {
    const unsigned char c = static_cast<unsigned char>(body[i]);
    // A doubled quote gives one quote, and so does a lone one, which advances by a single byte.
    if (c == '\'') {
      out += L'\'';
      i += i + 1 < body.size() && body[i + 1] == '\'' ? 2 : 1;
      continue;
    }
    if (c >= 0x80) {
      // UTF-8 where the bytes are such, otherwise a character of ISO 8859-1.
      size_t length = 0;
      const long value = utf8At(body, i, length);
      out += static_cast<wchar_t>(value < 0 ? c : value);
      i += value < 0 ? 1 : length;
      continue;
    }
    if (c != '\\') {
      out += static_cast<wchar_t>(c);
      ++i;
      continue;
    }
    const std::string_view rest = body.substr(i);
    if (rest.substr(0, 2) == "\\\\") {
      out += L'\\';
      i += 2;
    } else if (rest.substr(0, 3) == "\\X\\") {
      const long value = hexNumber(rest.substr(3), 2);
      if (value >= 0) out += static_cast<wchar_t>(value);
      else leaveOut(i, std::min(body.size(), i + 5));
      i = std::min(body.size(), i + 5);
    } else if (rest.substr(0, 4) == "\\X2\\" || rest.substr(0, 4) == "\\X4\\") {
      const size_t end = rest.find("\\X0\\", 4);
      const size_t past = end == std::string_view::npos ? body.size() : i + end + 4;
      const std::string_view digits = rest.substr(4, end == std::string_view::npos ? std::string_view::npos : end - 4);
      if (end == std::string_view::npos || !wideRun(digits, rest[2] == '2' ? 4 : 8, out)) leaveOut(i, past);
      i = past;
    } else if (rest.substr(0, 3) == "\\S\\") {
      // \S\c shifts c into the chosen page's upper half: "\S\i" under page 0 gives 0x69 + 0x80 =
      // 0xE9, "é".
      const unsigned char shifted = rest.size() > 3 ? static_cast<unsigned char>(rest[3]) : 0;
      const wchar_t value = shifted >= 0x20 && shifted <= 0x7E ? upperHalf(page, shifted + 128) : 0;
      if (value) out += value;
      else leaveOut(i, std::min(body.size(), i + 4));
      i = std::min(body.size(), i + 4);
    } else if (rest.size() >= 4 && rest[1] == 'P' && rest[3] == '\\' && rest[2] >= 'A' && rest[2] <= 'I') {
      page = rest[2] - 'A';
      i += 4;
    } else {
      // Another directive, to its closing backslash when it has one close by, or a lone backslash.
      const size_t close = rest.find('\\', 1);
      i = leaveOut(i, close != std::string_view::npos && close <= 3 ? i + close + 1 : i + 1);
    }
  }
  return clean;
}

DecodedArguments DecodeStepArguments(const std::vector<std::string>& arguments, std::vector<std::wstring>& decoded) {
  DecodedArguments found;
  // Cleared so that decoded lines up index for index with arguments.
  decoded.clear();
  decoded.reserve(arguments.size());
  // Reused for every string, keeping its allocation across them.
  std::wstring text;
  for (const std::string& argument : arguments) {
    std::wstring& out = decoded.emplace_back();
    out.reserve(argument.size());
    for (size_t i = 0; i < argument.size();) {
      if (argument[i] != '\'') {
        out += static_cast<wchar_t>(static_cast<unsigned char>(argument[i]));
        ++i;
        continue;
      }
      // To the closing quote; '' is a quote inside the string.
      size_t end = i + 1;
      // '' pairs are stepped over as a unit, so in 'it''s' the scan stops at the quote after s.
      while (end < argument.size() && (argument[end] != '\'' || (end + 1 < argument.size() && argument[end + 1] == '\'')))
        end += argument[end] == '\'' ? 2 : 1;
      text.clear();
      std::string malformed;
      if (!DecodeStepString(std::string_view(argument).substr(i + 1, end - i - 1), text, &malformed) &&
          found.malformed.empty())
        found.malformed = malformed;
      out += L'\'';
      for (wchar_t c : text) {
        // A decoded quote is doubled again, because IFC++'s readers end a string at a single
        // quote; the quotes flag tells the caller to run UndoubleQuotes afterwards.
        if (c == L'\'') {
          out += L'\'';
          found.quotes = true;
        }
        out += c;
      }
      // An unterminated string gets no closing quote, as the argument had none.
      if (end < argument.size()) out += L'\'';
      i = end + 1;
    }
  }
  return found;
}

namespace {

template <typename T>
std::wstring* textOf(BuildingObject& value) {
  // dynamic_cast gives null for other classes, so the entries of kTexts can be tried in turn.
  auto* typed = dynamic_cast<T*>(&value);
  return typed ? &typed->m_value : nullptr;
}

// IFC++'s classes of texts; the types derived from them are found as they are.
constexpr std::wstring* (*kTexts[])(BuildingObject&) = {
    &textOf<IfcLabel>,        &textOf<IfcText>,           &textOf<IfcIdentifier>,       &textOf<IfcGloballyUniqueId>,
    &textOf<IfcDate>,         &textOf<IfcDateTime>,       &textOf<IfcTime>,             &textOf<IfcDuration>,
    &textOf<IfcURIReference>, &textOf<IfcDescriptiveMeasure>, &textOf<IfcPresentableText>, &textOf<IfcFontStyle>,
    &textOf<IfcFontVariant>,  &textOf<IfcFontWeight>,     &textOf<IfcTextAlignment>,    &textOf<IfcTextDecoration>,
    &textOf<IfcTextFontName>, &textOf<IfcTextTransformation>,
};

// The text objects of a value and of the lists in it.
template <typename Visit>
void forEachText(BuildingObject& value, Visit& visit) {
  // Lists are searched recursively, including nested lists; null members are skipped.
  if (auto* list = dynamic_cast<AttributeObjectVector*>(&value)) {
    for (const auto& member : list->m_vec)
      if (member) forEachText(*member, visit);
    return;
  }
  // The first matching class wins; a value of none of them, such as a number or an enumeration, is
  // left untouched.
  for (auto text : kTexts)
    if (std::wstring* string = text(value)) {
      visit(*string);
      return;
    }
}

// The same for every attribute of the entity.
template <typename Visit>
void forEachTextOf(BuildingEntity& entity, Visit&& visit) {
  std::vector<std::pair<std::string, shared_ptr<BuildingObject>>> attributes;
  entity.getAttributes(attributes);
  for (const auto& [name, value] : attributes)
    if (value) forEachText(*value, visit);
}

// A marker of the long string of its number: characters no file's text holds.
constexpr char kMarker = '\x01';

// markerOf(12) is "\x01" "12" "\x01".
std::string markerOf(size_t number) { return std::string(1, kMarker) + std::to_string(number) + kMarker; }

}  // namespace

LongStrings TakeOutLongStrings(std::string_view text, std::string& rest) {
  LongStrings found;
  rest.clear();
  // copied marks how much of text is already in rest; only the spans between long strings are
  // copied.
  size_t copied = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\'' && text[i] != '"') {
      ++i;
      continue;
    }
    const size_t past = SkipStringOrCommentAt(text, i, text.size());
    if (past == std::string::npos) break;
    // Double-quoted tokens, and strings whose length with both quotes is at most kLongString, stay
    // in the text; i always advances by at least one.
    if (text[i] != '\'' || past - i <= kLongString) {
      i = std::max(past, i + 1);
      continue;
    }
    // The body between the quotes, decoded into a text of its own size at most.
    std::wstring& decoded = found.texts.emplace_back();
    const std::string_view body = text.substr(i + 1, past - i - 2);
    decoded.reserve(body.size());
    AdviseLargePages(decoded.data(), decoded.capacity() * sizeof(wchar_t));
    std::string malformed;
    if (!DecodeStepString(body, decoded, &malformed) && found.malformed.empty()) found.malformed = malformed;
    rest.append(text, copied, i - copied);
    // The marker's number is the text's index in found.texts, so the first long string becomes
    // '\x01' '0' '\x01' in quotes.
    rest += '\'' + markerOf(found.texts.size() - 1) + '\'';
    copied = i = past;
  }
  rest.append(text, copied, std::string::npos);
  return found;
}

size_t PutBackLongStrings(BuildingEntity& entity, LongStrings& strings) {
  // Counts down from the number of texts for each marker matched, so unplaced texts remain in the
  // result.
  size_t missing = strings.texts.size();
  forEachTextOf(entity, [&](std::wstring& string) {
    // At least three characters: the two markers with one digit or more between them.
    if (string.size() < 3 || string.front() != kMarker || string.back() != kMarker) return;
    size_t number = 0;
    for (size_t k = 1; k + 1 < string.size(); ++k) {
      if (string[k] < L'0' || string[k] > L'9') return;
      number = 10 * number + static_cast<size_t>(string[k] - L'0');
    }
    // A marker whose number is past the texts is left as it is.
    if (number >= strings.texts.size()) return;
    string = std::move(strings.texts[number]);
    --missing;
  });
  return missing;
}

void UndoubleQuotes(BuildingEntity& entity) {
  forEachTextOf(entity, [](std::wstring& string) {
    size_t kept = 0;
    // kept trails i and each '' pair is written once, so "it''s" becomes "it's" in place.
    for (size_t i = 0; i < string.size(); ++i, ++kept) {
      string[kept] = string[i];
      if (string[i] == L'\'' && i + 1 < string.size() && string[i + 1] == L'\'') ++i;
    }
    string.resize(kept);
  });
}

}  // namespace IfcFrontEnd
