// The standard catch chain: each thrown type to the HRESULT a member answers.
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AcAxCatchChain.h"
#include "AcAxErrors.h"
#include "AcDbCore.h"
#include "ComError.h"
#include "OdError.h"
#include "AcAxPoint.h"
#include "SafeArrayBuilders.h"

using namespace AxTest;

namespace
{
struct Thrown
{
  std::string name;
  std::function<void()> raise;
  uint32_t expected;
};

void PrintTo(const Thrown& thrown, std::ostream* os) { *os << thrown.name; }

struct NotAnError
{
};

const std::vector<Thrown>& thrownTypes()
{
  static const std::vector<Thrown> all = {
    // The host's error status.
    {"ErrorStatusZeroIsSuccess", [] { throw Acad::eOk; }, 0x00000000u},
    {"ErrorStatusNoDatabase", [] { throw Acad::eNoDatabase; }, 0x8020007Cu},
    {"ErrorStatusNoDocument", [] { throw Acad::eNoDocument; }, 0x8020014Au},
    {"ErrorStatusNullObjectPointer", [] { throw Acad::eNullObjectPointer; }, 0x8020000Fu},
    // A drawing-library result, through the host's status of it.
    {"ResultOkIsSuccess", [] { throw eOk; }, 0x00000000u},
    {"ResultInvalidInput", [] { throw eInvalidInput; }, 0x80200005u},
    {"ResultNotThatKindOfClass", [] { throw eNotThatKindOfClass; }, 0x8020012Fu},
    // An HRESULT, unchanged, whatever it is.
    {"HResultOfAConversion", [] { throw kAcAxWrongSize; }, 0x80210010u},
    {"HResultInvalidArgument", [] { throw E_INVALIDARG; }, 0x80070057u},
    {"HResultNoInterface", [] { throw E_NOINTERFACE; }, 0x80004002u},
    {"HResultSuccessCode", [] { throw S_FALSE; }, 0x00000001u},
    // A _com_error.
    {"ComErrorOutOfMemory", [] { throw _com_error(E_OUTOFMEMORY); }, 0x8007000Eu},
    {"ComErrorBridgedObjectMissing", [] { _com_issue_error(MAKE_HRESULT_U(0x8007139Fu)); }, 0x8007139Fu},
    // An OdError and its subclasses, through the host's status of the code.
    {"OdErrorInvalidInput", [] { throw OdError(eInvalidInput); }, 0x80200005u},
    {"OdErrorNotThatKindOfClass", [] { throw OdError_NotThatKindOfClass(nullptr, nullptr); }, 0x8020012Fu},
    {"OdErrorInvalidIndex", [] { throw OdError_InvalidIndex(); }, 0x8020000Au},
    {"OdErrorWithSuccessCode", [] { throw OdError(eOk, OdString(L"odd")); }, 0x00000000u},
    // Anything else.
    {"OutOfMemory", [] { throw std::bad_alloc(); }, 0x80004005u},
    {"StandardException", [] { throw std::runtime_error("x"); }, 0x80004005u},
    {"PlainStruct", [] { throw NotAnError(); }, 0x80004005u},
    {"SixtyFourBitInteger", [] { throw int64_t(0x80210010); }, 0x80004005u},
  };
  return all;
}

class CatchChain : public ::testing::TestWithParam<Thrown>
{
};

TEST_P(CatchChain, TurnsTheThrownValueIntoTheMembersHResult)
{
  const HRESULT hr = runInCatchChain([&] {
    GetParam().raise();
    return S_OK;
  });
  EXPECT_EQ(GetParam().expected, static_cast<uint32_t>(hr));
}

INSTANTIATE_TEST_SUITE_P(ErrorModel, CatchChain, ::testing::ValuesIn(thrownTypes()),
                         [](const ::testing::TestParamInfo<Thrown>& info) { return info.param.name; });

TEST(CatchChain, AnswersTheBodysOwnResultWhenNothingIsThrown)
{
  EXPECT_EQ(S_OK, runInCatchChain([] { return S_OK; }));
  EXPECT_EQ(E_NOTIMPL, runInCatchChain([] { return E_NOTIMPL; }));
}

TEST(CatchChain, AConversionFailureInsideABodyIsTheConversionsHResultNotEFail)
{
  Var twoDoubles(doubleArray({1, 2}));
  const HRESULT hr = runInCatchChain([&] {
    AcAxPoint3d p(twoDoubles);
    return S_OK;
  });
  EXPECT_EQ(0x80210010u, static_cast<uint32_t>(hr));
}

TEST(CatchChain, LastOfAnEmptyListIsTheHostsInvalidIndexStatus)
{
  AcAxPoint3dArray empty;
  EXPECT_EQ(0x8020000Au, static_cast<uint32_t>(runInCatchChain([&] {
              empty.last();
              return S_OK;
            })));
}
}  // namespace
