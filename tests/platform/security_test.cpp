/*
 * Checks the Win32-style security calls: SIDs, access lists built in a caller's buffer, file
 * security and token privileges. The fixture makes SIDs and frees them at the end, while the file
 * tests build an ACL, hang it on a security descriptor, apply it to a file under the machine root
 * and compare the resulting mode bits or the recorded entries. Windows accounts are mapped onto
 * the host's group and others, and others get at most read. Privileges are state of the process,
 * so a test that enables one switches it off again.
 */
#include "platform/security/security.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "tests/support/machine_root.h"

namespace {

class Security : public MachineRootTest {
 protected:
  // The fixture owns the result, so it stays valid to the end of the test and callers must not
  // free it. n is the number of sub-authorities and may be 1 or 2 here, since only r0 and r1 are
  // passed on.
  PSID sid(SID_IDENTIFIER_AUTHORITY a, BYTE n, DWORD r0, DWORD r1 = 0) {
    PSID s = nullptr;
    EXPECT_TRUE(AllocateAndInitializeSid(&a, n, r0, r1, 0, 0, 0, 0, 0, 0, &s));
    sids_.push_back(s);
    return s;
  }
  void TearDown() override {
    for (PSID s : sids_) FreeSid(s);
    MachineRootTest::TearDown();
  }
  mode_t mode(const std::string& rel) {
    struct stat st;
    EXPECT_EQ(::stat((root_ + "/" + rel).c_str(), &st), 0);
    return st.st_mode & 0777;
  }
  std::vector<PSID> sids_;
};

TEST_F(Security, SidsHaveTheirTextFormAndLength) {
  PSID users = sid(SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS);
  EXPECT_EQ(security::SidText(users), "S-1-5-32-545");
  EXPECT_EQ(GetLengthSid(users), 16u);
  EXPECT_EQ(security::SidText(sid(SECURITY_WORLD_SID_AUTHORITY, 1, 0)), "S-1-1-0");
  EXPECT_TRUE(EqualSid(users, sid(SECURITY_NT_AUTHORITY, 2, 32, 545)));
  EXPECT_FALSE(EqualSid(users, sid(SECURITY_NT_AUTHORITY, 2, 32, 544)));
}

TEST_F(Security, AclsAreBuiltInPlaceAndRefuseOverflow) {
  // Room for exactly two entries: an 8-byte ACL header and 24 per entry, made of a 4-byte header,
  // a 4-byte mask and a 16-byte SID. That is 56 bytes in all, so the third add must fail.
  alignas(4) BYTE buf[8 + 2 * 24];
  auto* acl = reinterpret_cast<PACL>(buf);
  ASSERT_TRUE(InitializeAcl(acl, sizeof buf, ACL_REVISION));
  PSID admins = sid(SECURITY_NT_AUTHORITY, 2, 32, 544);
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, admins));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ, admins));
  EXPECT_EQ(acl->AceCount, 2);
  EXPECT_EQ(buf[8 + 2], 24) << "ACE size: header, mask, a SID of two sub-authorities";
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ, admins));
  EXPECT_EQ(GetLastError(), ERROR_ALLOTTED_SPACE_EXCEEDED);
}

