// OdReplay::Operator: an operation that can be recorded as JSON (its input and output) and run again.
#ifndef OD_REPLAY_OPERATOR_H
#define OD_REPLAY_OPERATOR_H

#include "ReplayJson.h"

namespace OdReplay
{

struct ValidationResult
{
  bool valid = true;
  OdString message;
};

class Operator
{
public:
  virtual ~Operator();
  // The name records carry and the manager knows the operator by.
  virtual const char* name() const = 0;
  // Take the recorded input or output from a node of a record; damaged data throws OdError(eInvalidInput).
  virtual void readInput(const OdJson::Node* input) = 0;
  virtual void readOutput(const OdJson::Node* output) = 0;
  // Write the input or the output into a new node of the file and answer it; data that JSON cannot hold
  // throws OdError(eInvalidInput).
  virtual OdJson::Node* writeInput(OdJson::Document& file) = 0;
  virtual OdJson::Node* writeOutput(OdJson::Document& file) = 0;
  // Runs the operation on the input read, keeping its output; false when it failed.
  virtual bool run() = 0;
  virtual ValidationResult validate();
  // Whether the other operator's output is the same as this one's: here, whether both write the same output JSON
  // (strongCompare: the same text, compare: the same values). A difference is described in the text.
  virtual bool compare(Operator& other, OdString& difference);
  virtual bool strongCompare(Operator& other, OdString& difference);
  // Let the operator add readable extras to a written input or output node; nothing here.
  virtual void customizeVisualInput(OdJson::Node* input);
  virtual void customizeVisualOutput(OdJson::Node* output);
  // Whether the output of a failed run means something and is to be compared; true here.
  virtual bool shouldWriteOutputOnFail() const;
};

}  // namespace OdReplay

#endif
