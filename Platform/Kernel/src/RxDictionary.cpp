// The class dictionary and the service dictionary of the runtime.
#include "RxDictionary.h"
#include "RxObjectImpl.h"

#include <map>
#include <mutex>

ODRX_PLATFORM_NO_CONS_DEFINE_MEMBERS(OdRxDictionary, OdRxObject)

namespace
{

// Keeps every entry in a std::map keyed by std::wstring, so keys compare case-sensitively by
// wide-character value; one mutex guards each operation, and no call holds it across another.
class OdRxDictionaryImpl : public OdRxDictionary
{
public:
  OdRxObjectPtr getAt(const OdString& key) const override
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_items.find(key.str());
    return it == m_items.end() ? OdRxObjectPtr() : it->second;
  }
  OdRxObjectPtr putAt(const OdString& key, OdRxObject* pObject) override
  {
    OdRxObjectPtr previous;
    std::lock_guard<std::mutex> guard(m_mutex);
    // operator[] inserts an empty pointer for a new key, so putAt on an absent key answers null.
    // Storing null keeps the key, so has() stays true and numEntries still counts it.
    OdRxObjectPtr& slot = m_items[key.str()];
    previous = slot;
    slot = pObject;
    return previous;
  }
  OdRxObjectPtr remove(const OdString& key) override
  {
    // Copying the entry out before erase keeps the object alive past the erase; its last release
    // then happens in the caller, after the lock is gone.
    OdRxObjectPtr removed;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      auto it = m_items.find(key.str());
      if (it == m_items.end())
        return removed;
      removed = it->second;
      m_items.erase(it);
    }
    return removed;
  }
  bool has(const OdString& key) const override
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_items.count(key.str()) != 0;
  }
  OdUInt32 numEntries() const override
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<OdUInt32>(m_items.size());
  }

private:
  mutable std::mutex m_mutex;
  std::map<std::wstring, OdRxObjectPtr> m_items;
};

// The runtime's dictionaries live as long as the process, so that no class outlives its dictionary at exit.
OdRxDictionary* processDictionary()
{
  return new OdRxObjectImpl<OdRxDictionaryImpl, OdRxDictionary>();
}

}  // namespace

OdRxDictionaryPtr odrxClassDictionary()
{
  // A function-local static is created once, even under concurrent first calls; each call wraps
  // that same dictionary in a new smart pointer.
  static OdRxDictionary* classes = processDictionary();
  return OdRxDictionaryPtr(classes);
}

OdRxDictionaryPtr odrxServiceDictionary()
{
  static OdRxDictionary* services = processDictionary();
  return OdRxDictionaryPtr(services);
}

OdRxDictionaryPtr odrxCreateDictionary()
{
  // Unlike the two process dictionaries, each call makes a fresh, separate dictionary that nothing
  // else refers to.
  return OdRxObjectImpl<OdRxDictionaryImpl, OdRxDictionary>::createObject();
}
