// OdBrepBuilderBaseReplay: the replay operator base of brep builds; it records a builder's whole input and replays
// it into another builder.
#ifndef OD_BREP_BUILDER_BASE_REPLAY_H
#define OD_BREP_BUILDER_BASE_REPLAY_H

#include "BrepBuilder.h"
#include "BrepType.h"
#include "ReplayOperator.h"

class OdBrepBuilderBase;

class OdBrepBuilderBaseReplay : public OdReplay::Operator
{
public:
  OdBrepBuilderBaseReplay();
  ~OdBrepBuilderBaseReplay() override;

  // The recorded input is kept as read; it is checked when it is replayed.
  void readInput(const OdJson::Node* input) override;
  OdJson::Node* writeInput(OdJson::Document& file) override;
  // Adds the number of entities of each kind under "counts", for a person reading the record.
  void customizeVisualInput(OdJson::Node* input) override;

  // Records the builder's input: brep type, validator state, every complex, shell, face, loop (with its coedges),
  // edge and vertex with their geometry and finished flags, colours, materials (as their handle values) and
  // mappings. The builder is kept and its input written when writeInput (or initBB) asks for it, so it must live
  // until then; input that JSON cannot hold makes writeInput throw with the reason.
  virtual void init(const OdBrepBuilderBase& builder);
  // Replays the recorded input into the builder, kind by kind in id order so that every id is the recorded one,
  // then the finished flags, colours, materials and mappings; with bKeepValidator the builder keeps its own
  // validator state (our meaning of the flag). Answers 0, or the code of the first failure, whose text
  // failureText gives (damaged input: 5).
  OdResult initBB(OdBrepBuilder& builder, bool bKeepValidator);
  OdString failureText() const { return m_failure; }

  // The recorded brep type; kOpenShell before anything was recorded or read.
  BrepType brepType() const;

protected:
  // The recorded input written into the object node.
  void writeBuilderInput(OdJson::Node* node) const;

  const OdBrepBuilderBase* m_pBuilder = nullptr;
  OdJson::Document m_input;
  OdString m_failure;
};

#endif
