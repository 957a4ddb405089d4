// The 3D face wrapper: four corners and the visibility of the four edges between them.
#pragma once

#include "AcadEntityWrapper.h"
#include "AutoCADMembers.h"

class CAxAcad3DFace
    : public AcAxEntityWrapper<
          CAxAcad3DFace, IAcad3DFaceMembers<IAcadEntityDispatchImpl<CAxAcad3DFace, &CLSID_Acad3DFace, IAcad3DFace, &IID_IAcad3DFace>>,
          &CLSID_Acad3DFace, IAcad3DFace, &IID_IAcad3DFace, OdDbFace>
{
public:
  // Twelve doubles, x0, y0, z0 ... z3. A put reads all twelve before the first corner moves.
  HRESULT get_Coordinates(VARIANT* corners) override;
  HRESULT put_Coordinates(VARIANT corners) override;
};
