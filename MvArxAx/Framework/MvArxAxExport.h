// Marks what MvArxAx exports to the host and to add-in applications; everything else stays hidden.
#pragma once

#define MVARXAX_EXPORT __attribute__((visibility("default")))
