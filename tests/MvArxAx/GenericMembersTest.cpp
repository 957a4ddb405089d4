// The members every object and entity shares, on a bound line: which automation-library function each one
// reaches with the line's id, which puts answer the library's 0x00200000 as S_OK, and that failures pass through.
#include <functional>

#include "AcadAcCmColor.h"
#include "EntityFixture.h"
#include "OdaX.h"

namespace {

// Frees what a member left in its out values.
struct Outs {
  // Getters that hand back a string write it here; SysFreeString accepts a null BSTR, so the
  // destructor can free it even when the member wrote nothing.
  BSTR text = nullptr;
  // a and b take array or variant outs such as GetXData's two values, GetBoundingBox's corners,
  // and the arrays from ArrayPolar, ArrayRectangular and IntersectWith.
  VARIANT a, b;
  // Copy, Mirror and Mirror3D write the new object here; the destructor releases it only when a
  // member set it.
  IDispatch* object = nullptr;
  // Both VARIANTs must be initialised before any member runs, so that VariantClear in the
  // destructor is valid when a member fails and leaves them untouched.
  Outs() {
    VariantInit(&a);
    VariantInit(&b);
  }
  // Runs when callWith returns, after the member's answer and its library calls have been taken,
  // so each case frees what it received under success or failure alike.
  ~Outs() {
    SysFreeString(text);
    VariantClear(&a);
    VariantClear(&b);
    if (object) object->Release();
  }
};

// The point and matrix arguments the members take, made once per call and cleared after it.
struct Args {
  // p1 is the origin and p2, p3 the unit X and Y points, so Move, Rotate3D and Mirror get two
  // distinct points and Mirror3D gets three points spanning the XY plane; SetXData reuses p1 and
  // p2 as its two arrays.
  VARIANT p1 = doubles({0, 0, 0}), p2 = doubles({1, 0, 0}), p3 = doubles({0, 1, 0});
  // The 4x4 identity written as sixteen values, so TransformBy receives a well-formed matrix.
  VARIANT matrix = doubles({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 4);
  // One name serves every member that takes a string: the XData application, layer, linetype, plot
  // style, transparency and material.
  BSTR name = SysAllocString(L"0");
  ~Args() {
    // Every VARIANT is cleared, including any that a member left unused.
    for (VARIANT* v : {&p1, &p2, &p3, &matrix}) VariantClear(v);
    SysFreeString(name);
  }
};

using Member = std::function<HRESULT(IAcadLine*, Args&, Outs&)>;

// One row of the table: a member call, the library function it must reach, and whether a library
// answer of 0x00200000 becomes S_OK.
struct MemberCase {
  const char* label;
  Member call;
  const char* function;      // the OdOx function reached
  bool answersPropertySet;   // 0x00200000 from the library answers S_OK
};

// Lets test output name a row by its label instead of dumping the struct's bytes.
void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.label; }

// A failure no code of the system makes, to see it pass unchanged.
const HRESULT kLibraryFailure = static_cast<HRESULT>(0x80AB0123u);

// Each row runs against a fresh line in a fresh drawing, so earlier rows' programmed results and
// calls cannot leak into later rows.
class GenericMember : public Drawing, public testing::WithParamInterface<MemberCase> {
 protected:
  // The line runs from (1,0,0) to (3,0,0); the ASSERT ends the test before any member is called if
  // no wrapper comes back.
  void SetUp() override {
    Drawing::SetUp();
    lineId = addLine(OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0));
    line = wrapperOf<IAcadLine>(lineId);
    ASSERT_TRUE(line);
  }

  // The member's answer when the library answers `programmed`, and the library calls it made.
  HRESULT callWith(HRESULT programmed, std::vector<HostDoubles::OdaXCall>& calls) {
    // Programmed before the call, so the member sees this result on its first and only library
    // call.
    HostDoubles::setOdaXResult(GetParam().function, programmed);
    // The call log already holds whatever SetUp caused; remembering its size keeps only the calls
    // this member makes.
    const size_t before = HostDoubles::odaXCalls().size();
    Args args;
    Outs outs;
    // args and outs are locals, so their destructors run after the calls are copied and before the
    // answer is returned.
    const HRESULT hr = GetParam().call(line, args, outs);
    // Copies the tail of the log from the remembered size; for example, with 3 entries before and
    // 4 after, calls gets only the fourth.
    calls.assign(HostDoubles::odaXCalls().begin() + static_cast<std::ptrdiff_t>(before), HostDoubles::odaXCalls().end());
    return hr;
  }

  // Kept so tests can compare the id the library receives with the line's own id.
  AcDbObjectId lineId;
  CComPtr<IAcadLine> line;
};

