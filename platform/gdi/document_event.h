// The document-event hook a printer's interface DLL may export
// (DrvDocumentEvent): the codes the front end calls it with around its
// device-context and document calls, and what they pass.
#pragma once

#include "platform/win/types.h"

struct HDC__;
struct DEVMODEW;

inline constexpr int DOCUMENTEVENT_CREATEDCPRE = 1;
inline constexpr int DOCUMENTEVENT_CREATEDCPOST = 2;
inline constexpr int DOCUMENTEVENT_RESETDCPRE = 3;
inline constexpr int DOCUMENTEVENT_RESETDCPOST = 4;
inline constexpr int DOCUMENTEVENT_STARTDOC = 5;  // before the job starts
inline constexpr int DOCUMENTEVENT_STARTPAGE = 6;
inline constexpr int DOCUMENTEVENT_ENDPAGE = 7;
inline constexpr int DOCUMENTEVENT_ENDDOC = 8;  // before the job ends
inline constexpr int DOCUMENTEVENT_ABORTDOC = 9;
inline constexpr int DOCUMENTEVENT_DELETEDC = 10;
inline constexpr int DOCUMENTEVENT_ESCAPE = 11;
inline constexpr int DOCUMENTEVENT_ENDDOCPOST = 12;
inline constexpr int DOCUMENTEVENT_STARTDOCPOST = 13;  // pvIn: the job ID

inline constexpr int DOCUMENTEVENT_SUCCESS = 1;
inline constexpr int DOCUMENTEVENT_UNSUPPORTED = 0;
inline constexpr int DOCUMENTEVENT_FAILURE = -1;

// pvIn of the create-DC-pre event.
struct DOCEVENT_CREATEDCPRE {
  LPCWSTR pszDriver;
  LPCWSTR pszDevice;
  DEVMODEW* pdm;
  BOOL bIC;
};

extern "C" {
// hPrinter, hdc, event, cbIn, pvIn, cbOut, pvOut.
using PFN_DrvDocumentEvent = int (*)(HANDLE printer, HDC__* hdc, int event, ULONG cbIn, PVOID pvIn,
                                     ULONG cbOut, PVOID pvOut);
}
