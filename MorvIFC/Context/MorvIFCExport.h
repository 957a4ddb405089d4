// Marks the library's exported functions; everything else stays hidden.
#pragma once

#define MORVIFC_EXPORT __attribute__((visibility("default")))
