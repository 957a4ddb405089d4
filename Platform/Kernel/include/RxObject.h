// Runtime classes: OdRxObject, OdRxClass, class registration and the member macros of registered classes.
#ifndef OD_RX_OBJECT_H
#define OD_RX_OBJECT_H

#include "DebugStuff.h"
#include "OdError.h"
#include "OdString.h"
#include "SmartPtr.h"

namespace OdRx
{
enum Ordering
{
  kLessThan = -1,
  kEqual = 0,
  kGreaterThan = 1,
  kNotOrderable = 2
};
}

class OdRxClass;
class OdRxModule;
typedef OdRxObjectPtr (*OdPseudoConstructorType)();
// Called when a class's application name changes: the class, the new name, a flag.
typedef void (*AppNameChangeFuncPtr)(const OdRxClass* pClass, OdString& newAppName, int saveVer);
class OdRxMemberCollectionBuilder;
typedef void (*OdRxMemberCollectionConstructorPtr)(OdRxMemberCollectionBuilder&, void*);

// Declares the runtime-class members of a registered class. A class of one file registers through one rxInit
// or the other, so neither is flagged when the other goes unused.
#define ODRX_DECLARE_MEMBERS(ClassName)                                        \
public:                                                                        \
  static OdSmartPtr<ClassName> cast(const OdRxObject* pObject)                 \
  {                                                                            \
    if (!pObject)                                                              \
      return OdSmartPtr<ClassName>();                                          \
    return OdSmartPtr<ClassName>(                                              \
        static_cast<ClassName*>(pObject->queryX(ClassName::desc())), kOdRxObjAttach); \
  }                                                                            \
  static OdRxClass* g_pDesc;                                                   \
  static OdRxClass* desc();                                                    \
  virtual OdRxClass* isA() const;                                              \
  virtual OdRxObject* queryX(const OdRxClass* pClass) const;                   \
  static OdRxObjectPtr pseudoConstructor();                                    \
  static OdSmartPtr<ClassName> createObject();                                 \
  [[maybe_unused]] static void rxInit();                                       \
  [[maybe_unused]] static void rxInit(AppNameChangeFuncPtr pAppNameChangeCallback); \
  static void rxUninit()

class OdRxObject
{
public:
  OdRxObject() = default;
  virtual ~OdRxObject() = default;

  // The object as the class with a reference added, or null; extensions of the class are searched too.
  virtual OdRxObject* queryX(const OdRxClass* pClass) const;
  // As queryX, but throws OdError_NotThatKindOfClass instead of answering null.
  virtual OdRxObject* x(const OdRxClass* pClass) const;
  static OdRxClass* desc();
  virtual OdRxClass* isA() const;
  virtual void addReference() = 0;
  virtual void releaseReference() = 0;
  // Objects without a count of their own answer 1.
  virtual OdUInt32 numRefs() const;
  // A new object of the same class (its pseudo-constructor) that copies this one; null without pseudo-constructor.
  virtual OdRxObjectPtr clone() const;
  // Throws OdError(eNotApplicable): a class that can be copied replaces it.
  virtual void copyFrom(const OdRxObject* pSource);
  // Our choice for classes that define no order: kNotOrderable, and equality by identity.
  virtual OdRx::Ordering comparedTo(const OdRxObject* pOther) const;
  virtual bool isEqualTo(const OdRxObject* pOther) const;

  bool isKindOf(const OdRxClass* pClass) const;
  static OdRxObjectPtr cast(const OdRxObject* pObject) { return OdRxObjectPtr(pObject); }
};

class OdRxClass : public OdRxObject
{
public:
  static OdRxClass* desc();
  OdRxClass* isA() const override;
  OdRxObject* queryX(const OdRxClass* pClass) const override;

