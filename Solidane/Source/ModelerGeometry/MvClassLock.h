// The lock of an exported class: a critical section that lives as long as the library, taken by a scoped guard.
#ifndef MV_CLASS_LOCK_H
#define MV_CLASS_LOCK_H

#include "OdMutex.h"

// A static of this type initialises the section when the library loads and deletes it when it unloads.
class MvCriticalSectionLifetime
{
public:
  explicit MvCriticalSectionLifetime(CRITICAL_SECTION& section) : m_section(section) { InitializeCriticalSection(&m_section); }
  ~MvCriticalSectionLifetime() { DeleteCriticalSection(&m_section); }

private:
  CRITICAL_SECTION& m_section;
};

class MvClassAutoLock
{
public:
  explicit MvClassAutoLock(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
  ~MvClassAutoLock() { LeaveCriticalSection(&m_section); }
  MvClassAutoLock(const MvClassAutoLock&) = delete;
  MvClassAutoLock& operator=(const MvClassAutoLock&) = delete;

private:
  CRITICAL_SECTION& m_section;
};

#endif
