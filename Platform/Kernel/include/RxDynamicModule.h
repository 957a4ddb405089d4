// The dynamic linker: platform modules loaded by name.
#ifndef OD_RX_DYNAMIC_MODULE_H
#define OD_RX_DYNAMIC_MODULE_H

#include "RxObject.h"

class OdRxModule : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxModule);

  virtual OdString moduleName() const = 0;
  virtual void initApp() = 0;
  virtual void uninitApp() = 0;
};

typedef OdSmartPtr<OdRxModule> OdRxModulePtr;

class OdRxDynamicLinker : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxDynamicLinker);

  // The module of that name, loaded (and initialised) on first use. An unknown module answers null
  // when silent, and otherwise throws OdError(eKeyNotFound).
  virtual OdRxModulePtr loadModule(const OdString& moduleName, bool silent = true) = 0;
  // Unloads a module that no one holds any more; answers whether it was unloaded.
  virtual bool unloadModule(const OdString& moduleName) = 0;
  // A loaded module, or null.
  virtual OdRxModulePtr getModule(const OdString& moduleName) = 0;
  // The loaded modules, in the order of their names; getModuleAt answers null past the end.
  virtual unsigned int numModules() = 0;
  virtual OdRxModulePtr getModuleAt(unsigned int index) = 0;
};

OdRxDynamicLinker* odrxDynamicLinker();

// The module of the host application itself: the owner of classes registered outside a module load.
OdRxModule* odrxApplicationModule();

// Makes a module of a platform library known by name: loading it calls initApp (which registers its classes),
// unloading it uninitApp. A name registered before keeps its first functions.
void odrxRegisterStaticModule(const OdString& moduleName, void (*initApp)(), void (*uninitApp)());

// Asked before each load; answering true makes the load fail as for an unknown module.
typedef bool (*OdModuleLoadFailHook)(const OdString& moduleName);
OdModuleLoadFailHook odrxSetModuleLoadFailHook(OdModuleLoadFailHook hook);

#endif
