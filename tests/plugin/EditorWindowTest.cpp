// The test product's editor in a real X window: a host (tests/vsthost) opens it inside a window
// of its own on a private Xvfb, idles it, drives it with XTest and closes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/platform/TestDisplay.h"
#include "tests/platform/XvfbServer.h"
#include "tests/plugin/TestProductFixture.h"

namespace {

// Each test gets its own Xvfb server, a client Display on it for making parents, reading pixels
// and sending input, and a fresh host instance. DISPLAY names that server, so an editor opened
// later connects there; the bad-parent test unsets it to show this.
class EditorWindowTest : public TestProductFixture {
 protected:
  // The server member is already running here. An empty display name means it did not start, and
  // the test stops before anything uses it.
  void SetUp() override {
    TestProductFixture::SetUp();
    ASSERT_FALSE(server.Display().empty());
    setenv("DISPLAY", server.Display().c_str(), 1);
    display = std::make_unique<Display>(server.Display());
    host = Instance();
  }
  // The host goes first, so the instance and any editor end while the client display still exists.
  // The server member outlives both.
  void TearDown() override {
    host.reset();
    display.reset();
  }

  // Idles the editor until the journal holds line, or two seconds pass.
  bool IdleUntilJournal(const std::string& line) {
    for (int i = 0; i < 400; ++i) {
      host->Dispatch(effEditIdle);
      // journal() drains the product's journal, so each drain is added to seen. The search then
      // covers every line since the test began, not just the latest drain.
      seen += journal();
      if (seen.find(line) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Idles until the window shows the colour at (x, y) of the parent.
  bool IdleUntilPixel(xcb_window_t parent, std::int16_t x, std::int16_t y, std::uint32_t colour) {
    for (int i = 0; i < 400; ++i) {
      host->Dispatch(effEditIdle);
      const std::vector<std::uint32_t> shown = display->Image(parent, x, y, 1, 1);
      // An empty image means nothing could be read. The mask compares only the low 24 colour bits,
      // so the same colours match in parents of depth 24 and 32.
      if (!shown.empty() && (shown[0] & 0x00FFFFFF) == colour) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void Screenshot(const std::string& name) {
    std::system(("import -display " + server.Display() + " -window root " + ARTEFACT_DIR + "/" + name +
                 " 2>/dev/null")
                    .c_str());
  }

  XvfbServer server;
  std::unique_ptr<Display> display;
  std::unique_ptr<vsthost::Host> host;
  std::string seen;
};

TEST_F(EditorWindowTest, OpensInParentsOfDepth24And32AndClosesAfterTheParentIsGone) {
  for (const std::uint8_t depth : {std::uint8_t{24}, std::uint8_t{32}}) {
    SCOPED_TRACE(static_cast<int>(depth));
    const xcb_window_t parent = display->Parent(depth, 0, 0, 220, 120);
    ERect* rect = nullptr;
    ASSERT_EQ(host->Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 200);
    // value is ignored: Tolvaran passes 20, other hosts other things.
    ASSERT_EQ(host->Dispatch(effEditOpen, 0, 20, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
    EXPECT_TRUE(IdleUntilPixel(parent, 20, 20, 0x00FF0000));  // the capturing frame, red
    EXPECT_TRUE(IdleUntilPixel(parent, 80, 20, 0x000000FF));  // the button, blue
    Screenshot("editor-depth" + std::to_string(depth) + ".png");
    // The parent goes before the close. The idles let the editor see its window vanish, and the
    // close must still answer 0.
    display->Destroy(parent);
    for (int i = 0; i < 20; ++i) host->Dispatch(effEditIdle);
    EXPECT_EQ(host->Dispatch(effEditClose), 0);
  }
}

TEST_F(EditorWindowTest, ABadParentOrNoDisplayAnswersZeroAndThePluginLivesOn) {
  // A null parent, and then a window id this test never made, must both be refused with 0.
  EXPECT_EQ(host->Dispatch(effEditOpen, 0, 0, nullptr), 0);
  EXPECT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{0x3FFFFF})), 0);
  // With DISPLAY unset, the open fails even though the parent is real. The idle afterwards shows
  // the instance still answers, and the same parent then opens.
  unsetenv("DISPLAY");
  const xcb_window_t parent = display->Parent(24, 0, 0, 220, 120);
  EXPECT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 0);
  setenv("DISPLAY", server.Display().c_str(), 1);
  host->Dispatch(effEditIdle);
  EXPECT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
  EXPECT_TRUE(IdleUntilPixel(parent, 20, 20, 0x00FF0000));
  host->Dispatch(effEditClose);
}

TEST_F(EditorWindowTest, ADragHoldsTheLockSoProgramChangesWaitAndApplyOnceAfterTheRelease) {
  const xcb_window_t parent = display->Parent(24, 0, 0, 220, 120);
  ASSERT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
  ASSERT_TRUE(IdleUntilPixel(parent, 20, 20, 0x00FF0000));
  // A host that answers audioMasterIdle with effEditIdle: the idle does not run twice or lock up.
  int nested = 0;
  // The callback runs inside the plug-in's own audioMasterIdle call, so effEditIdle is re-entered
  // while an idle is under way; nested counts how often.
  host->onCall = [&](const vsthost::HostCall& call, std::intptr_t&) {
    if (call.opcode == audioMasterIdle) {
      ++nested;
      host->Dispatch(effEditIdle);
    }
    return false;
  };
  display->MoveTo(20, 20);
  display->Button(true);
  // The press at 20,20 in the parent lands at 10,10 inside the drag frame, whose corner is at
  // 10,10.
  ASSERT_TRUE(IdleUntilJournal("drag down 10,10"));
  EXPECT_GT(nested, 0);
  host->Dispatch(effSetProgram, 0, 2);  // from the UI thread, during the drag
  // join returns while the drag still holds the lock, so a program change from another thread does
  // not wait for the drag. Like the one above, it is held back.
  std::thread other([&] { host->Dispatch(effSetProgram, 0, 3); });
  other.join();
  host->Dispatch(effEditIdle);
  EXPECT_EQ(seen.find("SetProgram"), std::string::npos);
  display->MoveTo(150, 90);
  display->Button(false);
  // The release at 150,90 lies outside the drag frame, yet it reaches the frame as 140,80 (150-10,
  // 90-10) because the frame took the capture on the press.
  ASSERT_TRUE(IdleUntilJournal("drag up 140,80"));
  EXPECT_NE(seen.find("SetProgram 3"), std::string::npos);
  // Of the two held changes, only the later one, 3, reaches the core, and only one SetProgram line
  // appears in all.
  EXPECT_EQ(seen.find("SetProgram 2"), std::string::npos);  // the last change wins, applied once
  const size_t first = seen.find("SetProgram");
  EXPECT_EQ(seen.find("SetProgram", first + 1), std::string::npos);
  host->Dispatch(effEditClose);
}

TEST_F(EditorWindowTest, TheEditFieldTakesSixtyFourOfSeventyCharactersAndGivesTheFocusBack) {
  const xcb_window_t parent = display->Parent(24, 0, 0, 220, 120);
  display->SetFocus(parent);
  ASSERT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
  ASSERT_TRUE(IdleUntilPixel(parent, 20, 20, 0x00FF0000));
  // 30,65 falls inside the editable text. The loop idles until the edit field takes the focus from
  // the parent, for at most 400 idles.
  display->Click(30, 65);
  for (int i = 0; i < 400 && display->Focus() == parent; ++i) {
    host->Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(display->Focus(), parent);
  Screenshot("editor-edit-field.png");
  // Seventy digits cycle from 0 to 9; the key after them commits the edit.
  for (int i = 0; i < 70; ++i) display->Key('0' + i % 10);
  display->Key(0xFF0D);
  ASSERT_TRUE(IdleUntilJournal("edit "));
  const size_t at = seen.find("edit ");
  // The journal line is "edit " followed by the text, so a length of 5 + 64 = 69 shows that six of
  // the seventy digits were dropped. The focus then goes back to the parent.
  EXPECT_EQ(seen.substr(at, seen.find('\n', at) - at).size(), 5u + 64u);
  EXPECT_EQ(display->Focus(), parent);
  host->Dispatch(effEditClose);
}

TEST_F(EditorWindowTest, AKilledServerLeavesThePluginAndTheProcessAlive) {
  // A second server, with its own client making the parent, is the one the editor reaches through
  // DISPLAY.
  XvfbServer doomed;
  ASSERT_FALSE(doomed.Display().empty());
  Display other(doomed.Display());
  const xcb_window_t parent = other.Parent(24, 0, 0, 220, 120);
  setenv("DISPLAY", doomed.Display().c_str(), 1);
  ASSERT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
  for (int i = 0; i < 20; ++i) host->Dispatch(effEditIdle);
  // The server is killed under an open editor; fifty idles and the close must then run without
  // ending the process.
  doomed.Kill();
  for (int i = 0; i < 50; ++i) host->Dispatch(effEditIdle);
  EXPECT_EQ(host->Dispatch(effEditClose), 0);
  // With DISPLAY back on the fixture's server, the same instance opens an editor in a fresh parent
  // after losing the last one.
  setenv("DISPLAY", server.Display().c_str(), 1);
  const xcb_window_t fresh = display->Parent(24, 0, 0, 220, 120);
  EXPECT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{fresh})), 1);
  host->Dispatch(effEditClose);
}

TEST_F(EditorWindowTest, DuringADragTheHostIdlesUnlessItIsSonicWorx) {
  const xcb_window_t parent = display->Parent(24, 0, 0, 220, 120);
  for (const char* product : {"Default VST Host", "sonicWORX Studio"}) {
    SCOPED_TRACE(product);
    // Assigning a new host ends the previous instance. Each product string gets its own instance
    // from the same library, in the same parent.
    host = std::make_unique<vsthost::Host>(*library);
    host->SetProductString(product);
    ASSERT_NE(host->Instantiate(), nullptr);
    ASSERT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
    ASSERT_TRUE(IdleUntilPixel(parent, 20, 20, 0x00FF0000));
    display->MoveTo(20, 20);
    display->Button(true);
    seen.clear();
    ASSERT_TRUE(IdleUntilJournal("drag down"));
    // Only calls made during the ten idles below are counted: one audioMasterIdle per idle, except
    // under the second product string, which gets none.
    host->ClearCalls();
    for (int i = 0; i < 10; ++i) host->Dispatch(effEditIdle);
    int idles = 0;
    for (const vsthost::HostCall& call : host->Calls()) idles += call.opcode == audioMasterIdle;
    EXPECT_EQ(idles, std::string(product) == "sonicWORX Studio" ? 0 : 10);
    display->Button(false);
    ASSERT_TRUE(IdleUntilJournal("drag up"));
    host->Dispatch(effEditClose);
  }
}
// A fake zenity on PATH answers the editor's load dialog.
class EditorDialogTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    char folder[] = "/tmp/varnis-editor-dialog-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    dir = folder;
    // The fake writes its own pid to FAKE_DIR/pid. In hang mode, exec keeps that pid while it
    // sleeps; otherwise it prints FAKE_PATH as the chosen file.
    std::ofstream(dir + "/zenity") << "#!/bin/sh\necho $$ > \"$FAKE_DIR/pid\"\n"
                                      "case \"$FAKE_ZENITY\" in hang) exec sleep 1000 ;; esac\n"
                                      "printf '%s\\n' \"$FAKE_PATH\"\n";
    chmod((dir + "/zenity").c_str(), 0755);
    savedPath = std::getenv("PATH");
    setenv("PATH", (dir + ":" + savedPath).c_str(), 1);
    setenv("FAKE_DIR", dir.c_str(), 1);
    parent = display->Parent(24, 0, 0, 220, 120);
    ASSERT_EQ(host->Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t{parent})), 1);
    // The load button spans 130 to 190 across, so 150,20 shows its green once it is drawn.
    ASSERT_TRUE(IdleUntilPixel(parent, 150, 20, 0x0000FF00));  // the load button, green
  }
  // The editor closes first, which takes down any dialog still running, before PATH is restored
  // and the folder removed. The base then ends the host.
  void TearDown() override {
    host->Dispatch(effEditClose);
    setenv("PATH", savedPath.c_str(), 1);
    std::system(("rm -rf '" + dir + "'").c_str());
    EditorWindowTest::TearDown();
  }
  void Load(const char* mode, const std::string& path) {
    // The variables are set before the click, because the fake reads them from the environment it
    // is started with.
    setenv("FAKE_ZENITY", mode, 1);
    setenv("FAKE_PATH", path.c_str(), 1);
    display->Click(150, 20);
  }

  std::string dir;
  std::string savedPath;
  xcb_window_t parent = 0;
};

