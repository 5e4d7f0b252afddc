#include "model/datfile.h"

#include <gtest/gtest.h>

#include "model_data.h"
#include "platform/res/res.h"

namespace {

using DatFile = ModelDataTest;

std::u16string S(const WCHAR* s) {
  return s;
}

TEST_F(DatFile, FileBesideTheModuleAndItsNames) {
  WCHAR path[VL_DATAPATH_CHARS];
  ASSERT_TRUE(VLGetDatFilePath(nullptr, path, VL_DATAPATH_CHARS));
  EXPECT_EQ(files::DriverDirectory() + u"\\VARN.DAT", S(path));

  EXPECT_EQ(12, GetCommonIniFileName(path, FALSE));
  EXPECT_EQ(u"VLCOMMON.INI", S(path));
  GetShimukeIniFileName(path, TRUE);
  EXPECT_EQ(files::DriverDirectory() + u"\\VLSHIP.INI", S(path));
  GetModelIniFileName04(kC35, path, FALSE);
  EXPECT_EQ(u"VLC35C.INI", S(path));
  EXPECT_EQ(0, GetModelIniFileName(u"No such model", path, FALSE));
  EXPECT_EQ(u"", S(path));

  short versions[4];
  GetInitDataFileVersion(kC35, versions);
  EXPECT_EQ((std::vector<short>{3, 2, 8, 1}), std::vector<short>(versions, versions + 4));
  GetInitDataFileVersion(u"No such model", versions);
  EXPECT_EQ((std::vector<short>{3, 2, 0, 0}), std::vector<short>(versions, versions + 4));
}

TEST_F(DatFile, NumberedItemsFallBackToGeneral) {
  Spit(DriverFile("VARN.DAT"), Slurp(DriverFile("VARN.DAT")) +
                                   "\r\n[Model X]\r\nStringResDLL=\r\nDialogResDLL=XDLG%s.DLL\r\n");
  WCHAR out[64];
  EXPECT_EQ(11, GetDATFileString(11, nullptr, u"Model X", out, 64));  // empty in the section
  EXPECT_EQ(u"VARNS%s.DLL", S(out));
  EXPECT_EQ(10, GetDATFileString(12, nullptr, u"Model X", out, 64));
  EXPECT_EQ(u"XDLG%s.DLL", S(out));
  EXPECT_EQ(12, GetDATFileString(21, nullptr, kC35, out, 64));  // only in [General]
  EXPECT_EQ(u"ZARIVAZU.DLL", S(out));
  EXPECT_EQ(8, GetDATFileString(51, nullptr, nullptr, out, 64));
  EXPECT_EQ(u"VARN.HLP", S(out));
  EXPECT_EQ(4, GetDATFileString(21, nullptr, nullptr, out, 5));  // cut to the buffer
  EXPECT_EQ(u"ZARI", S(out));

  // Another module names the .DAT file beside it.
  auto bytes = std::string("VLRS\x01\0\0\0\0\0\0\0\0\0\0\0", 16);
  Spit(SystemFile("VARNXRES.DLL"), bytes);
  HMODULE other = LoadLibraryExW((files::SystemDirectory() + u"\\VARNXRES.DLL").c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(other, nullptr);
  Spit(SystemFile("VARN.DAT"), "[General]\r\nStringResDLL=SYSTEM%s.DLL\r\n");
  EXPECT_EQ(12, GetDATFileString(11, other, nullptr, out, 64));
  EXPECT_EQ(u"SYSTEM%s.DLL", S(out));
  FreeLibrary(other);

  // An unknown ID never opens the file: it answers the same without one.
  std::filesystem::remove(DriverFile("VARN.DAT"));
  out[0] = u'x';
  EXPECT_EQ(0, GetDATFileString(3, nullptr, kC35, out, 64));
  EXPECT_EQ(u"", S(out));
  EXPECT_EQ(0, GetDATFileString(11, nullptr, kC35, out, 64));
}

TEST_F(DatFile, WithoutTheModulePathTheSystemDirectoryStandsIn) {
  VLSetModulePath(nullptr, nullptr);
  WCHAR path[VL_DATAPATH_CHARS];
  ASSERT_TRUE(VLGetDatFilePath(nullptr, path, VL_DATAPATH_CHARS));
  EXPECT_EQ(files::SystemDirectory() + u"\\.DAT", S(path));
  WCHAR out[64];
  EXPECT_EQ(0, GetDATFileString(11, nullptr, nullptr, out, 64));
}

}  // namespace
