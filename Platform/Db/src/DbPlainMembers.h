// Members that keep a value as it is given: the get checks that the object is open for read, the set that it is
// open for write (internal).
#pragma once

#define DB_PLAIN_GET(ClassName, Type, Getter, member)                                                     \
  Type ClassName::Getter() const                                                                          \
  {                                                                                                       \
    assertReadEnabled();                                                                                  \
    return member;                                                                                        \
  }

#define DB_PLAIN_SET(ClassName, Type, Setter, member)                                                     \
  void ClassName::Setter(Type value)                                                                      \
  {                                                                                                       \
    assertWriteEnabled();                                                                                 \
    member = value;                                                                                       \
  }

#define DB_PLAIN_PROPERTY(ClassName, Type, Getter, Setter, member)                                        \
  DB_PLAIN_GET(ClassName, Type, Getter, member)                                                           \
  DB_PLAIN_SET(ClassName, Type, Setter, member)
