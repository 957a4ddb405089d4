// Runtime-class members of the drawing database's classes (internal).
#pragma once

#include <atomic>

#include "RxObject.h"

// A loadable class registers when the first database is made, or on its first desc() before that, and can be
// unloaded with rxUninit: until rxInit loads it again, desc() answers null and createObject throws
// OdError(eNotInitializedYet), as for a class whose module is not loaded.
// desc is read without the lock once the class is registered: every cast and isA asks for it.
struct DbClassSlot
{
  std::atomic<OdRxClass*> desc{nullptr};
  bool unloaded = false;
};

OdRxClass* dbClassDesc(DbClassSlot& slot, const char* name, OdRxClass* (*parentDesc)(),
                       OdPseudoConstructorType constructor);
void dbClassUnload(DbClassSlot& slot);
void dbClassLoad(DbClassSlot& slot);
// Lists the class for dbRegisterClasses (at static initialisation); answers true.
bool dbClassListed(OdRxClass* (*desc)());
// Registers every listed class that is not unloaded.
void dbRegisterClasses();

#define DB_LOADABLE_MEMBERS(ClassName, ParentClass, Constructor) \
  DB_SLOT_MEMBERS(ClassName, ParentClass, Constructor, false)

// A class of a module (unloaded until the module's initApp runs rxInit) or of the database library itself.
#define DB_SLOT_MEMBERS(ClassName, ParentClass, Constructor, startsUnloaded)                        \
  static DbClassSlot ClassName##_slot{nullptr, startsUnloaded};                                     \
  [[maybe_unused]] static const bool ClassName##_listed = dbClassListed(&ClassName::desc);          \
  OdRxClass* ClassName::g_pDesc = nullptr;                                                          \
  OdRxClass* ClassName::desc()                                                                      \
  {                                                                                                 \
    return g_pDesc = dbClassDesc(ClassName##_slot, #ClassName, &ParentClass::desc, Constructor);    \
  }                                                                                                 \
  OdRxClass* ClassName::isA() const { return ClassName::desc(); }                                   \
  ODRX_DEFINE_QUERYX_MEMBER(ClassName, ParentClass)                                                 \
  OdSmartPtr<ClassName> ClassName::createObject()                                                   \
  {                                                                                                 \
    OdRxClass* cls = ClassName::desc();                                                             \
    if (!cls)                                                                                       \
      throw OdError(eNotInitializedYet, odrxNotInitializedText(#ClassName));                        \
    return OdSmartPtr<ClassName>(cls->create());                                                    \
  }                                                                                                 \
  void ClassName::rxInit()                                                                          \
  {                                                                                                 \
    dbClassLoad(ClassName##_slot);                                                                  \
    ClassName::desc();                                                                              \
  }                                                                                                 \
  void ClassName::rxInit(AppNameChangeFuncPtr) { ClassName::rxInit(); }                             \
  void ClassName::rxUninit()                                                                        \
  {                                                                                                 \
    dbClassUnload(ClassName##_slot);                                                                \
    g_pDesc = nullptr;                                                                              \
  }

// A class that objects are made of: its pseudo-constructor makes a new object.
#define DB_CONS_DEFINE_MEMBERS(ClassName, ParentClass)                                              \
  OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(odDbCreateObject<ClassName>()); } \
  DB_LOADABLE_MEMBERS(ClassName, ParentClass, &ClassName::pseudoConstructor)

// A class that objects are made of, registered when its module is loaded.
#define DB_MODULE_CONS_DEFINE_MEMBERS(ClassName, ParentClass)                                      \
  OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(odDbCreateObject<ClassName>()); } \
  DB_SLOT_MEMBERS(ClassName, ParentClass, &ClassName::pseudoConstructor, true)

// An abstract class: createObject answers null.
#define DB_NO_CONS_DEFINE_MEMBERS(ClassName, ParentClass)                                           \
  OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(); }                          \
  DB_LOADABLE_MEMBERS(ClassName, ParentClass, nullptr)