// Under a programmed failure the member must still make exactly one call, to its named function,
// passing the bound line's id.
TEST_P(GenericMember, ReachesItsLibraryFunctionWithTheLinesId) {
  std::vector<HostDoubles::OdaXCall> calls;
  // The answer is ignored here; only the recorded calls are checked.
  callWith(kLibraryFailure, calls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, GetParam().function);
  EXPECT_EQ(calls[0].id, lineId.value());
}

// The failure code is one no part of the system produces, so getting it back proves it was passed
// through and not rebuilt.
TEST_P(GenericMember, PassesTheLibrarysFailureUnchanged) {
  std::vector<HostDoubles::OdaXCall> calls;
  EXPECT_EQ(callWith(kLibraryFailure, calls), kLibraryFailure);
}

// kOdOxPropertySet is a success code other than S_OK; put rows must turn it into S_OK, while every
// other row must return it as given.
TEST_P(GenericMember, AnswersPropertySetAsSOkOnlyForTheNinePuts) {
  std::vector<HostDoubles::OdaXCall> calls;
  EXPECT_EQ(callWith(kOdOxPropertySet, calls), GetParam().answersPropertySet ? S_OK : kOdOxPropertySet);
}

// A colour of this server over a host colour.
CComPtr<IAcadAcCmColor> serverColor() {
  // Built fresh for each put_TrueColor call, so the colour argument has its own host object.
  CComPtr<IAcadAcCmColor> color;
  MORV_AUTOMATION::IAcadAcCmColor* host = MORV_AUTOMATION::newColor();
  // Wraps the host colour in this server's colour class, asking for IAcadAcCmColor straight into
  // the smart pointer.
  AcAxNewBridged<CAxAcadAcCmColor>(host, IID_IAcadAcCmColor, reinterpret_cast<void**>(&color.p));
  // Drops the reference that newColor handed out; the wrapper has already been given the host
  // pointer.
  host->Release();
  return color;
}

