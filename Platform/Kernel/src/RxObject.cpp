// Runtime classes: the base object's protocol, class objects, registration and the class-init hook.
#include "RxDictionary.h"
#include "RxDynamicModule.h"
#include "RxObject.h"
#include "RxObjectImpl.h"

#include <atomic>
#include <map>
#include <mutex>

namespace
{

// One class object holds its registration data plus protocol extensions keyed by protocol class.
// m_extensionCount counts the non-null extensions and m_servedAsProtocol marks a class ever passed
// as a protocol, which lets getX skip locking in the common miss case.
class OdRxClassImpl : public OdRxClass
{
public:
  OdRxClassImpl(const OdString& name, OdRxClass* parent, OdPseudoConstructorType pseudoConstructor, int dwgVersion,
                int maintenanceVersion, int proxyFlags, const OdString& dxfName, const OdString& appName,
                AppNameChangeFuncPtr appNameCallback, int customFlags, void* userData)
      : m_name(name),
        m_parent(parent),
        m_pseudoConstructor(pseudoConstructor),
        m_dwgVersion(dwgVersion),
        m_maintenanceVersion(maintenanceVersion),
        m_proxyFlags(static_cast<OdUInt32>(proxyFlags)),
        m_dxfName(dxfName),
        m_appName(appName),
        m_appNameCallback(appNameCallback),
        m_customFlags(static_cast<OdUInt32>(customFlags)),
        m_userData(userData)
  {
  }

  const OdString name() const override { return m_name; }
  OdRxClass* myParent() const override { return m_parent; }
  OdRxObjectPtr create() const override { return m_pseudoConstructor ? m_pseudoConstructor() : OdRxObjectPtr(); }
  OdPseudoConstructorType constructor() override { return m_pseudoConstructor; }
  void setConstructor(OdPseudoConstructorType pseudoConstructor) override { m_pseudoConstructor = pseudoConstructor; }
  const OdString appName() const override { return m_appName; }
  const OdString dxfName() const override { return m_dxfName; }
  OdUInt32 proxyFlags() const override { return m_proxyFlags; }
  OdUInt32 customFlags() const override { return m_customFlags; }
  void getClassVersion(int& dwgVersion, int& maintenanceVersion) const override
  {
    dwgVersion = m_dwgVersion;
    maintenanceVersion = m_maintenanceVersion;
  }
  AppNameChangeFuncPtr appNameCallbackPtr() const override { return m_appNameCallback; }
  void* userData() const override { return m_userData; }
  // Every class reports the application module, whichever module registered it.
  OdRxModule* module() const override { return odrxApplicationModule(); }

  OdRxObjectPtr addX(const OdRxClass* pProtocolClass, OdRxObject* pProtocolObject) override
  {
    // The flag is set even when pProtocolObject is null and is never cleared, not even by delX. It
    // only lets getX drop protocols for which addX was never called.
    if (pProtocolClass)
      implOf(pProtocolClass)->m_servedAsProtocol.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> guard(m_mutex);
    OdRxObjectPtr& slot = m_extensions[pProtocolClass];
    OdRxObjectPtr previous = slot;
    slot = pProtocolObject;
    // Adjusts the count of non-null entries: null replaced by an object gives +1-0, object by
    // object gives 1-1, object by null gives 0-1. A null slot stays in the map but is not counted.
    m_extensionCount.fetch_add(int(pProtocolObject != nullptr) - int(!previous.isNull()), std::memory_order_release);
    return previous;
  }
  // Every failed cast asks here, so a protocol nobody extends and classes without extensions are passed
  // over without taking a lock.
  OdRxObjectPtr getX(const OdRxClass* pProtocolClass) override
  {
    // For example, a protocol class never given to addX answers null here without walking the
    // hierarchy.
    if (!pProtocolClass || !implOf(pProtocolClass)->m_servedAsProtocol.load(std::memory_order_acquire))
      return OdRxObjectPtr();
    // Walks from this class through its parents, and the first hit wins, so a derived class's
    // extension hides its base's.
    for (OdRxClass* cls = this; cls; cls = cls->myParent())
    {
      OdRxClassImpl* impl = implOf(cls);
      // The count is read without the lock, so an extension added concurrently may be missed by
      // this call.
      if (impl->m_extensionCount.load(std::memory_order_acquire) == 0)
        continue;
      // Locks only that class's mutex, never two at once; a null entry means the walk moves on to
      // the parent.
      OdRxObjectPtr found = impl->ownX(pProtocolClass);
      if (!found.isNull())
        return found;
    }
    return OdRxObjectPtr();
  }
  OdRxObjectPtr delX(const OdRxClass* pProtocolClass) override
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_extensions.find(pProtocolClass);
    if (it == m_extensions.end())
      return OdRxObjectPtr();
    OdRxObjectPtr previous = it->second;
    m_extensions.erase(it);
    // Erasing a null entry leaves the count alone, since null entries were never counted.
    if (!previous.isNull())
      m_extensionCount.fetch_sub(1, std::memory_order_release);
    return previous;
  }

private:
  // Every class object is made by newOdRxClass.
  static OdRxClassImpl* implOf(const OdRxClass* cls)
  {
    // Every class object comes from newOdRxClass, so this cast holds for every class reached here,
    // parents included.
    return const_cast<OdRxClassImpl*>(static_cast<const OdRxClassImpl*>(cls));
  }

