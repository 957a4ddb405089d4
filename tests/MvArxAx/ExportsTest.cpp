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
  for (const char* name : {"_Z24AcAxGetShowAssociativityR12AcDbObjectIdPs", "_ZN13AcAxObjectRef8assignIdE12AcDbObjectId"})
    EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
}

TEST(Exports, InnerPartsStayHidden) {
  Library lib;
  ASSERT_NE(lib.handle, nullptr) << dlerror();
  for (const char* name : {"_Z16MvArxAxObjectMapv", "_Z21MvArxAxReloadLanguagePv", "_Module", "theApp"})
    EXPECT_EQ(dlsym(lib.handle, name), nullptr) << name;
}
}  // namespace