  virtual const OdString name() const = 0;
  virtual OdRxClass* myParent() const = 0;
  virtual bool isDerivedFrom(const OdRxClass* pClass) const;
  // An object made by the pseudo-constructor; null when the class has none.
  virtual OdRxObjectPtr create() const = 0;
  virtual OdPseudoConstructorType constructor() = 0;
  virtual void setConstructor(OdPseudoConstructorType pseudoConstructor) = 0;
  virtual const OdString appName() const = 0;
  virtual const OdString dxfName() const = 0;
  virtual OdUInt32 proxyFlags() const = 0;
  virtual OdUInt32 customFlags() const = 0;
  virtual void getClassVersion(int& dwgVersion, int& maintenanceVersion) const = 0;
  virtual AppNameChangeFuncPtr appNameCallbackPtr() const = 0;
  virtual void* userData() const = 0;
  // The module that owns the class; classes registered outside a module load belong to the application module.
  virtual OdRxModule* module() const = 0;

  // Protocol extensions: an object registered for a protocol class, found also through the parents.
  virtual OdRxObjectPtr addX(const OdRxClass* pProtocolClass, OdRxObject* pProtocolObject) = 0;
  virtual OdRxObjectPtr getX(const OdRxClass* pProtocolClass) = 0;
  virtual OdRxObjectPtr delX(const OdRxClass* pProtocolClass) = 0;
};

typedef OdSmartPtr<OdRxClass> OdRxClassPtr;

// Registers a new class in the class dictionary and answers it (the dictionary holds it).
// A name that is already registered throws OdError(eDuplicateKey).
OdRxClass* newOdRxClass(const OdString& className, OdRxClass* pBaseClass,
                        OdPseudoConstructorType pseudoConstructor = nullptr, int dwgVersion = 0,
                        int maintenanceVersion = 0, int proxyFlags = 0,
                        const OdString& dxfName = OdString::kEmpty, const OdString& appName = OdString::kEmpty,
                        AppNameChangeFuncPtr appNameChangeCallback = nullptr, int customFlags = 0,
                        OdRxMemberCollectionConstructorPtr memberConstruct = nullptr, void* userData = nullptr);
// Removes a class from the class dictionary and releases it.
void deleteOdRxClass(OdRxClass* pClass);

// Run by rxInit on each class it registers without an application-name callback.
typedef void (*OdRxClassInitHook)(OdRxClass* pClass);
void OdRxClassInitCallback(OdRxClass* pClass);
// Lets a test observe registrations; answers the previous hook.
OdRxClassInitHook odrxSetClassInitHook(OdRxClassInitHook hook);

// Texts of the registration errors.
OdString odrxAlreadyInitializedText(const char* className);
OdString odrxNotInitializedText(const char* className);

// queryX of a registered class: itself, then the extensions of its class, then the parent's answer.
#define ODRX_DEFINE_QUERYX_MEMBER(ClassName, ParentClass)                      \
  OdRxObject* ClassName::queryX(const OdRxClass* pClass) const                 \
  {                                                                            \
    if (!pClass)                                                               \
      return nullptr;                                                          \
    if (pClass == ClassName::desc())                                           \
    {                                                                          \
      const_cast<ClassName*>(this)->addReference();                            \
      return const_cast<ClassName*>(this);                                     \
    }                                                                          \
    if (OdRxClass* ownClass = ClassName::desc())                               \
    {                                                                          \
      OdRxObjectPtr extension = ownClass->getX(pClass);                        \
      if (!extension.isNull())                                                 \
        return extension.detach();                                             \
    }                                                                          \
    return ParentClass::queryX(pClass);                                        \
  }

// The members common to every registered class: desc, isA, queryX.
#define ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                       \
  OdRxClass* ClassName::g_pDesc = nullptr;                                     \
  OdRxClass* ClassName::desc() { return g_pDesc; }                             \
  OdRxClass* ClassName::isA() const { return g_pDesc; }                        \
  ODRX_DEFINE_QUERYX_MEMBER(ClassName, ParentClass)

