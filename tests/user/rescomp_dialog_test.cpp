// Dialog templates in vl_rescomp's source format, compiled and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/res/res.h"
#include "platform/user/commctl/listview.h"
#include "platform/user/commctl/trackbar.h"
#include "platform/user/commctl/updown.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/controls/static.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/dialog/template.h"

namespace usertest {
namespace {

class RescompDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vl-rescomp-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Compiles the source; true when vl_rescomp accepted it.
  bool compile(const std::string& source) {
    std::ofstream(dir_ + "/in.rc.txt") << source;
    std::string cmd = std::string(std::getenv("VL_BUILD_BIN")) + "/vl_rescomp " + dir_ +
                      "/in.rc.txt " + dir_ + "/out.dll 2>" + dir_ + "/err.txt";
    return std::system(cmd.c_str()) == 0;
  }
  std::string errors() {
    std::ifstream in(dir_ + "/err.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  user::DialogTemplate read(WORD id) {
    std::ifstream in(dir_ + "/out.dll", std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<res::Entry> entries;
    EXPECT_TRUE(res::Read(bytes, entries));
    user::DialogTemplate t;
    for (const auto& e : entries)
      if (e.type.numeric && e.type.id == 5 && e.name.numeric && e.name.id == id) {
        std::string error;
        EXPECT_TRUE(user::ParseDialogTemplate(e.data.data(), e.data.size(), &t, &error)) << error;
        EXPECT_EQ(e.data.size() % 2, 0u);
      }
    return t;
  }
  std::string dir_;
};

TEST_F(RescompDialogs, BothTemplateFormsCompileToWhatTheSourceSays) {
  ASSERT_TRUE(
      compile("dialogex 7 1 2 100 50 99\n"
              "  style WS_POPUP|WS_CAPTION|DS_MODALFRAME\n"
              "  exstyle WS_EX_CONTEXTHELP\n"
              "  caption \"T\\u00e9st\"\n"
              "  font 9 \"DejaVu Sans\" 700 1 0\n"
              "  control \"&OK\" 1 button BS_DEFPUSHBUTTON|WS_TABSTOP 5 6 40 14 0 55\n"
              "  control #12 -1 static SS_ICON|~WS_VISIBLE 5 30 20 20\n"
              "  control \"\" 300 \"msctls_trackbar32\" TBS_AUTOTICKS|0x100 50 30 40 12\n"
              "end\n"
              "dialog 8 0 0 60 40\n"
              "  control \"x\" 2 edit ES_NUMBER 1 1 20 10 WS_EX_CLIENTEDGE\n"
              "end\n"))
      << errors();
  user::DialogTemplate ex = read(7);
  EXPECT_TRUE(ex.extended);
  EXPECT_EQ(ex.helpId, 99u);
  EXPECT_EQ(ex.style, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
  EXPECT_EQ(ex.exStyle, WS_EX_CONTEXTHELP);
  EXPECT_EQ(ex.title, u"T\u00e9st");
  EXPECT_EQ(ex.pointSize, 9);
  EXPECT_EQ(ex.weight, 700);
  EXPECT_EQ(ex.italic, 1);
  EXPECT_EQ(ex.face, u"DejaVu Sans");
  EXPECT_EQ(ex.x, 1);
  EXPECT_EQ(ex.cy, 50);
  ASSERT_EQ(ex.items.size(), 3u);
  EXPECT_TRUE(ex.items[0].windowClass.ordinal);
  EXPECT_EQ(ex.items[0].windowClass.id, 0x80);
  EXPECT_EQ(ex.items[0].style, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP);
  EXPECT_EQ(ex.items[0].helpId, 55u);
  EXPECT_EQ(ex.items[0].title.name, u"&OK");
  EXPECT_EQ(ex.items[1].id, 0xFFFFFFFFu);
  EXPECT_TRUE(ex.items[1].title.ordinal);
  EXPECT_EQ(ex.items[1].title.id, 12);
  EXPECT_EQ(ex.items[1].style, WS_CHILD | 0x3u);
  EXPECT_EQ(ex.items[2].windowClass.name, u"msctls_trackbar32");
  EXPECT_EQ(ex.items[2].style, WS_CHILD | WS_VISIBLE | 0x101u);

  user::DialogTemplate plain = read(8);
  EXPECT_FALSE(plain.extended);
  EXPECT_FALSE(plain.hasFont);
  ASSERT_EQ(plain.items.size(), 1u);
  EXPECT_EQ(plain.items[0].id, 2u);
  EXPECT_EQ(plain.items[0].windowClass.id, 0x81);
  EXPECT_EQ(plain.items[0].exStyle, 0x200u);
}

// Flag names at both ends of the name list and of each family, read back
// against the platform's own constants; near misses are refused.
TEST_F(RescompDialogs, FlagNamesGiveTheirWindowsValues) {
  struct Case {
    const char* name;
    DWORD value;
  } cases[] = {
      {"BS_3STATE", BS_3STATE},
      {"BS_VCENTER", BS_VCENTER},
      {"CBS_DISABLENOSCROLL", CBS_DISABLENOSCROLL},
      {"CBS_SORT", CBS_SORT},
      {"DS_3DLOOK", DS_3DLOOK},
      {"DS_SYSMODAL", DS_SYSMODAL},
      {"ES_WANTRETURN", ES_WANTRETURN},
      {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
      {"LVS_NOCOLUMNHEADER", LVS_NOCOLUMNHEADER},
      {"SBS_VERT", SBS_VERT},
      {"SS_BITMAP", SS_BITMAP},
      {"SS_WHITERECT", SS_WHITERECT},
      {"TBS_AUTOTICKS", TBS_AUTOTICKS},
      {"UDS_WRAP", UDS_WRAP},
      {"WS_BORDER", WS_BORDER},
      {"WS_DLGFRAME", WS_DLGFRAME},
      {"WS_GROUP", WS_GROUP},
      {"WS_OVERLAPPED|WS_POPUP", WS_POPUP},
      {"WS_VISIBLE", WS_VISIBLE},
      {"WS_VSCROLL", WS_VSCROLL},
  };
  const Case exCases[] = {{"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
                          {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE}};
  std::string source;
  WORD id = 1;
  for (const Case& c : cases)
    source += "dialog " + std::to_string(id++) + " 0 0 10 10\n  style " + c.name + "\nend\n";
  for (const Case& c : exCases)
    source +=
        "dialog " + std::to_string(id++) + " 0 0 10 10\n  style 0\n  exstyle " + c.name + "\nend\n";
  ASSERT_TRUE(compile(source)) << errors();
  id = 1;
  for (const Case& c : cases) EXPECT_EQ(read(id++).style, c.value) << c.name;
  for (const Case& c : exCases) EXPECT_EQ(read(id++).exStyle, c.value) << c.name;

  for (const char* wrong : {"A", "BS_", "BS_3STAT", "WS_EX", "WS_VSCROLLS", "ZZ", "ws_visible",
                            "WS_POPUP|", "WS_POPUP||WS_VISIBLE"}) {
    EXPECT_FALSE(compile(std::string("dialog 1 0 0 10 10\n  style ") + wrong + "\nend\n")) << wrong;
    EXPECT_NE(errors().find("unknown flag"), std::string::npos) << wrong << ": " << errors();
  }
}

TEST_F(RescompDialogs, MistakesInADialogAreReportedWithTheirLine) {
  struct Case {
    const char* source;
    const char* says;
  } cases[] = {
      {"dialog 1 0 0 10 10\n  style WS_NOSUCH\nend\n", "unknown flag WS_NOSUCH"},
      {"dialog 1 0 0 10 10\n  control \"a\" 1 button\nend\n", "control TEXT ID CLASS"},
      {"dialog 1 0 0 10 10\n  control \"a\" 1 knob 0 0 0 1 1\nend\n", "unknown control class"},
      {"dialog 1 0 0 10 10\n  control \"a\" 1 button 0 0 0 1 1 0 5\nend\n",
       "help IDs need dialogex"},
      {"dialog 1 0 0 10 10\n", "dialog without end"},
      {"dialog 1 0 0 40000 10\nend\n", "bad coordinate"},
      {"dialog 1 0 0 10 10\nend\ndialog 1 0 0 10 10\nend\n", "given twice"},
      {"dialog 1 0 0 10 10\n  frobnicate\nend\n", "cannot read dialog statement"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(compile(c.source)) << c.source;
    EXPECT_NE(errors().find(c.says), std::string::npos) << errors();
    EXPECT_NE(errors().find("in.rc.txt:"), std::string::npos) << errors();
  }
}

}  // namespace
}  // namespace usertest