  OdRxObjectPtr ownX(const OdRxClass* pProtocolClass)
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_extensions.find(pProtocolClass);
    return it == m_extensions.end() ? OdRxObjectPtr() : it->second;
  }

  OdString m_name;
  OdRxClass* m_parent;
  OdPseudoConstructorType m_pseudoConstructor;
  int m_dwgVersion;
  int m_maintenanceVersion;
  OdUInt32 m_proxyFlags;
  OdString m_dxfName;
  OdString m_appName;
  AppNameChangeFuncPtr m_appNameCallback;
  OdUInt32 m_customFlags;
  void* m_userData;
  std::mutex m_mutex;
  // Keyed by the protocol class's address. An entry under a null key can be stored, but getX never
  // looks one up.
  std::map<const OdRxClass*, OdRxObjectPtr> m_extensions;
  std::atomic<int> m_extensionCount{0};
  std::atomic<bool> m_servedAsProtocol{false};
};

// Makes the has/putAt pair in newOdRxClass and the getAt/remove pair in deleteOdRxClass atomic
// with respect to each other.
std::mutex& registrationMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::atomic<OdRxClassInitHook> g_classInitHook{nullptr};

}  // namespace

OdRxObject* OdRxObject::queryX(const OdRxClass* pClass) const
{
  if (!pClass)
    return nullptr;
  // Every object answers to OdRxObject's class. The result carries an added reference that the
  // caller must release.
  if (pClass == OdRxObject::desc())
  {
    const_cast<OdRxObject*>(this)->addReference();
    return const_cast<OdRxObject*>(this);
  }
  if (OdRxClass* cls = isA())
  {
    OdRxObjectPtr extension = cls->getX(pClass);
    if (!extension.isNull())
      return extension.detach();
  }
  return nullptr;
}

OdRxObject* OdRxObject::x(const OdRxClass* pClass) const
{
  OdRxObject* found = queryX(pClass);
  // A null pClass also gives null from queryX, so it throws here as well.
  if (!found)
    throw OdError_NotThatKindOfClass(isA(), pClass);
  return found;
}

OdRxClass* OdRxObject::desc()
{
  // Registered on first call; a second registration of the same name would throw eDuplicateKey,
  // which the static prevents.
  static OdRxClass* registered = newOdRxClass(OdString(L"OdRxObject"), nullptr);
  return registered;
}

OdRxClass* OdRxObject::isA() const
{
  return OdRxObject::desc();
}

OdUInt32 OdRxObject::numRefs() const
{
  return 1;
}

OdRxObjectPtr OdRxObject::clone() const
{
  OdRxClass* cls = isA();
  // A class without a pseudo-constructor gives a null clone. Otherwise copyFrom runs, and on the
  // base class that throws eNotApplicable.
  OdRxObjectPtr copy = cls ? cls->create() : OdRxObjectPtr();
  if (!copy.isNull())
    copy->copyFrom(this);
  return copy;
}

void OdRxObject::copyFrom(const OdRxObject*)
{
  throw OdError(eNotApplicable);
}

OdRx::Ordering OdRxObject::comparedTo(const OdRxObject*) const
{
  return OdRx::kNotOrderable;
}

bool OdRxObject::isEqualTo(const OdRxObject* pOther) const
{
  // Identity only: two distinct objects are never equal here.
  return pOther == this;
}

