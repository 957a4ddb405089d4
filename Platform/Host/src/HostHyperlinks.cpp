// The host's hyperlinks of an entity: the collection, each hyperlink and their enumerator. Nothing is cached:
// every member reads or writes the entity's extended data.
#include "HostHyperlinks.h"

#include <vector>

#include "HostAutomationObject.h"
#include "OdaXSupport.h"

using namespace MORV_AUTOMATION;
using OdaXDetail::check;

namespace
{
// One hyperlink as three texts; a URL read without its braced group keeps an empty description and
// location.
struct Link
{
  OdString url;
  OdString description;
  OdString location;
};

// Builds one result-buffer item of the given type code carrying the text.
OdResBufPtr textItem(int code, const OdString& text)
{
  OdResBufPtr item = OdResBuf::newRb(code);
  item->setString(text);
  return item;
}

// The hyperlinks as the entity keeps them; items that do not fit the layout are skipped.
std::vector<Link> readLinks(const OdDbObjectId& entityId)
{
  std::vector<Link> links;
  OdResBufPtr item = OdaXDetail::openEntity(entityId, OdDb::kForRead)->xData(HostHyperlinks::kAppName);
  int depth = 0;
  int field = 0;
  // The first item is the application name itself, so the walk starts at the one after it; an
  // entity with no such data gives an empty list.
  for (item = item.isNull() ? item : item->next(); !item.isNull(); item = item->next())
  {
    if (item->restype() == OdResBuf::kDxfXdControlString)
    {
      // Every control string other than "{" counts as a closing brace.
      depth += item->getString() == OdString(L"{") ? 1 : -1;
      continue;
    }
    if (item->restype() != OdResBuf::kDxfXdAsciiString)
      continue;
    // A text at depth 0 is a URL and starts a new link. At depth 1 the first text is that link's
    // description and every later one its location. Texts at depth 1 before any URL, and texts
    // deeper down, are dropped. Example: "a", "{", "d", "l", "}" gives one link {a, d, l}.
    if (depth == 0)
    {
      links.push_back({item->getString(), OdString(), OdString()});
      field = 0;
    }
    else if (!links.empty() && depth == 1)
    {
      (field++ == 0 ? links.back().description : links.back().location) = item->getString();
    }
  }
  return links;
}

// Rebuilds the entity's whole hyperlink data from the list in the layout readLinks reads, so links
// left out of the list are gone afterwards; every link writes all five items, empty texts
// included.
void writeLinks(const OdDbObjectId& entityId, const std::vector<Link>& links)
{
  OdResBufPtr head = textItem(OdResBuf::kRtXdAppName, HostHyperlinks::kAppName);
  OdResBufPtr tail = head;
  for (const Link& link : links)
  {
    // Each item is chained after the previous one, and tail moves on to it.
    tail = tail->setNext(textItem(OdResBuf::kDxfXdAsciiString, link.url).get());
    tail = tail->setNext(textItem(OdResBuf::kDxfXdControlString, L"{").get());
    tail = tail->setNext(textItem(OdResBuf::kDxfXdAsciiString, link.description).get());
    tail = tail->setNext(textItem(OdResBuf::kDxfXdAsciiString, link.location).get());
    tail = tail->setNext(textItem(OdResBuf::kDxfXdControlString, L"}").get());
  }
  // The entity is opened for write only once the chain is complete.
  OdaXDetail::openEntity(entityId, OdDb::kForWrite)->setXData(head.get());
}

// Hands the application out with a reference of its own for the caller; a null application gives
// null with S_OK.
HRESULT answerApplication(IDispatch* pApp, IDispatch** out)
{
  if (!out)
    return E_POINTER;
  *out = pApp;
  if (pApp)
    pApp->AddRef();
  return S_OK;
}

// What the hyperlink objects share: the entity, the application they report, and the call frame.
class EntityLinks
{
public:
  // Holds a reference on the application for the object's whole life and releases it in the
  // destructor.
  EntityLinks(const OdDbObjectId& entityId, IDispatch* pApp) : m_entityId(entityId), m_pApp(pApp)
  {
    if (m_pApp)
      m_pApp->AddRef();
  }
  ~EntityLinks()
  {
    if (m_pApp)
      m_pApp->Release();
  }
  // A copy would release the same reference a second time.
  EntityLinks(const EntityLinks&) = delete;
  EntityLinks& operator=(const EntityLinks&) = delete;

protected:
  // Runs the body of a COM member and turns any exception it throws into an HRESULT, so none
  // crosses the interface.
  template <class Body>
  HRESULT call(Body&& body) const noexcept
  {
    try
    {
      return body();
    }
    catch (...)
    {
      return OdaXDetail::resultOfCaughtException();
    }
  }

