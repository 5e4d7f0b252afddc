// Terminal sessions: the sessions of the local server, their user and
// domain, and messages sent to a session's desktop. There is one local
// server and no session here unless a test (or a host) sets them up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

inline HANDLE const WTS_CURRENT_SERVER_HANDLE = nullptr;

enum WTS_CONNECTSTATE_CLASS {
  WTSActive,
  WTSConnected,
  WTSConnectQuery,
  WTSShadow,
  WTSDisconnected,
  WTSIdle,
  WTSListen,
  WTSReset,
  WTSDown,
  WTSInit
};

enum WTS_INFO_CLASS {
  WTSInitialProgram,
  WTSApplicationName,
  WTSWorkingDirectory,
  WTSOEMId,
  WTSSessionId,
  WTSUserName,
  WTSWinStationName,
  WTSDomainName,
  WTSConnectState
};

struct WTS_SESSION_INFOW {
  DWORD SessionId;
  LPWSTR pWinStationName;
  WTS_CONNECTSTATE_CLASS State;
};

inline constexpr int IDTIMEOUT = 32000;
inline constexpr int IDASYNC_RESPONSE = 32001;  // the answer of a message not waited for

extern "C" {

BOOL WTSEnumerateSessionsW(HANDLE server, DWORD reserved, DWORD version,
                           WTS_SESSION_INFOW** sessions, DWORD* count);
// *buffer gets a NUL-terminated text (or a DWORD for WTSSessionId and
// WTSConnectState), *bytes its size; free it with WTSFreeMemory.
BOOL WTSQuerySessionInformationW(HANDLE server, DWORD sessionId, WTS_INFO_CLASS infoClass,
                                 LPWSTR* buffer, DWORD* bytes);
// Shows a message box on the session's desktop; with wait, *response gets
// the button (IDTIMEOUT when timeout seconds, 0 for none, pass unanswered).
BOOL WTSSendMessageW(HANDLE server, DWORD sessionId, LPWSTR title, DWORD titleBytes, LPWSTR message,
                     DWORD messageBytes, DWORD style, DWORD timeout, DWORD* response, BOOL wait);
void WTSFreeMemory(PVOID memory);

}  // extern "C"

namespace wts {

struct Session {
  DWORD id;
  std::u16string station;
  std::u16string user;
  std::u16string domain;
  WTS_CONNECTSTATE_CLASS state = WTSActive;
};

// The person in front of a session: answers a message box with a button,
// or with IDTIMEOUT when nobody answers within the time-out.
using Answer = std::function<DWORD(const Session& session, const std::u16string& title,
                                   const std::u16string& message, DWORD style, DWORD timeout)>;

// Replaces the local server's sessions; a session without an answer
// cannot be sent messages (WTSSendMessageW fails).
void SetSessions(std::vector<Session> sessions, Answer answer = nullptr);
void ClearSessions();

}  // namespace wts
