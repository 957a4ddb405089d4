// Faults a test can make the IFC SDK stand-in show; all off unless a test turns them on.
#ifndef OD_IFC_FAULT_HOOKS_H
#define OD_IFC_FAULT_HOOKS_H

struct OdIfcFaultHooks
{
  bool readYieldsNoFile = false;      // readFile answers null
  bool readThrows = false;            // readFile throws OdError
  bool composeFails = false;          // composeEntities answers eInvalidInput
  bool nullModel = false;             // the file's model accessor answers null
  bool drawableThrows = false;        // every entity drawable throws while it draws
  bool layoutHelperNoDevice = false;  // setupActiveLayoutViews answers an object that is no device
  bool plainInstances = false;        // instances open as plain application instances, not as IFC entities
};

OdIfcFaultHooks& odIfcFaultHooks();

#endif
