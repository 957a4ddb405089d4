// A host may load the library at run time, as a plugin host does, into a process that has not loaded it yet.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// dlopen refuses a library whose thread-local storage asks for more of the process's static block than glibc
// keeps in reserve for libraries loaded late (thread-locals of the initial-exec model take it from there).
TEST(LoadAtRunTime, TheLibraryLoadsIntoAProcessThatHasNotLoadedIt) {
  ASSERT_EQ(dlopen(MORVIFC_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the test program must not link it";
  void* handle = dlopen(MORVIFC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  EXPECT_NE(dlsym(handle, "_ZN3IFC7Context13CreateContextENS0_4TypeE"), nullptr);  // IFC::Context::CreateContext
  dlclose(handle);
}

}  // namespace
