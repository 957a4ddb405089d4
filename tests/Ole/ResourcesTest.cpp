// Module resources: string blocks as the loader lays them out, images with handles, pictures, debugger lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OleControls.h"
#include "OleFaults.h"

namespace {

// The strings of a block as its 16 length-prefixed UTF-16 strings.
std::vector<std::u16string> blockStrings(HMODULE module, UINT block) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(block), RT_STRING);
  if (!found) return {};
  const auto* units = static_cast<const uint16_t*>(LockResource(LoadResource(module, found)));
  // SizeofResource answers bytes, and halving them gives the number of UTF-16 units.
  const size_t count = SizeofResource(module, found) / 2;
  std::vector<std::u16string> strings;
  // Each slot is a length unit followed by that many units, so the step is 1 + length. An empty
  // slot advances by 1, and "last" advances by 5.
  for (size_t at = 0; at < count; at += 1 + units[at])
    strings.emplace_back(reinterpret_cast<const char16_t*>(units + at + 1), units[at]);
  return strings;
}

TEST(StringBlocks, HoldSixteenStringsInTheirSlots) {
  HMODULE module = OleModules::registerModule(L"ResourcesBlocks");
  // Ids are grouped sixteen to a block numbered from 1. Id 17 goes to block 17 / 16 + 1 = 2, slot
  // 17 % 16 = 1, and id 31 goes to block 2, slot 15.
  OleModules::addString(module, 17, L"seventeen");
  OleModules::addString(module, 31, L"last");
  const std::vector<std::u16string> strings = blockStrings(module, 2);
  ASSERT_EQ(strings.size(), 16u);
  EXPECT_EQ(strings[1], u"seventeen");
  EXPECT_EQ(strings[15], u"last");
  // Slots that were never set are empty strings. Block 1 has no strings at all, so it is not
  // found.
  EXPECT_EQ(strings[0], u"");
  EXPECT_TRUE(blockStrings(module, 1).empty());
  // A block is found only under its own resource type and in a real module.
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(2), RT_BITMAP), nullptr);
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(2), RT_STRING), nullptr);
}

TEST(StringBlocks, CarryCharactersBeyondTheBasicPlaneAsSurrogatePairs) {
  HMODULE module = OleModules::registerModule(L"ResourcesWide");
  // Id 0 is slot 0 of block 1. The character beyond the basic plane takes two units, so "a" plus
  // it is 3 units.
  OleModules::addString(module, 0, L"a\U0001F600");
  const std::vector<std::u16string> strings = blockStrings(module, 1);
  ASSERT_EQ(strings.size(), 16u);
  EXPECT_EQ(strings[0], std::u16string(u"a\U0001F600"));
  EXPECT_EQ(strings[0].size(), 3u);
}

