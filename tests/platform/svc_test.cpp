/*
 * Drives the Windows service calls together with the svc helpers, which look up and change the
 * same services by name, without a handle. The fixture opens one manager handle with full rights
 * per test, and most services are created through it, then started, stopped, reconfigured or
 * deleted. Where an error code matters, GetLastError is read straight after the failing call,
 * since a later call may overwrite it.
 */
#include "platform/svc/svc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/machine_root.h"

namespace {

class Scm : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    scm_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(scm_, nullptr);
  }
  void TearDown() override {
    // Undoes the denial that one test switches on. It stands here rather than in that test so that
    // it also runs when an assertion ends the test early.
    svc::DenyManager(false);
    // TearDown runs even when the assertion in SetUp failed, and scm_ is then still null.
    if (scm_) CloseServiceHandle(scm_);
    MachineRootTest::TearDown();
  }
  // Dependencies are a list of names, each ended by a null, with one more null at the end. The
  // literal writes one null and the compiler adds the second, so the default list holds just
  // Spooler.
  SC_HANDLE create(const char16_t* name, DWORD start = SERVICE_AUTO_START,
                   const char16_t* deps = u"Spooler\0") {
    return CreateServiceW(scm_, name, u"Display", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                          start, SERVICE_ERROR_NORMAL, u"\"C:\\Program Files\\x.exe\"", nullptr,
                          nullptr, deps, nullptr, nullptr);
  }
  DWORD state(SC_HANDLE s) {
    SERVICE_STATUS st{};
    // A helper that returns a value cannot use ASSERT, so a failed query is only recorded. The
    // zeroed status then yields 0, which matches no service state.
    EXPECT_TRUE(QueryServiceStatus(s, &st));
    return st.dwCurrentState;
  }
  SC_HANDLE scm_ = nullptr;
};

TEST_F(Scm, EveryMachineHasTheRunningSpooler) {
  // Opened in lower case and stopped below as "Spooler": both spellings must reach the same
  // service, and the open handle must see the change.
  SC_HANDLE s = OpenServiceW(scm_, u"spooler", SERVICE_QUERY_STATUS);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(state(s), DWORD(SERVICE_RUNNING));
  ASSERT_TRUE(svc::SetState(u"Spooler", SERVICE_STOPPED));
  EXPECT_EQ(state(s), DWORD(SERVICE_STOPPED));
  CloseServiceHandle(s);
}

