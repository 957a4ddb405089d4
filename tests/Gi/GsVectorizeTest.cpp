// A device with a vectorizing view draws its drawables: primitives reach the simplifier in output coordinates,
// with the traits in effect at each primitive.
#include <gtest/gtest.h>

#include "GsBaseVectorize.h"
#include "RxObjectImpl.h"

namespace {

struct Shell {
  std::vector<OdGePoint3d> points;
  std::vector<OdGeVector3d> normals;
  OdGiSubEntityTraitsData traits;
};

// Keeps each shell as it arrives, with the traits its draw context has in effect then.
struct CaptureSimplifier : OdGiGeometrySimplifier {
  std::vector<Shell> shells;
  void shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
                 const OdGiEdgeData*, const OdGiFaceData* faceData, const OdGiVertexData*) override {
    Shell shell{std::vector<OdGePoint3d>(vertexList, vertexList + numVertices), {}, drawContext()->effectiveTraits()};
    if (faceData && faceData->normals()) shell.normals.push_back(faceData->normals()[0]);
    shells.push_back(shell);
  }
};

// A triangle of the given colour and alpha, drawn where the model transform puts it.
struct Triangle : OdGiDrawable {
  OdCmEntityColor color;
  OdUInt8 alpha;
  OdGeVector3d shift;
  bool worldDraw(OdGiWorldDraw* draw) const override {
    static const OdGePoint3d points[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    static const OdInt32 faces[4] = {3, 0, 1, 2};
    static const OdGeVector3d normal(0, 0, 2);
    OdGiFaceData faceData;
    faceData.setNormals(&normal);
    if (alpha != 255) draw->subEntityTraits().setTransparency(OdCmTransparency(alpha));
    draw->subEntityTraits().setTrueColor(color);
    draw->geometry().pushModelTransform(OdGeMatrix3d::translation(shift));
    draw->geometry().shell(3, points, 4, faces, nullptr, &faceData);
    draw->geometry().popModelTransform();
    return true;
  }
};

struct Device : OdGsBaseVectorizeDevice {
  CaptureSimplifier simplifier;
  OdGsBaseVectorizeViewDefPtr createView() override {
    OdGsBaseVectorizeViewDefPtr view(new OdRxObjectImpl<OdGsBaseVectorizeViewDef>, kOdRxObjAttach);
    view->init(this);
    view->setDestGeometry(&simplifier);
    simplifier.setDrawContext(view.get());
    return view;
  }
};

TEST(GsVectorize, ADeviceUpdateDrawsEveryDrawableIntoTheSimplifier) {
  OdStaticRxObject<Triangle> red, blue;  // before the device, which holds them
  OdStaticRxObject<Device> device;
  OdGsBaseVectorizeViewDefPtr view = device.createView();
  device.addView(view.get());
  red.color = OdCmEntityColor(255, 0, 0);
  red.alpha = 127;
  blue.color = OdCmEntityColor(0, 0, 255);
  blue.alpha = 255;
  blue.shift = OdGeVector3d(100, 0, 0);
  device.addDrawable(&red);
  device.addDrawable(&blue);
  view->setView(OdGePoint3d::kOrigin, OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 1000, 1000);
  device.onSize(OdGsDCRect(0, 1920, 0, 1080));
  view->setEyeToOutputTransform(view->eyeToScreenMatrix());
  device.update();

  ASSERT_EQ(device.simplifier.shells.size(), 2u);
  const Shell& first = device.simplifier.shells[0];
  EXPECT_TRUE(first.points[1].isEqualTo(OdGePoint3d(960 + 10.8, 540, 0)));
  EXPECT_TRUE(first.normals[0].isEqualTo(OdGeVector3d(0, 0, 1))) << "turned and made unit";
  EXPECT_EQ(first.traits.trueColor(), OdCmEntityColor(255, 0, 0));
  EXPECT_EQ(first.traits.transparency().serializeOut(), 0x0200007Fu);
  // The second drawable starts from fresh traits: by-layer transparency, its own colour, its own shift.
  const Shell& second = device.simplifier.shells[1];
  EXPECT_TRUE(second.points[0].isEqualTo(OdGePoint3d(960 + 108, 540, 0)));
  EXPECT_EQ(second.traits.trueColor(), OdCmEntityColor(0, 0, 255));
  EXPECT_TRUE(second.traits.transparency().isByLayer());

  // An updated view is drawn again only after an invalidate.
  device.update();
  EXPECT_EQ(device.simplifier.shells.size(), 2u);
  device.invalidate();
  device.update();
  EXPECT_EQ(device.simplifier.shells.size(), 4u);
  EXPECT_THROW(device.viewAt(1), OdError);
}

}  // namespace
