// A doubly linked list of fixed-size, zero-initialised global blocks named
// by their handles, with a stack of cursors so that walks can nest. The
// watermark, font-substitution and overlay lists of a sheet are such lists.
#pragma once

#include "platform/win/global_mem.h"
#include "platform/win/types.h"

// The links at the start of every element; the caller's data follows.
struct HandleListLinks {
  HGLOBAL next;
  HGLOBAL previous;
};

inline constexpr WORD HLC_AGAIN = 0x1;    // return the current element at the next step
inline constexpr WORD HLC_FORWARD = 0x2;  // step forward (set by every HandleListNext)

struct HandleListCursor {
  HandleListCursor* below;
  HGLOBAL element;  // 0 before the first step
  void* address;    // the element's locked address, NULL when none
  WORD flags;
};

struct HandleList {
  DWORD elementSize;  // bytes, the links included
  DWORD count;
  HGLOBAL first;
  HGLOBAL last;
  HandleListCursor* top;  // NULL when no walk is open
  HGLOBAL lastAdded;      // cleared when that element is removed
  DWORD reserved;
};

// NULL for a NULL list or an element size too small for the links.
HandleList* HandleListInit(HandleList* list, DWORD elementSize);
HGLOBAL HandleListAdd(HandleList* list);
int HandleListRemove(HandleList* list, HGLOBAL element);
int HandleListFree(HandleList* list);
int HandleListContains(const HandleList* list, HGLOBAL element);
int HandleListBegin(HandleList* list);
void* HandleListNext(HandleList* list);
int HandleListEnd(HandleList* list);
