// BrepType: the kind of body a brep builder makes.
#ifndef OD_BREP_TYPE_H
#define OD_BREP_TYPE_H

enum BrepType
{
  kOpenShell = 0,
  kSolid = 1
};

#endif
