#include "platform/security/security.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/files/files.h"
#include "platform/files/host_read.h"
#include "platform/win/wstr.h"

namespace {

// SID: revision 1, sub-authority count, 6 authority bytes, then the sub-authorities.
constexpr size_t kSidHeader = 8;

size_t sidLength(const BYTE* s) {
  return kSidHeader + 4 * size_t(s[1]);
}

bool sidValid(const void* sid) {
  const auto* s = static_cast<const BYTE*>(sid);
  return s && s[0] == 1 && s[1] <= 15;
}

DWORD subAuthority(const BYTE* s, int i) {
  DWORD v;
  std::memcpy(&v, s + kSidHeader + 4 * i, 4);
  return v;
}

// Privileges of the process: name -> enabled.
struct Privileges {
  std::mutex lock;
  bool enabled[4] = {};
};
Privileges& privileges() {
  static auto* p = new Privileges;
  return *p;
}
const char16_t* const kPrivilegeNames[4] = {u"SeTakeOwnershipPrivilege", u"SeRestorePrivilege",
                                            u"SeBackupPrivilege", u"SeSecurityPrivilege"};
constexpr DWORD kPrivilegeBase = 9;  // LUID low parts 9, 10, 11, 12

constexpr const char* kAdmins = "S-1-5-32-544";

std::mutex foreignLock;
std::vector<std::u16string>& foreignFiles() {
  static auto* v = new std::vector<std::u16string>;
  return *v;
}
bool foreign(std::u16string_view path) {
  std::lock_guard g(foreignLock);
  for (const auto& f : foreignFiles())
    if (wstr::EqualI(f, path)) return true;
  return false;
}

int tokenObject;  // its address is the process token
int processObject;
int threadObject;  // the current thread's pseudo handle

std::string recordPath(std::u16string_view windowsPath) {
  std::string dir = files::MachineRoot() + "/security";
  ::mkdir(dir.c_str(), 0755);
  std::string name;
  static const char digits[] = "0123456789abcdef";
  for (unsigned char c : wstr::ToUtf8(wstr::Upper(windowsPath)))
    name += digits[c >> 4], name += digits[c & 15];
  return dir + "/" + name + ".sec";
}

void saveRecord(std::u16string_view path, const security::FileSecurity& f) {
  std::ostringstream o;
  o << "owner " << (f.owner.empty() ? "-" : f.owner) << "\n";
  if (f.daclSet) o << "dacl " << f.dacl.size() << "\n";
  for (const auto& g : f.dacl) o << "allow " << g.sid << " " << g.mask << "\n";
  const std::string file = recordPath(path);
  // A record that says the same already is left as it is.
  std::string old;
  if (files::ReadHostFile(file, &old, size_t(1) << 20).ok() && old == o.str()) return;
  files::WriteHostFileAtomic(file, o.str());
}

// The POSIX bits a DACL gives to group and others. Write access granted to
// a group of users goes to the file's POSIX group only: "other" takes in
// every account of the host, so it may read but never write.
mode_t othersMode(const std::vector<security::Grant>& dacl) {
  mode_t m = 0;
  for (const auto& g : dacl) {
    if (g.sid != "S-1-5-32-545" && g.sid != "S-1-5-11" && g.sid != "S-1-1-0") continue;
    const bool all = (g.mask & GENERIC_ALL) || (g.mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
    if (all || g.mask & (GENERIC_READ | FILE_READ_DATA)) m |= S_IRGRP | S_IROTH;
    if (all || g.mask & (GENERIC_WRITE | FILE_WRITE_DATA)) m |= S_IWGRP;
  }
  return m;
}

}  // namespace

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD s0,
                              DWORD s1, DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7,
                              PSID* sid) {
  if (!authority || !sid || count > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* s = static_cast<BYTE*>(std::calloc(1, kSidHeader + 4 * size_t(count)));
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  s[0] = 1;
  s[1] = count;
  std::memcpy(s + 2, authority->Value, 6);
  const DWORD subs[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
  std::memcpy(s + kSidHeader, subs, 4 * size_t(count));
  *sid = s;
  return TRUE;
}

PVOID FreeSid(PSID sid) {
  std::free(sid);
  return nullptr;
}

BOOL IsValidSid(PSID sid) {
  return sidValid(sid);
}

DWORD GetLengthSid(PSID sid) {
  return sidValid(sid) ? DWORD(sidLength(static_cast<BYTE*>(sid))) : 0;
}

BOOL EqualSid(PSID a, PSID b) {
  if (!sidValid(a) || !sidValid(b)) return FALSE;
  const size_t n = sidLength(static_cast<BYTE*>(a));
  return n == sidLength(static_cast<BYTE*>(b)) && std::memcmp(a, b, n) == 0;
}

BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision) {
  if (!acl || length < sizeof(ACL) || length > 0xFFFF || revision != ACL_REVISION) {
    SetLastError(length < sizeof(ACL) ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *acl = {ACL_REVISION, 0, WORD(length & ~3u), 0, 0};
  return TRUE;
}

BOOL IsValidAcl(PACL acl) {
  if (!acl || acl->AclRevision != ACL_REVISION || acl->AclSize < sizeof(ACL)) return FALSE;
  size_t at = sizeof(ACL);
  const auto* base = reinterpret_cast<const BYTE*>(acl);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    if (at + sizeof(ACE_HEADER) > acl->AclSize) return FALSE;
    ACE_HEADER h;
    std::memcpy(&h, base + at, sizeof h);
    if (h.AceSize < sizeof(ACE_HEADER) || at + h.AceSize > acl->AclSize) return FALSE;
    at += h.AceSize;
  }
  return TRUE;
}

BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) {
  if (!IsValidAcl(acl) || revision != ACL_REVISION) {
    SetLastError(ERROR_INVALID_ACL);
    return FALSE;
  }
  if (!sidValid(sid)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  auto* base = reinterpret_cast<BYTE*>(acl);
  size_t at = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER h;
    std::memcpy(&h, base + at, sizeof h);
    at += h.AceSize;
  }
  const size_t sidBytes = sidLength(static_cast<BYTE*>(sid));
  const size_t aceSize = (offsetof(ACCESS_ALLOWED_ACE, SidStart) + sidBytes + 3) & ~size_t(3);
  if (at + aceSize > acl->AclSize) {
    SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
    return FALSE;
  }
  std::memset(base + at, 0, aceSize);
  const ACE_HEADER h{ACCESS_ALLOWED_ACE_TYPE, 0, WORD(aceSize)};
  std::memcpy(base + at, &h, sizeof h);
  std::memcpy(base + at + 4, &mask, 4);
  std::memcpy(base + at + 8, sid, sidBytes);
  ++acl->AceCount;
  return TRUE;
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR sd, DWORD revision) {
  if (!sd || revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<SECURITY_DESCRIPTOR*>(sd) = {1, 0, 0, nullptr, nullptr, nullptr, nullptr};
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR sd, BOOL present, PACL dacl, BOOL defaulted) {
  auto* d = static_cast<SECURITY_DESCRIPTOR*>(sd);
  if (!d || d->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  d->Control &= WORD(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (present) d->Control |= SE_DACL_PRESENT | (defaulted ? SE_DACL_DEFAULTED : 0);
  d->Dacl = present ? dacl : nullptr;
  return TRUE;
}

BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR sd, PSID owner, BOOL defaulted) {
  auto* d = static_cast<SECURITY_DESCRIPTOR*>(sd);
  if (!d || d->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_SECURITY_DESCR);
    return FALSE;
  }
  d->Owner = owner;
  d->Control = WORD((d->Control & ~SE_OWNER_DEFAULTED) | (defaulted ? SE_OWNER_DEFAULTED : 0));
  return TRUE;
}

BOOL SetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR sd) {
  auto* d = static_cast<SECURITY_DESCRIPTOR*>(sd);
  if (!fileName || !d || d->Revision != SECURITY_DESCRIPTOR_REVISION ||
      !(what & (OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string host = files::HostPath(fileName);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0) {
    SetLastError(host.empty() ? ERROR_INVALID_NAME : files::ErrorFromErrno(errno));
    return FALSE;
  }
  security::FileSecurity rec = security::RecordedFileSecurity(fileName);
  const bool ours = st.st_uid == ::geteuid() && (!foreign(fileName) || rec.owner == kAdmins);
  if (what & OWNER_SECURITY_INFORMATION) {
    if (!sidValid(d->Owner)) {
      SetLastError(ERROR_INVALID_OWNER);
      return FALSE;
    }
    if (!ours && !security::PrivilegeEnabled(u"SeTakeOwnershipPrivilege")) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    rec.owner = security::SidText(d->Owner);
    if (!(what & DACL_SECURITY_INFORMATION)) {
      saveRecord(fileName, rec);
      return TRUE;
    }
  }
  if (what & DACL_SECURITY_INFORMATION) {
    if (!ours && !((what & OWNER_SECURITY_INFORMATION) && rec.owner == kAdmins)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    std::vector<security::Grant> dacl;
    if (d->Dacl) {
      if (!IsValidAcl(d->Dacl)) {
        SetLastError(ERROR_INVALID_ACL);
        return FALSE;
      }
      const auto* base = reinterpret_cast<const BYTE*>(d->Dacl);
      size_t at = sizeof(ACL);
      for (WORD i = 0; i < d->Dacl->AceCount; ++i) {
        ACE_HEADER h;
        std::memcpy(&h, base + at, sizeof h);
        if (h.AceType == ACCESS_ALLOWED_ACE_TYPE && h.AceSize >= 8 + kSidHeader) {
          DWORD mask;
          std::memcpy(&mask, base + at + 4, 4);
          std::vector<BYTE> sid(base + at + 8, base + at + h.AceSize);
          if (sidValid(sid.data()) && sidLength(sid.data()) <= sid.size())
            dacl.push_back({security::SidText(sid.data()), mask});
        }
        at += h.AceSize;
      }
    }
    // No DACL at all grants everyone everything (other writes no more).
    const mode_t others = d->Dacl ? othersMode(dacl) : (S_IRGRP | S_IWGRP | S_IROTH);
    const mode_t mode = (st.st_mode & (S_IRWXU | S_IXGRP | S_IXOTH)) | S_IRUSR | S_IWUSR | others;
    if ((st.st_mode & 07777) != mode && ::chmod(host.c_str(), mode) != 0) {
      SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : files::ErrorFromErrno(errno));
      return FALSE;
    }
    rec.dacl = dacl;
    rec.daclSet = true;
  }
  saveRecord(fileName, rec);
  return TRUE;
}

HANDLE GetCurrentProcess() {
  return &processObject;
}

BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE* token) {
  if (process != &processObject || !token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = &tokenObject;
  return TRUE;
}

HANDLE GetCurrentThread() {
  return &threadObject;
}

BOOL OpenThreadToken(HANDLE thread, DWORD, BOOL, HANDLE* token) {
  if (thread != &threadObject || !token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = nullptr;
  SetLastError(ERROR_NO_TOKEN);
  return FALSE;
}

BOOL LookupPrivilegeValueW(LPCWSTR, LPCWSTR name, LUID* luid) {
  for (DWORD i = 0; i < 4 && name && luid; ++i)
    if (wstr::EqualI(name, kPrivilegeNames[i])) {
      *luid = {kPrivilegeBase + i, 0};
      return TRUE;
    }
  SetLastError(ERROR_NO_SUCH_PRIVILEGE);
  return FALSE;
}

BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* newState,
                           DWORD bufferLength, TOKEN_PRIVILEGES* previousState,
                           LPDWORD returnLength) {
  if (token != &tokenObject) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Privileges& p = privileges();
  std::lock_guard g(p.lock);
  std::vector<LUID_AND_ATTRIBUTES> changes;
  if (disableAll) {
    for (DWORD i = 0; i < 4; ++i) changes.push_back({{kPrivilegeBase + i, 0}, 0});
  } else if (newState) {
    for (DWORD i = 0; i < newState->PrivilegeCount; ++i) {
      const LUID l = newState->Privileges[i].Luid;
      if (l.HighPart != 0 || l.LowPart < kPrivilegeBase || l.LowPart >= kPrivilegeBase + 4) {
        SetLastError(ERROR_NO_SUCH_PRIVILEGE);
        return FALSE;
      }
      changes.push_back(newState->Privileges[i]);
    }
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (previousState) {
    const DWORD need = DWORD(sizeof(DWORD) + sizeof(LUID_AND_ATTRIBUTES) * changes.size());
    if (returnLength) *returnLength = need;
    if (bufferLength < need) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    previousState->PrivilegeCount = DWORD(changes.size());
    auto* prev = previousState->Privileges;
    for (size_t i = 0; i < changes.size(); ++i) {
      const DWORD k = changes[i].Luid.LowPart - kPrivilegeBase;
      prev[i] = {changes[i].Luid, p.enabled[k] ? SE_PRIVILEGE_ENABLED : 0};
    }
  }
  for (const auto& c : changes)
    p.enabled[c.Luid.LowPart - kPrivilegeBase] =
        !disableAll && (c.Attributes & SE_PRIVILEGE_ENABLED);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

namespace security {

FileSecurity RecordedFileSecurity(std::u16string_view windowsPath) {
  FileSecurity f;
  std::string text;
  if (!files::ReadHostFile(recordPath(windowsPath), &text, size_t(1) << 20).ok()) return f;
  std::istringstream in(text);
  std::string key;
  while (in >> key) {
    if (key == "owner") {
      in >> f.owner;
      if (f.owner == "-") f.owner.clear();
    } else if (key == "dacl") {
      size_t n;
      in >> n;
      f.daclSet = true;
    } else if (key == "allow") {
      Grant g;
      in >> g.sid >> g.mask;
      f.dacl.push_back(g);
    }
  }
  return f;
}

std::string SidText(PSID sid) {
  if (!sidValid(sid)) return {};
  const auto* s = static_cast<const BYTE*>(sid);
  uint64_t authority = 0;
  for (int i = 0; i < 6; ++i) authority = authority << 8 | s[2 + i];
  std::string out = "S-1-" + std::to_string(authority);
  for (int i = 0; i < s[1]; ++i) {
    out += '-';
    out += std::to_string(subAuthority(s, i));
  }
  return out;
}

void TreatAsForeignFile(std::u16string_view windowsPath) {
  std::lock_guard g(foreignLock);
  if (windowsPath.empty())
    foreignFiles().clear();
  else
    foreignFiles().emplace_back(windowsPath);
}

bool PrivilegeEnabled(std::u16string_view name) {
  Privileges& p = privileges();
  std::lock_guard g(p.lock);
  for (int i = 0; i < 4; ++i)
    if (wstr::EqualI(name, kPrivilegeNames[i])) return p.enabled[i];
  return false;
}

}  // namespace security
