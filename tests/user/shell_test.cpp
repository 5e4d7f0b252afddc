// Message boxes and the shell calls: answered by hooks that see what was
// asked, or by the stand-in's own dialogs driven by the scripted user.
#include "dialog_fixture.h"
#include "platform/user/controls/button.h"

namespace usertest {
namespace {

class Shell : public DialogTest {};

TEST_F(Shell, AHookAnswersMessageBoxesAndSeesTheQuestion) {
  std::u16string asked, title;
  UINT type = 0;
  user::Shell().messageBox = [&](HWND, const std::u16string& t, const std::u16string& c, UINT u) {
    asked = t;
    title = c;
    type = u;
    return IDNO;
  };
  EXPECT_EQ(MessageBoxW(nullptr, u"Discard the preset?", u"Presets", MB_YESNO | MB_ICONWARNING),
            IDNO);
  EXPECT_EQ(asked, u"Discard the preset?");
  EXPECT_EQ(title, u"Presets");
  EXPECT_EQ(type, MB_YESNO | MB_ICONWARNING);
}

TEST_F(Shell, WithoutAHookTheMessageBoxIsADialogAPersonAnswers) {
  std::string picture = snapshotPath("message_box.png");
  user_->WhenIdle([&](user::ScriptedUser& u) {
    EXPECT_NE(u.FindByText(u"Yes"), nullptr);
    EXPECT_NE(u.FindByText(u"The toner is low. Go on printing?"), nullptr);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDYES);  // the first button is the default
    std::string error;
    EXPECT_TRUE(user::SnapshotWindow(u.Active(), picture, &error)) << error;
    u.Click(u.FindByText(u"No"));
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"The toner is low. Go on printing?", u"Printing",
                        MB_YESNO | MB_ICONQUESTION),
            IDNO);
  struct Case {
    UINT type;
    UINT key;
    int answer;
  } cases[] = {{MB_OK, VK_ESCAPE, IDOK},
               {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
               {MB_OKCANCEL | MB_DEFBUTTON2, VK_RETURN, IDCANCEL},
               {MB_RETRYCANCEL | MB_ICONHAND, VK_RETURN, IDRETRY}};
  for (const auto& c : cases) {
    user_->WhenIdle([k = c.key](user::ScriptedUser& u) { u.PressKey(k); });
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Title", c.type), c.answer) << c.type;
  }
  // A box without Cancel is not closed by Escape.
  user_->WhenIdle([](user::ScriptedUser& u) { u.PressKey(VK_ESCAPE); });
  user_->WhenIdle([](user::ScriptedUser& u) { u.Click(u.FindByText(u"Yes")); });
  EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Title", MB_YESNO), IDYES);
}

TEST_F(Shell, HelpProgramsAndDocumentsGoThroughTheirHooks) {
  std::u16string helpFile, opened, commandLine;
  UINT helpCommand = 0;
  int beeps = 0;
  // Without hooks nothing leaves the process.
  EXPECT_LE(INT_PTR(ShellExecuteW(nullptr, u"open", u"http://example.invalid/", nullptr, nullptr,
                                  SW_SHOWNORMAL)),
            32);
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, nullptr));
  EXPECT_TRUE(WinHelpW(nullptr, u"x.hlp", HELP_CONTEXT, 5));
  user::Shell().winHelp = [&](HWND, const std::u16string& f, UINT c, ULONG_PTR) {
    helpFile = f;
    helpCommand = c;
    return TRUE;
  };
  user::Shell().shellExecute = [&](HWND, const std::u16string&, const std::u16string& f,
                                   const std::u16string&, const std::u16string&, INT) {
    opened = f;
    return INT_PTR(42);
  };
  user::Shell().createProcess = [&](const std::u16string&, const std::u16string& cmd,
                                    const std::u16string&, PROCESS_INFORMATION* pi) {
    commandLine = cmd;
    pi->dwProcessId = 7;
    return TRUE;
  };
  user::BeepHook() = [&](UINT) { ++beeps; };
  EXPECT_TRUE(WinHelpW(nullptr, u"DRIVER.HLP", HELP_WM_HELP, 0));
  EXPECT_EQ(helpFile, u"DRIVER.HLP");
  EXPECT_EQ(helpCommand, HELP_WM_HELP);
  EXPECT_EQ(INT_PTR(ShellExecuteW(nullptr, u"open", u"http://example.invalid/", nullptr, nullptr,
                                  SW_SHOWNORMAL)),
            42);
  EXPECT_EQ(opened, u"http://example.invalid/");
  WCHAR cmd[] = u"tool.exe /s";
  PROCESS_INFORMATION pi{};
  EXPECT_TRUE(
      CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(commandLine, u"tool.exe /s");
  EXPECT_EQ(pi.dwProcessId, 7u);
  MessageBeep(MB_ICONWARNING);
  EXPECT_EQ(beeps, 1);
}

TEST_F(Shell, TheColourAndFontPickersAreDialogsAPersonUses) {
  COLORREF custom[16] = {RGB(1, 2, 3)};
  CHOOSECOLORW cc{sizeof cc,  nullptr, nullptr, RGB(0, 0, 255), custom,
                  CC_RGBINIT, 0,       nullptr, nullptr};
  user_->WhenIdle([&](user::ScriptedUser& u) {
    u.Click(u.Find(109));  // the basic red
    std::string error;
    EXPECT_TRUE(user::SnapshotWindow(u.Active(), snapshotPath("choose_color.png"), &error))
        << error;
    u.Click(u.FindByText(u"OK"));
  });
  EXPECT_TRUE(ChooseColorW(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(255, 0, 0));
  user_->WhenIdle([](user::ScriptedUser& u) { u.PressKey(VK_ESCAPE); });
  EXPECT_FALSE(ChooseColorW(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  LOGFONTW lf{};
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS;
  user_->WhenIdle([&](user::ScriptedUser& u) {
    u.PickItem(u.Find(100), u"DejaVu Serif");
    u.PickItem(u.Find(101), u"Bold");
    u.PickItem(u.Find(102), u"14");
    std::string error;
    EXPECT_TRUE(user::SnapshotWindow(u.Active(), snapshotPath("choose_font.png"), &error)) << error;
    u.Click(u.FindByText(u"OK"));
  });
  EXPECT_TRUE(ChooseFontW(&cf));
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"DejaVu Serif");
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(cf.iPointSize, 140);
  EXPECT_EQ(lf.lfHeight, -19);

  int asked = 0;
  user::Shell().chooseFont = [&](CHOOSEFONTW* c) {
    ++asked;
    c->iPointSize = 90;
    return TRUE;
  };
  EXPECT_TRUE(ChooseFontW(&cf));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(cf.iPointSize, 90);
}

}  // namespace
}  // namespace usertest
