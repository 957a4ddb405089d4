// Small builders shared by the drawing-database tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "DbBlockTable.h"
#include "DbDatabase.h"
#include "DbLayerTable.h"
#include "DbLine.h"
#include "OdError.h"

// The OdResult of what f throws, or eOk when it throws nothing.
inline OdResult thrownCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

// A line appended to model space; the answer is its id, the line is closed.
inline OdDbObjectId appendLine(OdDbDatabase* db, const OdGePoint3d& from, const OdGePoint3d& to) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(from);
  line->setEndPoint(to);
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(line.get());
}

// A layer of the name added to the layer table; the answer is its id, the record is closed.
inline OdDbObjectId addLayer(OdDbDatabase* db, const wchar_t* name) {
  OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
  record->setName(name);
  return layers->add(record.get());
}
