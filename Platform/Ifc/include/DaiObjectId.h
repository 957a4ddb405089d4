// OdDAIObjectId: an instance of an SDAI model, named by its model and its handle (the STEP instance number).
#ifndef OD_DAI_OBJECT_ID_H
#define OD_DAI_OBJECT_ID_H

#include "OdaCommon.h"
#include "SmartPtr.h"

namespace OdDAI
{
class Model;
class ApplicationInstance;
typedef OdSmartPtr<ApplicationInstance> ApplicationInstancePtr;
}

// The handle is looked up in the model on every open; it is never taken for an address.
class OdDAIObjectId
{
public:
  OdDAIObjectId() = default;
  OdDAIObjectId(const OdDAI::Model* model, OdUInt64 handle) : m_model(model), m_handle(handle) {}

  bool isNull() const { return !m_model || m_handle == 0; }
  // Not null, but its model holds no instance of that handle.
  bool isErased() const;
  // Not null, and its model holds the instance.
  bool isValid() const;
  OdUInt64 getHandle() const { return m_handle; }
  const OdDAI::Model* model() const { return m_model; }

  // The instance; null when the id is null or its model holds no instance of the handle. The two arguments
  // (open mode, whether erased instances open) are taken for the SDK's signature; nothing here is erased.
  OdDAI::ApplicationInstancePtr openObject(int mode = 0, bool openErased = false) const;

  bool operator==(const OdDAIObjectId& other) const { return m_model == other.m_model && m_handle == other.m_handle; }
  bool operator!=(const OdDAIObjectId& other) const { return !(*this == other); }
  bool operator<(const OdDAIObjectId& other) const
  {
    return m_model != other.m_model ? m_model < other.m_model : m_handle < other.m_handle;
  }

  static const OdDAIObjectId kNull;

private:
  const OdDAI::Model* m_model = nullptr;
  OdUInt64 m_handle = 0;
};

#endif
