// Field-level reading and writing of ACIS data in its two forms, SAT text and SAB binary.
#pragma once

#include "AcisEntity.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ACIS
{
class Entity;

namespace io
{

// Broken or unreadable ACIS data; File turns it into the library's exception with audit text.
class FormatError : public std::runtime_error
{
public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

// The one table of layout changes by save version: a field is read and written from the version named here on.
// Checked against real data of 1.05, 1.06, 6.0, 7.0 and 21.0 (save version 1900); where data of the versions
// between was not at hand, the version is the first one the change is known to be in.
enum : int
{
  kMinVersion = 105,
  kEndMarker = 106,         // records run to "End-of-ACIS-data" (1.05 counts them in the header)
  kParamRanges = 106,       // parameter ranges of curves and surfaces ("I" or "F value"); the cone's u scale
  kLogicalWords = 200,      // logicals as words (1.06 writes 0 and 1, range ends excepted); header lines 2 and 3
  kEdgeParams = 200,        // edge parameters and convexity text; wire pointers of shells and subshells
  kAtStrings = 700,         // strings as "@len text"; the entity history id
  kPatternHolder = 700,     // a pointer after the history id on geometry and topology records
  kConeSense = 700,         // the cone's u sense word ("forward"/"reversed")
  kPatternIndex = 1000,     // an integer before that pointer
  kBoxes = 1000,            // cached bounding boxes of topology
  kAsmHeader = 20800,       // asmheader record and "End-of-ASM-data"
  kMaxVersion = 99999
};

bool isKnownVersion(int version);

enum class Kind : uint8_t
{
  Terminator,  // '#': end of record
  Pointer,
  Integer,
  Double,
  Logical,     // binary true/false
  Enum,        // binary enumeration value
  Word,        // text word (SAT) or identifier (SAB)
  String,
  SubBegin,    // '{'
  SubEnd,      // '}'
  Position,
  Vector,
  EndOfInput
};

// One field of a record, as kept for records this library does not interpret.
struct Token
{
  Kind kind = Kind::Integer;
  int64_t i = 0;       // pointer index, integer, logical, enum value
  double d[3] = {0, 0, 0};
  std::string s;       // word, string
  Entity* target = nullptr;  // resolved pointer

  static Token integer(int64_t v) { Token t; t.kind = Kind::Integer; t.i = v; return t; }
  static Token real(double v) { Token t; t.kind = Kind::Double; t.d[0] = v; return t; }
  static Token word(const std::string& w) { Token t; t.kind = Kind::Word; t.s = w; return t; }
  static Token pointer(Entity* e) { Token t; t.kind = Kind::Pointer; t.i = -1; t.target = e; return t; }
  static Token sub(bool begin) { Token t; t.kind = begin ? Kind::SubBegin : Kind::SubEnd; return t; }
};
typedef std::vector<Token> TokenList;

bool sameToken(const Token& a, const Token& b, double tol);

// Logical words known in both forms; unknown words in uninterpreted records stay words.
bool logicalWordValue(const std::string& word, bool& value);

struct Header
{
  int version = 700;
  int64_t recordCount = 0;
  int64_t bodyCount = 0;
  int64_t flags = 0;
  std::string product;
  std::string acisVersion;
  std::string date;
  double mmPerUnit = 1.0;
  double resabs = 1e-6;
  double resnor = 1e-10;
  bool hasUnits = true;
};

// Sequential reader of one block. Typed reads fail with FormatError when the data does not fit.
class Reader
{
public:
  explicit Reader(size_t inputSize);
  virtual ~Reader();

  int version() const { return m_version; }
  void setVersion(int v) { m_version = v; }

  // Block structure.
  virtual bool readHeader(Header& h) = 0;  // false when the data does not start like ACIS data
  // Starts the next record: false at the end marker (consumed) or at the end of input.
  virtual bool beginRecord(std::string& typeName) = 0;
  virtual bool atEndOfInput() = 0;
  virtual size_t consumed() const = 0;
  bool sawEndMarker() const { return m_sawEndMarker; }

  // Fields.
  virtual Kind peek() = 0;
  virtual int64_t readInteger() = 0;
  virtual double readDouble() = 0;
  virtual int64_t readPointerIndex() = 0;
  virtual std::string readString() = 0;
  virtual bool readLogical(const char* falseWord, const char* trueWord) = 0;
  virtual int readEnum(const char* const* words, int count) = 0;
  virtual void readTriple(double v[3]) = 0;
  virtual Token readToken() = 0;
  virtual void endRecord() = 0;
  virtual std::string where() const = 0;

  bool atTerminator() { return peek() == Kind::Terminator; }
  // A number, or a triple stored as one field.
  bool peekNumber()
  {
    Kind k = peek();
    return k == Kind::Integer || k == Kind::Double || k == Kind::Position || k == Kind::Vector;
  }
  int readInt() { return checkedInt(readInteger()); }
  // A subtype block "{ ... }" with references to earlier blocks replaced by copies.
  void readSubtype(TokenList& out);
  // Whatever is left of the record, kept whole.
  void readRest(TokenList& out);

  template <class T> void readPtr(T*& slot)
  {
    readPtrWith(&slot, &assignAs<T>, T::typeName());
  }
  // A pointer whose target is checked by the given function (kinds that have no class of their own).
  void readPtrWith(void* slot, bool (*assign)(void* slot, Entity* e), const char* expected)
  {
    int64_t index = readPointerIndex();
    *static_cast<Entity**>(slot) = nullptr;
    if (index >= 0)
      m_fixups.push_back(Fixup{index, slot, assign, expected, m_record});
  }
  // Pointer tokens of a list at its final place resolve after the block is read.
  void registerPointers(TokenList& list);

  // Fails naming the place and the record being read.
  [[noreturn]] void fail(const std::string& what) const;
  // The place of a record read earlier in this block ("line 12, face record").
  std::string recordPlace(int64_t record, const std::string& typeName) const;
  // Guards counts read from the data against the size of the input.
  size_t checkedCount(int64_t n, size_t minBytesEach) const;

  struct Fixup
  {
    int64_t index;
    void* slot;
    bool (*assign)(void* slot, Entity* e);
    const char* expected;
    int64_t record;
  };
  void setRecord(int64_t record, const std::string* typeName)
  {
    m_record = record;
    m_recordType = typeName;
    if (record >= 0 && uint64_t(record) == m_recordStarts.size())
      m_recordStarts.push_back(consumed());
  }
  std::vector<Fixup>& fixups() { return m_fixups; }

protected:
  int checkedInt(int64_t v) const;
  // The place of an offset as where() names it.
  virtual std::string placeOf(size_t offset) const { return "byte " + std::to_string(offset); }
  template <class T> static bool assignAs(void* slot, Entity* e)
  {
    T* t = kind_cast<T>(e);
    *static_cast<T**>(slot) = t;
    return t != nullptr || e == nullptr;
  }
  void readSubtypeBody(TokenList& out, int depth);

  int m_version = 700;
  int64_t m_record = -1;
  const std::string* m_recordType = nullptr;
  std::vector<size_t> m_recordStarts;
  size_t m_inputSize;
  size_t m_tokenBudget;
  bool m_sawEndMarker = false;
  std::vector<Fixup> m_fixups;
  std::vector<TokenList> m_subtypes;
};

// Reads fields back from a list of tokens (subtype data kept by an entity).
class TokenReader : public Reader
{
public:
  TokenReader(const TokenList& tokens, int version);
  bool readHeader(Header&) override { return false; }
  bool beginRecord(std::string&) override { return false; }
  bool atEndOfInput() override { return m_pos >= m_tokens.size(); }
  size_t consumed() const override { return m_pos; }
  Kind peek() override;
  int64_t readInteger() override;
  double readDouble() override;
  int64_t readPointerIndex() override;
  std::string readString() override;
  bool readLogical(const char* falseWord, const char* trueWord) override;
  int readEnum(const char* const* words, int count) override;
  void readTriple(double v[3]) override;
  Token readToken() override;
  void endRecord() override;
  std::string where() const override;
  void expectSubBegin();
  void expectSubEnd();
  std::string readWord();

private:
  const Token& next(const char* what);
  const TokenList& m_tokens;
  size_t m_pos = 0;
};

Reader* newSatReader(const char* data, size_t size);
Reader* newSabReader(const unsigned char* data, size_t size);
// SAT or SAB by the first bytes; null when neither.
Reader* newReader(const unsigned char* data, size_t size);

// Sequential writer of one block.
class Writer
{
public:
  explicit Writer(int version) : m_version(version) {}
  virtual ~Writer() {}
  int version() const { return m_version; }

  virtual void writeHeader(const Header& h) = 0;
  virtual void beginRecord(const std::string& typeName, int64_t index) = 0;
  virtual void endRecord() = 0;
  virtual void writeEndMarker() = 0;

  virtual void writeInteger(int64_t v) = 0;
  virtual void writeDouble(double v) = 0;
  virtual void writePointerIndex(int64_t index) = 0;
  virtual void writeString(const std::string& s) = 0;
  virtual void writeLogical(bool v, const char* falseWord, const char* trueWord) = 0;
  // A logical that text writes as a word at every version (the ends of parameter ranges).
  virtual void writeLogicalWord(bool v, const char* falseWord, const char* trueWord)
  {
    writeLogical(v, falseWord, trueWord);
  }
  virtual void writeEnum(int v, const char* const* words, int count) = 0;
  virtual void writeTriple(const double v[3], bool position) = 0;
  virtual void writeWord(const std::string& w) = 0;
  virtual void writeSub(bool begin) = 0;
  // A string field of an uninterpreted record.
  virtual void writeTokenString(const std::string& s) { writeString(s); }
  void writeToken(const Token& t);
  void writeTokens(const TokenList& list);
  void writePtr(const Entity* e);
  // Cached data (bounding boxes) is left out of the canonical form.
  virtual bool keepsCaches() const { return true; }

  // Maps an entity to its record index; throws FormatError for entities outside the block.
  virtual int64_t indexOf(const Entity* e) const = 0;

  std::string& data() { return m_out; }

protected:
  int m_version;
  std::string m_out;
};

// Writers whose indexOf is given by the caller.
Writer* newSatWriter(int version, int64_t (*indexOf)(const Entity*, const void*), const void* ctx);
Writer* newSabWriter(int version, int64_t (*indexOf)(const Entity*, const void*), const void* ctx);
// Collects tokens instead of bytes: the canonical form compared by isEqualTo.
class TokenWriter;
// Canonical lists leave cached data out; others keep every field for reading back.
Writer* newTokenWriter(int version, TokenList& out, int64_t (*indexOf)(const Entity*, const void*),
                       const void* ctx, bool canonical = true);

} // namespace io
} // namespace ACIS
