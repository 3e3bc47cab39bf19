// The editor's window on a real X server: Xvfb started by the test, parents made here with xcb,
// input from XTest.
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/Platform.h"
#include "tests/platform/TestDisplay.h"
#include "tests/platform/XvfbServer.h"

namespace {

using Kind = WindowEvent::Kind;

// Collects every event the window delivers during PumpEvents, in arrival order. Tests clear events
// between phases, so Has and events.back() only see what arrived since the last clear.
struct Recorder : WindowEventSink {
  void OnWindowEvent(const WindowEvent& event) override { events.push_back(event); }
  // Linear scan that is true if any recorded event has this kind, wherever it sits in the list.
  bool Has(Kind kind) const {
    for (const WindowEvent& e : events) {
      if (e.kind == kind) return true;
    }
    return false;
  }
  std::vector<WindowEvent> events;
};

// Fills every pixel of the target with the single value 0x00FFEEDD and ignores the text, so a test
// can tell the field's inside from its border and from the background by that value alone.
struct FlatRenderer : EditFieldRenderer {
  void Render(const EditFieldText&, const PixelBuffer& target) override {
    for (std::int32_t y = 0; y < target.height; ++y) {
      for (std::int32_t x = 0; x < target.width; ++x) target.At(x, y) = 0x00FFEEDD;
    }
  }
};

// Packs the low byte of x into bits 16 to 23, the low byte of y into bits 8 to 15 and the low byte
// of x + y into bits 0 to 7, leaving the top byte zero so an alpha byte can be ORed in. For
// example, (255, 127) gives 0x00FF7F7E. Values repeat every 256 pixels in each direction.
std::uint32_t Pattern(std::int32_t x, std::int32_t y) {
  return (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) |
         static_cast<std::uint32_t>((x + y) & 0xFF);
}

// Pumps until done says so or two seconds pass.
bool PumpUntil(ChildWindow& window, Recorder& sink, const std::function<bool()>& done) {
  // The deadline is fixed once, so slow pumps shorten the remaining wait rather than extending it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    window.PumpEvents(sink);
    // The condition is checked after every pump, so the loop returns as soon as the awaited event
    // has been recorded.
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last check after the deadline, so a condition met during the final sleep still counts as
  // success.
  return done();
}

// Pumps what arrives within a fifth of a second.
void Drain(ChildWindow& window, Recorder& sink) {
  // Always runs the full 200 ms rather than stopping early; tests use it before asserting that
  // some event never arrived.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < end) {
    window.PumpEvents(sink);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// How the window's pixels reach the server: a shared segment when the server offers MIT-SHM, else
// the socket.
enum class Upload { kSharedMemory, kSocket };

// Every server gets one 1600x1200 screen at depth 24. For kSocket the server is started with
// MIT-SHM turned off, so the window has to send its pixels over the connection.
std::vector<std::string> ServerArguments(Upload upload) {
  std::vector<std::string> arguments = {"-screen", "0", "1600x1200x24"};
  if (upload == Upload::kSocket) arguments.insert(arguments.begin(), {"-extension", "MIT-SHM"});
  return arguments;
}

// Gives the suffix the parameterized suites append to their test names.
std::string Name(Upload upload) { return upload == Upload::kSharedMemory ? "SharedMemory" : "Socket"; }

// One row of the kernel's shared memory table. The defaults stay in place when a row fails to
// parse.
struct Segment {
  int key = -1;
  std::uint64_t bytes = 0;
  int attached = 0;
};

// The System V shared memory segments this process made, as the kernel lists them.
std::vector<Segment> OurSegments() {
  // The first line of this table is a heading. Each following line is one segment, with its
  // columns in the order read below.
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the heading
  std::vector<Segment> ours;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    Segment segment;
    int id = 0;
    int perms = 0;
    int creator = 0;
    int last = 0;
    // Only the columns up to the attach count are read; the rest of the line is ignored.
    fields >> segment.key >> id >> perms >> segment.bytes >> creator >> last >> segment.attached;
    // Keeps only segments whose creator is this test process, so segments made by the X server or
    // by other processes never count.
    if (creator == getpid()) ours.push_back(segment);
  }
  return ours;
}

// Each test gets its own Xvfb, started by the member initializer before SetUp runs. The optional
// upload argument decides whether that server offers MIT-SHM.
class XcbChildWindowTest : public ::testing::Test {
 protected:
  explicit XcbChildWindowTest(Upload upload = Upload::kSharedMemory) : server(ServerArguments(upload)) {}

