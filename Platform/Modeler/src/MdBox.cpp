// Boxes of the simple body generator, made by OpenCASCADE.
#include "MdBodyProcessor.h"

#include "Ge/GeMatrix3d.h"
#include "MdOcc.h"
#include "MdTestHooks.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <Standard_Failure.hxx>

OdMdBody* OdMdSimpleBodyGenerator::createBox(const OdGePoint3d& centre, const OdGeVector3d& halfSizes,
                                             const OdGeMatrix3d& frame)
{
  // The inputs are recorded before they are checked, so rejected calls are recorded too.
  MdTestHooks::record("createBox", {centre.x, centre.y, centre.z, halfSizes.x, halfSizes.y, halfSizes.z});
  // Written as a negated conjunction so a NaN size also fails and gives null.
  if (!(halfSizes.x > 0 && halfSizes.y > 0 && halfSizes.z > 0))
    return nullptr;
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  frame.getCoordSystem(origin, x, y, z);
  const double lx = x.length(), ly = y.length(), lz = z.length();
  // A zero-length frame axis cannot set a direction, so no box is made.
  if (lx < 1e-12 || ly < 1e-12 || lz < 1e-12)
    return nullptr;
  x /= lx;
  y /= ly;
  z /= lz;
  // Passes only if x is perpendicular to y and x, y, z form a right-handed unit triple (x × y · z
  // = 1); otherwise y and x are rebuilt from z.
  if (std::abs(x.dotProduct(y)) > 1e-9 || std::abs(z.dotProduct(x.crossProduct(y)) - 1) > 1e-9)
  {
    // A frame that is not right-handed and orthonormal: keep its z and x as they come.
    y = z.crossProduct(x);
    if (y.length() < 1e-12)
      return nullptr;
    y.normalize();
    x = y.crossProduct(z);
  }
  // The box is built from its lowest corner along the frame's axes, half a size back along each
  // axis from the centre.
  OdGePoint3d corner = centre - x * halfSizes.x - y * halfSizes.y - z * halfSizes.z;
  try
  {
    // gp_Ax2 takes z as its main direction and x as its X direction; y follows from them.
    gp_Ax2 axes(gp_Pnt(corner.x, corner.y, corner.z), gp_Dir(z.x, z.y, z.z), gp_Dir(x.x, x.y, x.z));
    return mdBodyFromOcc(BRepPrimAPI_MakeBox(axes, 2 * halfSizes.x, 2 * halfSizes.y, 2 * halfSizes.z).Shape()).release();
  }
  catch (const Standard_Failure&)
  {
    // Any failure in the box maker gives null rather than an exception.
    return nullptr;
  }
}
