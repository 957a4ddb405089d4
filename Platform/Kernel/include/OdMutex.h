// Critical sections: OdMutex with its scoped lock, and the Windows-style critical-section functions.
#ifndef OD_MUTEX_H
#define OD_MUTEX_H

#include <mutex>

// Re-entrant for the thread that holds it, as a Windows critical section is.
class OdMutex
{
public:
  void lock() { m_mutex.lock(); }
  void unlock() { m_mutex.unlock(); }

private:
  std::recursive_mutex m_mutex;
};

class OdMutexAutoLock
{
public:
  explicit OdMutexAutoLock(OdMutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~OdMutexAutoLock() { m_mutex.unlock(); }
  OdMutexAutoLock(const OdMutexAutoLock&) = delete;
  OdMutexAutoLock& operator=(const OdMutexAutoLock&) = delete;

private:
  OdMutex& m_mutex;
};

struct CRITICAL_SECTION
{
  std::recursive_mutex mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

inline void InitializeCriticalSection(LPCRITICAL_SECTION) {}
inline void DeleteCriticalSection(LPCRITICAL_SECTION) {}
inline void EnterCriticalSection(LPCRITICAL_SECTION section) { section->mutex.lock(); }
inline void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->mutex.unlock(); }
inline bool TryEnterCriticalSection(LPCRITICAL_SECTION section) { return section->mutex.try_lock(); }

#endif