  void SetUp() override {
    // An empty display name means Xvfb never reported its number; the assertion stops the test
    // before anything tries to connect.
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    // The platform is given only a parent id and a size, so it finds the server through DISPLAY.
    // The test that unsets and changes DISPLAY relies on this.
    setenv("DISPLAY", server.Display().c_str(), 1);
    // A second, independent connection that the test uses to make parents, inject XTest input and
    // read pixels back.
    display = std::make_unique<Display>(server.Display());
  }

  std::unique_ptr<ChildWindow> Open(xcb_window_t parent, std::int32_t width = 256,
                                    std::int32_t height = 128) {
    // The default size of 256x128 matches the pixel buffers most tests present.
    return GetSystemPlatform().OpenWindow(parent, width, height);
  }

  // A window opened in parent and shown, with the button pressed at (10, 10) in it.
  std::unique_ptr<ChildWindow> OpenAndPress(xcb_window_t parent) {
    // Waiting for the first expose before moving the pointer makes sure the window is mapped when
    // the press happens.
    auto window = Open(parent);
    if (!window) return window;
    PumpUntil(*window, sink, [&] { return sink.Has(Kind::kExpose); });
    display->MoveTo(10, 10);
    display->Button(true);
    // A press that produces no MouseDown within two seconds yields a null window, so the caller's
    // single ASSERT_TRUE covers both a failed open and a lost press.
    if (!PumpUntil(*window, sink, [&] { return sink.Has(Kind::kMouseDown); })) window.reset();
    return window;
  }

  // The child window's id: the only child of parent.
  xcb_window_t ChildOf(xcb_window_t parent) {
    // Asks the server, over the test's own connection, for the parent's children. The reply is
    // heap-allocated by xcb and must be released with free.
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(display->Connection(), xcb_query_tree(display->Connection(), parent), nullptr);
    // Gives 0 when the query fails or the parent has no children; otherwise the first child is
    // taken.
    const xcb_window_t child =
        tree && xcb_query_tree_children_length(tree) ? xcb_query_tree_children(tree)[0] : 0;
    free(tree);
    return child;
  }

