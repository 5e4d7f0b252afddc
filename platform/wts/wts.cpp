// The local server's sessions as a test set them up.
#include "platform/wts/wts.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace wts {
namespace {

constexpr DWORD kNotReady = 21;  // ERROR_NOT_READY

struct State {
  std::mutex lock;
  std::vector<Session> sessions;
  Answer answer;
};

State& state() {
  static auto* s = new State;
  return *s;
}

// A block of its own allocation, so WTSFreeMemory frees every answer alike.
template <class T>
T* Allocate(size_t bytes) {
  return static_cast<T*>(std::calloc(1, bytes ? bytes : 1));
}

LPWSTR CopyText(const std::u16string& s, DWORD* bytes) {
  const size_t n = (s.size() + 1) * sizeof(WCHAR);
  auto* p = Allocate<WCHAR>(n);
  if (!p) return nullptr;
  std::memcpy(p, s.c_str(), n);
  *bytes = DWORD(n);
  return p;
}

bool Find(DWORD id, Session* out) {
  for (const Session& s : state().sessions)
    if (s.id == id) {
      *out = s;
      return true;
    }
  return false;
}

}  // namespace

void SetSessions(std::vector<Session> sessions, Answer answer) {
  std::lock_guard g(state().lock);
  state().sessions = std::move(sessions);
  state().answer = std::move(answer);
}

void ClearSessions() {
  SetSessions({}, nullptr);
}

}  // namespace wts

extern "C" {

BOOL WTSEnumerateSessionsW(HANDLE server, DWORD reserved, DWORD version,
                           WTS_SESSION_INFOW** sessions, DWORD* count) {
  if (server != WTS_CURRENT_SERVER_HANDLE || reserved != 0 || version != 1 || !sessions || !count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard g(wts::state().lock);
  const auto& list = wts::state().sessions;
  // The records, then their station names, in one block.
  size_t bytes = list.size() * sizeof(WTS_SESSION_INFOW);
  for (const auto& s : list) bytes += (s.station.size() + 1) * sizeof(WCHAR);
  auto* block = wts::Allocate<BYTE>(bytes);
  if (!block) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  auto* info = reinterpret_cast<WTS_SESSION_INFOW*>(block);
  auto* names = reinterpret_cast<WCHAR*>(block + list.size() * sizeof(WTS_SESSION_INFOW));
  for (size_t i = 0; i < list.size(); ++i) {
    info[i].SessionId = list[i].id;
    info[i].State = list[i].state;
    info[i].pWinStationName = names;
    std::memcpy(names, list[i].station.c_str(), (list[i].station.size() + 1) * sizeof(WCHAR));
    names += list[i].station.size() + 1;
  }
  *sessions = info;
  *count = DWORD(list.size());
  return TRUE;
}

BOOL WTSQuerySessionInformationW(HANDLE server, DWORD sessionId, WTS_INFO_CLASS infoClass,
                                 LPWSTR* buffer, DWORD* bytes) {
  if (server != WTS_CURRENT_SERVER_HANDLE || !buffer || !bytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wts::Session s;
  {
    std::lock_guard g(wts::state().lock);
    if (!wts::Find(sessionId, &s)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
  }
  LPWSTR text = nullptr;
  switch (infoClass) {
    case WTSUserName:
      text = wts::CopyText(s.user, bytes);
      break;
    case WTSDomainName:
      text = wts::CopyText(s.domain, bytes);
      break;
    case WTSWinStationName:
      text = wts::CopyText(s.station, bytes);
      break;
    case WTSSessionId:
    case WTSConnectState: {
      auto* v = wts::Allocate<DWORD>(sizeof(DWORD));
      if (v) *v = infoClass == WTSSessionId ? s.id : DWORD(s.state);
      *bytes = sizeof(DWORD);
      text = reinterpret_cast<LPWSTR>(v);
      break;
    }
    default:
      text = wts::CopyText(u"", bytes);
      break;
  }
  if (!text) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *buffer = text;
  return TRUE;
}

BOOL WTSSendMessageW(HANDLE server, DWORD sessionId, LPWSTR title, DWORD titleBytes, LPWSTR message,
                     DWORD messageBytes, DWORD style, DWORD timeout, DWORD* response, BOOL wait) {
  if (server != WTS_CURRENT_SERVER_HANDLE || !response || (titleBytes && !title) ||
      (messageBytes && !message) || titleBytes % 2 || messageBytes % 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wts::Session s;
  wts::Answer answer;
  {
    std::lock_guard g(wts::state().lock);
    if (!wts::Find(sessionId, &s)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    answer = wts::state().answer;
  }
  if (!answer || s.state != WTSActive) {
    SetLastError(wts::kNotReady);
    return FALSE;
  }
  const std::u16string t(title ? title : u"", titleBytes / 2);
  const std::u16string m(message ? message : u"", messageBytes / 2);
  const DWORD button = answer(s, t, m, style, timeout);
  // Without waiting the box stays up and the caller learns nothing of it.
  *response = wait ? button : IDASYNC_RESPONSE;
  return TRUE;
}

void WTSFreeMemory(PVOID memory) {
  std::free(memory);
}

}  // extern "C"
