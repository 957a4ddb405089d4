// The walk shared by the database's iterators: forwards and backwards over positions, skipping erased ones
// when asked; DbIdWalker walks a copy of the ids a container held (internal).
#pragma once

#include <vector>

#include "DbObjectId.h"

template <class Interface>
class DbWalker : public Interface
{
public:
  void start(bool atBeginning, bool skipErased) override
  {
    m_pos = atBeginning ? 0 : static_cast<std::ptrdiff_t>(count()) - 1;
    if (skipErased)
      skip(atBeginning);
  }
  bool done() const override { return m_pos < 0 || m_pos >= static_cast<std::ptrdiff_t>(count()); }
  void step(bool forward, bool skipErased) override
  {
    if (done())
      return;
    m_pos += forward ? 1 : -1;
    if (skipErased)
      skip(forward);
  }

protected:
  virtual size_t count() const = 0;
  virtual bool erasedAt(size_t pos) const = 0;
  size_t position() const { return static_cast<size_t>(m_pos); }

private:
  void skip(bool forward)
  {
    while (!done() && erasedAt(position()))
      m_pos += forward ? 1 : -1;
  }

  std::ptrdiff_t m_pos = 0;
};

template <class Interface>
class DbIdWalker : public DbWalker<Interface>
{
public:
  void setIds(std::vector<OdDbObjectId> ids) { m_ids = std::move(ids); }

protected:
  OdDbObjectId current() const { return this->done() ? OdDbObjectId::kNull : m_ids[this->position()]; }
  size_t count() const override { return m_ids.size(); }
  bool erasedAt(size_t pos) const override { return m_ids[pos].isErased(); }

private:
  std::vector<OdDbObjectId> m_ids;
};