  XvfbServer server;
  std::unique_ptr<Display> display;
  Recorder sink;
};

// Every upload test on a server with and without MIT-SHM.
class XcbChildWindowUploadTest : public XcbChildWindowTest, public ::testing::WithParamInterface<Upload> {
 protected:
  // GetParam is available in the fixture constructor, so the upload mode reaches the base class
  // before its server starts.
  XcbChildWindowUploadTest() : XcbChildWindowTest(GetParam()) {}
};

// Runs every upload test twice, with names ending in SharedMemory or Socket.
INSTANTIATE_TEST_SUITE_P(Servers, XcbChildWindowUploadTest,
                         ::testing::Values(Upload::kSharedMemory, Upload::kSocket),
                         [](const ::testing::TestParamInfo<Upload>& info) { return Name(info.param); });

// The parameter pairs a parent depth with an upload mode; the base class constructor only receives
// the mode.
class XcbChildWindowDepthTest : public XcbChildWindowTest,
                                public ::testing::WithParamInterface<std::tuple<std::uint8_t, Upload>> {
 protected:
  XcbChildWindowDepthTest() : XcbChildWindowTest(std::get<1>(GetParam())) {}
};

TEST_P(XcbChildWindowDepthTest, PresentShowsThePixelsAndUploadsOnlyTheDamagedRectangles) {
  const std::uint8_t depth = std::get<0>(GetParam());
  // Each test uses a fresh parent of the chosen depth, so the window must match either a 24- or a
  // 32-bit visual.
  const xcb_window_t parent = display->Parent(depth);
  ASSERT_NE(parent, 0u);
  auto window = Open(parent);
  ASSERT_TRUE(window);
  ASSERT_TRUE(PumpUntil(*window, sink, [&] { return sink.Has(Kind::kExpose); }));
  // The stride equals the width, so the rows in the vector follow each other without gaps.
  std::vector<std::uint32_t> pixels(256 * 128);
  PixelBuffer buffer{pixels.data(), 256, 128, 256};
  for (std::int32_t y = 0; y < 128; ++y) {
    for (std::int32_t x = 0; x < 256; ++x) buffer.At(x, y) = Pattern(x, y);
  }
  window->Present(buffer, {{0, 0, 256, 128}});
  const xcb_window_t child = ChildOf(parent);
  // On a 32-bit parent the pixels read back carry an opaque alpha byte, so both the expected value
  // and the mask include it. At depth 24 alpha is 0 and the mask drops the top byte.
  const std::uint32_t alpha = depth == 32 ? 0xFF000000u : 0;
  // The last pixel sent: all before it has arrived too.
  EXPECT_EQ(display->PixelWhen(child, 255, 127, Pattern(255, 127) | alpha, 0x00FFFFFFu | alpha),
            Pattern(255, 127) | alpha);
  std::vector<std::uint32_t> shown = display->Image(child, 0, 0, 256, 128);
  ASSERT_EQ(shown.size(), pixels.size());
  // Samples both top corners, an inner point and the last pixel. The index is y * 256 + x because
  // the image is read row by row at width 256.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {255, 0}, {17, 99}, {255, 127}}) {
    EXPECT_EQ(shown[y * 256 + x] & (0x00FFFFFFu | alpha), Pattern(x, y) | alpha) << x << "," << y;
  }
  // Only the damaged rectangle changes on the screen.
  for (std::uint32_t& p : pixels) p = 0x00FF0000;
  // The rectangle's third and fourth values act as the right and bottom edges, since the checks
  // below expect (19, 19) inside it and (25, 25) outside it.
  window->Present(buffer, {{10, 10, 20, 20}});
  EXPECT_EQ(display->PixelWhen(child, 19, 19, 0x00FF0000u), 0x00FF0000u);
  shown = display->Image(child, 0, 0, 256, 128);
  // Inside the damaged rectangle: the new value.
  EXPECT_EQ(shown[15 * 256 + 15] & 0x00FFFFFFu, 0x00FF0000u);
  // Past its right and bottom edges: the old pattern must remain.
  EXPECT_EQ(shown[25 * 256 + 25] & 0x00FFFFFFu, Pattern(25, 25));
  // Just before its top-left corner: also untouched.
  EXPECT_EQ(shown[9 * 256 + 9] & 0x00FFFFFFu, Pattern(9, 9));
}

// Four combinations, named like Depth24SharedMemory. The uint8_t is promoted to int, so to_string
// prints the number rather than a character.
INSTANTIATE_TEST_SUITE_P(ParentDepths, XcbChildWindowDepthTest,
                         ::testing::Combine(::testing::Values(24, 32),
                                            ::testing::Values(Upload::kSharedMemory, Upload::kSocket)),
                         [](const ::testing::TestParamInfo<std::tuple<std::uint8_t, Upload>>& info) {
                           return "Depth" + std::to_string(std::get<0>(info.param)) +
                                  Name(std::get<1>(info.param));
                         });

TEST_P(XcbChildWindowUploadTest, ALargeWindowIsUploadedInStripsBelowTheRequestLimitOrThroughTheSegment) {
  const xcb_window_t parent = display->Parent(24, 0, 0, 1500, 1100);
  // That is 1400 * 1000 * 4 = 5,600,000 bytes in one present.
  auto window = Open(parent, 1400, 1000);  // 5.6 MB of pixels
  ASSERT_TRUE(window);
  std::vector<std::uint32_t> pixels(1400 * 1000);
  PixelBuffer buffer{pixels.data(), 1400, 1000, 1400};
  for (std::int32_t y = 0; y < 1000; ++y) {
    for (std::int32_t x = 0; x < 1400; ++x) buffer.At(x, y) = Pattern(x, y);
  }
  window->Present(buffer, {{0, 0, 1400, 1000}});
  // The window must still be alive after a single upload of this size, both through the segment
  // and over the socket.
  ASSERT_TRUE(window->IsAlive());
  const xcb_window_t child = ChildOf(parent);
  // Waiting for the last pixel first means all earlier strips have arrived when the samples are
  // read.
  EXPECT_EQ(display->PixelWhen(child, 1399, 999, Pattern(1399, 999)), Pattern(1399, 999));
  // Points spread over both edges and the inside. Each is read as a 1x1 image so only one pixel
  // crosses the connection.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1399, 500}, {700, 999}, {3, 187}}) {
    const std::vector<std::uint32_t> shown =
        display->Image(child, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0] & 0x00FFFFFFu, Pattern(x, y)) << x << "," << y;
  }
}

