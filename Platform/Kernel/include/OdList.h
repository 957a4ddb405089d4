// OdList: a doubly linked list of values.
#pragma once

#include <list>

template <class T>
class OdList : public std::list<T>
{
public:
  using std::list<T>::list;
};
