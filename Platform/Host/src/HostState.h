// State shared by the host stand-in's services and its programmable doubles.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "HostDoubles.h"

namespace HostDetail
{
// There is one instance, reached through state(), and it holds every setting and recorded call;
// HostDoubles::reset releases its counted interfaces and replaces it with a default one.
struct State
{
  // This value falls to the default branch of languageSuffix, so library names end in "ENU".
  LCID locale = 1033;
  HINSTANCE languageResource = nullptr;
  DWORD (*languageCallback)(void*) = nullptr;
  void* languageCallbackData = nullptr;
  std::vector<HostDoubles::LanguageCall> languageCalls;
  std::map<int, Acad::ErrorStatus> openFailures;
  std::map<const OdRxClass*, CLSID> classIds;
  std::function<HRESULT(const GUID&, IUnknown**)> internalCreator;
  std::vector<HostDoubles::WrapperRegistration> registrations;
  // Each entry holds a reference of its own, released when the entry is replaced or on reset.
  std::map<const OdDbDatabase*, IDispatch*> documentDispatch;
  bool documentManagerPresent = false;
  Morv::ErrorStatus lockResult = Morv::eOk;
  std::vector<std::string> documentCalls;
  OdDbObjectId activeViewport;
  Morv::ErrorStatus ucsStatus = Morv::eOk;
  IUnknown* application = nullptr;
  // Holds no reference. When set, getDocInternalInterface returns it in place of the current
  // document's view.
  IMorvBaseDocInternal* docInternal = nullptr;
  std::vector<HostDoubles::ApplicationCall> applicationCalls;
  std::map<int, HRESULT> applicationResults;
  bool quitRequested = false;
  VARIANT_BOOL visible = VARIANT_TRUE;
  INT windowLeft = 0;
  INT windowTop = 0;
  INT windowWidth = 1280;
  INT windowHeight = 720;
  // Corner pairs, kept in the order they were queued.
  std::deque<std::pair<OdGePoint3d, OdGePoint3d>> pickWindows;
  std::vector<HostDoubles::OdaXCall> odaXCalls;
  std::map<std::string, HRESULT> odaXResults;
};

// One State for the whole process.
State& state();
// Forgets the wrappers registered for an object or a database that goes away.
void forgetObject(const OdDbObject* pObject);
void forgetDatabase(const OdDbDatabase* pDb);
void clearDocuments();
}  // namespace HostDetail