TEST_F(XcbChildWindowTest, OpenFailsCleanlyForBadParentsSizesAndDisplays) {
  // Several cases below reuse this valid parent, so only their other field makes them invalid.
  const xcb_window_t good = display->Parent(24);
  struct Case {
    const char* name;
    std::uint64_t parent;
    std::int32_t width;
    std::int32_t height;
  };
  // The parent field is 64 bits wide. In the third case the low 32 bits name the valid parent, so
  // it is rejected only if the full value is checked.
  const Case cases[] = {
      {"no parent", 0, 100, 100},
      {"a window that does not exist", 0x3FFFFF, 100, 100},
      {"an id beyond 32 bits", (std::uint64_t{1} << 32) | good, 100, 100},
      {"an input-only parent", display->InputOnlyParent(), 100, 100},
      {"a DirectColor parent", display->Parent(24, 0, 0, 100, 100, XCB_VISUAL_CLASS_DIRECT_COLOR), 100, 100},
      {"size 0", good, 0, 100},
      {"height 0", good, 100, 0},
      {"beyond the protocol's sizes", good, 40000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calls the platform directly because the parent here is 64 bits, while Open takes an
    // xcb_window_t.
    EXPECT_FALSE(GetSystemPlatform().OpenWindow(c.parent, c.width, c.height));
  }
  // With DISPLAY unset, and then pointing elsewhere, opening must fail even though the parent is
  // valid on the test's server.
  unsetenv("DISPLAY");
  EXPECT_FALSE(Open(good));
  setenv("DISPLAY", ":4095", 1);
  EXPECT_FALSE(Open(good));
  // Restores the test server so the final open can succeed.
  setenv("DISPLAY", server.Display().c_str(), 1);
  // The returned window is a temporary and is destroyed at the end of this statement, before the
  // next check runs.
  EXPECT_TRUE(Open(good));
  // No child is left under the parent once the temporary is gone.
  EXPECT_EQ(ChildOf(good), 0u);  // the window went with its object
}

TEST_P(XcbChildWindowUploadTest, TheWindowAttachesOneSegmentWhenTheServerOffersMitShmAndClosingFreesIt) {
  const xcb_window_t parent = display->Parent(24);
  auto window = Open(parent, 256, 128);
  ASSERT_TRUE(window);
  // Read right after opening, while the window still holds its segment.
  std::vector<Segment> segments = OurSegments();
  // A server without MIT-SHM must leave this process with no segment at all.
  if (GetParam() == Upload::kSocket) {
    EXPECT_TRUE(segments.empty());
    return;
  }
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].key, 0);  // private, and already removed: it goes with its last user
  EXPECT_EQ(segments[0].bytes, 256u * 128u * 4u);
  EXPECT_EQ(segments[0].attached, 2);  // this process and the server
  window.reset();
  // The server drops its attachment on its own schedule. This polls for up to about a second, with
  // a Sync round trip each time so pending requests have been handled before the table is read
  // again.
  for (int i = 0; i < 200 && !segments.empty(); ++i) {
    display->Sync();
    segments = OurSegments();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(segments.empty());
}

TEST_P(XcbChildWindowUploadTest, AParentDestroyedBeforeCloseMarksTheWindowDead) {
  const xcb_window_t parent = display->Parent(24);
  auto window = Open(parent);
  ASSERT_TRUE(window);
  // Destroying the parent over the test's connection makes the server destroy the child with it.
  display->Destroy(parent);
  ASSERT_TRUE(PumpUntil(*window, sink, [&] { return sink.Has(Kind::kDestroyed); }));
  EXPECT_FALSE(window->IsAlive());
  std::vector<std::uint32_t> pixels(256 * 128);
  // Presenting to a dead window carries no expectation; the test only requires that it returns.
  window->Present({pixels.data(), 256, 128, 256}, {{0, 0, 256, 128}});
  window.reset();  // closing ignores the parent that is gone
  // A round trip on the test connection after closing, so the window's requests are processed
  // before the test ends.
  display->Sync();
}