// The name generator uses the label, so each instantiated test ends in a name such as
// Table/GenericMember.ReachesItsLibraryFunctionWithTheLinesId/Handle.
INSTANTIATE_TEST_SUITE_P(
    Table, GenericMember,
    testing::Values(
        MemberCase{"Handle", [](IAcadLine* l, Args&, Outs& o) { return l->get_Handle(&o.text); }, "OdOxGetHandle",
                   false},
        MemberCase{"ObjectName", [](IAcadLine* l, Args&, Outs& o) { return l->get_ObjectName(&o.text); },
                   "OdOxGetObjectName", false},
        MemberCase{"EntityName", [](IAcadLine* l, Args&, Outs& o) { return l->get_EntityName(&o.text); },
                   "OdOxGetObjectName", false},
        MemberCase{"GetXData", [](IAcadLine* l, Args& a, Outs& o) { return l->GetXData(a.name, &o.a, &o.b); },
                   "OdOxGetXData", false},
        MemberCase{"SetXData", [](IAcadLine* l, Args& a, Outs&) { return l->SetXData(a.p1, a.p2); }, "OdOxSetXData",
                   false},
        MemberCase{"Delete", [](IAcadLine* l, Args&, Outs&) { return l->Delete(); }, "OdOxErase", false},
        MemberCase{"Erase", [](IAcadLine* l, Args&, Outs&) { return l->Erase(); }, "OdOxErase", false},
        MemberCase{"HasExtensionDictionary",
                   [](IAcadLine* l, Args&, Outs&) {
                     // A stack out value; the answer itself is not checked, only the HRESULT and
                     // the calls.
                     VARIANT_BOOL has = VARIANT_FALSE;
                     return l->get_HasExtensionDictionary(&has);
                   },
                   "OdOxHasExtensionDictionary", false},
        MemberCase{"GetExtensionDictionary",
                   [](IAcadLine* l, Args&, Outs&) {
                     // The dictionary out is left unreleased because the library is only ever
                     // programmed here to fail or to answer a set code.
                     IAcadDictionary* dictionary = nullptr;
                     return l->GetExtensionDictionary(&dictionary);
                   },
                   "OdOxGetExtensionDictionary", false},
        MemberCase{"OwnerID",
                   [](IAcadLine* l, Args&, Outs&) {
                     // Seeded with 7 so the check below shows the member overwrote it, even though
                     // the library reports a failure or a set code.
                     LONG_PTR owner = 7;
                     const HRESULT hr = l->get_OwnerID(&owner);
                     EXPECT_EQ(owner, 0);  // the local value when the library leaves nothing
                     return hr;
                   },
                   "OdOxGetOwnerId", false},
        MemberCase{"TrueColorPut", [](IAcadLine* l, Args&, Outs&) { return l->put_TrueColor(serverColor()); },
                   "OdOxPutTrueColor", true},
        MemberCase{"LayerGet", [](IAcadLine* l, Args&, Outs& o) { return l->get_Layer(&o.text); }, "OdOxGetLayer", false},
        MemberCase{"LayerPut", [](IAcadLine* l, Args& a, Outs&) { return l->put_Layer(a.name); }, "OdOxPutLayer", true},
        MemberCase{"LinetypeGet", [](IAcadLine* l, Args&, Outs& o) { return l->get_Linetype(&o.text); },
                   "OdOxGetLinetype", false},
        MemberCase{"LinetypePut", [](IAcadLine* l, Args& a, Outs&) { return l->put_Linetype(a.name); },
                   "OdOxPutLinetype", true},
        MemberCase{"LinetypeScaleGet",
                   [](IAcadLine* l, Args&, Outs&) {
                     // Plain out values like this one need no cleanup, so they stay local to the
                     // lambda and out of Outs.
                     double scale = 0;
                     return l->get_LinetypeScale(&scale);
                   },
                   "OdOxGetLinetypeScale", false},
        MemberCase{"LinetypeScalePut", [](IAcadLine* l, Args&, Outs&) { return l->put_LinetypeScale(2.0); },
                   "OdOxPutLinetypeScale", true},
        MemberCase{"VisibleGet",
                   [](IAcadLine* l, Args&, Outs&) {
                     // VARIANT_BOOL out seeded false; only the HRESULT is compared.
                     VARIANT_BOOL visible = VARIANT_FALSE;
                     return l->get_Visible(&visible);
                   },
                   "OdOxGetVisible", false},
        MemberCase{"VisiblePut", [](IAcadLine* l, Args&, Outs&) { return l->put_Visible(VARIANT_FALSE); },
                   "OdOxPutVisible", true},
        MemberCase{"ArrayPolar", [](IAcadLine* l, Args& a, Outs& o) { return l->ArrayPolar(3, 1.0, a.p1, &o.a); },
                   "OdOxArrayPolar", false},
        MemberCase{"ArrayRectangular",
                   [](IAcadLine* l, Args&, Outs& o) { return l->ArrayRectangular(2, 2, 1, 1.0, 1.0, 1.0, &o.a); },
                   "OdOxArrayRectangular", false},
        MemberCase{"Highlight", [](IAcadLine* l, Args&, Outs&) { return l->Highlight(VARIANT_TRUE); }, "OdOxHighlight",
                   false},
        MemberCase{"Copy", [](IAcadLine* l, Args&, Outs& o) { return l->Copy(&o.object); }, "OdOxCopy", false},
        MemberCase{"Move", [](IAcadLine* l, Args& a, Outs&) { return l->Move(a.p1, a.p2); }, "OdOxMove", false},
        MemberCase{"Rotate", [](IAcadLine* l, Args& a, Outs&) { return l->Rotate(a.p1, 1.0); }, "OdOxRotate", false},
        MemberCase{"Rotate3D", [](IAcadLine* l, Args& a, Outs&) { return l->Rotate3D(a.p1, a.p2, 1.0); },
                   "OdOxRotate3D", false},
        MemberCase{"Mirror", [](IAcadLine* l, Args& a, Outs& o) { return l->Mirror(a.p1, a.p2, &o.object); },
                   "OdOxMirror", false},
        MemberCase{"Mirror3D",
                   [](IAcadLine* l, Args& a, Outs& o) { return l->Mirror3D(a.p1, a.p2, a.p3, &o.object); },
                   "OdOxMirror3D", false},
        MemberCase{"ScaleEntity", [](IAcadLine* l, Args& a, Outs&) { return l->ScaleEntity(a.p1, 2.0); },
                   "OdOxScaleEntity", false},
        MemberCase{"TransformBy", [](IAcadLine* l, Args& a, Outs&) { return l->TransformBy(a.matrix); },
                   "OdOxTransformBy", false},
        MemberCase{"Update", [](IAcadLine* l, Args&, Outs&) { return l->Update(); }, "OdOxUpdate", false},
        MemberCase{"GetBoundingBox", [](IAcadLine* l, Args&, Outs& o) { return l->GetBoundingBox(&o.a, &o.b); },
                   "OdOxGetBoundingBox", false},
        MemberCase{"IntersectWith",
                   [](IAcadLine* l, Args&, Outs& o) { return l->IntersectWith(l, static_cast<AcExtendOption>(0), &o.a); },
                   "OdOxIntersectWith", false},
        MemberCase{"PlotStyleNameGet", [](IAcadLine* l, Args&, Outs& o) { return l->get_PlotStyleName(&o.text); },
                   "OdOxGetPlotStyleName", false},
        MemberCase{"PlotStyleNamePut", [](IAcadLine* l, Args& a, Outs&) { return l->put_PlotStyleName(a.name); },
                   "OdOxPutPlotStyleName", true},
        MemberCase{"LineweightGet",
                   [](IAcadLine* l, Args&, Outs&) {
                     // Value-initialised enum out; only the HRESULT and the reached function are
                     // checked.
                     ACAD_LWEIGHT weight{};
                     return l->get_Lineweight(&weight);
                   },
                   "OdOxGetLineWeight", false},
        MemberCase{"LineweightPut",
                   [](IAcadLine* l, Args&, Outs&) { return l->put_Lineweight(static_cast<ACAD_LWEIGHT>(25)); },
                   "OdOxPutLineWeight", true},
        MemberCase{"TransparencyGet",
                   [](IAcadLine* l, Args&, Outs& o) { return l->get_EntityTransparency(&o.text); },
                   "OdOxGetTransparency", false},
        MemberCase{"TransparencyPut",
                   [](IAcadLine* l, Args& a, Outs&) { return l->put_EntityTransparency(a.name); },
                   "OdOxPutTransparency", true},
        MemberCase{"MaterialGet", [](IAcadLine* l, Args&, Outs& o) { return l->get_Material(&o.text); },
                   "OdOxGetMaterial", false},
        MemberCase{"MaterialPut", [](IAcadLine* l, Args& a, Outs&) { return l->put_Material(a.name); },
                   "OdOxPutMaterial", true},
        MemberCase{"ColorGet",
                   [](IAcadLine* l, Args&, Outs&) {
                     // Same pattern for the ACI colour getter: zero-initialised and unchecked.
                     ACAD_COLOR color{};
                     return l->get_color(&color);
                   },
                   "OdOxGetColor", false},
        MemberCase{"ColorPut", [](IAcadLine* l, Args&, Outs&) { return l->put_color(static_cast<ACAD_COLOR>(1)); },
                   "OdOxPutColor", true}),
    [](const testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.label); });

