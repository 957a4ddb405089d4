// The walk shared by the database's iterators: over a copy of the ids a container held (internal).
#pragma once

#include <vector>

#include "DbObjectId.h"

template <class Interface>
class DbIdWalker : public Interface
{
public:
  void setIds(std::vector<OdDbObjectId> ids) { m_ids = std::move(ids); }

  void start(bool atBeginning, bool skipErased) override
  {
    m_pos = atBeginning ? 0 : static_cast<std::ptrdiff_t>(m_ids.size()) - 1;
    if (skipErased)
      skip(atBeginning);
  }
  bool done() const override { return m_pos < 0 || m_pos >= static_cast<std::ptrdiff_t>(m_ids.size()); }
  void step(bool forward, bool skipErased) override
  {
    if (done())
      return;
    m_pos += forward ? 1 : -1;
    if (skipErased)
      skip(forward);
  }

protected:
  OdDbObjectId current() const { return done() ? OdDbObjectId::kNull : m_ids[m_pos]; }

private:
  void skip(bool forward)
  {
    while (!done() && m_ids[m_pos].isErased())
      m_pos += forward ? 1 : -1;
  }

  std::vector<OdDbObjectId> m_ids;
  std::ptrdiff_t m_pos = 0;
};
