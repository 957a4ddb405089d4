// Registration of the drawing database's loadable classes.
#include <mutex>
#include <vector>

#include "DbClassMembers.h"

namespace
{
// Recursive: registering a class registers its parent first.
std::recursive_mutex& classMutex()
{
  static std::recursive_mutex mutex;
  return mutex;
}

std::vector<OdRxClass* (*)()>& listedClasses()
{
  static std::vector<OdRxClass* (*)()> classes;
  return classes;
}
}  // namespace

bool dbClassListed(OdRxClass* (*desc)())
{
  listedClasses().push_back(desc);
  return true;
}

void dbRegisterClasses()
{
  std::lock_guard<std::recursive_mutex> lock(classMutex());
  for (OdRxClass* (*desc)() : listedClasses())
    desc();
}

OdRxClass* dbClassDesc(DbClassSlot& slot, const char* name, OdRxClass* (*parentDesc)(),
                       OdPseudoConstructorType constructor)
{
  if (OdRxClass* registered = slot.desc.load(std::memory_order_acquire))
    return registered;
  std::lock_guard<std::recursive_mutex> lock(classMutex());
  if (!slot.desc.load() && !slot.unloaded)
  {
    OdRxClass* parent = parentDesc();
    if (parent)
      slot.desc.store(newOdRxClass(OdString(name), parent, constructor), std::memory_order_release);
  }
  return slot.desc.load();
}

void dbClassUnload(DbClassSlot& slot)
{
  std::lock_guard<std::recursive_mutex> lock(classMutex());
  deleteOdRxClass(slot.desc.load());
  slot.desc.store(nullptr, std::memory_order_release);
  slot.unloaded = true;
}

void dbClassLoad(DbClassSlot& slot)
{
  std::lock_guard<std::recursive_mutex> lock(classMutex());
  slot.unloaded = false;
}
