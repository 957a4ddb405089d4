// AcisBrepBuilderTDReplay: the replay operator of an ACIS brep build, and the exports that switch recording.
#pragma once

#include "BrepBuilderBaseReplay.h"
#include "SolidaneExport.h"

class AcisBrepBuilderTDReplay : public OdBrepBuilderBaseReplay
{
public:
  // A new operator recording the builder's input, for the named creator service; the caller owns it.
  static AcisBrepBuilderTDReplay* create(const OdBrepBuilderBase& builder, const OdString& modeler);
  // An empty operator for a record to be read and run.
  static OdReplay::Operator* createForReplay();
  ~AcisBrepBuilderTDReplay() override;

  const char* name() const override;
  void readInput(const OdJson::Node* input) override;
  // The body is read through the creator service, the records by code and message; damaged output throws
  // OdError(eInvalidInput) and keeps no result.
  void readOutput(const OdJson::Node* output) override;
  OdJson::Node* writeInput(OdJson::Document& file) override;
  OdJson::Node* writeOutput(OdJson::Document& file) override;
  // Builds the recorded input again; failures become records and the answer false.
  bool run() override;
  OdReplay::ValidationResult validate() override;
  // Bodies are the same when their ACIS data is equal (isEqualTo), records when codes and messages are (the
  // descriptions follow from the codes); our rule, since the platform's comparison is not known.
  bool compare(OdReplay::Operator& other, OdString& difference) override;

  // The result of the build; records given are appended.
  void setOutput(const OdRxObjectPtr& result, const BrepBuilderErrorsHolderArray* pRecords);

  OdString m_sModeler;
  OdRxObjectPtr m_pResult;
  BrepBuilderErrorsHolderArray m_errors;

private:
  AcisBrepBuilderTDReplay() = default;
};

// The geometry debug text of the modeler (OdGeModeler::GeDbg).
SOLIDANE_EXPORT int OdGeDbg(const char* format, ...);
// Recording of brep builds on (and kept), and back to the state before.
SOLIDANE_EXPORT void OdReplayPushEnabled();
SOLIDANE_EXPORT void OdReplayPopEnabled();