// A DACL granting Users read and write opens the file to the group for
// writing and to others for reading only; the DACL itself and a new owner
// are recorded.
TEST_F(Security, FileDaclsBecomeModesAndAreRecorded) {
  // The file starts at 0600, so the group and other bits checked later must come from the DACL.
  // The calls name it in other letter case than the host file.
  put("C/WINDOWS/Varn.ini", "[x]\n");
  ::chmod((root_ + "/C/WINDOWS/Varn.ini").c_str(), 0600);
  alignas(4) BYTE buf[256];
  auto* acl = reinterpret_cast<PACL>(buf);
  ASSERT_TRUE(InitializeAcl(acl, sizeof buf, ACL_REVISION));
  AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid(SECURITY_NT_AUTHORITY, 1, 18));
  AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE,
                      sid(SECURITY_NT_AUTHORITY, 2, 32, 545));
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
  ASSERT_TRUE(SetFileSecurityW(u"C:\\WINDOWS\\VARN.INI", DACL_SECURITY_INFORMATION, &sd));
  // The write right of Users reaches the group only, while their read right reaches both group and
  // others; DELETE has no mode bit but is kept in the record.
  EXPECT_EQ(mode("C/WINDOWS/Varn.ini"), mode_t(0664));
  auto rec = security::RecordedFileSecurity(u"c:\\windows\\varn.ini");
  ASSERT_EQ(rec.dacl.size(), 2u);
  EXPECT_EQ(rec.dacl[1].sid, "S-1-5-32-545");
  EXPECT_EQ(rec.dacl[1].mask, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE);

  // Read only for users: others lose write.
  ASSERT_TRUE(InitializeAcl(acl, sizeof buf, ACL_REVISION));
  // sd holds a pointer to acl, not a copy, so rebuilding the list in the same buffer changes what
  // sd carries. The buffer must therefore outlive sd's use.
  AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ, sid(SECURITY_NT_AUTHORITY, 2, 32, 545));
  ASSERT_TRUE(SetFileSecurityW(u"C:\\WINDOWS\\VARN.INI", DACL_SECURITY_INFORMATION, &sd));
  EXPECT_EQ(mode("C/WINDOWS/Varn.ini"), mode_t(0644));

  SECURITY_DESCRIPTOR owner;
  InitializeSecurityDescriptor(&owner, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorOwner(&owner, sid(SECURITY_NT_AUTHORITY, 2, 32, 544), FALSE);
  ASSERT_TRUE(SetFileSecurityW(u"C:\\WINDOWS\\VARN.INI", OWNER_SECURITY_INFORMATION, &owner));
  EXPECT_EQ(security::RecordedFileSecurity(u"C:\\WINDOWS\\VARN.INI").owner, "S-1-5-32-544");

  EXPECT_FALSE(SetFileSecurityW(u"C:\\WINDOWS\\none.ini", DACL_SECURITY_INFORMATION, &sd));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Whatever a DACL grants the host's other accounts (Users, Authenticated
// Users, Everyone, or no DACL at all), "other" may at most read.
TEST_F(Security, OtherAccountsNeverGetWrite) {
  struct Case {
    const char* what;
    PSID who;
    DWORD mask;  // 0 with who NULL: no DACL
    mode_t mode;
  };
  // Granting write without read gives 0620: the group may write but not read, and others get
  // nothing. Everyone with all rights still ends at 0664, not 0666.
  const std::vector<Case> cases = {
      {"Users read and write", sid(SECURITY_NT_AUTHORITY, 2, 32, 545),
       FILE_GENERIC_READ | FILE_GENERIC_WRITE, 0664},
      {"Everyone everything", sid(SECURITY_WORLD_SID_AUTHORITY, 1, 0), GENERIC_ALL, 0664},
      {"Everyone full control", sid(SECURITY_WORLD_SID_AUTHORITY, 1, 0), FILE_ALL_ACCESS, 0664},
      {"Authenticated Users write only", sid(SECURITY_NT_AUTHORITY, 1, 11), FILE_WRITE_DATA, 0620},
      {"Users generic write", sid(SECURITY_NT_AUTHORITY, 2, 32, 545), GENERIC_WRITE, 0620},
      {"no DACL", nullptr, 0, 0664},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("C/WINDOWS/Varn.ini", "[x]\n");
    ::chmod((root_ + "/C/WINDOWS/Varn.ini").c_str(), 0600);
    alignas(4) BYTE buf[256];
    auto* acl = reinterpret_cast<PACL>(buf);
    ASSERT_TRUE(InitializeAcl(acl, sizeof buf, ACL_REVISION));
    if (c.who) {
      ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, c.mask, c.who));
    }
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    // A present but null DACL allows everyone everything, whereas an empty ACL would allow
    // nothing, so the null has to be passed explicitly here.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, c.who ? acl : nullptr, FALSE));
    ASSERT_TRUE(SetFileSecurityW(u"C:\\WINDOWS\\VARN.INI", DACL_SECURITY_INFORMATION, &sd));
    EXPECT_EQ(mode("C/WINDOWS/Varn.ini"), c.mode);
  }
}

TEST_F(Security, PrivilegesAreEnabledAndPutBack) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  TOKEN_PRIVILEGES tp{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
  ASSERT_TRUE(LookupPrivilegeValueW(nullptr, u"SeTakeOwnershipPrivilege", &tp.Privileges[0].Luid));
  TOKEN_PRIVILEGES prev{};
  DWORD len = 0;
  // prev receives the state from before the change and has room for the one entry being adjusted.
  // Passing it back below restores the disabled state, which the foreign-file test relies on when
  // it expects a refusal without the privilege.
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, sizeof prev, &prev, &len));
  EXPECT_TRUE(security::PrivilegeEnabled(u"SeTakeOwnershipPrivilege"));
  EXPECT_EQ(prev.Privileges[0].Attributes, 0u) << "it was disabled";
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &prev, 0, nullptr, nullptr));
  EXPECT_FALSE(security::PrivilegeEnabled(u"SeTakeOwnershipPrivilege"));
  LUID l;
  EXPECT_FALSE(LookupPrivilegeValueW(nullptr, u"SeNoSuchPrivilege", &l));
}

}  // namespace

namespace {

TEST_F(Security, AForeignFileRefusesItsDaclUntilAdministratorsOwnIt) {
  put("C/WINDOWS/f.ini", "");
  security::TreatAsForeignFile(u"C:\\WINDOWS\\f.ini");
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
  EXPECT_FALSE(SetFileSecurityW(u"C:\\WINDOWS\\f.ini", DACL_SECURITY_INFORMATION, &sd));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // sd now carries both an owner and a null DACL; which one each call applies depends on its flag.
  SetSecurityDescriptorOwner(&sd, sid(SECURITY_NT_AUTHORITY, 2, 32, 544), FALSE);
  EXPECT_FALSE(SetFileSecurityW(u"C:\\WINDOWS\\f.ini", OWNER_SECURITY_INFORMATION, &sd))
      << "without the privilege";
  HANDLE token;
  OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token);
  TOKEN_PRIVILEGES tp{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
  LookupPrivilegeValueW(nullptr, u"SeTakeOwnershipPrivilege", &tp.Privileges[0].Luid);
  AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
  EXPECT_TRUE(SetFileSecurityW(u"C:\\WINDOWS\\f.ini", OWNER_SECURITY_INFORMATION, &sd));
  // TRUE disables every privilege of the token. The DACL change after it still succeeds, so it
  // rests on the new owner, S-1-5-32-544, and not on the privilege.
  AdjustTokenPrivileges(token, TRUE, nullptr, 0, nullptr, nullptr);
  EXPECT_TRUE(SetFileSecurityW(u"C:\\WINDOWS\\f.ini", DACL_SECURITY_INFORMATION, &sd));
  EXPECT_EQ(mode("C/WINDOWS/f.ini") & 0066, mode_t(0064))
      << "no DACL: the group writes, others read";
  security::TreatAsForeignFile(u"");
}

}  // namespace
