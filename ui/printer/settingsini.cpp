#include "ui/printer/settingsini.h"

#include <map>
#include <mutex>

#include "model/userpaper.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "platform/security/security.h"

namespace {

struct Sids {
  PSID admins = nullptr, system = nullptr, users = nullptr;
  Sids() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                             0, 0, 0, &admins);
    AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0,
                             0, 0, 0, &users);
  }
  ~Sids() {
    for (PSID s : {admins, system, users})
      if (s) FreeSid(s);
  }
  bool ok() const { return admins && system && users; }
};

bool takeOwnership(const WCHAR* path, PSID admins) {
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorOwner(&sd, admins, FALSE);
  if (SetFileSecurityW(path, OWNER_SECURITY_INFORMATION, &sd)) return true;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
    return false;
  TOKEN_PRIVILEGES enable{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
  if (!LookupPrivilegeValueW(nullptr, u"SeTakeOwnershipPrivilege", &enable.Privileges[0].Luid))
    return false;
  TOKEN_PRIVILEGES before{};
  DWORD length = 0;
  if (!AdjustTokenPrivileges(token, FALSE, &enable, sizeof before, &before, &length)) return false;
  const bool ok = SetFileSecurityW(path, OWNER_SECURITY_INFORMATION, &sd);
  AdjustTokenPrivileges(token, FALSE, &before, 0, nullptr, nullptr);
  return ok;
}

}  // namespace

int SecureSettingsIni(const WCHAR* path) {
  if (!path || !*path) return 0;
  Sids sids;
  if (!sids.ok()) return 0;
  alignas(4) BYTE buffer[256];
  auto* dacl = reinterpret_cast<PACL>(buffer);
  if (!InitializeAcl(dacl, sizeof buffer, ACL_REVISION) ||
      !AddAccessAllowedAce(dacl, ACL_REVISION, FILE_ALL_ACCESS, sids.admins) ||
      !AddAccessAllowedAce(dacl, ACL_REVISION, FILE_ALL_ACCESS, sids.system) ||
      !AddAccessAllowedAce(dacl, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE,
                           sids.users))
    return 0;
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, dacl, FALSE);
  if (SetFileSecurityW(path, DACL_SECURITY_INFORMATION, &sd)) return 1;
  if (GetLastError() != ERROR_ACCESS_DENIED) return 0;
  takeOwnership(path, sids.admins);
  return SetFileSecurityW(path, DACL_SECURITY_INFORMATION, &sd) ? 1 : 0;
}

std::u16string SettingsIniFile() {
  WCHAR name[MAX_PATH] = {};
  GetSettingsIniName(name, MAX_PATH);
  return name;
}

std::vector<std::u16string> ReadSettingsKeys(const WCHAR* section) {
  const std::u16string file = SettingsIniFile();
  std::vector<std::u16string> keys;
  for (DWORD size = 8192;; size *= 2) {
    std::u16string names(size, u'\0');
    DWORD got = GetPrivateProfileStringW(section, nullptr, u"", names.data(), size, file.c_str());
    if (got + 2 >= size && size < (1u << 24)) continue;
    for (const WCHAR* p = names.c_str(); *p;) {
      keys.emplace_back(p);
      p += keys.back().size() + 1;
    }
    return keys;
  }
}

SettingsEntries ReadSettingsSection(const WCHAR* section, DWORD chars) {
  SettingsEntries entries = profile::ReadSection(section, SettingsIniFile().c_str());
  for (auto& [key, value] : entries)
    if (chars && value.size() >= chars) value.resize(chars - 1);
  return entries;
}

std::u16string ReadSettingsValue(const WCHAR* section, const WCHAR* key, DWORD chars) {
  return profile::ReadString(section, key, SettingsIniFile().c_str(), chars);
}

bool IsSafeSettingsKey(const WCHAR* key) {
  if (!key || !key[0] || key[0] == u'[' || key[0] == u';') return false;
  size_t n = 0;
  for (; key[n]; ++n)
    if (key[n] == u'=' || key[n] == u'\r' || key[n] == u'\n') return false;
  auto blank = [](WCHAR c) { return c == u' ' || c == u'\t'; };
  return !blank(key[0]) && !blank(key[n - 1]);
}

BOOL RewriteSettingsSection(const WCHAR* section, const SettingsEntries& entries) {
  profile::Section replaced{section ? section : u"", {}};
  for (const auto& [key, value] : entries)
    if (IsSafeSettingsKey(key.c_str()) && value.find_first_of(u"\r\n") == std::u16string::npos)
      replaced.entries.emplace_back(key, value);
  return profile::WriteSections({replaced}, SettingsIniFile().c_str());
}

namespace {

std::mutex g_baselineLock;
std::map<const void*, SettingsEntries>& baselines() {
  static auto* b = new std::map<const void*, SettingsEntries>;
  return *b;
}

bool writable(const std::pair<std::u16string, std::u16string>& e) {
  return IsSafeSettingsKey(e.first.c_str()) &&
         e.second.find_first_of(u"\r\n") == std::u16string::npos;
}

}  // namespace

void KeepSettingsBaseline(const void* list, SettingsEntries entries) {
  std::lock_guard g(g_baselineLock);
  baselines()[list] = std::move(entries);
}

std::optional<SettingsEntries> SettingsBaseline(const void* list) {
  std::lock_guard g(g_baselineLock);
  auto it = baselines().find(list);
  if (it == baselines().end()) return std::nullopt;
  return it->second;
}

void ForgetSettingsBaseline(const void* list) {
  std::lock_guard g(g_baselineLock);
  baselines().erase(list);
}

BOOL SaveSettingsChanges(const WCHAR* section, const void* list,
                         const std::function<SettingsEntries(const SettingsEntries&)>& mine) {
  const std::optional<SettingsEntries> base = SettingsBaseline(list);
  SettingsEntries written;
  const BOOL ok =
      profile::ChangeSection(section, SettingsIniFile().c_str(), [&](const profile::Entries& disk) {
        for (auto& e : mine(disk))
          if (writable(e)) written.push_back(std::move(e));
        // Without a baseline every key of the section is the list's own.
        return profile::ChangesBetween(base ? *base : disk, written);
      });
  if (ok) KeepSettingsBaseline(list, written);
  return ok;
}
