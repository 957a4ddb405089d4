// Dictionaries of the runtime: the class dictionary and the service dictionary, objects by name.
#ifndef OD_RX_DICTIONARY_H
#define OD_RX_DICTIONARY_H

#include "RxObject.h"

// Safe to use from several threads.
class OdRxDictionary : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxDictionary);

  // Null when the key is not there.
  virtual OdRxObjectPtr getAt(const OdString& key) const = 0;
  // Answers the object that the key held before, or null.
  virtual OdRxObjectPtr putAt(const OdString& key, OdRxObject* pObject) = 0;
  // Answers the removed object, or null.
  virtual OdRxObjectPtr remove(const OdString& key) = 0;
  virtual bool has(const OdString& key) const = 0;
  virtual OdUInt32 numEntries() const = 0;
};

typedef OdSmartPtr<OdRxDictionary> OdRxDictionaryPtr;

OdRxDictionaryPtr odrxClassDictionary();
OdRxDictionaryPtr odrxServiceDictionary();
// A new empty dictionary.
OdRxDictionaryPtr odrxCreateDictionary();

#endif
