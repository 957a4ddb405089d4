// OdGiMapper: how a material is mapped onto the geometry it is applied to.
#ifndef OD_GI_MATERIAL_H
#define OD_GI_MATERIAL_H

#include "Ge/GeMatrix3d.h"

// Every default is a concrete value rather than an inherit value, and kIdentity is built from
// exactly these defaults.
class OdGiMapper
{
public:
  enum Projection
  {
    kInheritProjection = 0,
    kPlanar = 1,
    kBox = 2,
    kCylinder = 3,
    kSphere = 4
  };
  enum Tiling
  {
    kInheritTiling = 0,
    kTile = 1,
    kCrop = 2,
    kClamp = 3,
    kMirror = 4
  };
  enum AutoTransform
  {
    // These values are distinct single bits, unlike the other two enums, and the inherit value is
    // zero with no bit set.
    kInheritAutoTransform = 0x0,
    kNone = 0x1,
    kObject = 0x2,
    kModel = 0x4
  };

  // Planar projection, tiling in u and v, no automatic transform, identity transform.
  OdGiMapper() = default;
  // Defined by default construction, so it compares equal to any mapper left at its defaults:
  // planar, tile in u and v, kNone, and a default matrix.
  static const OdGiMapper kIdentity;

  Projection projection() const { return m_projection; }
  void setProjection(Projection projection) { m_projection = projection; }
  Tiling uTiling() const { return m_uTiling; }
  Tiling vTiling() const { return m_vTiling; }
  void setUTiling(Tiling tiling) { m_uTiling = tiling; }
  void setVTiling(Tiling tiling) { m_vTiling = tiling; }
  AutoTransform autoTransform() const { return m_autoTransform; }
  void setAutoTransform(AutoTransform autoTransform) { m_autoTransform = autoTransform; }
  const OdGeMatrix3d& transform() const { return m_transform; }
  void setTransform(const OdGeMatrix3d& transform) { m_transform = transform; }

  // Two mappers are equal only when all five fields match, the matrix included.
  bool operator==(const OdGiMapper& other) const
  {
    return m_projection == other.m_projection && m_uTiling == other.m_uTiling && m_vTiling == other.m_vTiling &&
           m_autoTransform == other.m_autoTransform && m_transform == other.m_transform;
  }
  bool operator!=(const OdGiMapper& other) const { return !(*this == other); }

private:
  // None of the defaults inherits, so a fresh mapper states its own projection, tiling and
  // transform.
  Projection m_projection = kPlanar;
  Tiling m_uTiling = kTile;
  Tiling m_vTiling = kTile;
  AutoTransform m_autoTransform = kNone;
  OdGeMatrix3d m_transform;
};

#endif