TEST_P(XcbChildWindowUploadTest, AKilledServerMarksTheWindowDeadAndTheProcessLives) {
  // A second server, separate from the fixture's, so killing it leaves the fixture's display
  // working.
  XvfbServer doomed(ServerArguments(GetParam()));
  ASSERT_FALSE(doomed.Display().empty());
  Display other(doomed.Display());
  const xcb_window_t parent = other.Parent(24);
  // The platform connects through DISPLAY, so it is pointed at the server about to be killed.
  setenv("DISPLAY", doomed.Display().c_str(), 1);
  auto window = Open(parent);
  ASSERT_TRUE(window);
  // The server process is killed outright and reaped, closing its end of the window's connection.
  doomed.Kill();
  std::vector<std::uint32_t> pixels(256 * 128);
  // Writes to the closed connection: no SIGPIPE reaches the process.
  for (int i = 0; i < 20 && window->IsAlive(); ++i) {
    window->Present({pixels.data(), 256, 128, 256}, {{0, 0, 256, 128}});
    window->PumpEvents(sink);
  }
  EXPECT_FALSE(window->IsAlive());
  EXPECT_TRUE(sink.Has(Kind::kDestroyed));
  FlatRenderer renderer;
  // A dead window refuses to start a text edit.
  EXPECT_FALSE(
      window->BeginTextEdit({10, 10, 50, 20}, "x", renderer, [](const std::optional<std::string>&) {}));
  window.reset();
  sigset_t pending;
  // sigpending reports only signals that were raised while blocked. An unblocked SIGPIPE with its
  // default action would have ended the process before reaching this point.
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  // The segment must be gone even though the server died without detaching from it.
  EXPECT_TRUE(OurSegments().empty());
}

// Every edit field test starts from a focused parent at the origin, an exposed child window and a
// uniform background presented over the whole window.
class XcbEditFieldTest : public XcbChildWindowTest {
 protected:
  void SetUp() override {
    XcbChildWindowTest::SetUp();
    parent = display->Parent(24, 0, 0);
    // The parent holds focus first, so tests can check that focus returns to it, or fails to, when
    // editing ends.
    display->SetFocus(parent);
    window = Open(parent);
    ASSERT_TRUE(window);
    ASSERT_TRUE(PumpUntil(*window, sink, [&] { return sink.Has(Kind::kExpose); }));
    child = ChildOf(parent);
    background.assign(256 * 128, 0x00FFFFFF);
    window->Present({background.data(), 256, 128, 256}, {{0, 0, 256, 128}});
  }
  void Begin(const std::string& text = "start") {
    ASSERT_TRUE(window->BeginTextEdit({20, 30, 120, 42}, text, renderer,
                                      [this](const std::optional<std::string>& r) { results.push_back(r); }));
    // Waits until keyboard focus has left the parent, which shows the field took it.
    ASSERT_TRUE(PumpUntil(*window, sink, [&] { return display->Focus() != parent; }));
  }
  // True once the callback has delivered any result, whether committed text or a cancel.
  bool Answered() {
    return PumpUntil(*window, sink, [&] { return !results.empty(); });
  }

  xcb_window_t parent = 0;
  xcb_window_t child = 0;
  std::unique_ptr<ChildWindow> window;
  std::vector<std::uint32_t> background;
  FlatRenderer renderer;
  std::vector<std::optional<std::string>> results;
};

