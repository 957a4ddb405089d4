// The library exports its entry points and helpers by name and keeps everything else hidden.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {
struct Library {
  Library() : handle(dlopen(MVARXAX_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle) dlclose(handle);
  }
  void* handle;
};

TEST(Exports, EntryPointsAndHelpersAreVisible) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  for (const char* name : {"DllMain", "DllGetClassObject", "DllCanUnloadNow"})
    EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
  // C++ helpers keep their full names.
  for (const char* name : {"_Z24AcAxGetShowAssociativityR12AcDbObjectIdPs", "_ZN13AcAxObjectRef8assignIdE12AcDbObjectId",
                           "_Z23AcAxGetIUnknownOfObjectPP8IUnknownR12AcDbObjectIdP9IDispatch",
                           "_Z23AcAxGetIUnknownOfObjectPP8IUnknownP10AcDbObjectP9IDispatch",
                           "_Z15AcAxGetDatabaseP12AcDbDatabaseP9IDispatchPS2_", "_Z17AcAxGetObjectId32RKl",
                           "_ZN11AcAxDocLockC1ERK12AcDbObjectIdNS_11DocLockTypeE",
                           "_Z13AcOpmEditableP8IUnknownP21ACAD_OPMPROPMAP_ENTRYiPi",
                           "_Z22AcOpmGetCommandButtonsP8IUnknownP11HINSTANCE__RSt6vectorI12CMDBTN_ENTRYSaIS4_EEP10tagVARIANT",
                           // both forms of the shared members' helpers
                           "_Z12AcAxGetLayerR12AcDbObjectIdPPw", "_Z12AcAxGetLayerR13AcAxObjectRefPPw",
                           "_Z16AcAxPutTrueColorR13AcAxObjectRefP14IAcadAcCmColor",
                           "_Z20AcAxGetShadowDisplayR13AcAxObjectRefP19AcShadowDisplayType"})
    EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
}

TEST(Exports, InnerPartsStayHidden) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  for (const char* name : {"_Z16MvArxAxObjectMapv", "_Z21MvArxAxReloadLanguagePv", "_Module", "theApp"})
    EXPECT_EQ(dlsym(lib.handle, name), nullptr) << name;
}
}  // namespace
