/*
 * Exercises the Win32-style registry calls against a machine root that the fixture provides on
 * disk, with the data under root_/registry. Tests build keys through create and setDword, then
 * check statuses, sizes, names and order through the public calls rather than the stored files,
 * except where they compare the folder tree or rewrite a name file by hand. The later tests cover
 * agreement between processes: a parent must see what a child changed, and two writers must not
 * lose each other's values. Handles from create belong to the caller, and the tests close them.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/wstr.h"
#include "tests/support/child_processes.h"
#include "tests/support/machine_root.h"

namespace {

class Registry : public MachineRootTest {
 protected:
  // Failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
  // value; the test then goes on with whatever handle the call left, null if it wrote none. Keys
  // missing along the path are made too, so SOFTWARE\Tolvane need not exist first.
  HKEY create(const WCHAR* path, DWORD* disposition = nullptr) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &k, disposition),
              ERROR_SUCCESS);
    return k;
  }
  static LSTATUS setDword(HKEY k, const WCHAR* name, DWORD v) {
    return RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  }
};

TEST_F(Registry, KeysAndValuesWithTheSizeFirstProtocol) {
  DWORD disp = 0;
  HKEY k = create(u"SOFTWARE\\Tolvane\\VPVLLG\\0.0", &disp);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  k = create(u"software\\TOLVANE\\vpvllg\\0.0", &disp);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(setDword(k, u"LanguageID", 1041), ERROR_SUCCESS);
  const std::u16string path = u"C:\\Drivers\\VARNSLOC.DLL";
  EXPECT_EQ(RegSetValueExW(k, path.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(u"X.DLL"), 10),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(k, u"Short", 0, REG_DWORD, reinterpret_cast<const BYTE*>(u"ab"), 2),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(k);

  HKEY r = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tolvane\\Missing", 0, KEY_READ, &r),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Tolvane\\VPVLLG\\0.0", 0, KEY_READ, &r),
            ERROR_SUCCESS);
  DWORD type = 0, v = 0, cb = 4;
  EXPECT_EQ(RegQueryValueExW(r, u"languageid", nullptr, &type, (LPBYTE)&v, &cb), ERROR_SUCCESS);
  EXPECT_EQ(v, 1041u);
  EXPECT_EQ(type, REG_DWORD);
  // A null buffer asks only for the size, and that counts as success even though cb starts at 0.
  cb = 0;
  EXPECT_EQ(RegQueryValueExW(r, path.c_str(), nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  EXPECT_EQ(cb, 10u);  // as set: no terminator added
  // Sixteen zeroed bytes: the stored ten carry no terminator, so the zeros behind them end the
  // string for the comparison below.
  WCHAR buf[8] = {};
  // Six bytes are too few for ten. The failed call puts the needed size into cb, and the next call
  // passes that same 10 as its capacity.
  cb = 6;
  EXPECT_EQ(RegQueryValueExW(r, path.c_str(), nullptr, &type, (LPBYTE)buf, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 10u);
  EXPECT_EQ(RegQueryValueExW(r, path.c_str(), nullptr, &type, (LPBYTE)buf, &cb), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buf), u"X.DLL");
  EXPECT_EQ(RegQueryValueExW(r, u"DefaultLanguageID", nullptr, &type, (LPBYTE)&v, &cb),
            ERROR_FILE_NOT_FOUND);

  // The value was set as LanguageID, so the first delete proves that value names ignore case and
  // the second that it is really gone. The handle was opened with KEY_READ, and the delete is
  // still expected to work.
  EXPECT_EQ(RegDeleteValueW(r, u"LANGUAGEID"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(r, u"LanguageID"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(r);
  EXPECT_EQ(RegCloseKey(r), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, EnumerationOrderAndLimits) {
  HKEY k = create(u"SOFTWARE\\Enum");
  for (const WCHAR* sub : {u"beta", u"Alpha", u"gamma"})
    RegCloseKey(create((u"SOFTWARE\\Enum\\" + std::u16string(sub)).c_str()));
  for (const WCHAR* name : {u"Zed", u"VYR VELLORA Color", u"a"}) setDword(k, name, 1);

  std::vector<std::u16string> names;
  WCHAR name[64];
  for (DWORD i = 0;; ++i) {
    // Reset on each turn, because the call takes it as capacity including the terminator and
    // returns it as length without one; Alpha comes back as 5.
    DWORD cch = 64;
    LSTATUS s = RegEnumKeyExW(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (s == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(s, ERROR_SUCCESS);
    EXPECT_EQ(cch, wstr::Len(name));
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));  // by name
  DWORD cch = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  names.clear();
  for (DWORD i = 0;; ++i) {
    DWORD n = 64, type = 0, v = 0, cb = 4;
    LSTATUS s = RegEnumValueW(k, i, name, &n, nullptr, &type, (LPBYTE)&v, &cb);
    if (s == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(s, ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Zed", u"VYR VELLORA Color", u"a"}));  // as set
  DWORD n = 17, cb = 4, v = 0;  // "VYR VELLORA Color" is 17 characters
  EXPECT_EQ(RegEnumValueW(k, 1, name, &n, nullptr, nullptr, (LPBYTE)&v, &cb), ERROR_MORE_DATA);
  // Now the name fits with its terminator, 17 + 1, and the data buffer is what falls short: two
  // bytes for a DWORD. cb then reports the four needed.
  n = 18, cb = 2;
  EXPECT_EQ(RegEnumValueW(k, 1, name, &n, nullptr, nullptr, (LPBYTE)&v, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 4u);

  DWORD subKeys = 0, values = 0, maxSub = 0, maxName = 0;
  EXPECT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values,
                             &maxName, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(maxSub, 5u);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxName, 17u);

  // Name limits: 255 characters per key name, 16383 per value name.
  HKEY x = nullptr;
  std::u16string longKey(256, u'k');
  EXPECT_EQ(
      RegCreateKeyExW(k, longKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &x, nullptr),
      ERROR_INVALID_PARAMETER);
  std::u16string okKey(255, u'k');
  EXPECT_EQ(RegCreateKeyExW(k, okKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &x, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(x);
  // The literal is a, two backslashes, b: an empty key name in the middle of a path is refused.
  EXPECT_EQ(RegCreateKeyExW(k, u"a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &x, nullptr),
            ERROR_INVALID_PARAMETER);
  std::u16string longValue(16384, u'v');
  EXPECT_EQ(setDword(k, longValue.c_str(), 1), ERROR_INVALID_PARAMETER);

  // A key with subkeys stays; a deleted key's open handle reports it.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Enum"), ERROR_ACCESS_DENIED);
  // Opened before the delete, so that a live handle outlasts its key. Through that handle the
  // write reports ERROR_KEY_DELETED, while a second delete by name finds nothing and reports
  // ERROR_FILE_NOT_FOUND.
  HKEY beta = nullptr;
  ASSERT_EQ(RegOpenKeyExW(k, u"BETA", 0, KEY_ALL_ACCESS, &beta), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(k, u"beta"), ERROR_SUCCESS);
  EXPECT_EQ(setDword(beta, u"x", 1), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteKeyW(k, u"beta"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(beta);
  RegCloseKey(k);
}

// Every file and folder under a host folder, with the folders' modification
// times, so that any change a call makes to the tree shows.
std::vector<std::string> TreeOf(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // With an error code, a folder that cannot be opened gives an empty range instead of an
  // exception, so the result is an empty list.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
    std::string line = e.path().string();
    // Adding or removing an entry updates its folder's time, so even a temporary file made and
    // removed again in a listed folder shows.
    if (e.is_directory())
      line += " " + std::to_string(
                        std::filesystem::last_write_time(e.path(), ec).time_since_epoch().count());
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Registry, LookUpsCreateNothingAndAnswerAsBefore) {
  const std::string registry = root_ + "/registry";
  struct Read {
    const char* what;
    HKEY root;
    const WCHAR* path;  // opened first, nullptr for the root itself
    const WCHAR* value;
    // open counts in rows with a path, query in rows without one.
    LSTATUS open, query;
  };
  const Read reads[] = {
      {"a missing key", HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tolvane", nullptr, ERROR_FILE_NOT_FOUND, 0},
      {"a missing key of another root", HKEY_CURRENT_USER, u"Printers\\Settings", nullptr,
       ERROR_FILE_NOT_FOUND, 0},
      {"a value of a root", HKEY_LOCAL_MACHINE, nullptr, u"Missing", ERROR_SUCCESS,
       ERROR_FILE_NOT_FOUND},
      {"a value of another root", HKEY_USERS, nullptr, u"Missing", ERROR_SUCCESS,
       ERROR_FILE_NOT_FOUND},
  };
  auto readAll = [&](const char* when) {
    for (const Read& r : reads) {
      SCOPED_TRACE(std::string(r.what) + ", " + when);
      HKEY k = r.root;
      if (r.path) {
        HKEY opened = nullptr;
        EXPECT_EQ(RegOpenKeyExW(r.root, r.path, 0, KEY_READ, &opened), r.open);
        if (opened) RegCloseKey(opened);
        continue;
      }
      // The counters start at 7 so that the zeros checked below must have been written by
      // RegQueryInfoKeyW.
      DWORD type = 0, cb = 0, subKeys = 7, values = 7;
      EXPECT_EQ(RegQueryValueExW(k, r.value, nullptr, &type, nullptr, &cb), r.query);
      WCHAR name[16];
      DWORD cch = 16;
      EXPECT_EQ(RegEnumKeyExW(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
                ERROR_NO_MORE_ITEMS);
      cch = 16;
      EXPECT_EQ(RegEnumValueW(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
                ERROR_NO_MORE_ITEMS);
      EXPECT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                                 nullptr, nullptr, nullptr, nullptr),
                ERROR_SUCCESS);
      EXPECT_EQ(subKeys, 0u);
      EXPECT_EQ(values, 0u);
      EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    }
  };
  readAll("with no registry on disk");
  EXPECT_FALSE(std::filesystem::exists(registry));

  // Once keys exist, reading them and missing keys beside them changes nothing.
  HKEY k = create(u"SOFTWARE\\Tolvane\\VPVLLG");
  ASSERT_EQ(setDword(k, u"LanguageID", 1041), ERROR_SUCCESS);
  RegCloseKey(k);
  // Taken after the last write, so a folder or time that differs later can only come from the
  // reads between the two snapshots.
  const std::vector<std::string> before = TreeOf(registry);
  HKEY r = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\tolvane\\vpvllg", 0, KEY_READ, &r),
            ERROR_SUCCESS);
  DWORD v = 0, cb = 4;
  EXPECT_EQ(RegQueryValueExW(r, u"LanguageID", nullptr, nullptr, (LPBYTE)&v, &cb), ERROR_SUCCESS);
  EXPECT_EQ(v, 1041u);
  RegCloseKey(r);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tolvane\\Other", 0, KEY_READ, &r),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(TreeOf(registry), before);

  // Writes still make the folders they need, on a root as on a key.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_USERS}) {
    ASSERT_EQ(setDword(root, u"OnTheRoot", 5), ERROR_SUCCESS);
    v = 0, cb = 4;
    EXPECT_EQ(RegQueryValueExW(root, u"OnTheRoot", nullptr, nullptr, (LPBYTE)&v, &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(v, 5u);
  }
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"", 0, KEY_ALL_ACCESS, &opened), ERROR_SUCCESS);
  EXPECT_EQ(setDword(opened, u"OnTheOpenedRoot", 6), ERROR_SUCCESS);
  RegCloseKey(opened);
}

// What one process keeps of the registry's folders and value files gives
// way to what another process writes: each change is made in a child after
// the parent has read the keys, once they have stood long enough for a kept
// copy to be trusted.
TEST_F(Registry, ChangesByAnotherProcessAreSeen) {
  RegCloseKey(create(u"SOFTWARE\\Turns\\Kept"));
  RegCloseKey(create(u"SOFTWARE\\Turns\\Gone"));
  HKEY kept = create(u"SOFTWARE\\Turns\\Kept");
  ASSERT_EQ(setDword(kept, u"Value", 1), ERROR_SUCCESS);
  // A missing value reads as 0, so a change that deletes it expects 0 and no change may store 0.
  auto value = [&] {
    DWORD v = 0, cb = 4;
    return RegQueryValueExW(kept, u"Value", nullptr, nullptr, (LPBYTE)&v, &cb) == ERROR_SUCCESS ? v
                                                                                                : 0;
  };
  // Opens Turns anew on each call, so the path lookup is tested along with the listing.
  auto subkeys = [&] {
    HKEY turns = nullptr;
    std::vector<std::u16string> names;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Turns", 0, KEY_READ, &turns)) return names;
    WCHAR name[32];
    for (DWORD i = 0;; ++i) {
      DWORD cch = 32;
      if (RegEnumKeyExW(turns, i, name, &cch, nullptr, nullptr, nullptr, nullptr)) break;
      names.emplace_back(name);
    }
    RegCloseKey(turns);
    return names;
  };
  auto opens = [](const WCHAR* path) {
    HKEY k = nullptr;
    const LSTATUS s = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k);
    if (k) RegCloseKey(k);
    return s == ERROR_SUCCESS;
  };
  using Names = std::vector<std::u16string>;
  // Rows build on each other and cannot be reordered: the value goes 1, 2, deleted, 3, and New
  // must exist before it can become Newer. names is the whole expected list in enumeration order.
  struct Change {
    const char* what;
    std::function<bool()> make;  // in the child
    DWORD value;                 // then seen by the parent
    Names names;
  };
  const Change changes[] = {
      {"a value set",
       [&] { return setDword(kept, u"Value", 2) == ERROR_SUCCESS; },
       2,
       {u"Gone", u"Kept"}},
      {"a value deleted",
       [&] { return RegDeleteValueW(kept, u"Value") == ERROR_SUCCESS; },
       0,
       {u"Gone", u"Kept"}},
      {"a key added",
       [&] {
         HKEY k = nullptr;
         const bool ok = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Turns\\New", 0, nullptr, 0,
                                         KEY_ALL_ACCESS, nullptr, &k, nullptr) == ERROR_SUCCESS;
         RegCloseKey(k);
         return ok;
       },
       0,
       {u"Gone", u"Kept", u"New"}},
      {"a key deleted",
       [&] { return RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Turns\\Gone") == 0; },
       0,
       {u"Kept", u"New"}},
      {"a name file rewritten in place by another hand",
       [&] {
         // Truncating and rewriting the file leaves its folder's entries, and so the folder's
         // time, as they were; only the file itself shows the change. The temporary stream is
         // closed at the end of its statement, so the text is written out before the child reports
         // success.
         for (const auto& e : std::filesystem::recursive_directory_iterator(root_ + "/registry"))
           if (e.path().filename() == ".name" && slurp(e.path().string()) == "New") {
             std::ofstream(e.path(), std::ios::trunc) << "Newer";
             return true;
           }
         return false;
       },
       0,
       {u"Kept", u"Newer"}},
      {"a value set again",
       [&] { return setDword(kept, u"Value", 3) == ERROR_SUCCESS; },
       3,
       {u"Kept", u"Newer"}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    usleep(120 * 1000);  // long enough for what the parent reads now to be kept
    // Results are dropped; the calls give the parent something to keep, including the answer that
    // a key is missing, as for New before it is added.
    value(), subkeys(), opens(u"SOFTWARE\\Turns\\Gone"), opens(u"SOFTWARE\\Turns\\New");
    ASSERT_EQ(RunInProcesses(1, [&](int) { return c.make(); }), 0);
    EXPECT_EQ(value(), c.value);
    EXPECT_EQ(subkeys(), c.names);
    for (const char16_t* name : {u"Gone", u"New"}) {
      const bool listed = std::find(c.names.begin(), c.names.end(), name) != c.names.end();
      EXPECT_EQ(opens((u"SOFTWARE\\Turns\\" + std::u16string(name)).c_str()), listed);
    }
  }
  RegCloseKey(kept);
}

// Each child writes its own 60 names, w0d0 to w0d59 and w1d0 to w1d59, into one key. If a writer
// stored a list it had read before the other's last write, values would vanish and the final count
// would fall below 120.
TEST_F(Registry, TwoWriterProcessesLoseNothing) {
  constexpr int kValues = 60;
  RegCloseKey(create(u"SOFTWARE\\Tolvane\\Loader"));
  pid_t kids[2];
  for (int w = 0; w < 2; ++w) {
    kids[w] = fork();
    ASSERT_GE(kids[w], 0);
    if (kids[w] == 0) {
      HKEY k = nullptr;
      // Each child opens its own handle after the fork and reports through its exit code, because
      // a gtest failure recorded in the child would not reach the parent.
      bool ok = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tolvane\\Loader", 0, KEY_ALL_ACCESS,
                              &k) == ERROR_SUCCESS;
      for (int i = 0; ok && i < kValues; ++i) {
        std::u16string name = wstr::FromUtf8("w" + std::to_string(w) + "d" + std::to_string(i));
        ok = setDword(k, name.c_str(), 1) == ERROR_SUCCESS;
      }
      // _exit skips the rest of the test, the fixture's teardown and the exit handlers, which
      // belong to the parent alone.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(kid, &status, 0), kid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY k = create(u"SOFTWARE\\Tolvane\\Loader");
  DWORD values = 0;
  RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  EXPECT_EQ(values, DWORD(2 * kValues));
  RegCloseKey(k);
}

}  // namespace
