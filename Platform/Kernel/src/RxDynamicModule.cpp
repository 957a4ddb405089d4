// The dynamic linker: the platform modules that callers load by name are known here and load in-process.
#include "RxDynamicModule.h"
#include "RxObjectImpl.h"

#include <map>
#include <mutex>

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdRxModule, OdRxObject)
ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdRxDynamicLinker, OdRxObject)

namespace
{

// Modules whose services live in the platform libraries themselves: loading them only registers the name.
const wchar_t* const kKnownModules[] = {L"TD_DynBlocks"};

// Read atomically on each load and swapped atomically by odrxSetModuleLoadFailHook, so changing it
// needs no lock.
std::atomic<OdModuleLoadFailHook> g_loadFailHook{nullptr};

// A null entry means initApp or uninitApp does nothing; modules named in kKnownModules always get
// both null.
struct ModuleFunctions
{
  void (*initApp)() = nullptr;
  void (*uninitApp)() = nullptr;
};

// The modules that platform libraries made known, by name.
std::map<std::wstring, ModuleFunctions>& staticModules()
{
  // A function-local static, so registrations made from other static initializers find it built,
  // whatever the order files are initialized in.
  static std::map<std::wstring, ModuleFunctions> modules;
  return modules;
}

std::mutex& staticModulesMutex()
{
  static std::mutex mutex;
  return mutex;
}

class OdRxModuleImpl : public OdRxModule
{
public:
  explicit OdRxModuleImpl(const OdString& name, ModuleFunctions functions = {}) : m_name(name), m_functions(functions)
  {
  }
  OdString moduleName() const override { return m_name; }
  void initApp() override
  {
    if (m_functions.initApp)
      m_functions.initApp();
  }
  void uninitApp() override
  {
    if (m_functions.uninitApp)
      m_functions.uninitApp();
  }

private:
  OdString m_name;
  ModuleFunctions m_functions;
};

// The fixed list is checked first and leaves functions untouched, so a name in both lists gets no
// init or uninit. Only the registry lookup takes its mutex.
bool isKnownModule(const OdString& name, ModuleFunctions& functions)
{
  for (const wchar_t* known : kKnownModules)
  {
    if (name == known)
      return true;
  }
  std::lock_guard<std::mutex> lock(staticModulesMutex());
  auto it = staticModules().find(name.str());
  if (it == staticModules().end())
    return false;
  functions = it->second;
  return true;
}

class OdRxDynamicLinkerImpl : public OdRxDynamicLinker
{
public:
  OdRxModulePtr loadModule(const OdString& moduleName, bool silent) override
  {
    // Recursive because initApp runs with the lock held: a module whose initApp loads another
    // module re-enters on the same thread without deadlock.
    std::unique_lock<std::recursive_mutex> guard(m_mutex);
    auto it = m_loaded.find(moduleName.str());
    if (it != m_loaded.end())
      return it->second;
    OdModuleLoadFailHook hook = g_loadFailHook.load();
    ModuleFunctions functions;
    // The hook is asked only for a known name that is not yet loaded; a hook that answers true
    // rejects even a known module.
    if (!isKnownModule(moduleName, functions) || (hook && hook(moduleName)))
    {
      if (silent)
        return OdRxModulePtr();
      throw OdError(eKeyNotFound, OdString().format(L"Module %ls not found.", moduleName.c_str()));
    }
    // kOdRxObjAttach takes over the new object's first reference instead of adding one.
    OdRxModulePtr module(new OdRxObjectImpl<OdRxModuleImpl, OdRxModule>(moduleName, functions), kOdRxObjAttach);
    // Recorded before initApp, so a nested load of the same name during initApp returns this
    // module. If initApp throws, the entry stays.
    m_loaded[moduleName.str()] = module;
    module->initApp();
    return module;
  }
  bool unloadModule(const OdString& moduleName) override
  {
    std::unique_lock<std::recursive_mutex> guard(m_mutex);
    auto it = m_loaded.find(moduleName.str());
    // Held elsewhere: the module stays.
    if (it == m_loaded.end() || it->second->numRefs() > 1)
      return false;
    // This local copy keeps the module alive through uninitApp after its entry is erased.
    OdRxModulePtr module = it->second;
    m_loaded.erase(it);
    module->uninitApp();
    return true;
  }
  OdRxModulePtr getModule(const OdString& moduleName) override
  {
    std::unique_lock<std::recursive_mutex> guard(m_mutex);
    auto it = m_loaded.find(moduleName.str());
    return it == m_loaded.end() ? OdRxModulePtr() : it->second;
  }
  unsigned int numModules() override
  {
    std::unique_lock<std::recursive_mutex> guard(m_mutex);
    return static_cast<unsigned int>(m_loaded.size());
  }
  OdRxModulePtr getModuleAt(unsigned int index) override
  {
    std::unique_lock<std::recursive_mutex> guard(m_mutex);
    if (index >= m_loaded.size())
      return OdRxModulePtr();
    // The index follows name order, not load order, and shifts when modules load or unload.
    // std::next walks the map, so each call costs time linear in the index.
    return std::next(m_loaded.begin(), index)->second;
  }

private:
  std::recursive_mutex m_mutex;
  std::map<std::wstring, OdRxModulePtr> m_loaded;
};

}  // namespace

OdRxDynamicLinker* odrxDynamicLinker()
{
  // Created once and never deleted, so it stays usable during process exit.
  static OdRxDynamicLinker* linker = new OdRxObjectImpl<OdRxDynamicLinkerImpl, OdRxDynamicLinker>();
  return linker;
}

OdRxModule* odrxApplicationModule()
{
  static OdRxModule* application = new OdRxObjectImpl<OdRxModuleImpl, OdRxModule>(OdString(L"Application"));
  return application;
}

void odrxRegisterStaticModule(const OdString& moduleName, void (*initApp)(), void (*uninitApp)())
{
  std::lock_guard<std::mutex> lock(staticModulesMutex());
  // emplace keeps an existing entry, so the first registration of a name wins and later ones are
  // ignored.
  staticModules().emplace(moduleName.str(), ModuleFunctions{initApp, uninitApp});
}

OdModuleLoadFailHook odrxSetModuleLoadFailHook(OdModuleLoadFailHook hook)
{
  // Answers the previous hook so the caller can put it back.
  return g_loadFailHook.exchange(hook);
}
