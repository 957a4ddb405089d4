// Curves that IFC++ misreads rewritten as polylines: indexed poly curves with their arcs divided into short
// lines, B-spline curves sampled.
#include "frontend/CurveRewriting.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace IfcFrontEnd {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// IFC++'s own division of circles, so that arcs look alike whichever curve they come from.
constexpr int kVerticesPerCircle = 14;
constexpr int kMinVerticesPerArc = 6;

using Vec = std::array<double, 3>;

Vec operator-(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec operator+(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec operator*(double s, const Vec& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::string_view argumentsOf(const std::string& content, const StepInstance& instance) {
  return std::string_view(content).substr(instance.argumentsBegin, instance.argumentsEnd - instance.argumentsBegin);
}

bool containsIgnoringCase(const std::string& text, std::string_view word) {
  // A skipping search: it runs over the whole of every file.
  auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  auto hash = [upper](char c) { return std::hash<char>()(upper(c)); };
  auto same = [upper](char a, char b) { return upper(a) == upper(b); };
  const std::boyer_moore_horspool_searcher searcher(word.begin(), word.end(), hash, same);
  return std::search(text.begin(), text.end(), searcher) != text.end();
}

std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> integer(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The inside of a parenthesised value, or nothing when the value is not a list.
std::optional<std::string_view> listInside(std::string_view value) {
  value = TrimStepSpace(value);
  if (value.size() < 2 || value.front() != '(' || value.back() != ')') return std::nullopt;
  return value.substr(1, value.size() - 2);
}

// A real in the form STEP writes it: always with a decimal point.
std::string stepReal(double value) {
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
  std::vector<std::string_view> texts;
  std::vector<Vec> points;
};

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
  if (!(area > 1e-18 * scale * scale)) return {b};
  const Vec center = c + (1.0 / (2 * area)) * cross(dot(u, u) * v - dot(v, v) * u, normal);
  const Vec toA = a - center;
  const double radius = std::sqrt(dot(toA, toA));
  // a -> b -> c turns counter-clockwise about `axis`, so their angles grow from a.
  Vec axis = cross(b - a, c - b);
  axis = (1.0 / std::sqrt(dot(axis, axis))) * axis;
  const Vec x = (1.0 / radius) * toA;
  const Vec y = cross(axis, x);
  const Vec toC = c - center;
  double sweep = std::atan2(dot(toC, y), dot(toC, x));
  if (sweep <= 0) sweep += kTwoPi;
  const int steps = std::max(kMinVerticesPerArc - 1,
                             static_cast<int>(std::ceil(kVerticesPerCircle * sweep / kTwoPi)));
  std::vector<Vec> interior;
  for (int k = 1; k < steps; ++k) {
    const double angle = sweep * k / steps;
    interior.push_back(center + radius * (std::cos(angle) * x + std::sin(angle) * y));
  }
  return interior;
}


// B-spline curves with knots (and their rational kind), which IFC++ evaluates wrongly: it repeats every knot
// once more than its multiplicity, starts the curve at parameter 0 and takes each weight from the next
// control point.
struct BSpline {
  int dimension = 0;
  int degree = 0;
  std::vector<std::array<double, 4>> weighted;  // control points times their weights, and the weights
  std::vector<double> knots;                    // each as often as its multiplicity
};

// A list of values read each by `read`; nothing when the value is not a list or an element does not read.
template <class T, class Read>
std::optional<std::vector<T>> readList(std::string_view value, Read read) {
  const auto inside = listInside(value);
  if (!inside) return std::nullopt;
  std::vector<T> out;
  for (std::string_view element : SplitStepValues(*inside)) {
    const auto item = read(TrimStepSpace(element));
    if (!item) return std::nullopt;
    out.push_back(*item);
  }
  return out;
}

std::optional<BSpline> readBSpline(const std::string& content, const StepInstance& instance,
                                   const std::unordered_map<long long, const StepInstance*>& byId) {
  const bool rational = instance.type == "IFCRATIONALBSPLINECURVEWITHKNOTS";
  const auto arguments = SplitStepValues(argumentsOf(content, instance));
  if (arguments.size() < (rational ? 9u : 8u)) return std::nullopt;
  BSpline curve;
  const auto degree = integer(TrimStepSpace(arguments[0]));
  if (!degree || *degree < 1 || *degree > 32) return std::nullopt;
  curve.degree = static_cast<int>(*degree);
  const auto points = readList<std::vector<double>>(arguments[1], [&](std::string_view reference) {
    auto found = byId.find(StepReferenceId(reference));
    const auto values = found == byId.end() || found->second->type != "IFCCARTESIANPOINT"
                            ? std::nullopt
                            : std::optional(SplitStepValues(argumentsOf(content, *found->second)));
    return values && !values->empty() ? readList<double>((*values)[0], number) : std::nullopt;
  });
  const auto multiplicities = readList<long long>(arguments[5], integer);
  const auto knots = readList<double>(arguments[6], number);
  const auto weights = rational ? readList<double>(arguments[8], number)
                                : std::optional(std::vector<double>(points ? points->size() : 0, 1.0));
  if (!points || !multiplicities || !knots || !weights || multiplicities->size() != knots->size() ||
      weights->size() != points->size() || points->size() <= static_cast<size_t>(curve.degree))
    return std::nullopt;
  curve.dimension = static_cast<int>(points->front().size());
  for (size_t i = 0; i < points->size(); ++i) {
    const auto& point = (*points)[i];
    const double weight = (*weights)[i];
    if (static_cast<int>(point.size()) != curve.dimension || curve.dimension < 2 || curve.dimension > 3 ||
        !(weight > 0))
      return std::nullopt;
    curve.weighted.push_back({point[0] * weight, point[1] * weight, curve.dimension == 3 ? point[2] * weight : 0,
                              weight});
  }
  for (size_t i = 0; i < knots->size(); ++i) {
    const long long times = (*multiplicities)[i];
    if (times < 1 || times > curve.degree + 1 || (i && (*knots)[i] <= (*knots)[i - 1])) return std::nullopt;
    curve.knots.insert(curve.knots.end(), static_cast<size_t>(times), (*knots)[i]);
  }
  const size_t n = curve.weighted.size();
  const size_t p = static_cast<size_t>(curve.degree);
  if (curve.knots.size() != n + p + 1 || !(curve.knots[p] < curve.knots[n])) return std::nullopt;
  return curve;
}

// The curve at t, by de Boor's algorithm over the weighted control points.
Vec evaluate(const BSpline& curve, double t) {
  const size_t n = curve.weighted.size();
  const size_t p = static_cast<size_t>(curve.degree);
  const auto& u = curve.knots;
  size_t span = static_cast<size_t>(std::upper_bound(u.begin() + p, u.begin() + n + 1, t) - u.begin()) - 1;
  span = std::min(std::max(span, p), n - 1);
  std::vector<std::array<double, 4>> d(curve.weighted.begin() + (span - p), curve.weighted.begin() + (span + 1));
  for (size_t r = 1; r <= p; ++r)
    for (size_t j = p; j >= r; --j) {
      const double span0 = u[j + span - p], span1 = u[j + 1 + span - r];
      const double alpha = span1 > span0 ? (t - span0) / (span1 - span0) : 0;
      for (size_t c = 0; c < 4; ++c) d[j][c] = (1 - alpha) * d[j - 1][c] + alpha * d[j][c];
    }
  const auto& w = d[p];
  return {w[0] / w[3], w[1] / w[3], w[2] / w[3]};
}

// IFC++'s own density: four points per control point, evenly in the parameter.
std::vector<Vec> sample(const BSpline& curve) {
  const size_t count = std::max<size_t>(2, 4 * curve.weighted.size());
  const double from = curve.knots[static_cast<size_t>(curve.degree)];
  const double to = curve.knots[curve.weighted.size()];
  std::vector<Vec> points;
  for (size_t i = 0; i < count; ++i) {
    const Vec p = evaluate(curve, i + 1 == count ? to : from + (to - from) * static_cast<double>(i) / (count - 1));
    if (points.empty() || p != points.back()) points.push_back(p);
  }
  return points;
}

std::string coordinatesText(const Vec& p, int dimension) {
  std::string text = "(" + stepReal(p[0]) + "," + stepReal(p[1]);
  if (dimension == 3) text += "," + stepReal(p[2]);
  return text + ")";
}

// Collects the rewritten curves and their new points, then writes them into the file.
class Rewriter {
 public:
  Rewriter(std::string& content, StepLayout& layout, const std::vector<StepInstance>* instances)
      : content_(content),
        layout_(layout),
        owned_(instances ? std::vector<StepInstance>() : ReadStepInstances(content, layout)),
        instances_(instances ? *instances : owned_) {
    for (const StepInstance& instance : instances_) {
      nextId_ = std::max(nextId_, instance.id + 1);
      if (instance.id >= 0) byId_[instance.id] = &instance;
    }
    out_.reserve(content.size());
  }

  const std::vector<StepInstance>& instances() const { return instances_; }
  const std::unordered_map<long long, const StepInstance*>& byId() const { return byId_; }
  const std::string& content() const { return content_; }

  long long newPoint(const std::string& coordinates) {
    added_ += "#" + std::to_string(nextId_) + "=IFCCARTESIANPOINT(" + coordinates + ");\n";
    return nextId_++;
  }

  // One new point for each point of a point list, however many curves pass through it.
  long long listPoint(long long list, size_t index, std::string_view coordinates) {
    auto [slot, fresh] = listPoints_.try_emplace({list, index}, 0);
    if (fresh) slot->second = newPoint(std::string(coordinates));
    return slot->second;
  }

  // Instances are replaced in file order.
  void replaceByPolyline(const StepInstance& instance, const std::vector<long long>& points) {
    out_.append(content_, copied_, instance.begin - copied_);
    copied_ = instance.end;
    out_ += "#" + std::to_string(instance.id) + "=IFCPOLYLINE((";
    for (size_t i = 0; i < points.size(); ++i) out_ += (i ? ",#" : "#") + std::to_string(points[i]);
    out_ += "));";
    ++replaced_;
  }

  size_t finish() {
    if (!replaced_) return 0;
    out_.append(content_, copied_, layout_.dataEnd - copied_);
    out_ += added_;
    const size_t dataEnd = out_.size();
    out_.append(content_, layout_.dataEnd, std::string::npos);
    content_.swap(out_);
    layout_.dataEnd = dataEnd;
    return replaced_;
  }

 private:
  std::string& content_;
  StepLayout& layout_;
  const std::vector<StepInstance> owned_;
  const std::vector<StepInstance>& instances_;
  std::unordered_map<long long, const StepInstance*> byId_;
  std::map<std::pair<long long, size_t>, long long> listPoints_;  // (point list, index) -> new point's id
  long long nextId_ = 0;
  std::string added_;
  std::string out_;
  size_t copied_ = 0;
  size_t replaced_ = 0;
};

// The new points of an indexed poly curve; nothing when its points or segments cannot be read.
std::optional<std::vector<long long>> indexedPolyline(Rewriter& rewriter, const StepInstance& instance) {
  const auto arguments = SplitStepValues(argumentsOf(rewriter.content(), instance));
  if (arguments.size() < 2) return std::nullopt;
  const long long listId = StepReferenceId(arguments[0]);
  auto found = rewriter.byId().find(listId);
  if (found == rewriter.byId().end()) return std::nullopt;
  const std::string_view listType = found->second->type;
  const int dimension = listType == "IFCCARTESIANPOINTLIST2D" ? 2 : listType == "IFCCARTESIANPOINTLIST3D" ? 3 : 0;
  const auto list = dimension ? readPointList(argumentsOf(rewriter.content(), *found->second), dimension)
                              : std::nullopt;
  const auto segments = list ? readSegments(arguments[1], list->points.size()) : std::nullopt;
  if (!segments) return std::nullopt;

  std::vector<long long> polyline;
  std::optional<size_t> lastIndex;
  auto addIndex = [&](size_t index) {
    if (lastIndex == index) return;
    polyline.push_back(rewriter.listPoint(listId, index, list->texts[index]));
    lastIndex = index;
  };
  for (const Segment& segment : *segments) {
    if (!segment.arc) {
      for (size_t index : segment.indices) addIndex(index);
      continue;
    }
    addIndex(segment.indices[0]);
    for (const Vec& p : arcInterior(list->points[segment.indices[0]], list->points[segment.indices[1]],
                                    list->points[segment.indices[2]]))
      polyline.push_back(rewriter.newPoint(coordinatesText(p, dimension)));
    lastIndex.reset();
    addIndex(segment.indices[2]);
  }
  return polyline;
}

// The classes rewritten, by their names in the file and as IFC++ spells them.
const std::pair<const char*, const char*> kRewrittenClasses[] = {
    {"IFCINDEXEDPOLYCURVE", "IfcIndexedPolyCurve"},
    {"IFCBSPLINECURVEWITHKNOTS", "IfcBSplineCurveWithKnots"},
    {"IFCRATIONALBSPLINECURVEWITHKNOTS", "IfcRationalBSplineCurveWithKnots"},
};

const char* rewrittenClassName(std::string_view type) {
  for (const auto& [file, ifcpp] : kRewrittenClasses)
    if (type == file) return ifcpp;
  return "";
}

}  // namespace

size_t RewriteCurvesAsPolylines(std::string& content, StepLayout& layout,
                                std::unordered_map<int, std::string>* fileClasses,
                                std::vector<StepInstance>* instances) {
  // Compared as views, which compare lengths first: most types differ in length from all three.
  auto rewritten = [](std::string_view type) {
    return type == "IFCINDEXEDPOLYCURVE" || type == "IFCBSPLINECURVEWITHKNOTS" ||
           type == "IFCRATIONALBSPLINECURVEWITHKNOTS";
  };
  if (instances ? std::none_of(instances->begin(), instances->end(),
                               [&](const StepInstance& instance) { return rewritten(instance.type); })
                : !containsIgnoringCase(content, "IFCINDEXEDPOLYCURVE") &&
                      !containsIgnoringCase(content, "BSPLINECURVEWITHKNOTS"))
    return 0;
  Rewriter rewriter(content, layout, instances);
  // A curve trimmed by parameters keeps its own: a polyline's parameters differ. The curve of an edge stays
  // whole for the advanced brep it bounds, which is built from the exact curve.
  std::unordered_set<long long> trimmed;
  for (const StepInstance& instance : rewriter.instances()) {
    const bool trimming = instance.type == "IFCTRIMMEDCURVE";
    if (!trimming && instance.type != "IFCEDGECURVE") continue;
    const auto arguments = SplitStepValues(argumentsOf(content, instance));
    const size_t curve = trimming ? 0 : 2;
    if (arguments.size() > curve) trimmed.insert(StepReferenceId(arguments[curve]));
  }
  for (const StepInstance& instance : rewriter.instances()) {
    std::vector<long long> polyline;
    if (instance.type == "IFCINDEXEDPOLYCURVE") {
      if (auto points = indexedPolyline(rewriter, instance)) polyline = std::move(*points);
    } else if ((instance.type == "IFCBSPLINECURVEWITHKNOTS" || instance.type == "IFCRATIONALBSPLINECURVEWITHKNOTS") &&
               !trimmed.count(instance.id)) {
      if (auto curve = readBSpline(content, instance, rewriter.byId()))
        for (const Vec& p : sample(*curve)) polyline.push_back(rewriter.newPoint(coordinatesText(p, curve->dimension)));
    }
    if (polyline.size() < 2) continue;
    rewriter.replaceByPolyline(instance, polyline);
    if (fileClasses) (*fileClasses)[static_cast<int>(instance.id)] = rewrittenClassName(instance.type);
  }
  const size_t replaced = rewriter.finish();
  if (replaced && instances) *instances = ReadStepInstances(content, layout);
  return replaced;
}

}  // namespace IfcFrontEnd
