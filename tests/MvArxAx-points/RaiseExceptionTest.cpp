// RaiseArxException and RaiseAcAXException: which of the HRESULT, the status and the code decides.
#include <gtest/gtest.h>

#include "AcAxErrors.h"

namespace
{
// The interface id is accepted and has no effect; the application's is what the server passes.
const GUID kAnyIid = {0x41D854CE, 0x8591, 0x45A7, {0x93, 0x09, 0x64, 0xC2, 0x5D, 0x09, 0x75, 0x61}};

struct ArxCase
{
  HRESULT hr;
  Acad::ErrorStatus es;
  uint32_t expected;
};

TEST(RaiseArxException, AGivenHResultWinsElseTheStatusGoesToFacility0x8020)
{
  const ArxCase cases[] = {
    {S_OK, Acad::eOk, 0x00000000u},
    {E_FAIL, Acad::eNoDatabase, 0x80004005u},
    {S_FALSE, Acad::eNoDatabase, 0x00000001u},
    {S_OK, Acad::eNoDatabase, 0x8020007Cu},
    {S_OK, Acad::eNoDocument, 0x8020014Au},
    {S_OK, Acad::eNullObjectPointer, 0x8020000Fu},
    {S_OK, Acad::eNullObjectId, 0x80200010u},
    {S_OK, static_cast<Acad::ErrorStatus>(46), 0x8020002Eu},
  };
  for (const ArxCase& c : cases)
  {
    EXPECT_EQ(c.expected, static_cast<uint32_t>(RaiseArxException(kAnyIid, c.hr, c.es))) << c.hr << ", " << c.es;
    EXPECT_EQ(c.expected, static_cast<uint32_t>(RaiseArxException(GUID_NULL, c.hr, c.es)));
  }
}

TEST(RaiseAcAXException, AGivenHResultWinsElseTheCode)
{
  EXPECT_EQ(0x8020000Fu, static_cast<uint32_t>(RaiseAcAXException(kAnyIid, S_OK, 0x8020000Fu)));
  EXPECT_EQ(0u, static_cast<uint32_t>(RaiseAcAXException(kAnyIid, S_OK, 0u)));
  EXPECT_EQ(0x80070057u, static_cast<uint32_t>(RaiseAcAXException(kAnyIid, E_INVALIDARG, 0x8020000Fu, 1, L"x")));
  EXPECT_EQ(0x80210010u, static_cast<uint32_t>(RaiseAcAXException(GUID_NULL, S_OK, 0x80210010u, 3.5)));
}
}  // namespace