// rxInit/rxUninit/createObject: registering twice asserts and throws 314, unregistering or
// creating an unregistered class asserts (unregister only) and throws 255.
#define ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, PSEUDO_CONSTRUCTOR, DWG_VER, MAINT_VER, PROXY_FLAGS, DXF_NAME, APP_NAME, CUSTOM_FLAGS) \
  static void ClassName##_registerClass(AppNameChangeFuncPtr callback)         \
  {                                                                            \
    if (ClassName::g_pDesc)                                                    \
    {                                                                          \
      OdAssert("\"Class [\"\"" #ClassName "\"\"] is already initialized.\" && 0", __FILE__, __LINE__); \
      throw OdError(eAlreadyInitialized, odrxAlreadyInitializedText(#ClassName)); \
    }                                                                          \
    ClassName::g_pDesc = newOdRxClass(OdString(#ClassName), ParentClass::desc(), PSEUDO_CONSTRUCTOR, \
                                      DWG_VER, MAINT_VER, PROXY_FLAGS, DXF_NAME, APP_NAME, callback, \
                                      CUSTOM_FLAGS, nullptr, nullptr);         \
  }                                                                            \
  void ClassName::rxInit()                                                     \
  {                                                                            \
    ClassName##_registerClass(nullptr);                                        \
    OdRxClassInitCallback(g_pDesc);                                            \
  }                                                                            \
  void ClassName::rxInit(AppNameChangeFuncPtr callback) { ClassName##_registerClass(callback); } \
  void ClassName::rxUninit()                                                   \
  {                                                                            \
    if (!g_pDesc)                                                              \
    {                                                                          \
      OdAssert("\"Class [\"\"" #ClassName "\"\"] is not initialized yet.\" && 0", __FILE__, __LINE__); \
      throw OdError(eNotInitializedYet, odrxNotInitializedText(#ClassName));   \
    }                                                                          \
    deleteOdRxClass(g_pDesc);                                                  \
    g_pDesc = nullptr;                                                         \
  }                                                                            \
  OdSmartPtr<ClassName> ClassName::createObject()                              \
  {                                                                            \
    if (!g_pDesc)                                                              \
      throw OdError(eNotInitializedYet, odrxNotInitializedText(#ClassName));   \
    return OdSmartPtr<ClassName>(g_pDesc->create());                           \
  }

// A registered class without pseudo-constructor.
#define ODRX_NO_CONS_DEFINE_MEMBERS(ClassName, ParentClass)                    \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                             \
  OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(); }     \
  ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, nullptr, 0, 0, 0, OdString::kEmpty, OdString::kEmpty, 0)

// A registered class whose pseudo-constructor is DOCREATE(ClassName), such as RXIMPL_CONSTR.
#define ODRX_CONS_DEFINE_MEMBERS(ClassName, ParentClass, DOCREATE)             \
  ODRX_DEFINE_RTTI_MEMBERS(ClassName, ParentClass)                             \
  OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(DOCREATE(ClassName)); } \
  ODRX_DEFINE_INIT_MEMBERS(ClassName, ParentClass, &ClassName::pseudoConstructor, 0, 0, 0, OdString::kEmpty, OdString::kEmpty, 0)

#define RXIMPL_CONSTR(ClassName) OdRxObjectImpl<ClassName>::createObject()

// A class of the platform itself: it registers on the first call of desc() and stays registered.
// rxInit registers it (when it is not yet), rxUninit is ignored.
#define ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(ClassName, ParentClass)           \
  OdRxClass* ClassName::g_pDesc = nullptr;                                     \
  OdRxClass* ClassName::desc()                                                 \
  {                                                                            \
    static OdRxClass* registered = newOdRxClass(OdString(#ClassName), ParentClass::desc()); \
    return g_pDesc = registered;                                               \
  }                                                                            \
  OdRxClass* ClassName::isA() const { return ClassName::desc(); }              \
  ODRX_DEFINE_QUERYX_MEMBER(ClassName, ParentClass)                            \
  OdRxObjectPtr ClassName::pseudoConstructor() { return OdRxObjectPtr(); }     \
  OdSmartPtr<ClassName> ClassName::createObject() { return OdSmartPtr<ClassName>(ClassName::desc()->create()); } \
  void ClassName::rxInit() { ClassName::desc(); }                              \
  void ClassName::rxInit(AppNameChangeFuncPtr) { ClassName::desc(); }          \
  void ClassName::rxUninit() {}

#endif
