// The module's shared state: the tolerance of the modelling operations and the renderer's tessellation parameters.
// Neither is locked: drawing, tessellation and deviation changes do not run on several threads at once.
#ifndef SOLIDANE_STATICS_H
#define SOLIDANE_STATICS_H

#include "Ge/GeTol.h"
#include "TessellationParams.h"

// Point tolerance 1e-6, vector tolerance 1e-10.
extern OdGeTol gModelerTol;
extern TessellationParams gTessellationParams;

#endif
