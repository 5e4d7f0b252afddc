#include "ui/handlelist/handlelist.h"

#include <cstring>

namespace {

HandleListLinks readLinks(HGLOBAL element) {
  HandleListLinks links{};
  if (auto* p = static_cast<HandleListLinks*>(GlobalLock(element))) {
    links = *p;
    GlobalUnlock(element);
  }
  return links;
}

void setNext(HGLOBAL element, HGLOBAL next) {
  if (auto* p = static_cast<HandleListLinks*>(GlobalLock(element))) {
    p->next = next;
    GlobalUnlock(element);
  }
}

void setPrevious(HGLOBAL element, HGLOBAL previous) {
  if (auto* p = static_cast<HandleListLinks*>(GlobalLock(element))) {
    p->previous = previous;
    GlobalUnlock(element);
  }
}

// Moves the cursor off the element about to go: onto the neighbour it came
// from, so that its next step lands where it would have gone anyway.
void stepAside(HandleListCursor* c, HGLOBAL element, const HandleListLinks& links) {
  if (c->element != element) return;
  if (c->address) GlobalUnlock(element);
  HGLOBAL from = (c->flags & HLC_FORWARD) ? links.previous : links.next;
  c->element = from;
  c->address = from ? GlobalLock(from) : nullptr;
  if (from && !c->address) c->element = nullptr;
  c->flags &= WORD(~HLC_AGAIN);
}

}  // namespace

HandleList* HandleListInit(HandleList* list, DWORD elementSize) {
  if (!list || elementSize < sizeof(HandleListLinks)) return nullptr;
  std::memset(list, 0, sizeof *list);
  list->elementSize = elementSize;
  return list;
}

HGLOBAL HandleListAdd(HandleList* list) {
  if (!list || list->elementSize < sizeof(HandleListLinks)) return nullptr;
  HGLOBAL element = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, list->elementSize);
  if (!element) return nullptr;
  if (list->last) {
    setPrevious(element, list->last);
    setNext(list->last, element);
  } else if (!list->first) {
    list->first = element;
  }
  list->last = element;
  list->lastAdded = element;
  ++list->count;
  return element;
}

int HandleListContains(const HandleList* list, HGLOBAL element) {
  if (!list || !element) return 0;
  for (HGLOBAL e = list->first; e; e = readLinks(e).next)
    if (e == element) return 1;
  return 0;
}

int HandleListRemove(HandleList* list, HGLOBAL element) {
  if (!HandleListContains(list, element)) return 0;
  const HandleListLinks links = readLinks(element);
  for (HandleListCursor* c = list->top; c; c = c->below) stepAside(c, element, links);
  if (links.previous)
    setNext(links.previous, links.next);
  else
    list->first = links.next;
  if (links.next)
    setPrevious(links.next, links.previous);
  else
    list->last = links.previous;
  --list->count;
  if (list->lastAdded == element) list->lastAdded = nullptr;
  GlobalFree(element);
  return 1;
}

int HandleListFree(HandleList* list) {
  if (!list) return 0;
  // Open walks lose their place rather than keep an address of a freed block.
  for (HandleListCursor* c = list->top; c; c = c->below) {
    if (c->address) GlobalUnlock(c->element);
    c->element = nullptr;
    c->address = nullptr;
    c->flags &= WORD(~HLC_AGAIN);
  }
  HGLOBAL e = list->first;
  while (e) {
    auto* p = static_cast<HandleListLinks*>(GlobalLock(e));
    if (!p) return 0;
    HGLOBAL next = p->next;
    GlobalUnlock(e);
    GlobalFree(e);
    e = next;
    list->first = next;
  }
  HandleListCursor* top = list->top;
  HandleListInit(list, list->elementSize);
  list->top = top;
  return 1;
}

int HandleListBegin(HandleList* list) {
  if (!list) return 0;
  auto* c = static_cast<HandleListCursor*>(LocalAlloc(LMEM_ZEROINIT, sizeof(HandleListCursor)));
  if (!c) return 0;
  c->below = list->top;
  list->top = c;
  return 1;
}

void* HandleListNext(HandleList* list) {
  if (!list || !list->top) return nullptr;
  HandleListCursor* c = list->top;
  c->flags |= HLC_FORWARD;
  if (c->flags & HLC_AGAIN) {
    c->flags &= WORD(~HLC_AGAIN);
    if (c->address) return c->address;
  }
  HGLOBAL next;
  if (c->element) {
    const HandleListLinks links = readLinks(c->element);
    next = (c->flags & HLC_FORWARD) ? links.next : links.previous;
    if (c->address) GlobalUnlock(c->element);
  } else {
    next = (c->flags & HLC_FORWARD) ? list->first : list->last;
  }
  c->element = next;
  c->address = next ? GlobalLock(next) : nullptr;
  if (!c->address) {
    c->element = nullptr;
    HandleListEnd(list);
    return nullptr;
  }
  return c->address;
}

int HandleListEnd(HandleList* list) {
  if (!list || !list->top) return 0;
  HandleListCursor* c = list->top;
  if (c->element && c->address) GlobalUnlock(c->element);
  list->top = c->below;
  LocalFree(c);
  return 1;
}
