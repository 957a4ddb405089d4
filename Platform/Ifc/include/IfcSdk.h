// Start-up and shut-down of the IFC SDK stand-in.
#pragma once

// Starts the SDK's modules; calls nest, each start needs one shut-down. Answers 0.
int odIfcInitialize(bool initCDA, bool initGeomResource, int modelerType);

// Ends one start; answers 0, or 1 when the SDK was not started.
int odIfcUninitialize();

// Ours: whether the SDK is started; reading and drawing need it.
bool odIfcIsInitialized();