bool OdRxObject::isKindOf(const OdRxClass* pClass) const
{
  OdRxClass* cls = isA();
  return cls && cls->isDerivedFrom(pClass);
}

OdRxClass* OdRxClass::desc()
{
  // The argument OdRxObject::desc() is evaluated before newOdRxClass takes the non-recursive
  // registrationMutex, so registering the parent first cannot deadlock.
  static OdRxClass* registered = newOdRxClass(OdString(L"OdRxClass"), OdRxObject::desc());
  return registered;
}

OdRxClass* OdRxClass::isA() const
{
  return OdRxClass::desc();
}

OdRxObject* OdRxClass::queryX(const OdRxClass* pClass) const
{
  // A class object also answers to OdRxClass's class, handing back itself with an added reference;
  // other queries fall back to the object rules.
  if (pClass && pClass == OdRxClass::desc())
  {
    const_cast<OdRxClass*>(this)->addReference();
    return const_cast<OdRxClass*>(this);
  }
  return OdRxObject::queryX(pClass);
}

bool OdRxClass::isDerivedFrom(const OdRxClass* pClass) const
{
  if (!pClass)
    return false;
  // The walk starts at this class, so a class counts as derived from itself.
  for (const OdRxClass* cls = this; cls; cls = cls->myParent())
  {
    if (cls == pClass)
      return true;
  }
  return false;
}

OdRxClass* newOdRxClass(const OdString& className, OdRxClass* pBaseClass, OdPseudoConstructorType pseudoConstructor,
                        int dwgVersion, int maintenanceVersion, int proxyFlags, const OdString& dxfName,
                        const OdString& appName, AppNameChangeFuncPtr appNameChangeCallback, int customFlags,
                        OdRxMemberCollectionConstructorPtr /*memberConstruct*/, void* userData)
{
  std::lock_guard<std::mutex> guard(registrationMutex());
  OdRxDictionaryPtr classes = odrxClassDictionary();
  // A taken name throws before any object is made, so the existing entry is left unchanged.
  if (classes->has(className))
    throw OdError(eDuplicateKey, OdString().format(L"Class [%ls] is already registered.", className.c_str()));
  // The attached pointer owns the first reference. After putAt, the dictionary entry is what keeps
  // the returned raw pointer valid once cls goes out of scope.
  OdSmartPtr<OdRxClass> cls(new OdRxObjectImpl<OdRxClassImpl, OdRxClass>(
                                className, pBaseClass, pseudoConstructor, dwgVersion, maintenanceVersion, proxyFlags,
                                dxfName, appName, appNameChangeCallback, customFlags, userData),
                            kOdRxObjAttach);
  classes->putAt(className, cls.get());
  return cls.get();
}

void deleteOdRxClass(OdRxClass* pClass)
{
  if (!pClass)
    return;
  std::lock_guard<std::mutex> guard(registrationMutex());
  OdRxDictionaryPtr classes = odrxClassDictionary();
  OdString name = pClass->name();
  // Removes the entry only when it is this very object, so a different class registered under the
  // same name is left alone.
  if (classes->getAt(name).get() == pClass)
    classes->remove(name);
}

void OdRxClassInitCallback(OdRxClass* pClass)
{
  // The hook is read once per call; with none set, nothing happens.
  if (OdRxClassInitHook hook = g_classInitHook.load())
    hook(pClass);
}

OdRxClassInitHook odrxSetClassInitHook(OdRxClassInitHook hook)
{
  return g_classInitHook.exchange(hook);
}

OdString odrxAlreadyInitializedText(const char* className)
{
  return OdString(L"Class [") + OdString(className) + L"] is already initialized.";
}

OdString odrxNotInitializedText(const char* className)
{
  return OdString(L"Class [") + OdString(className) + L"] is not initialized yet.";
}

OdRxObject* odrxQueryXChecked(const OdRxObject* object, const OdRxClass* pClass)
{
  // A null object answers null without throwing, while a failed query on a real object throws.
  if (!object)
    return nullptr;
  OdRxObject* found = object->queryX(pClass);
  if (!found)
    throw OdError_NotThatKindOfClass(object->isA(), pClass);
  return found;
}

void odrxAddReference(OdRxObject* object)
{
  if (object)
    object->addReference();
}

void odrxReleaseReference(OdRxObject* object)
{
  if (object)
    object->releaseReference();
}

void odrxThrowNullPointer()
{
  throw OdError(eNullObjectPointer);
}
