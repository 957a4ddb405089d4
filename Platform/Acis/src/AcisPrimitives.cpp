// Primitive bodies (box, frustum, sphere, torus, wedge, pyramid), body placement and body kinds.
#include "AcisBuilder.h"
#include "AcisFileImpl.h"

#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint3d.h"
#include "Ge/GeVector3d.h"

#include <cmath>

namespace ACIS
{
namespace
{
const double kPi = 3.14159265358979323846;

void set3(double out[3], double x, double y, double z)
{
  out[0] = x, out[1] = y, out[2] = z;
}

void sub3(const double a[3], const double b[3], double out[3])
{
  for (int i = 0; i < 3; ++i)
    out[i] = a[i] - b[i];
}

double len3(const double v[3])
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void cross3(const double a[3], const double b[3], double out[3])
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Rejects NaN, infinities, zero and negatives.
bool positive(double v)
{
  return std::isfinite(v) && v > 0;
}

void invalid(const char* what)
{
  // Every size check below reports through this eABInvalidArgument exception, except
  // CreatePyramid, which returns a code.
  throw ABException(eABInvalidArgument, OdString(what));
}
} // namespace

// ---------------------------------------------------------------------------------------------

Body* AcisBuilder::startBody()
{
  // Creates one body, one lump and one shell linked in both directions; the body and shell are
  // kept in members so face() can attach faces to this shell.
  m_pBody = m_file.add(new (m_arena) Body);
  Lump* lump = m_file.add(new (m_arena) Lump);
  m_pShell = m_file.add(new (m_arena) Shell);
  m_pBody->SetLump(lump);
  lump->SetBody(m_pBody);
  lump->SetShell(m_pShell);
  m_pShell->SetLump(lump);
  return m_pBody;
}

Vertex* AcisBuilder::vertex(double x, double y, double z)
{
  Point* p = m_file.add(new (m_arena) Point);
  set3(p->pos, x, y, z);
  Vertex* v = m_file.add(new (m_arena) Vertex);
  v->SetPoint(p);
  return v;
}

// The curve starts at a with a unit direction towards b, and the edge runs over 0..len, so its
// parameter is distance from a; coincident points give a zero direction and params 0..0.
Edge* AcisBuilder::lineEdge(Vertex* a, Vertex* b)
{
  StraightCurve* c = m_file.add(new (m_arena) StraightCurve);
  const double* pa = a->GetPoint()->pos;
  double d[3];
  sub3(b->GetPoint()->pos, pa, d);
  double len = len3(d);
  for (int i = 0; i < 3; ++i)
  {
    c->root[i] = pa[i];
    c->dir[i] = len > 0 ? d[i] / len : 0;
  }
  Edge* e = m_file.add(new (m_arena) Edge);
  e->SetVertices(a, b);
  e->setParams(0, len);
  e->SetCurve(c);
  // A vertex keeps the first edge built on it; later edges do not replace it.
  if (!a->GetEdge())
    a->SetEdge(e);
  if (!b->GetEdge())
    b->SetEdge(e);
  return e;
}

// Builds a closed edge whose single vertex sits at centre+major, with parameters 0..2π.
Edge* AcisBuilder::ellipseEdge(const double centre[3], const double normal[3], const double major[3], double ratio)
{
  EllipseCurve* c = m_file.add(new (m_arena) EllipseCurve);
  for (int i = 0; i < 3; ++i)
  {
    c->centre[i] = centre[i];
    c->normal[i] = normal[i];
    c->major[i] = major[i];
  }
  c->ratio = ratio;
  Vertex* v = vertex(centre[0] + major[0], centre[1] + major[1], centre[2] + major[2]);
  Edge* e = m_file.add(new (m_arena) Edge);
  e->SetVertices(v, v);
  e->setParams(0, 2 * kPi);
  e->SetCurve(c);
  v->SetEdge(e);
  return e;
}

Face* AcisBuilder::face(Surface* s, bool reversed)
{
  Face* f = m_file.add(new (m_arena) Face);
  f->SetSurface(s);
  f->setReversed(reversed);
  f->SetShell(m_pShell);
  // Faces form a singly linked list in the order they are made; m_pLastFace is the tail, and the
  // first face becomes the shell's head.
  if (m_pLastFace)
    m_pLastFace->SetNext(f);
  else
    m_pShell->SetFace(f);
  m_pLastFace = f;
  return f;
}

Loop* AcisBuilder::loop(Face* f, const std::vector<std::pair<Edge*, bool>>& coedges)
{
  Loop* l = m_file.add(new (m_arena) Loop);
  l->SetFace(f);
  // Loops after the first are chained behind it, so the first loop stays the face's entry point.
  if (f->GetLoop())
    f->GetLoop()->AddNextLoop(l);
  else
    f->SetLoop(l);
  std::vector<Coedge*> ring;
  for (const auto& ce : coedges)
  {
    Coedge* c = m_file.add(new (m_arena) Coedge);
    c->SetEdge(ce.first);
    c->setReversed(ce.second);
    c->SetOwner(l);
    // m_lastCoedge keeps the newest coedge of each edge. The first coedge has no partner; each
    // later one is put after the newest and points back to the first. For one edge used by faces A
    // then B, ca and cb end up partnering each other.
    auto it = m_lastCoedge.find(ce.first);
    if (it == m_lastCoedge.end())
    {
      ce.first->SetCoedge(c);
      c->SetPartner(nullptr);
      m_lastCoedge[ce.first] = c;
    }
    else
    {
      // Insert into the partner ring of the edge.
      Coedge* first = ce.first->GetCoedge();
      Coedge* last = it->second;
      last->SetPartner(c);
      c->SetPartner(first);
      it->second = c;
    }
    ring.push_back(c);
  }
  for (size_t i = 0; i < ring.size(); ++i)
  {
    // The coedges are linked into a circle; a single coedge becomes its own next and previous,
    // since (0+1)%1 is 0.
    ring[i]->SetNext(ring[(i + 1) % ring.size()]);
    ring[i]->SetPrev(ring[(i + ring.size() - 1) % ring.size()]);
  }
  l->SetStart(ring.empty() ? nullptr : ring.front());
  return l;
}

Edge* AcisBuilder::sharedLine(Vertex* a, Vertex* b, bool& reversed)
{
  // Each polyhedron side is built once; meeting it again as (b, a) returns the same edge with
  // reversed set, so the two faces' coedges become partners.
  auto it = m_lines.find({a, b});
  if (it != m_lines.end())
  {
    reversed = false;
    return it->second;
  }
  it = m_lines.find({b, a});
  if (it != m_lines.end())
  {
    reversed = true;
    return it->second;
  }
  reversed = false;
  Edge* e = lineEdge(a, b);
  m_lines[{a, b}] = e;
  return e;
}

Face* AcisBuilder::planarFace(const std::vector<Vertex*>& ring)
{
  // Newell's normal of the ring.
  double n[3] = {0, 0, 0};
  for (size_t i = 0; i < ring.size(); ++i)
  {
    const double* p = ring[i]->GetPoint()->pos;
    const double* q = ring[(i + 1) % ring.size()]->GetPoint()->pos;
    n[0] += (p[1] - q[1]) * (p[2] + q[2]);
    n[1] += (p[2] - q[2]) * (p[0] + q[0]);
    n[2] += (p[0] - q[0]) * (p[1] + q[1]);
  }
  double nl = len3(n);
  PlaneSurface* s = m_file.add(new (m_arena) PlaneSurface);
  const double* p0 = ring[0]->GetPoint()->pos;
  double u[3];
  sub3(ring[1]->GetPoint()->pos, p0, u);
  double ul = len3(u);
  for (int i = 0; i < 3; ++i)
  {
    s->root[i] = p0[i];
    s->normal[i] = n[i] / nl;
    s->uDir[i] = u[i] / ul;
  }
  Face* f = face(s, false);
  std::vector<std::pair<Edge*, bool>> coedges;
  for (size_t i = 0; i < ring.size(); ++i)
  {
    bool reversed = false;
    Edge* e = sharedLine(ring[i], ring[(i + 1) % ring.size()], reversed);
    coedges.push_back({e, reversed});
  }
  loop(f, coedges);
  return f;
}

// ---------------------------------------------------------------------------------------------

namespace
{
// A closed polyhedron from corner points and faces given as corner indices.
void makePolyhedron(File& f, const std::vector<OdGePoint3d>& corners, const std::vector<std::vector<int>>& faces)
{
  // Each face ring must be wound counterclockwise when viewed from outside for its plane normal to
  // point outward; every shared side then meets once in each direction.
  AcisBuilder b(f);
  b.startBody();
  std::vector<Vertex*> vs;
  for (const OdGePoint3d& p : corners)
    vs.push_back(b.vertex(p.x, p.y, p.z));
  for (const auto& face : faces)
  {
    std::vector<Vertex*> ring;
    for (int i : face)
      ring.push_back(vs[size_t(i)]);
    b.planarFace(ring);
  }
}

void resetFile(File& f)
{
  for (Entity* e : f.entities())
    e->markDeleted();
  // Marking everything deleted and erasing it makes each Create call replace the file's whole
  // contents.
  f.EraseDeletedEntities();
}
} // namespace

void File::CreateBox(double xLen, double yLen, double zLen)
{
  if (!positive(xLen) || !positive(yLen) || !positive(zLen))
    invalid("box sizes must be positive");
  resetFile(*this);
  double x = xLen / 2, y = yLen / 2, z = zLen / 2;
  std::vector<OdGePoint3d> c = {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z},
                                {-x, -y, z},  {x, -y, z},  {x, y, z},  {-x, y, z}};
  // The box is centred on the origin; the bottom ring 0,3,2,1 runs clockwise seen from above, so
  // its Newell normal points down, out of the box.
  makePolyhedron(*this, c, {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

void File::CreateWedge(double xLen, double yLen, double zLen)
{
  if (!positive(xLen) || !positive(yLen) || !positive(zLen))
    invalid("wedge sizes must be positive");
  resetFile(*this);
  double x = xLen / 2, y = yLen / 2, z = zLen / 2;
  std::vector<OdGePoint3d> c = {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}, {-x, -y, z}, {-x, y, z}};
  // The slope runs from the full bottom down to the top edge at x = -xLen/2; the triangles close
  // the two ends in y.
  makePolyhedron(*this, c, {{0, 3, 2, 1}, {0, 1, 4}, {3, 5, 2}, {1, 2, 5, 4}, {0, 4, 5, 3}});
}

int File::CreatePyramid(double height, int sides, double radius, double topRadius)
{
  if (!positive(height) || sides < 3 || sides > 100000 || !positive(radius) || !std::isfinite(topRadius) ||
      topRadius < 0)
    return 5;
  resetFile(*this);
  double h = height / 2;
  std::vector<OdGePoint3d> c;
  for (int i = 0; i < sides; ++i)
  {
    double a = 2 * kPi * i / sides;
    c.push_back(OdGePoint3d(radius * std::cos(a), radius * std::sin(a), -h));
  }
  std::vector<std::vector<int>> faces;
  std::vector<int> base;
  // The base ring runs in decreasing index order so that its normal points down.
  for (int i = sides - 1; i >= 0; --i)
    base.push_back(i);
  faces.push_back(base);
  if (topRadius == 0)
  {
    c.push_back(OdGePoint3d(0, 0, h));
    for (int i = 0; i < sides; ++i)
      faces.push_back({i, (i + 1) % sides, sides});
  }
  else
  {
    for (int i = 0; i < sides; ++i)
    {
      double a = 2 * kPi * i / sides;
      c.push_back(OdGePoint3d(topRadius * std::cos(a), topRadius * std::sin(a), h));
    }
    std::vector<int> top;
    for (int i = 0; i < sides; ++i)
      top.push_back(sides + i);
    faces.push_back(top);
    for (int i = 0; i < sides; ++i)
      faces.push_back({i, (i + 1) % sides, sides + (i + 1) % sides, sides + i});
  }
  makePolyhedron(*this, c, faces);
  return 0;
}

void File::CreateFrustum(double height, double xRadius, double yRadius, double topXRadius)
{
  if (!positive(height) || !positive(xRadius) || !positive(yRadius) || !std::isfinite(topXRadius) || topXRadius < 0)
    invalid("frustum sizes must be positive");
  resetFile(*this);
  AcisBuilder b(*this);
  b.startBody();
  const double h = height / 2;
  // The major axis lies along the larger base radius.
  const bool alongX = xRadius >= yRadius;
  const double majorR = alongX ? xRadius : yRadius;
  const double ratio = alongX ? yRadius / xRadius : xRadius / yRadius;
  // The top radius is given along x; when the major axis is y, it is scaled so the top ellipse
  // keeps the base ratio. For x 2, y 4 and top x 1: majorR 4, ratio 0.5, topMajor 2, and the top's
  // x radius is 2·0.5 = 1.
  const double topMajor = topXRadius * (alongX ? 1.0 : yRadius / xRadius);
  double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  double axis[3];
  alongX ? set3(axis, 1, 0, 0) : set3(axis, 0, 1, 0);

  ConeSurface* side = add(new ConeSurface);
  set3(side->centre, 0, 0, -h);
  set3(side->normal, 0, 0, 1);
  for (int i = 0; i < 3; ++i)
    side->major[i] = axis[i] * majorR;
  side->ratio = ratio;
  // The sine and cosine come from the change in major radius over the height: radii 4 and 2 over
  // height 3 give slope -2, l = √13 and sine -2/√13.
  double slope = topMajor - majorR;
  double l = std::sqrt(slope * slope + height * height);
  side->sine = slope / l;
  side->cosine = height / l;
  side->uScale = majorR;

  double bottomCentre[3] = {0, 0, -h}, topCentre[3] = {0, 0, h};
  double bottomMajor[3], topMajorV[3];
  for (int i = 0; i < 3; ++i)
  {
    bottomMajor[i] = axis[i] * majorR;
    topMajorV[i] = axis[i] * topMajor;
  }
  // The bottom ellipse serves the side face forward and the base face reversed, so the two coedges
  // become partners.
  Edge* bottom = b.ellipseEdge(bottomCentre, up, bottomMajor, ratio);
  Face* sideFace = b.face(side, false);
  b.loop(sideFace, {{bottom, false}});

  PlaneSurface* base = add(new PlaneSurface);
  set3(base->root, 0, 0, -h);
  for (int i = 0; i < 3; ++i)
  {
    base->normal[i] = down[i];
    base->uDir[i] = axis[i];
  }
  b.loop(b.face(base, false), {{bottom, true}});

  // A zero top radius ends the side in a point: no top edge or cap is built, and the side keeps
  // only its bottom loop.
  if (topXRadius > 0)
  {
    Edge* top = b.ellipseEdge(topCentre, up, topMajorV, ratio);
    b.loop(sideFace, {{top, true}});
    PlaneSurface* cap = add(new PlaneSurface);
    set3(cap->root, 0, 0, h);
    for (int i = 0; i < 3; ++i)
    {
      cap->normal[i] = up[i];
      cap->uDir[i] = axis[i];
    }
    b.loop(b.face(cap, false), {{top, false}});
  }
}

void File::CreateSphere(double radius)
{
  if (!positive(radius))
    invalid("sphere radius must be positive");
  resetFile(*this);
  AcisBuilder b(*this);
  b.startBody();
  SphereSurface* s = add(new SphereSurface);
  s->radius = radius;
  // The sphere's single face has no loop; bodyType still counts such a face as closed for spheres
  // and tori.
  b.face(s, false);
}

void File::CreateTorus(double majorRadius, double minorRadius)
{
  if (!positive(majorRadius) || !positive(minorRadius) || minorRadius >= majorRadius)
    invalid("torus radii must be positive, the minor one below the major one");
  resetFile(*this);
  AcisBuilder b(*this);
  b.startBody();
  TorusSurface* s = add(new TorusSurface);
  s->majorRadius = majorRadius;
  s->minorRadius = minorRadius;
  b.face(s, false);
}

// ---------------------------------------------------------------------------------------------

OdGeMatrix3d Transform::matrix() const
{
  // Rows of the affine part are the images of the axes; Ge matrices act on columns.
  OdGeMatrix3d m;
  for (int r = 0; r < 3; ++r)
  {
    // The affine part is stored transposed with respect to Ge rows and is multiplied by scale when
    // the matrix is rebuilt.
    for (int c = 0; c < 3; ++c)
      m[r][c] = affine[c][r] * scale;
    m[r][3] = translation[r];
  }
  return m;
}

void Transform::setMatrix(const OdGeMatrix3d& m)
{
  double det = m.det();
  // The scale is the cube root of |det|, which leaves the stored affine part with determinant ±1:
  // a uniform scale of 2 gives det 8, s 2 and an identity affine part.
  double s = std::cbrt(std::fabs(det));
  if (!(s > 0) || !std::isfinite(s))
    throw ABException(eABInvalidArgument, OdString("singular transformation"));
  scale = s;
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
      affine[c][r] = m[r][c] / s;
    translation[r] = m[r][3];
  }
  reflect = det < 0;
  bool identity = true;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      identity = identity && std::fabs(affine[r][c] - (r == c ? 1.0 : 0.0)) < 1e-12;
  // rotate is set only when the normalised part differs from identity by 1e-12 or more and there
  // is no reflection.
  rotate = !identity && !reflect;
  shear = !m.isScaledOrtho();
}

void Body::TransformBy(const OdGeMatrix3d& m)
{
  File* f = file();
  // A transform is created on first use, which needs the body to belong to a file.
  if (!m_pTransform)
  {
    if (!f)
      throw ABException(eABInvalidArgument, OdString("body outside a file"));
    m_pTransform = f->add(new Transform);
  }
  // m is applied after the existing placement, because it multiplies on the left.
  OdGeMatrix3d composed = m * m_pTransform->matrix();
  m_pTransform->setMatrix(composed);
  clearBox();
  // Cached boxes of the body's topology no longer hold.
  if (f)
    for (Entity* e : FileImpl::reachableFrom(*f, this))
      if (Topology* t = dynamic_cast<Topology*>(e))
        t->clearBox();
  // The bodies may now be placed alike, or apart.
  touch();
}

void File::transformBy(const OdGeMatrix3d& m)
{
  // A placement that several bodies share moves once.
  std::unordered_set<const Transform*> moved;
  // A transform already moved through another body is skipped. The transform in use after the call
  // is recorded, so a body that had none gets its new one entered.
  for (Body* b : FileImpl::bodies(*this))
    if (!b->GetTransform() || moved.insert(b->GetTransform()).second)
    {
      b->TransformBy(m);
      moved.insert(b->GetTransform());
    }
}

void FileImpl::completeEdgeParams(File& f)
{
  // The oldest versions store no edge parameters: take them from the curve at the vertices.
  for (Entity* e : f.entities())
  {
    Edge* edge = kind_cast<Edge>(e);
    if (!edge || edge->hasParams() || !edge->GetStart() || !edge->GetEnd() || !edge->GetStart()->GetPoint() ||
        !edge->GetEnd()->GetPoint())
      continue;
    const double* a = edge->GetStart()->GetPoint()->pos;
    const double* b = edge->GetEnd()->GetPoint()->pos;
    double ta = 0, tb = 0;
    if (auto* line = kind_cast<StraightCurve>(edge->GetCurve()))
    {
      // Each end's parameter is its projection onto dir divided by dir·dir, which is distance from
      // root when dir has unit length; a zero direction leaves the edge without parameters.
      double dd = line->dir[0] * line->dir[0] + line->dir[1] * line->dir[1] + line->dir[2] * line->dir[2];
      if (!(dd > 0))
        continue;
      double da[3], db[3];
      sub3(a, line->root, da);
      sub3(b, line->root, db);
      ta = (da[0] * line->dir[0] + da[1] * line->dir[1] + da[2] * line->dir[2]) / dd;
      tb = (db[0] * line->dir[0] + db[1] * line->dir[1] + db[2] * line->dir[2]) / dd;
    }
    else if (auto* ell = kind_cast<EllipseCurve>(edge->GetCurve()))
    {
      double minor[3];
      cross3(ell->normal, ell->major, minor);
      double mj = len3(ell->major), mn = len3(minor);
      if (!(mj > 0) || !(mn > 0))
        continue;
      // The angle is measured with x along major and y along normal×major divided by ratio, then
      // moved into [0, 2π).
      auto angle = [&](const double* p) {
        double d[3];
        sub3(p, ell->centre, d);
        double x = (d[0] * ell->major[0] + d[1] * ell->major[1] + d[2] * ell->major[2]) / mj;
        double y = (d[0] * minor[0] + d[1] * minor[1] + d[2] * minor[2]) / (mn * ell->ratio);
        double t = std::atan2(y, x);
        return t < 0 ? t + 2 * kPi : t;
      };
      ta = angle(a);
      // An edge starting and ending at one vertex spans a full turn. Otherwise forward edges get
      // tb > ta and reversed ones ta > tb; for example, forward ta 3π/2 and tb π/2 become tb 5π/2.
      tb = edge->GetStart() == edge->GetEnd() ? ta + 2 * kPi : angle(b);
      if (!edge->isReversed() && tb <= ta)
        tb += 2 * kPi;
      if (edge->isReversed() && ta <= tb)
        ta += 2 * kPi;
    }
    else
      continue;
    // Reversed edges store both parameters negated.
    if (edge->isReversed())
      edge->setParams(-ta, -tb);
    else
      edge->setParams(ta, tb);
  }
}

// Returns 0 with no body, or with no faces and neither wire nor edges; 1 for edges or a wire
// without faces; 3 when every face is planar in one plane and double-sided; 2 when the body is
// closed and no face is double-sided; 4 otherwise.
int File::bodyType() const
{
  Body* b = GetBody();
  if (!b)
    return 0;
  FileImpl::SubEntities subs;
  FileImpl::collectSubEntities(*this, subs);
  if (subs.faces.empty())
    return b->GetWire() || !subs.edges.empty() ? 1 : 0;
  bool closed = true, allPlanar = true, doubleSided = true, anyDouble = false;
  const PlaneSurface* first = nullptr;
  for (Face* f : subs.faces)
  {
    doubleSided = doubleSided && f->isDoubleSided();
    anyDouble = anyDouble || f->isDoubleSided();
    auto* plane = dynamic_cast<const PlaneSurface*>(f->GetSurface());
    if (!plane)
      allPlanar = false;
    else if (!first)
      first = plane;
    else
    {
      double c[3], d[3];
      cross3(plane->normal, first->normal, c);
      sub3(plane->root, first->root, d);
      double off = d[0] * first->normal[0] + d[1] * first->normal[1] + d[2] * first->normal[2];
      // Two planes count as the same when their normals' cross product is below 1e-9 and the root
      // offset along the first normal is small relative to the distance between roots; opposite
      // normals also pass.
      allPlanar = allPlanar && len3(c) < 1e-9 && std::fabs(off) < 1e-9 * (1 + len3(d));
    }
    // A face without loops is whole only on a closed surface.
    if (!f->GetLoop() && !dynamic_cast<const SphereSurface*>(f->GetSurface()) &&
        !dynamic_cast<const TorusSurface*>(f->GetSurface()))
      closed = false;
    size_t n = 0;
    // Both walks are capped at the entity count, so a broken next chain cannot loop forever; the
    // body is closed only if every coedge has a partner.
    for (Loop* l = f->GetLoop(); l && n <= entities().size(); l = l->GetNext(), ++n)
    {
      Coedge* start = l->GetStart();
      Coedge* c = start;
      size_t k = 0;
      while (c && k++ <= entities().size())
      {
        closed = closed && c->GetPartner() != nullptr;
        c = c->GetNext();
        if (c == start)
          break;
      }
    }
  }
  if (allPlanar && doubleSided)
    return 3;
  if (closed && !anyDouble)
    return 2;
  return 4;
}

} // namespace ACIS