TEST_F(XcbEditFieldTest, SeventyTypedCharactersCommitSixtyFourOnReturnAndTheHostGetsItsFocusBack) {
  Begin();
  // The field's border sits one pixel left of and two above the rect, the inside is the renderer's.
  const std::vector<std::uint32_t> shown = display->Image(child, 0, 0, 256, 128);
  // One pixel left of and two above the rect's top-left corner (20, 30): the border's value.
  EXPECT_EQ(shown[28 * 256 + 19] & 0x00FFFFFFu, 0u);
  // Below the rect's bottom edge at 42 and inside its width: the border again.
  EXPECT_EQ(shown[43 * 256 + 118] & 0x00FFFFFFu, 0u);
  // Well inside the rect, where the renderer's fill shows.
  EXPECT_EQ(shown[35 * 256 + 60] & 0x00FFFFFFu, 0x00FFEEDDu);
  // Saves a screenshot of the whole screen as a test artefact. The command's result is ignored, so
  // a missing tool does not fail the test.
  std::system(("import -display " + server.Display() + " -window root " + ARTEFACT_DIR +
               "/edit-field.png 2>/dev/null")
                  .c_str());
  // Types 70 characters cycling a to z. Only the first 64 survive, so the committed text starts
  // with abcd.
  for (int i = 0; i < 70; ++i) display->Key('a' + i % 26);
  display->Key(0xFF0D);  // Return
  ASSERT_TRUE(Answered());
  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->size(), 64u);
  EXPECT_EQ(results[0]->substr(0, 4), "abcd");
  EXPECT_EQ(display->Focus(), parent);
  EXPECT_FALSE(window->IsTextEditActive());
}

TEST_F(XcbEditFieldTest, ShiftedAndKeypadKeysEscapeAndAClickOutsideCancel) {
  Begin();
  // The starting text does not survive typing: here 'A' replaces it. After Home, End and BackSpace
  // remove that 'A', 'b' is all that is left when keypad Enter commits, rather than startb.
  display->Key('A');
  display->Key(0xFF50);  // Home
  display->Key(0xFF57);  // End
  display->Key(0xFF08);  // BackSpace
  display->Key('b');
  display->Key(0xFF8D);  // keypad Enter
  ASSERT_TRUE(Answered());
  EXPECT_EQ(results[0], std::string("b"));

  results.clear();
  Begin();
  display->Key(0xFF1B);  // Escape
  ASSERT_TRUE(Answered());
  EXPECT_FALSE(results[0]);
  EXPECT_EQ(display->Focus(), parent);

  results.clear();
  Begin();
  sink.events.clear();
  // This point lies in the child window but outside the field's rectangle.
  display->Click(200, 100);  // in the editor, outside the field
  ASSERT_TRUE(Answered());
  EXPECT_FALSE(results[0]);
  Drain(*window, sink);
  // The click that cancelled the edit is not passed on to the editor as a press.
  for (const WindowEvent& e : sink.events) EXPECT_NE(e.kind, Kind::kMouseDown);  // the click went nowhere
  EXPECT_EQ(display->Focus(), parent);
}

TEST_F(XcbEditFieldTest, FocusTakenByAnotherWindowCancelsAndStaysThere) {
  // A second top-level window away from the editor, used to take focus from the field.
  const xcb_window_t other = display->Parent(24, 500, 500, 50, 50);
  Begin();
  display->SetFocus(other);
  ASSERT_TRUE(Answered());
  EXPECT_FALSE(results[0]);
  // Cancelling does not pull focus back to the parent once another window has it.
  EXPECT_EQ(display->Focus(), other);
}

TEST_F(XcbChildWindowTest, APressCapturesUntilItsReleaseAndReleaseCaptureEndsIt) {
  const xcb_window_t parent = display->Parent(24);
  auto window = OpenAndPress(parent);
  ASSERT_TRUE(window);
  // The press alone starts the capture; no call is needed.
  EXPECT_TRUE(window->IsCaptured());
  display->MoveTo(600, 500);  // far outside the window: still the drag's
  // Waits until the latest event is a move at x = 600, showing that motion far outside the window
  // is still delivered during the drag.
  ASSERT_TRUE(PumpUntil(*window, sink, [&] {
    return !sink.events.empty() && sink.events.back().kind == Kind::kMouseMove && sink.events.back().x == 600;
  }));
  display->Button(false);
  ASSERT_TRUE(PumpUntil(*window, sink, [&] { return sink.Has(Kind::kMouseUp); }));
  // The release is reported at the position where it happened, outside the window.
  EXPECT_EQ(sink.events.back().x, 600);
  EXPECT_FALSE(window->IsCaptured());

  sink.events.clear();
  display->MoveTo(10, 10);
  display->Button(true);
  ASSERT_TRUE(PumpUntil(*window, sink, [&] { return sink.Has(Kind::kMouseDown); }));
  // Capture is dropped while the button is still down. WaitForUngrab blocks until the server no
  // longer holds the grab, so the following move and release are not taken by it.
  window->ReleaseCapture();
  display->WaitForUngrab();
  sink.events.clear();
  display->MoveTo(600, 500);
  display->Button(false);
  Drain(*window, sink);
  for (const WindowEvent& e : sink.events) {
    EXPECT_NE(e.kind, Kind::kMouseUp);  // the grab is gone: the release is not ours
    // No event reports the far-outside position after the grab ended.
    EXPECT_LT(e.x, 600);
  }
}