TEST_F(EditorDialogTest, AChosenFileIsLoadedAndAFifoGivesTheLoadErrorInsideTheEditor) {
  std::ofstream(dir + "/a.korvane") << "twelve bytes";
  Load("path", dir + "/a.korvane");
  ASSERT_TRUE(IdleUntilJournal("loaded 12 bytes"));
  // The folder is remembered in the test's own store, never the user's.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_NE(config, nullptr);
  // rfind from position 0 can only match at the start, so this checks that the path begins with
  // /tmp/.
  EXPECT_EQ(std::string(config).rfind("/tmp/", 0), 0u) << config;
  std::stringstream store;
  store << std::ifstream(std::string(config) + "/quillmore/registry").rdbuf();
  EXPECT_NE(store.str().find("Recent Directories\\\\\tTest Product\t" + dir + "\n"), std::string::npos)
      << store.str();
  // A fifo is given as the chosen file. The load fails and the callback gets no text, so the
  // journal says cancelled and an error panel covers the editor.
  ASSERT_EQ(mkfifo((dir + "/pipe.korvane").c_str(), 0600), 0);
  Load("path", dir + "/pipe.korvane");
  ASSERT_TRUE(IdleUntilJournal("load cancelled"));
  EXPECT_TRUE(IdleUntilPixel(parent, 150, 70, 0x00FFFFFF));  // the error panel over the editor
  Screenshot("editor-load-error.png");
  display->Click(150, 70);
  // After the click, the page's grey shows again: 0x8080 per channel draws as 0x80 in each byte.
  EXPECT_TRUE(IdleUntilPixel(parent, 150, 70, 0x00808080));  // gone after a click
}

TEST_F(EditorDialogTest, ClosingTheEditorTakesAHangingDialogDown) {
  Load("hang", "");
  std::string pid;
  // A missing pid file leaves pid empty, so the loop idles until the fake has started and written
  // it, for at most 400 tries.
  for (int i = 0; i < 400 && pid.empty(); ++i) {
    host->Dispatch(effEditIdle);
    std::ifstream(dir + "/pid") >> pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(pid.empty());
  host->Dispatch(effEditClose);
  // kill with signal 0 only checks that the process exists, and a zombie would still pass. A
  // failure here therefore means it was killed and reaped.
  EXPECT_NE(kill(std::stoi(pid), 0), 0);  // killed and reaped
  EXPECT_EQ(journal(), std::string());    // and its answer dropped
}
}  // namespace
