// Exact NURBS data of spline curves and surfaces: decoding and encoding of the "exactcur" and "exactsur" subtypes.
#include "AcisEntityExtra.h"
#include "AcisGeometry.h"

#include <cmath>
#include <cstring>

namespace ACIS
{
using io::FormatError;
using io::Kind;
using io::PackedTokens;
using io::Token;
using io::TokenList;
using io::TokenReader;

namespace
{
// The index of each word is its closure code (0 open, 1 closed, 2 periodic), so closureOf,
// decodeCurve and both encoders depend on this order.
const char* const kClosure[] = {"open", "closed", "periodic"};

// Returns the index of w in kClosure, or -1 for any other word; decodeCurve treats -1 as an error,
// while decodeSurface passes such a word on to its singularity test.
int closureOf(const std::string& w)
{
  for (int i = 0; i < 3; ++i)
    if (w == kClosure[i])
      return i;
  return -1;
}

// Knots as ACIS stores them: distinct values with multiplicities, the end ones of multiplicity degree.
void readKnots(TokenReader& r, int degree, size_t count, std::vector<double>& full)
{
  // Expands each (value, multiplicity) pair in place, for example (0,3),(1,1),(2,3) at degree 2
  // gives 0,0,0,1,2,2,2 before the end copies are added.
  full.clear();
  for (size_t i = 0; i < count; ++i)
  {
    double k = r.readMeasure();
    int64_t mult = r.readInteger();
    // Multiplicity must lie in 1..degree+1; an equal value after the previous one is accepted, and
    // only a smaller one fails.
    if (mult < 1 || mult > degree + 1)
      r.fail("invalid knot multiplicity");
    if (!full.empty() && k < full.back())
      r.fail("knots decrease");
    for (int64_t m = 0; m < mult; ++m)
      full.push_back(k);
  }
  // Checked before front() and back() are used, since both need at least one knot.
  if (full.empty())
    r.fail("no knots");
  // The full vector repeats each end once more.
  full.insert(full.begin(), full.front());
  // The example above becomes 0,0,0,0,1,2,2,2,2 (nine knots), which is the length decodeCurve and
  // decodeSurface measure.
  full.push_back(full.back());
}

// The knots without the extra end ones, run-length encoded.
std::vector<std::pair<double, int>> knotRuns(const std::vector<double>& full)
{
  // Skips the first and last entries, undoing the two copies readKnots adds: 0,0,0,0,1,2,2,2,2
  // gives (0,3),(1,1),(2,3); only exactly equal neighbours merge into one run.
  std::vector<std::pair<double, int>> runs;
  for (size_t i = 1; i + 1 < full.size(); ++i)
  {
    if (!runs.empty() && runs.back().first == full[i])
      ++runs.back().second;
    else
      runs.push_back({full[i], 1});
  }
  return runs;
}

void writeKnots(PackedTokens& out, const std::vector<double>& full)
{
  std::vector<std::pair<double, int>> runs = knotRuns(full);
  // Writes the run count, then value and multiplicity pairs, the layout readKnots reads back.
  out.pushInteger(Kind::Integer, int64_t(runs.size()));
  for (const auto& run : runs)
  {
    out.pushDouble(run.first);
    out.pushInteger(Kind::Integer, run.second);
  }
}

// Points are stored flat, dim values per point; weights are filled only when rational, one per
// point, and the negated test also rejects NaN.
void readPoints(TokenReader& r, size_t count, int dim, bool rational, std::vector<double>& points,
                std::vector<double>& weights)
{
  points.clear();
  weights.clear();
  for (size_t i = 0; i < count; ++i)
  {
    for (int d = 0; d < dim; ++d)
      points.push_back(r.readMeasure());
    if (rational)
    {
      double w = r.readMeasure();
      if (!(w > 0))
        r.fail("weight not positive");
      weights.push_back(w);
    }
  }
}

void writePoints(PackedTokens& out, const std::vector<double>& points, const std::vector<double>& weights, int dim)
{
  // The point count comes from the flat array; a non-empty weights vector is read by the same
  // index, so it needs at least one entry per point.
  size_t n = points.size() / size_t(dim);
  for (size_t i = 0; i < n; ++i)
  {
    for (int d = 0; d < dim; ++d)
      out.pushDouble(points[i * size_t(dim) + size_t(d)]);
    if (!weights.empty())
      out.pushDouble(weights[i]);
  }
}

// Moves past the subtype name and the words before the spline kind; answers the kind word. A null subtype takes
// any name: procedural curves carry their approximating spline in the same form.
std::string toSplineKind(TokenReader& r, const char* subtype)
{
  // Looks at most three words after the name and answers an empty string on a name mismatch, on a
  // non-word token or when no kind word appears; "nullbs" is returned but both decoders then
  // answer false with no reason.
  r.expectSubBegin();
  std::string name = r.readWord();
  if (subtype && name != subtype)
    return std::string();
  for (int i = 0; i < 3 && r.peek() == Kind::Word; ++i)
  {
    std::string w = r.readWord();
    if (w == "nubs" || w == "nurbs" || w == "nullbs")
      return w;
  }
  return std::string();
}

// The spline's data; false with the reason in why (when given) where the data is not a spline of this kind or is
// broken (why empty for another kind).
bool decodeCurve(const TokenList& tokens, int version, const char* subtype, int dim, NurbsCurveData& out,
                 std::string* why = nullptr)
{
  // Any FormatError raised while reading is caught below, so callers only see true or false plus
  // the optional reason.
  try
  {
    TokenReader r(tokens, version);
    std::string kind = toSplineKind(r, subtype);
    if (kind != "nubs" && kind != "nurbs")
      return false;
    // The output is reset only once the kind is known, so data of another subtype leaves out
    // untouched.
    out = NurbsCurveData();
    out.dim = dim;
    out.rational = kind == "nurbs";
    out.degree = r.readInt();
    if (out.degree < 1 || out.degree > 64)
      r.fail("degree out of range");
    int closure = closureOf(r.readWord());
    if (closure < 0)
      r.fail("unknown closure");
    // Both "closed" and "periodic" set closed; only "periodic" sets periodic.
    out.closed = closure >= 1;
    out.periodic = closure == 2;
    size_t count = r.checkedCount(r.readInteger(), 2);
    readKnots(r, out.degree, count, out.knots);
    // With at least 2*degree+2 knots, the point count below is at least degree+1.
    if (out.knots.size() < size_t(2 * out.degree + 2))
      r.fail("fewer knots than the degree needs");
    size_t points = out.knots.size() - size_t(out.degree) - 1;
    readPoints(r, r.checkedCount(int64_t(points), 1), dim, out.rational, out.points, out.weights);
    // The trailing fit tolerance is optional; its absolute value is kept, and when it is missing
    // the default from the reset remains.
    if (r.peekNumber())
      out.fitTolerance = std::fabs(r.readDouble());
    return true;
  }
  catch (const FormatError& e)
  {
    if (why)
      *why = e.what();
    return false;
  }
}

bool decodeSurface(const TokenList& tokens, NurbsSurfaceData& out, std::string* why = nullptr)
{
  try
  {
    // Surfaces are always read at the highest version, while decodeCurve takes the version from
    // its caller.
    TokenReader r(tokens, io::kMaxVersion);
    std::string kind = toSplineKind(r, "exactsur");
    if (kind != "nubs" && kind != "nurbs")
      return false;
    out = NurbsSurfaceData();
    out.rational = kind == "nurbs";
    for (int d = 0; d < 2; ++d)
    {
      out.degree[d] = r.readInt();
      if (out.degree[d] < 1 || out.degree[d] > 64)
        r.fail("degree out of range");
    }
    // Words up to the knot counts: rationality, closures, singularities.
    int closures = 0, singular = 0;
    // The first two closure words fill closure[0] and closure[1]; "none" or any word containing
    // "sing" or "pole" fills the next singularity slot with 0 or 3; other words, a third closure
    // word among them, are dropped. The loop stops at the first non-word token.
    while (r.peek() == Kind::Word)
    {
      std::string w = r.readWord();
      int c = closureOf(w);
      if (c >= 0 && closures < 2)
        out.closure[closures++] = c;
      else if (w == "none" || w.find("sing") != std::string::npos || w.find("pole") != std::string::npos)
      {
        if (singular < 2)
          out.singularity[singular++] = w == "none" ? 0 : 3;
      }
    }
    size_t counts[2];
    // Both counts precede all knot runs, the order setNurbs writes.
    for (size_t& c : counts)
      c = r.checkedCount(r.readInteger(), 2);
    for (int d = 0; d < 2; ++d)
    {
      readKnots(r, out.degree[d], counts[d], out.knots[d]);
      if (out.knots[d].size() < size_t(2 * out.degree[d] + 2))
        r.fail("fewer knots than the degree needs");
      out.count[d] = int(out.knots[d].size()) - out.degree[d] - 1;
    }
    // The size_t product avoids int overflow: counts 4 and 5 ask for 20 points of three
    // coordinates each.
    size_t total = size_t(out.count[0]) * size_t(out.count[1]);
    readPoints(r, r.checkedCount(int64_t(total), 1), 3, out.rational, out.points, out.weights);
    return true;
  }
  catch (const FormatError& e)
  {
    if (why)
      *why = e.what();
    return false;
  }
}

// The first word of subtype data, where it has one.
bool subtypeNamed(const SubtypeData& data, const char* name)
{
  // The whole list is unpacked only to test the opening mark and the first word.
  const TokenList tokens = data.tokens->list.unpack();
  return tokens.size() >= 2 && tokens[0].kind == Kind::SubBegin && tokens[1].kind == Kind::Word && tokens[1].s == name;
}

// The kind comes from whether weights is empty, not from data.rational, and periodic wins over
// closed when picking the closure word.
void encodeCurve(PackedTokens& out, const NurbsCurveData& data, const char* subtype)
{
  out.pushMark(Kind::SubBegin);
  out.pushText(Kind::Word, subtype);
  out.pushText(Kind::Word, data.weights.empty() ? "nubs" : "nurbs");
  out.pushInteger(Kind::Integer, data.degree);
  out.pushText(Kind::Word, kClosure[data.periodic ? 2 : data.closed ? 1 : 0]);
  writeKnots(out, data.knots);
  writePoints(out, data.points, data.weights, data.dim);
  out.pushDouble(0);  // fit tolerance: exact
  out.pushMark(Kind::SubEnd);
}
} // namespace

bool IntCurve::nurbs(NurbsCurveData& out) const
{
  // Accepts only "exactcur" data; approximation below accepts any subtype name and reads the
  // spline that follows.
  return decodeCurve(m_data.tokens->list.unpack(), io::kMaxVersion, "exactcur", 3, out);
}

bool IntCurve::approximation(NurbsCurveData& out) const
{
  return decodeCurve(m_data.tokens->list.unpack(), io::kMaxVersion, nullptr, 3, out);
}

std::string IntCurve::exactDataProblem() const
{
  // The result is empty both for another subtype and for readable data; it is non-empty only when
  // "exactcur" data fails to decode.
  std::string why;
  NurbsCurveData data;
  if (subtypeNamed(m_data, "exactcur") &&
      !decodeCurve(m_data.tokens->list.unpack(), io::kMaxVersion, "exactcur", 3, data, &why))
    return why;
  return std::string();
}

void IntCurve::setNurbs(const NurbsCurveData& data)
{
  PackedTokens out;
  encodeCurve(out, data, "exactcur");
  // The whole subtype data is replaced, so any earlier subtype is lost.
  m_data.tokens->list.assignExact(out);
}

bool SplineSurface::nurbs(NurbsSurfaceData& out) const
{
  return decodeSurface(m_data.tokens->list.unpack(), out);
}

std::string SplineSurface::exactDataProblem() const
{
  std::string why;
  NurbsSurfaceData data;
  if (subtypeNamed(m_data, "exactsur") && !decodeSurface(m_data.tokens->list.unpack(), data, &why))
    return why;
  return std::string();
}

void SplineSurface::setNurbs(const NurbsSurfaceData& data)
{
  PackedTokens out;
  out.pushMark(Kind::SubBegin);
  out.pushText(Kind::Word, "exactsur");
  out.pushText(Kind::Word, data.weights.empty() ? "nubs" : "nurbs");
  out.pushInteger(Kind::Integer, data.degree[0]);
  out.pushInteger(Kind::Integer, data.degree[1]);
  for (int d = 0; d < 2; ++d)
    out.pushText(Kind::Word, kClosure[data.closure[d] >= 0 && data.closure[d] < 3 ? data.closure[d] : 0]);
  for (int d = 0; d < 2; ++d)
    out.pushText(Kind::Word, data.singularity[d] ? "singular" : "none");
  // The two knot counts come first, then the runs of each direction.
  PackedTokens knots[2];
  for (int d = 0; d < 2; ++d)
  {
    std::vector<std::pair<double, int>> runs = knotRuns(data.knots[d]);
    out.pushInteger(Kind::Integer, int64_t(runs.size()));
    for (const auto& run : runs)
    {
      knots[d].pushDouble(run.first);
      knots[d].pushInteger(Kind::Integer, run.second);
    }
  }
  out.append(knots[0]);
  out.append(knots[1]);
  writePoints(out, data.points, data.weights, 3);
  // A zero follows the points as in encodeCurve; decodeSurface stops after the points and does not
  // read it.
  out.pushDouble(0);
  out.pushMark(Kind::SubEnd);
  m_data.tokens->list.assignExact(out);
}

} // namespace ACIS