// A drag whose release can no longer reach the window ends at once, with a release where the
// pointer was last; the user's own release later is not delivered. A window that only comes
// between the pointer and ours leaves the drag going.
TEST_F(XcbChildWindowTest, ADragEndsWhenTheServerHidesTheWindowAndNotWhenAWindowComesOverIt) {
  struct Case {
    const char* name;
    // The last of these cases puts the pointer outside the window, so the synthesized release
    // carries coordinates that lie outside it.
    std::int16_t x, y;  // where the pointer is when the window goes
    std::function<void(xcb_window_t parent, xcb_window_t ours)> hide;
  };
  const std::vector<Case> cases = {
      {"the parent hidden", 30, 20, [&](xcb_window_t parent, xcb_window_t) { display->Unmap(parent); }},
      {"the parent hidden and shown again", 30, 20,
       [&](xcb_window_t parent, xcb_window_t) {
         display->Unmap(parent);
         display->Map(parent);
       }},
      {"our window hidden", 30, 20, [&](xcb_window_t, xcb_window_t ours) { display->Unmap(ours); }},
      {"the parent hidden with the pointer outside", 600, 500,
       [&](xcb_window_t parent, xcb_window_t) { display->Unmap(parent); }},
  };
  // Each case builds its own parent and window; the window from the previous case is destroyed
  // when its iteration ends.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink.events.clear();
    const xcb_window_t parent = display->Parent(24);
    auto window = OpenAndPress(parent);
    ASSERT_TRUE(window);
    display->MoveTo(c.x, c.y);
    // Waits until the move to the case's position has been delivered, so that position is the last
    // one the window knows.
    ASSERT_TRUE(
        PumpUntil(*window, sink, [&] { return !sink.events.empty() && sink.events.back().x == c.x; }));
    sink.events.clear();
    // The child's id is queried here so the case can unmap the window itself rather than its
    // parent.
    c.hide(parent, ChildOf(parent));
    ASSERT_TRUE(PumpUntil(*window, sink, [&] { return sink.Has(Kind::kMouseUp); }));
    for (const WindowEvent& e : sink.events) {
      if (e.kind != Kind::kMouseUp) continue;
      // The synthesized release carries the last pointer position the window saw, not the place
      // where the button is later released.
      EXPECT_EQ(e.x, c.x);
      EXPECT_EQ(e.y, c.y);
    }
    EXPECT_FALSE(window->IsCaptured());
    sink.events.clear();
    // Showing the parent again and then releasing the real button must not produce a second
    // release.
    display->Map(parent);
    display->MoveTo(700, 600);
    display->Button(false);
    Drain(*window, sink);
    EXPECT_FALSE(sink.Has(Kind::kMouseUp));
  }

  sink.events.clear();
  auto window = OpenAndPress(display->Parent(24));
  ASSERT_TRUE(window);
  // A new top-level window at the origin covering (30, 20), placed between the pointer and the
  // editor.
  display->Parent(24, 0, 0, 50, 50);  // over the pointer
  display->MoveTo(30, 20);
  Drain(*window, sink);
  EXPECT_FALSE(sink.Has(Kind::kMouseUp));
  EXPECT_TRUE(window->IsCaptured());
  display->Button(false);
  ASSERT_TRUE(PumpUntil(*window, sink, [&] { return sink.Has(Kind::kMouseUp); }));
  // The covering window did not end the drag: the real release still arrives, at the covered
  // position.
  EXPECT_EQ(sink.events.back().x, 30);
}

}  // namespace