TEST(Images, HandlesAreMadePerLoadAndFreedOnce) {
  HMODULE module = OleModules::registerModule(L"ResourcesImages");
  OleModules::addImage(module, L"ARROW", IMAGE_BITMAP, 16, 16);
  OleModules::addImage(module, MAKEINTRESOURCEW(7), IMAGE_ICON, 32, 32);
  // Counting from the current number of live handles keeps the test independent of images other
  // tests left open.
  const int before = OleModules::liveImageHandles();
  HANDLE bitmap = LoadImageW(module, L"ARROW", IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
  HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(7), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(icon, nullptr);
  // An image is found only under the type it was added with, and a failed load creates no handle,
  // so only two handles are added.
  EXPECT_EQ(LoadImageW(module, L"ARROW", IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR), nullptr);
  EXPECT_EQ(LoadImageW(module, L"NONE", IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR), nullptr);
  EXPECT_EQ(OleModules::liveImageHandles(), before + 2);
  // A bitmap handle is refused by DestroyIcon. DeleteObject frees it once, and a second delete
  // fails.
  EXPECT_FALSE(DestroyIcon(bitmap));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(OleModules::liveImageHandles(), before);
}

TEST(Pictures, OwnTheirHandleWhenAskedTo) {
  HMODULE module = OleModules::registerModule(L"ResourcesPictures");
  OleModules::addImage(module, L"ICON", IMAGE_ICON, 16, 16);
  const int before = OleModules::liveImageHandles();
  for (BOOL own : {TRUE, FALSE}) {
    HANDLE icon = LoadImageW(module, L"ICON", IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR);
    PICTDESC description = {sizeof(PICTDESC), static_cast<UINT>(PICTYPE_ICON), icon, nullptr};
    IPicture* picture = nullptr;
    ASSERT_EQ(OleCreatePictureIndirect(&description, IID_IPicture, own, reinterpret_cast<void**>(&picture)), S_OK);
    SHORT type = 0;
    picture->get_Type(&type);
    EXPECT_EQ(type, PICTYPE_ICON);
    OLE_HANDLE handle = 0;
    picture->get_Handle(&handle);
    EXPECT_EQ(handle, static_cast<OLE_HANDLE>(reinterpret_cast<uintptr_t>(icon)));
    picture->Release();
    // When the picture owns the icon, releasing it destroys the handle. Otherwise the icon stays
    // live until the test destroys it.
    EXPECT_EQ(OleModules::liveImageHandles(), own ? before : before + 1);
    if (!own) DestroyIcon(icon);
  }
}

TEST(Pictures, RefuseBadDescriptionsAndFailedAllocations) {
  HMODULE module = OleModules::registerModule(L"ResourcesBadPictures");
  OleModules::addImage(module, L"BMP", IMAGE_BITMAP, 8, 8);
  HANDLE bitmap = LoadImageW(module, L"BMP", IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
  // The non-null starting value shows that a refused creation writes nullptr.
  void* out = reinterpret_cast<void*>(1);
  // A size field other than sizeof(PICTDESC) is refused.
  PICTDESC wrongSize = {16, static_cast<UINT>(PICTYPE_BITMAP), bitmap, nullptr};
  EXPECT_EQ(OleCreatePictureIndirect(&wrongSize, IID_IPicture, TRUE, &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
  PICTDESC wrongType = {sizeof(PICTDESC), 2, bitmap, nullptr};
  EXPECT_EQ(OleCreatePictureIndirect(&wrongType, IID_IPicture, TRUE, &out), E_INVALIDARG);
  PICTDESC good = {sizeof(PICTDESC), static_cast<UINT>(PICTYPE_BITMAP), bitmap, nullptr};
  EXPECT_EQ(OleCreatePictureIndirect(&good, IID_IDispatch, TRUE, &out), E_NOINTERFACE);  // the picture went
  // The owning picture took the first bitmap with it, so a fresh handle is loaded for the
  // remaining checks.
  bitmap = LoadImageW(module, L"BMP", IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
  good.handle = bitmap;
  {
    OleFaultScope fault(OleCall::Allocate, 1, E_OUTOFMEMORY);
    EXPECT_EQ(OleCreatePictureIndirect(&good, IID_IPicture, TRUE, &out), E_OUTOFMEMORY);
  }
  EXPECT_TRUE(DeleteObject(bitmap));  // a failed creation leaves the handle with its caller
}

// The hook lambda captures nothing, so it reaches the collected lines through this function's
// static list.
std::vector<std::string>& debugLines() {
  static std::vector<std::string> lines;
  return lines;
}

TEST(DebugOutput, GoesToTheHook) {
  debugLines().clear();
  DebugOutputHook previous = setDebugOutputHook([](const char* line) { debugLines().push_back(line); });
  OutputDebugStringA("first\n");
  // A null string is expected to produce no line, since only "first\n" is collected.
  OutputDebugStringA(nullptr);
  // The previous hook is restored so output from later tests is not collected here.
  setDebugOutputHook(previous);
  EXPECT_EQ(debugLines(), std::vector<std::string>{"first\n"});
}

}  // namespace