TEST_F(Scm, CreatedServicesAreKeptWithTheirSettings) {
  SC_HANDLE s = create(u"Loader");
  ASSERT_NE(s, nullptr);
  // Names differ only by case, so this counts as a duplicate.
  EXPECT_EQ(create(u"LOADER"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);
  EXPECT_EQ(create(u"a\\b"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  auto rec = svc::Find(u"loader");
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->binaryPath, u"\"C:\\Program Files\\x.exe\"");
  // create passes a null account, which stands for LocalSystem.
  EXPECT_EQ(rec->account, u"LocalSystem");
  EXPECT_EQ(rec->startType, DWORD(SERVICE_AUTO_START));
  EXPECT_EQ(rec->dependencies, std::vector<std::u16string>{u"Spooler"});
  // Automatic start does not mean started on creation; a new service begins stopped.
  EXPECT_EQ(state(s), DWORD(SERVICE_STOPPED));
  CloseServiceHandle(s);
  EXPECT_EQ(OpenServiceW(scm_, u"Nobody", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
}

TEST_F(Scm, StartStopAndTheRulesAroundThem) {
  SC_HANDLE s = create(u"Loader");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(StartServiceW(s, 0, nullptr));
  EXPECT_EQ(state(s), DWORD(SERVICE_RUNNING));
  EXPECT_FALSE(StartServiceW(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  SERVICE_STATUS st{};
  ASSERT_TRUE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_STOPPED));
  EXPECT_FALSE(ControlService(s, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);

  // A stopped spooler starts first; a disabled one fails the start.
  svc::SetState(u"Spooler", SERVICE_STOPPED);
  ASSERT_TRUE(StartServiceW(s, 0, nullptr));
  EXPECT_EQ(svc::Find(u"Spooler")->state, DWORD(SERVICE_RUNNING));
  // Loader must be stopped again, or the next start would fail as already running before the
  // disabled dependency could matter.
  ControlService(s, SERVICE_CONTROL_STOP, &st);
  svc::SetState(u"Spooler", SERVICE_STOPPED);
  svc::SetStartType(u"Spooler", SERVICE_DISABLED);
  EXPECT_FALSE(StartServiceW(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DEPENDENCY_FAIL);
  // Only successful starts count: the first one and the one that brought the spooler up. The
  // starts refused as already running and for the dependency add nothing.
  EXPECT_EQ(svc::Find(u"Loader")->starts, 2u);

  // Null pointers and SERVICE_NO_CHANGE keep a setting, while an empty list replaces the
  // dependencies with none. With the disabled spooler no longer a dependency, the next failure can
  // only come from Loader's own start type.
  ASSERT_TRUE(ChangeServiceConfigW(s, SERVICE_NO_CHANGE, SERVICE_DISABLED, SERVICE_NO_CHANGE,
                                   nullptr, nullptr, nullptr, u"\0", nullptr, nullptr, nullptr));
  EXPECT_FALSE(StartServiceW(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DISABLED);
  auto rec = svc::Find(u"Loader");
  EXPECT_EQ(rec->binaryPath, u"\"C:\\Program Files\\x.exe\"") << "unchanged";
  EXPECT_EQ(rec->displayName, u"Display");
  EXPECT_TRUE(rec->dependencies.empty());
  CloseServiceHandle(s);
}

TEST_F(Scm, HandlesCarryTheirRightsAndDeletedServicesGo) {
  ASSERT_NE(create(u"Loader"), nullptr);
  // Rights are fixed when the handle is opened, so this one can query but not start, whatever the
  // manager handle allows.
  SC_HANDLE q = OpenServiceW(scm_, u"Loader", SERVICE_QUERY_STATUS);
  EXPECT_FALSE(StartServiceW(q, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  SC_HANDLE d = OpenServiceW(scm_, u"Loader", SERVICE_ALL_ACCESS);
  ASSERT_TRUE(DeleteService(d));
  // The record is gone at once, although q and d are still open; q then reports the deletion
  // instead of a status.
  EXPECT_FALSE(svc::Find(u"Loader"));
  SERVICE_STATUS st;
  EXPECT_FALSE(QueryServiceStatus(q, &st));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_MARKED_FOR_DELETE);
  CloseServiceHandle(q);
  CloseServiceHandle(d);
  EXPECT_FALSE(CloseServiceHandle(d));

  SC_HANDLE ro = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  EXPECT_EQ(CreateServiceW(ro, u"X", nullptr, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                           SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, u"x.exe", nullptr, nullptr,
                           nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseServiceHandle(ro);
  EXPECT_EQ(OpenSCManagerW(u"\\\\other", nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  svc::DenyManager(true);
  EXPECT_EQ(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// The dispatcher side works only in a program the manager started.
TEST_F(Scm, TheDispatcherNeedsAStartByTheManager) {
  unsetenv("VL_SERVICE_NAME");
  // Static, because a lambda that becomes a plain function pointer cannot capture a local.
  static bool ran = false;
  SERVICE_TABLE_ENTRYW table[] = {
      {const_cast<LPWSTR>(u"Loader"), [](DWORD, LPWSTR*) { ran = true; }}, {nullptr, nullptr}};
  EXPECT_FALSE(StartServiceCtrlDispatcherW(table));
  EXPECT_EQ(GetLastError(), ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(StartServiceCtrlDispatcherW(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegisterServiceCtrlHandlerW(u"Loader", [](DWORD) {}), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_IN_EXE);
  // A well-formed status, so the null handle is the only thing left to refuse.
  SERVICE_STATUS st{SERVICE_WIN32_OWN_PROCESS, SERVICE_RUNNING, 0, 0, 0, 0, 0};
  EXPECT_FALSE(SetServiceStatus(nullptr, &st));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A program that ends before its dispatcher connects, or is no program at
// all, fails the start and leaves the service stopped.
TEST_F(Scm, AProgramThatNeverConnectsFailsTheStart) {
  put("C/prog/quits.exe", "");
  // /bin/true is a real program that exits at once, so it launches but never connects. The copy
  // must overwrite because put has already created the file.
  std::filesystem::copy_file("/bin/true", root_ + "/C/prog/quits.exe",
                             std::filesystem::copy_options::overwrite_existing);
  // Made executable below, so that the start fails on the content and not on a missing permission.
  put("C/prog/text.exe", "not a program\n");
  ::chmod((root_ + "/C/prog/text.exe").c_str(), 0755);
  struct Case {
    const char16_t* name;
    const char16_t* binary;
    DWORD error;
  };
  // The first path is quoted and followed by an argument, the second is bare, so both forms of
  // command line are resolved.
  for (const Case& c :
       {Case{u"Quits", u"\"C:\\prog\\quits.exe\" -x", ERROR_SERVICE_REQUEST_TIMEOUT},
        Case{u"Text", u"C:\\prog\\text.exe", ERROR_BAD_EXE_FORMAT}}) {
    SC_HANDLE s = CreateServiceW(
        scm_, c.name, nullptr, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
        SERVICE_ERROR_NORMAL, c.binary, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(StartServiceW(s, 0, nullptr));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(state(s), DWORD(SERVICE_STOPPED));
    SERVICE_STATUS st{};
    EXPECT_FALSE(ControlService(s, SERVICE_CONTROL_STOP, &st));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
    CloseServiceHandle(s);
  }
}

}  // namespace