// TrueColor and Hyperlinks wrap what the library hands out: a failure passes, a success without an object
// leaves nothing to wrap.
TEST_F(Drawing, MembersThatWrapTheLibrarysObjectPassItsFailure) {
  // A separate line in the plain Drawing fixture, since these getters are not part of the table.
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0)));
  // Both getters are made to fail so that the wrapping step never sees a library object.
  HostDoubles::setOdaXResult("OdOxGetTrueColor", kLibraryFailure);
  HostDoubles::setOdaXResult("OdOxGetHyperlinks", kLibraryFailure);
  CComPtr<IAcadAcCmColor> color;
  // color.p is passed directly; a failure must leave it null, as checked below.
  EXPECT_EQ(line->get_TrueColor(&color.p), kLibraryFailure);
  CComPtr<IAcadHyperlinks> links;
  EXPECT_EQ(line->get_Hyperlinks(&links.p), kLibraryFailure);
  EXPECT_FALSE(color);
  EXPECT_FALSE(links);
  // A success code with no object handed out: there is nothing to wrap, so the member answers
  // E_POINTER and writes no colour.
  HostDoubles::setOdaXResult("OdOxGetTrueColor", kOdOxPropertySet);
  EXPECT_EQ(line->get_TrueColor(&color.p), E_POINTER);
  EXPECT_FALSE(color);
}

TEST_F(Drawing, ObjectIdEntityTypeAndOutPointersWithoutTheLibrary) {
  // Each member below is answered from the wrapper's own state; the log size taken next proves
  // that no library function is reached.
  const AcDbObjectId id = addLine(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  CComPtr<IAcadLine> line = wrapperOf<IAcadLine>(id);
  const size_t before = HostDoubles::odaXCalls().size();
  LONG_PTR objectId = 0;
  ASSERT_EQ(line->get_ObjectID(&objectId), S_OK);
  // ObjectID hands back the database id's raw value, cast through LONG_PTR.
  EXPECT_EQ(static_cast<OdUInt64>(objectId), id.value());
  LONG type = 0;
  // EntityType is not implemented even when the out pointer is valid.
  EXPECT_EQ(line->get_EntityType(&type), E_NOTIMPL);
  // Null out pointers are refused before any work, for the id and for the application and document
  // getters.
  EXPECT_EQ(line->get_ObjectID(nullptr), E_POINTER);
  EXPECT_EQ(line->get_OwnerID(nullptr), E_POINTER);
  EXPECT_EQ(line->get_Application(nullptr), E_POINTER);
  EXPECT_EQ(line->get_Document(nullptr), E_POINTER);
  // No library call was logged by any of the calls above.
  EXPECT_EQ(HostDoubles::odaXCalls().size(), before);
}

}  // namespace
