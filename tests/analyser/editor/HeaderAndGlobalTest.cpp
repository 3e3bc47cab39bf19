/*
 * Tests the analyser editor's header and global strip in a headless editor. Header clicks save and
 * load settings files through a scripted chooser, Shift saves and loads default settings beside
 * the store or in a folder the registry names, and only one dialog may be up at a time. The guide
 * button looks up the guide through the XDG paths, and both picture buttons show one about page.
 * Each test builds its own HeadlessEditor and follows clicks with Idle where timer work must run.
 * Changes made through the plug-in are wrapped in a HostCall, which the first test shows is what
 * keeps the unlocked-change check quiet.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analyser/editor/header/KVNGlobalFrame.h"
#include "analyser/editor/header/KVNHeaderFrame.h"
#include "analyser/editor/header/UserGuide.h"
#include "analyser/engine/MeasurementIds.h"
#include "analyser/engine/alarms/KVNAlarmManager.h"
#include "analyser/engine/services/KorvanePhaseService.h"
#include "analyser/engine/services/KorvaneServiceList.h"
#include "platform/Registry.h"
#include "tests/analyser/editor/support/HeadlessEditor.h"
#include "tests/support/TemporaryConfig.h"
#include "tests/toolkit/support/MessageLog.h"
#include "toolkit/controls/AboutFrame.h"
#include "toolkit/controls/GenericControl.h"
#include "toolkit/editor/ErrorFrame.h"

using namespace MeasurementIds;

namespace {

// Header buttons and global buttons, in editor coordinates.
constexpr std::int32_t kLoadX = 399 - 36 + 7, kSaveX = 399 - 22 + 7, kHeaderButtonY = 5 + 7;
// Origin plus offset into the button, e.g. the about button at 6+60=66 across and 434+6+13=453
// down; the header buttons above sit at 370 (load) and 384 (save), 12 down.
constexpr std::int32_t kAboutX = 6 + 60, kAboutY = 434 + 6 + 13;
constexpr std::int32_t kGuideX = 399 - 143 + 6, kGuideY = 434 + 11 + 6;

// A file that cannot be opened gives an empty string, as the failed stream's iterator equals the
// end iterator.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Binary, so zero bytes and line ends are written exactly as given; an existing file is truncated.
void WriteAll(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The text of the newest error panel, or nothing.
std::string NewestError(HeadlessEditor& e) {
  // Later children overwrite earlier ones, so the last ErrorFrame under the root wins; the result
  // is empty when there is none.
  std::string text;
  for (Frame* frame : e.editor->GetRootFrame()->GetChildren())
    if (auto* error = dynamic_cast<ErrorFrame*>(frame)) text = error->GetText();
  return text;
}

// A click on the modal panel, which goes at the next timer pass.
void DismissError(HeadlessEditor& e) {
  e.Click(199, 235);
  e.Idle();
}

// Read from the alarm manager, not from the settings text. A fresh editor holds 6.0, which the
// tests use to see that nothing was loaded.
float BalanceThreshold(HeadlessEditor& e) {
  return e.plugin.GetAlarmManager().GetThresholdByName(kBalanceLevel);
}

}  // namespace

class HeaderFiles : public ::testing::Test {
 protected:
  TemporaryConfig config;
  std::filesystem::path folder = config.root / "files";
  // A fresh files folder under the temporary root for each test.
  void SetUp() override { std::filesystem::create_directories(folder); }
};

// The editor tests' host: settings, the scope's configuration and the alarms changed on a thread
// that does not hold the instance lock are caught; inside a host's call they are not.
std::vector<std::string> gUnlockedChanges;

TEST(HeadlessEditorHost, CatchesStateChangedWithoutTheInstanceLock) {
  HeadlessEditor e;
  // Each reported change adds the name of the function that made it; caught() clears the list
  // after every check, so each expectation sees only the change just made.
  InstanceLockCheck::Install([](const char* where) { gUnlockedChanges.emplace_back(where); });
  KVNPhaseConfig& config = *e.plugin.GetServiceList().GetPhaseService().GetPhaseConfig();
  const std::string text = e.plugin.LiveSettingsText();
  const auto caught = [](const char* where) {
    const bool found =
        std::find(gUnlockedChanges.begin(), gUnlockedChanges.end(), where) != gUnlockedChanges.end();
    gUnlockedChanges.clear();
    return found;
  };
  e.plugin.ApplySettingsText(text);
  EXPECT_TRUE(caught("ApplySettingsText"));
  config.SetPlotDensity(3, true);
  EXPECT_TRUE(caught("SetPlotDensity"));
  e.plugin.GetAlarmManager().SetThreshold(kBalanceLevel, 2.0f);
  EXPECT_TRUE(caught("SetThreshold"));
  {
    // For the HostCall's lifetime the same three changes count as locked and must add nothing.
    HostCall call(e.host);
    e.plugin.ApplySettingsText(text);
    config.SetPlotDensity(4, true);
    e.plugin.GetAlarmManager().SetThreshold(kBalanceLevel, 3.0f);
  }
  EXPECT_TRUE(gUnlockedChanges.empty());
}

TEST_F(HeaderFiles, ASavedSettingsFileLoadsBackAndEndsWithItsZeroByte) {
  HeadlessEditor e;
  ASSERT_NE(e.window, nullptr);
  {
    HostCall call(e.host);
    e.plugin.GetAlarmManager().SetThreshold(kBalanceLevel, 9.5f);
  }
  const std::filesystem::path file = folder / "mine";
  // The answer has no extension, yet the file is read back as mine.korvane, so the save adds it.
  e.platform.ScriptChooserAnswer(file.string());
  e.Click(kSaveX, kHeaderButtonY);
  e.Idle();
  ASSERT_EQ(e.platform.ChooserRequests().size(), 1u);
  EXPECT_TRUE(e.platform.ChooserRequests()[0].save);
  EXPECT_EQ(e.platform.ChooserRequests()[0].suggestedName, "KVN Stereo Analyzer (OrbA) Settings");
  const std::string saved = ReadAll(folder / "mine.korvane");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.back(), '\0');
  // Exactly one zero byte, and it is the last.
  EXPECT_EQ(saved.find('\0'), saved.size() - 1);
  EXPECT_NE(saved.find("</obj_archive>"), std::string::npos);

  {
    HostCall call(e.host);
    // Moving the threshold away first means the load below must bring 9.5 back.
    e.plugin.GetAlarmManager().SetThreshold(kBalanceLevel, 3.0f);
  }
  e.platform.ScriptChooserAnswer((folder / "mine.korvane").string());
  e.Click(kLoadX, kHeaderButtonY);
  e.Idle();
  EXPECT_EQ(BalanceThreshold(e), 9.5f);
  EXPECT_EQ(NewestError(e), "");
}

// Files that are not our settings load nothing and are reported; the settings stay.
TEST_F(HeaderFiles, LoadsFilesWithOrWithoutTheZeroByteAndRefusesOthersCleanly) {
  HeadlessEditor reference;
  {
    HostCall call(reference.host);
    reference.plugin.GetAlarmManager().SetThreshold(kBalanceLevel, 12.0f);
  }
  std::string text = reference.plugin.LiveSettingsText();
  // The reference text, with its threshold of 12, cut before its first zero byte.
  text = text.substr(0, text.find('\0'));
  // "Elsewhere" is as long as "Quillmore", so only the maker's name differs. Each search starts
  // over, which ends because the replacement never contains the old name.
  std::string otherMaker = text;
  for (std::size_t at = otherMaker.find("Quillmore"); at != std::string::npos;
       at = otherMaker.find("Quillmore"))
    otherMaker.replace(at, 9, "Elsewhere");

  struct Case {
    const char* name;
    std::string content;
    bool loads;
  };
  const Case cases[] = {
      {"no trailing zero", text, true},
      {"with the zero byte", text + '\0', true},
      {"empty", "", false},
      {"another maker's", otherMaker, false},
      {"cut short", text.substr(0, text.size() / 2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh editor per case, so a refused file is judged against the 6.0 default.
    HeadlessEditor e;
    WriteAll(folder / "in.korvane", c.content);
    e.platform.ScriptChooserAnswer((folder / "in.korvane").string());
    e.Click(kLoadX, kHeaderButtonY);
    e.Idle();
    EXPECT_EQ(BalanceThreshold(e), c.loads ? 12.0f : 6.0f);
    EXPECT_EQ(NewestError(e).empty(), c.loads);
  }
}

// With nothing in the store, the default settings live beside it; a folder the store names wins.
TEST_F(HeaderFiles, DefaultSettingsWithShiftGoBesideTheStoreOrIntoTheFolderItNames) {
  const std::filesystem::path besideStore = config.user / "quillmore" / "KVN Stereo Analyzer (OrbA).default";
  {
    HeadlessEditor e;
    // With nothing saved yet, the Shift load reports an error and leaves the default.
    e.Click(kLoadX, kHeaderButtonY, kModifierShift);
    EXPECT_EQ(NewestError(e), "Can't load default settings.");
    EXPECT_EQ(BalanceThreshold(e), 6.0f);
    DismissError(e);
    {
      HostCall call(e.host);
      e.plugin.GetAlarmManager().SetThreshold(kBalanceLevel, 15.0f);
    }
    e.Click(kSaveX, kHeaderButtonY, kModifierShift);
    EXPECT_EQ(NewestError(e), "Default settings saved.");
    EXPECT_TRUE(e.platform.ChooserRequests().empty()) << "no dialog for Shift clicks";
  }
  // Checked after the editor is gone: the file exists beside the store, and the store itself was
  // never written.
  EXPECT_TRUE(std::filesystem::exists(besideStore));
  EXPECT_FALSE(std::filesystem::exists(config.UserStore())) << "the folder is not written into the store";
  {
    HeadlessEditor e;
    {
      HostCall call(e.host);
      // The second editor's Open brings the saved default of 15 in, with no click.
      e.plugin.Open();  // as a host's effOpen
    }
    EXPECT_EQ(BalanceThreshold(e), 15.0f);
    {
      HostCall call(e.host);
      e.plugin.GetAlarmManager().SetThreshold(kBalanceLevel, 1.0f);
    }
    // Ctrl+Shift makes neither a dialog nor a default load, so the threshold stays 1.0.
    e.Click(kLoadX, kHeaderButtonY, kModifierShift | kModifierControl);
    EXPECT_TRUE(e.platform.ChooserRequests().empty()) << "Ctrl+Shift is refused by the button";
    EXPECT_EQ(BalanceThreshold(e), 1.0f);
    e.Click(kLoadX, kHeaderButtonY, kModifierShift);
    EXPECT_EQ(BalanceThreshold(e), 15.0f);
  }

  // Once the store names a folder, Shift load and save use that folder instead of the place beside
  // the store.
  ASSERT_TRUE(
      Registry::WriteString("Software\\Quillmore\\Default Settings", "", (folder / "defaults").string()));
  HeadlessEditor e;
  e.Click(kLoadX, kHeaderButtonY, kModifierShift);
  EXPECT_EQ(NewestError(e), "Can't load default settings.") << "the named folder holds none yet";
  DismissError(e);
  e.Click(kSaveX, kHeaderButtonY, kModifierShift);
  EXPECT_EQ(NewestError(e), "Default settings saved.");
  EXPECT_TRUE(std::filesystem::exists(folder / "defaults" / "KVN Stereo Analyzer (OrbA).default"));
}

TEST_F(HeaderFiles, ADialogUpTakesNoSecondClickAndClosingTheEditorDropsItsAnswer) {
  HeadlessEditor e;
  e.Click(kLoadX, kHeaderButtonY);  // unscripted: the dialog stays up
  // The save click comes while the unanswered load dialog is still up, so only one request is
  // recorded.
  e.Click(kSaveX, kHeaderButtonY);
  EXPECT_EQ(e.platform.ChooserRequests().size(), 1u);
  e.editor->close();
  // The dialog's answer is dropped on close, and the threshold keeps its default.
  e.Idle();
  EXPECT_EQ(BalanceThreshold(e), 6.0f);
}

// The press that opened a dialog kept the state once; the idles while it waits take no more copies.
TEST_F(HeaderFiles, IdlesWhileADialogWaitsTakeNoCopyOfTheState) {
  HeadlessEditor e;
  e.Click(kLoadX, kHeaderButtonY);  // unscripted: the dialog stays up
  // Counted after the press that opened the dialog, so only copies taken by the idles would change
  // it.
  const int taken = e.plugin.statesTaken;
  for (int i = 0; i < 10; ++i) e.Idle();
  EXPECT_EQ(e.plugin.statesTaken, taken);
}

TEST(GlobalStrip, TheGuideButtonOpensTheFirstInstalledGuideAndNothingWithoutOne) {
  TemporaryConfig config;
  const std::filesystem::path home = config.root / "home", system = config.root / "system-data";
  const std::filesystem::path relative = "Quillmore/KORVANE/KORVANE User's Guide.pdf";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  // XDG_DATA_DIRS leads with a relative entry. With the guide only under the system folder, it is
  // still found there, and once the home copy exists, the home copy is opened.
  setenv("XDG_DATA_DIRS", (std::string("relative:") + system.string()).c_str(), 1);
  {
    HeadlessEditor e;
    e.Click(kGuideX, kGuideY);
    // With no guide installed, the click opens no document.
    EXPECT_TRUE(e.platform.Documents().empty());
  }
  std::filesystem::create_directories((system / relative).parent_path());
  WriteAll(system / relative, "%PDF");
  EXPECT_EQ(FindUserGuide(), (system / relative).string());
  std::filesystem::create_directories((home / relative).parent_path());
  WriteAll(home / relative, "%PDF");
  HeadlessEditor e;
  e.Click(kGuideX, kGuideY);
  EXPECT_EQ(e.platform.Documents(), std::vector<std::string>{(home / relative).string()});
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
}

TEST(GlobalStrip, BothPictureButtonsShowTheOneAboutPage) {
  HeadlessEditor e;
  Frame* main = e.editor->GetPage();
  KVNGlobalFrame* strip = nullptr;
  for (Frame* frame : main->GetChildren())
    if (auto* global = dynamic_cast<KVNGlobalFrame*>(frame)) strip = global;
  ASSERT_NE(strip, nullptr);
  // Logs only the about control's messages, checking press, value change and release in that
  // order.
  MessageLog log(e.editor->GetMessagingServer(),
                 strip->FindControl(KVNGlobalFrame::kAbout)->GetControlMsgClass());
  e.Click(kAboutX, kAboutY);
  // The page hides the button during its release: still one release, after the action.
  EXPECT_EQ(log.entries, (std::vector<MessageLog::Entry>{{GenericControl::kPressed, 0},
                                                         {GenericControl::kValueChanged, 1},
                                                         {GenericControl::kReleased, 0}}));
  auto* about = dynamic_cast<AboutFrame*>(e.editor->GetPage());
  ASSERT_NE(about, nullptr);
  // The about page's picture sits at 57 across and 132 down.
  EXPECT_EQ(about->GetPictureRect().left, 57);
  EXPECT_EQ(about->GetPictureRect().top, 132);
  // A click on the about page, here at 100,100, returns to the main page.
  e.Click(100, 100);
  EXPECT_EQ(e.editor->GetPage(), main);
  // The strip's other picture button, at 339 across and 446 down, must show the very page object
  // made the first time.
  e.Click(399 - 60, 434 + 12);
  EXPECT_EQ(e.editor->GetPage(), about) << "the same page, made once";
}

TEST(SettingsFileData, IsTheTextUpToAndWithItsFirstZeroByte) {
  // Anything after the first zero byte is dropped; text without one gets a zero byte appended, so
  // "abc" becomes "abc\0".
  EXPECT_EQ(SettingsFileData(std::string("abc\0\n", 5)), std::string("abc\0", 4));
  EXPECT_EQ(SettingsFileData("abc"), std::string("abc\0", 4));
}
