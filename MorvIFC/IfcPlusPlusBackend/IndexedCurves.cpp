// Indexed poly curves rewritten as polylines of their own points, arcs divided into short lines.
#include "IfcPlusPlusBackend/IndexedCurves.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace IFCPP {

namespace {

// Full turn in radians.
constexpr double kTwoPi = 6.283185307179586;
// IFC++'s own division of circles, so that arcs look alike whichever curve they come from.
constexpr int kVerticesPerCircle = 14;
// Counts the arc's end points too, so every arc gets at least five steps. A quarter arc, for
// example, gives ceil(14 × 0.25) = 4, raised to 5 steps, which is 4 interior points.
constexpr int kMinVerticesPerArc = 6;

using Vec = std::array<double, 3>;

Vec operator-(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec operator+(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec operator*(double s, const Vec& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Only the text side is uppercased, so `word` must be passed in uppercase. It is used as a cheap
// test before any parsing.
bool containsIgnoringCase(const std::string& text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         }) != text.end();
}

// The whole view must parse, so trailing characters, infinities and NaN are refused. from_chars
// takes no leading blanks or '+', which is why callers trim first.
std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The whole view must be an integer.
std::optional<long long> integer(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The inside of a parenthesised value, or nothing when the value is not a list.
std::optional<std::string_view> listInside(std::string_view value) {
  // Trims before checking the outer parentheses, so " (1,2) " gives "1,2".
  value = TrimStepSpace(value);
  if (value.size() < 2 || value.front() != '(' || value.back() != ')') return std::nullopt;
  return value.substr(1, value.size() - 2);
}

// A real in the form STEP writes it: always with a decimal point.
std::string stepReal(double value) {
  // to_chars writes the shortest text that reads back to the same value, which can lack a point.
  // For example, 2 gives "2" and then "2.", and 1e-05 gives "1e-05" and then "1.E-05".
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  const size_t exponent = text.find('e');
  std::string mantissa = text.substr(0, exponent);
  if (mantissa.find('.') == std::string::npos) mantissa += '.';
  return exponent == std::string::npos ? mantissa : mantissa + "E" + text.substr(exponent + 1);
}

// The points of an IfcCartesianPointList2D or 3D: each coordinate tuple's text as written and its value.
struct PointList {
  int dimension = 0;
  // Views into the file text, later copied verbatim into the new points, so unchanged coordinates
  // keep their exact spelling.
  std::vector<std::string_view> texts;
  std::vector<Vec> points;
};

// The first argument must be a list of tuples, each with exactly `dimension` numbers. Any bad
// tuple refuses the whole list, and the curve is then left as written. A 2D point keeps z = 0.
std::optional<PointList> readPointList(std::string_view arguments, int dimension) {
  const auto values = SplitStepValues(arguments);
  const auto coordinates = values.empty() ? std::nullopt : listInside(values[0]);
  if (!coordinates) return std::nullopt;
  PointList list;
  list.dimension = dimension;
  for (std::string_view tuple : SplitStepValues(*coordinates)) {
    const auto inside = listInside(tuple);
    if (!inside) return std::nullopt;
    const auto components = SplitStepValues(*inside);
    if (static_cast<int>(components.size()) != dimension) return std::nullopt;
    Vec point{0, 0, 0};
    for (int i = 0; i < dimension; ++i) {
      const auto value = number(components[static_cast<size_t>(i)]);
      if (!value) return std::nullopt;
      point[static_cast<size_t>(i)] = *value;
    }
    list.texts.push_back(TrimStepSpace(tuple));
    list.points.push_back(point);
  }
  return list;
}

// One segment of an indexed poly curve: an arc through three points or a line through two or more, as
// zero-based indices.
struct Segment {
  bool arc = false;
  std::vector<size_t> indices;
};

// "$" (no Segments given) yields one line through every point in order. Otherwise each item must
// read like IFCLINEINDEX((1,2,3)): the text from '(' is unwrapped twice to reach "1,2,3". The
// one-based indices must lie within the list and become zero-based. An arc needs exactly three
// indices and a line at least two.
std::optional<std::vector<Segment>> readSegments(std::string_view value, size_t pointCount) {
  std::vector<Segment> segments;
  value = TrimStepSpace(value);
  if (value == "$") {
    Segment all;
    for (size_t i = 0; i < pointCount; ++i) all.indices.push_back(i);
    segments.push_back(all);
    return segments;
  }
  const auto inside = listInside(value);
  if (!inside) return std::nullopt;
  for (std::string_view typed : SplitStepValues(*inside)) {
    const size_t open = typed.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    std::string type(TrimStepSpace(typed.substr(0, open)));
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto wrapped = listInside(typed.substr(open));
    const auto indices = wrapped ? listInside(*wrapped) : std::nullopt;
    if (!indices || (type != "IFCLINEINDEX" && type != "IFCARCINDEX")) return std::nullopt;
    Segment segment;
    segment.arc = type == "IFCARCINDEX";
    for (std::string_view text : SplitStepValues(*indices)) {
      const auto index = integer(TrimStepSpace(text));
      if (!index || *index < 1 || static_cast<size_t>(*index) > pointCount) return std::nullopt;
      segment.indices.push_back(static_cast<size_t>(*index - 1));
    }
    if (segment.arc ? segment.indices.size() != 3 : segment.indices.size() < 2) return std::nullopt;
    segments.push_back(std::move(segment));
  }
  return segments;
}

// The points strictly inside the arc from a through b to c; none when the three points lie on a line.
std::vector<Vec> arcInterior(const Vec& a, const Vec& b, const Vec& c) {
  const Vec u = a - c, v = b - c;
  const Vec normal = cross(u, v);
  const double area = dot(normal, normal);
  const double scale = std::max(dot(u, u), dot(v, v));
  // When the points are nearly collinear, the area test, which is relative to the squared length
  // scale, answers b alone, so the arc becomes two straight lines a-b and b-c.
  if (!(area > 1e-18 * scale * scale)) return {b};
  // The circumcenter of the triangle a, b, c, taken relative to c.
  const Vec center = c + (1.0 / (2 * area)) * cross(dot(u, u) * v - dot(v, v) * u, normal);
  const Vec toA = a - center;
  const double radius = std::sqrt(dot(toA, toA));
  // a -> b -> c turns counter-clockwise about `axis`, so their angles grow from a.
  Vec axis = cross(b - a, c - b);
  axis = (1.0 / std::sqrt(dot(axis, axis))) * axis;
  const Vec x = (1.0 / radius) * toA;
  const Vec y = cross(axis, x);
  const Vec toC = c - center;
  // The angle of c measured from a, in (-π, π].
  double sweep = std::atan2(dot(toC, y), dot(toC, x));
  // Shifts the sweep into (0, 2π], so a c coinciding with a counts as a full turn.
  if (sweep <= 0) sweep += kTwoPi;
  const int steps = std::max(kMinVerticesPerArc - 1,
                             static_cast<int>(std::ceil(kVerticesPerCircle * sweep / kTwoPi)));
  std::vector<Vec> interior;
  // k runs from 1 to steps - 1, so the arc's end points are left out. The caller adds them from
  // the original points.
  for (int k = 1; k < steps; ++k) {
    const double angle = sweep * k / steps;
    interior.push_back(center + radius * (std::cos(angle) * x + std::sin(angle) * y));
  }
  return interior;
}

}  // namespace

// Rewrites each IfcIndexedPolyCurve whose point list and segments parse as an IfcPolyline with the
// same id. New IfcCartesianPoint instances are placed at the end of the data section, and
// layout.dataEnd moves to follow them. The answer is the number of curves replaced, and content is
// untouched when that number is 0.
size_t ReplaceIndexedPolyCurves(std::string& content, StepLayout& layout) {
  if (!containsIgnoringCase(content, "IFCINDEXEDPOLYCURVE")) return 0;
  const std::vector<StepInstance> instances = ReadStepInstances(content, layout);
  auto argumentsOf = [&content](const StepInstance& instance) {
    return std::string_view(content).substr(instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin);
  };
  // One past the largest id in the file, so new point ids cannot collide with existing ones.
  long long nextId = 0;
  std::unordered_map<long long, const StepInstance*> byId;
  for (const StepInstance& instance : instances) {
    nextId = std::max(nextId, instance.id + 1);
    if (instance.id >= 0) byId[instance.id] = &instance;
  }

  std::string added;  // the new point instances
  // Points taken from a list are made once per (list, index) pair and shared by every curve on
  // that list. Arc interior points are always new.
  std::map<std::pair<long long, size_t>, long long> pointIds;  // (point list, index) -> new point's id
  auto newPoint = [&](const std::string& coordinates) {
    added += "#" + std::to_string(nextId) + "=IFCCARTESIANPOINT(" + coordinates + ");\n";
    return nextId++;
  };

  std::string out;
  out.reserve(content.size());
  size_t copied = 0;
  size_t replaced = 0;
  for (const StepInstance& instance : instances) {
    if (instance.type != "IFCINDEXEDPOLYCURVE") continue;
    const auto arguments = SplitStepValues(argumentsOf(instance));
    // Both Points and Segments are needed.
    if (arguments.size() < 2) continue;
    const long long listId = StepReferenceId(arguments[0]);
    auto found = byId.find(listId);
    if (found == byId.end()) continue;
    const std::string& listType = found->second->type;
    // Any other list type gives dimension 0, and the curve is skipped.
    const int dimension = listType == "IFCCARTESIANPOINTLIST2D" ? 2 : listType == "IFCCARTESIANPOINTLIST3D" ? 3 : 0;
    const auto list = dimension ? readPointList(argumentsOf(*found->second), dimension) : std::nullopt;
    const auto segments = list ? readSegments(arguments[1], list->points.size()) : std::nullopt;
    if (!segments) continue;

    std::vector<long long> polyline;
    std::optional<size_t> lastIndex;
    auto addIndex = [&](size_t index) {
      // Skips an index equal to the previous one, where segments join. Line (1,2) followed by arc
      // (2,3,4), for example, adds point 2 once.
      if (lastIndex == index) return;
      auto [slot, fresh] = pointIds.try_emplace({listId, index}, 0);
      if (fresh) slot->second = newPoint(std::string(list->texts[index]));
      polyline.push_back(slot->second);
      lastIndex = index;
    };
    for (const Segment& segment : *segments) {
      if (!segment.arc) {
        for (size_t index : segment.indices) addIndex(index);
        continue;
      }
      addIndex(segment.indices[0]);
      for (const Vec& p : arcInterior(list->points[segment.indices[0]], list->points[segment.indices[1]],
                                      list->points[segment.indices[2]])) {
        std::string coordinates = "(" + stepReal(p[0]) + "," + stepReal(p[1]);
        if (dimension == 3) coordinates += "," + stepReal(p[2]);
        polyline.push_back(newPoint(coordinates + ")"));
      }
      // The interior points came between, so the reset makes the arc's end point be added even
      // when its index equals the start index.
      lastIndex.reset();
      addIndex(segment.indices[2]);
    }
    // A line such as (1,1) collapses to one point, and that curve is left as written.
    if (polyline.size() < 2) continue;

    // Copies the text between the previous replaced instance and this one, then writes the
    // polyline in its place.
    out.append(content, copied, instance.begin - copied);
    copied = instance.end;
    out += "#" + std::to_string(instance.id) + "=IFCPOLYLINE((";
    for (size_t i = 0; i < polyline.size(); ++i) out += (i ? ",#" : "#") + std::to_string(polyline[i]);
    out += "));";
    ++replaced;
  }
  if (!replaced) return 0;
  // The rest of the data section follows, then the new points, then everything after the old
  // dataEnd. The new dataEnd marks the end of the added points.
  out.append(content, copied, layout.dataEnd - copied);
  out += added;
  const size_t dataEnd = out.size();
  out.append(content, layout.dataEnd, std::string::npos);
  content.swap(out);
  layout.dataEnd = dataEnd;
  return replaced;
}

}  // namespace IFCPP