  OdDbObjectId m_entityId;
  IDispatch* m_pApp;
};

// One hyperlink, by its place among the entity's hyperlinks; DISP_E_BADINDEX once that place is gone.
class HostHyperlink final : public HostAutomationObject<IAcadHyperlink>, private EntityLinks
{
public:
  // The index is not tied to one particular link. After an earlier link is deleted, the same
  // object reaches the link that moved into its place, and it gets DISP_E_BADINDEX once the list
  // is too short. Example: with three links, an object at index 2 fails after index 0 is deleted.
  HostHyperlink(const OdDbObjectId& entityId, IDispatch* pApp, size_t index)
    : EntityLinks(entityId, pApp), m_index(index)
  {
  }

  HRESULT put_URL(BSTR URLPath) override { return change([&](Link& l) { l.url = OdaXDetail::textOf(URLPath); }); }
  HRESULT get_URL(BSTR* URLPath) override { return read(URLPath, &Link::url); }
  HRESULT put_URLDescription(BSTR Description) override
  {
    return change([&](Link& l) { l.description = OdaXDetail::textOf(Description); });
  }
  HRESULT get_URLDescription(BSTR* Description) override { return read(Description, &Link::description); }
  HRESULT get_Application(IDispatch** ApplicationObject) override { return answerApplication(m_pApp, ApplicationObject); }
  // The object outlives its own deletion; later calls reach whatever link now has its index.
  HRESULT Delete() override
  {
    return call([&]() -> HRESULT {
      std::vector<Link> links = readLinks(m_entityId);
      check(m_index < links.size(), DISP_E_BADINDEX);
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(m_index));
      writeLinks(m_entityId, links);
      return S_OK;
    });
  }
  HRESULT put_URLNamedLocation(BSTR Location) override
  {
    return change([&](Link& l) { l.location = OdaXDetail::textOf(Location); });
  }
  HRESULT get_URLNamedLocation(BSTR* Location) override { return read(Location, &Link::location); }

private:
  // Reads the entity's links afresh on every call and picks one field of this link through the
  // member pointer.
  HRESULT read(BSTR* out, OdString Link::*field) const
  {
    return call([&]() -> HRESULT {
      check(out != nullptr, E_POINTER);
      const std::vector<Link> links = readLinks(m_entityId);
      check(m_index < links.size(), DISP_E_BADINDEX);
      *out = OdaXDetail::newText(links[m_index].*field);
      return S_OK;
    });
  }

  // Reads the links, changes this one, then writes the whole list back; the write comes only after
  // the index check and the change.
  template <class Change>
  HRESULT change(Change&& apply)
  {
    return call([&]() -> HRESULT {
      std::vector<Link> links = readLinks(m_entityId);
      check(m_index < links.size(), DISP_E_BADINDEX);
      apply(links[m_index]);
      writeLinks(m_entityId, links);
      return S_OK;
    });
  }

  size_t m_index;
};

// Walks the hyperlinks the entity had when the walk started; hands each out as a VT_DISPATCH.
class HostHyperlinkEnum final : public HostCountedObject<IEnumVARIANT>, private EntityLinks
{
public:
  // The count is fixed at creation. Links added later are not walked, and links removed later are
  // still handed out as objects whose calls give DISP_E_BADINDEX.
  HostHyperlinkEnum(const OdDbObjectId& entityId, IDispatch* pApp, size_t count, size_t position)
    : EntityLinks(entityId, pApp), m_count(count), m_position(position)
  {
  }

  HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override
  {
    // rgVar may be null only when nothing is asked for; celt 0 returns S_OK with 0 fetched.
    if (!rgVar && celt > 0)
      return E_INVALIDARG;
    ULONG fetched = 0;
    for (; fetched < celt && m_position < m_count; ++fetched, ++m_position)
    {
      IAcadHyperlink* link = newHostObject<HostHyperlink>(m_entityId, m_pApp, m_position);
      // When memory runs out, the variants filled so far are cleared, so the caller is handed none
      // of them.
      if (!link)
      {
        for (ULONG i = 0; i < fetched; ++i)
          VariantClear(&rgVar[i]);
        return E_OUTOFMEMORY;
      }
      VariantInit(&rgVar[fetched]);
      rgVar[fetched].vt = VT_DISPATCH;
      rgVar[fetched].pdispVal = link;
    }
    if (pCeltFetched)
      *pCeltFetched = fetched;
    // S_FALSE when the walk ran out before celt items.
    return fetched == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override
  {
    // Skip never moves past the end. Example: with count 5 at position 3, Skip(4) moves to 5 and
    // returns S_FALSE.
    const size_t left = m_count - m_position;
    m_position += celt < left ? celt : left;
    return celt <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override
  {
    m_position = 0;
    return S_OK;
  }
  // The clone starts where this enumerator stands and walks the same fixed count.
  HRESULT Clone(IEnumVARIANT** ppEnum) override
  {
    if (!ppEnum)
      return E_POINTER;
    *ppEnum = newHostObject<HostHyperlinkEnum>(m_entityId, m_pApp, m_count, m_position);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
  }

private:
  size_t m_count;
  size_t m_position;
};

// The hyperlinks of one entity, each handed out as a new HostHyperlink over an index; every member
// reads the entity's data anew.
class HostHyperlinkCollection final : public HostAutomationObject<IAcadHyperlinks>, private EntityLinks
{
public:
  using EntityLinks::EntityLinks;

  HRESULT Item(LONG Index, IAcadHyperlink** pItem) override
  {
    return call([&]() -> HRESULT {
      check(pItem != nullptr, E_POINTER);
      *pItem = nullptr;
      // The bound is the entity's current number of links, read here; *pItem stays null when the
      // check fails.
      check(Index >= 0 && static_cast<size_t>(Index) < readLinks(m_entityId).size(), DISP_E_BADINDEX);
      return handOut(static_cast<size_t>(Index), pItem);
    });
  }
  HRESULT get_Count(LONG* pVal) override
  {
    return call([&]() -> HRESULT {
      check(pVal != nullptr, E_POINTER);
      *pVal = static_cast<LONG>(readLinks(m_entityId).size());
      return S_OK;
    });
  }
  // The enumerator takes the number of links as it is now.
  HRESULT get__NewEnum(IUnknown** pVal) override
  {
    return call([&]() -> HRESULT {
      check(pVal != nullptr, E_POINTER);
      *pVal = newHostObject<HostHyperlinkEnum>(m_entityId, m_pApp, readLinks(m_entityId).size(), 0);
      return *pVal ? S_OK : E_OUTOFMEMORY;
    });
  }
  HRESULT get_Application(IDispatch** ApplicationObject) override { return answerApplication(m_pApp, ApplicationObject); }
  // An empty URL is refused; the description and the named location may be missing or empty.
  HRESULT Add(BSTR Name, VARIANT Description, VARIANT NamedLocation, IAcadHyperlink** pHyperlink) override
  {
    return call([&]() -> HRESULT {
      check(pHyperlink != nullptr, E_POINTER);
      *pHyperlink = nullptr;
      // Refuses a null BSTR and one whose first character is the terminator.
      check(Name && *Name, E_INVALIDARG);
      std::vector<Link> links = readLinks(m_entityId);
      links.push_back({OdaXDetail::textOf(Name), optionalText(Description), optionalText(NamedLocation)});
      writeLinks(m_entityId, links);
      // The new link is always last, so its index is the new size minus one.
      return handOut(links.size() - 1, pHyperlink);
    });
  }

private:
  // Fills *out with a new object over the index, or with null and E_OUTOFMEMORY.
  HRESULT handOut(size_t index, IAcadHyperlink** out) const
  {
    *out = newHostObject<HostHyperlink>(m_entityId, m_pApp, index);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // A missing optional argument is the empty text; anything else must read as text.
  static OdString optionalText(const VARIANT& var)
  {
    // An omitted optional argument arrives either as VT_EMPTY or as VT_ERROR carrying
    // DISP_E_PARAMNOTFOUND.
    if (var.vt == VT_EMPTY || (var.vt == VT_ERROR && var.scode == DISP_E_PARAMNOTFOUND))
      return OdString();
    VARIANT text;
    VariantInit(&text);
    // Numbers and other convertible values become their text; a value that cannot become a BSTR is
    // refused with E_INVALIDARG.
    check(SUCCEEDED(VariantChangeType(&text, &var, 0, VT_BSTR)), E_INVALIDARG);
    const OdString result = OdaXDetail::textOf(text.bstrVal);
    // Frees the converted BSTR once its text is held in result.
    VariantClear(&text);
    return result;
  }
};
}  // namespace

namespace HostHyperlinks
{
// The collection keeps only the entity id and the application, so it follows the entity's
// hyperlinks as they change.
IAcadHyperlinks* newCollection(const OdDbObjectId& entityId, IDispatch* pApp)
{
  return newHostObject<HostHyperlinkCollection>(entityId, pApp);
}
}  // namespace HostHyperlinks
