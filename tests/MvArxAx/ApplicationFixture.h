// A drawing in a host document with the host's working automation application, and Application objects over it.
#pragma once

#include "AcadApplication.h"
#include "DbViewport.h"
#include "EntityFixture.h"
#include "MorvAutomation.h"
#include "MorvCore.h"

class HostApplication : public Drawing {
 protected:
  void SetUp() override {
    Drawing::SetUp();
    MORV_AUTOMATION::IMorvApplication* host = MORV_AUTOMATION::newApplication();
    HostDoubles::setApplication(host);
    host->Release();
    document = HostDoubles::addDocument(db.get());
  }

  // A new Application object over whatever host application the host offers now.
  static CComPtr<IAcadApplication> makeApplication() {
    CComObject<CAxAcadApplication>* made = nullptr;
    EXPECT_EQ(CComObject<CAxAcadApplication>::CreateInstance(&made), S_OK);
    return CComPtr<IAcadApplication>(made);
  }

  static OdDbViewportPtr activeViewport() { return OdDbViewport::cast(mvedActiveViewportId().safeOpenObject().get()); }

  MvApDocument* document = nullptr;
};
