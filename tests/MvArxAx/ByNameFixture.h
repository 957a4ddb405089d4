// Entity wrappers used by name, as a script uses them: an entity appended to model space and its wrapper, what a
// get or a method answers as text, and the HRESULT of a drawing-database refusal.
#pragma once

#include <string>
#include <vector>

#include "EntityFixture.h"
#include "LateBound.h"

// The HRESULT of a drawing-database refusal through the catch chain.
inline HRESULT refusal(OdResult status) { return MAKE_HRESULT_U(0x80200000u | static_cast<unsigned>(status)); }

class ByName : public Drawing {
 protected:
  AcDbObjectId append(OdDbEntityPtr entity) {
    entity->setDatabaseDefaults(db.get());
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return convertAdOc(space->appendOdDbEntity(entity.get()));
  }

  // The entity is closed once appended: the caller must hold no reference to it.
  LateBound wrapped(OdDbEntityPtr entity) {
    id = append(entity);
    entity.release();
    return LateBound{wrapperOf<IDispatch>(id)};
  }

  template <class T>
  OdSmartPtr<T> opened() {
    return OdSmartPtr<T>(convertAdOc(id).safeOpenObject());
  }

  // What a get or a method answers, as shown() writes it; the HRESULT when it fails.
  static std::string read(const LateBound& object, const wchar_t* member, std::vector<VARIANT> args = {}) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = object.get(member, value, args);
    for (VARIANT& a : args) VariantClear(&a);
    return answer(hr, value);
  }

  static std::string called(const LateBound& object, const wchar_t* member, std::vector<VARIANT> args) {
    VARIANT value;
    VariantInit(&value);
    return answer(object.call(member, std::move(args), &value), value);
  }

  AcDbObjectId id;

 private:
  static std::string answer(HRESULT hr, VARIANT& value) {
    const std::string text = SUCCEEDED(hr) ? shown(value) : "failed " + std::to_string(hr);
    VariantClear(&value);
    return text;
  }
};
