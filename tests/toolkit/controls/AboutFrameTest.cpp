/*
 * Exercises AboutFrame, which covers an editor page with a centred picture, a version at the top
 * right and a white notice band at the bottom left. Each test builds the frame, either through
 * AboutFixture::Make or directly. It then reads the test window's pixels, the page the TestRoot
 * shows, or a log filled by a Customizer. The customizer tests check the order attach, shown,
 * draw, delete, and that the frame deletes its customizer even when attaching throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/toolkit/support/TestBitmaps.h"
#include "tests/toolkit/support/TestRoot.h"
#include "toolkit/controls/AboutFrame.h"

namespace {

// Records each customizer call in the shared log. mayClose answers every close request, and
// failAttach makes Attach throw after it has logged.
struct Hooks : AboutFrame::Customizer {
  explicit Hooks(std::vector<std::string>* log, bool mayClose = true, bool failAttach = false)
      : log(log), mayClose(mayClose), failAttach(failAttach) {}
  // The log entry shows when the frame deletes the customizer it was given.
  ~Hooks() override { log->push_back("deleted"); }
  void Attach(AboutFrame*) override {
    log->push_back("attach");
    if (failAttach) throw std::runtime_error("attach");
  }
  void Shown(std::int32_t count) override { log->push_back("shown " + std::to_string(count)); }
  bool MayClose(std::int32_t) override { return mayClose; }
  void AfterDraw(AboutFrame*, DrawContext&, bool details) override {
    log->push_back(details ? "drawn details" : "drawn");
  }
  std::vector<std::string>* log;
  bool mayClose;
  bool failAttach;
};

struct AboutFixture : testing::Test {
  TestRoot root{399, 470};
  Frame* page = new PaintFrame(root.GetRootFrame(), 0, 0, 399, 470, 0, 1, Color{0, 0, 0x8080}, nullptr);
  std::vector<std::string> log;
  const Color grey{0x8080, 0x8080, 0x8080};

  // Shows the page and then the new about frame over it, so on return the root's current page is
  // the about frame.
  AboutFrame* Make(std::unique_ptr<AboutFrame::Customizer> hooks = nullptr) {
    root.ShowPage(page);
    auto* about = new AboutFrame(root.GetRootFrame(), page, &root,
                                 AboutFrame::Content()
                                     .Picture(kTestBitmapId, 285, 205)
                                     .Version("2.4.0")
                                     .Notice("(c) notice")
                                     .Background(&grey),
                                 std::move(hooks));
    root.ShowPage(about);
    return about;
  }
  void Click(AboutFrame* about, bool shift) {
    // The click reads shift from the window's state, and the state is reset afterwards so that
    // later clicks are plain.
    root.Window().shift = shift;
    about->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseDown, 100, 100});
    root.Window().shift = false;
  }
};

TEST_F(AboutFixture, ThePictureSitsCentredOnTheEditorsPage) {
  AboutFrame* about = Make();
  // The picture is centred in the 399 x 470 page: (399 - 285) / 2 = 57 and (470 - 205) / 2 = 132
  // after truncation. That gives a right edge of 342 and a bottom of 337.
  EXPECT_EQ(about->GetPictureRect(), (Rect{57, 132, 342, 337}));
  root.Flush();
  EXPECT_EQ(root.WindowPixel(57, 132), TestBitmapPixel(0, 0));
  EXPECT_EQ(root.WindowPixel(60, 134), TestBitmapPixel(3, 2));
  // One pixel left of the picture, and one above it, the grey background shows.
  EXPECT_EQ(root.WindowPixel(56, 132), 0x808080u);
  EXPECT_EQ(root.WindowPixel(57, 131), 0x808080u);
  // The notice band, white, along the bottom left.
  EXPECT_EQ(root.WindowPixel(11, 470 - 15), 0xFFFFFFu);
  EXPECT_EQ(root.WindowPixel(250, 469), 0xFFFFFFu);
  // The band ends at x 250: that column is white and the next one is grey.
  EXPECT_EQ(root.WindowPixel(251, 469), 0x808080u);
  // The version at the top right: some black pixels there.
  bool black = false;
  for (std::int32_t y = 2; y < 12; ++y)
    for (std::int32_t x = 370; x < 399; ++x) black = black || root.WindowPixel(x, y) == 0;
  EXPECT_TRUE(black);
}

TEST_F(AboutFixture, AClickReturnsToTheCoveredPageAndShiftTogglesDetails) {
  AboutFrame* about = Make();
  Click(about, true);
  EXPECT_TRUE(about->IsShowingDetails());
  root.Flush();
  // While details are shown, white covers the middle of the frame.
  EXPECT_EQ(root.WindowPixel(200, 200), 0xFFFFFFu);
  Click(about, true);
  EXPECT_FALSE(about->IsShowingDetails());
  EXPECT_EQ(root.GetPage(), about);
  Click(about, false);
  // A plain click closes the frame: the covered page comes back and the about frame is hidden.
  EXPECT_EQ(root.GetPage(), page);
  EXPECT_FALSE(about->IsVisible());
}

TEST_F(AboutFixture, CustomizerHooks) {
  AboutFrame* about = Make(std::make_unique<Hooks>(&log, false));
  Click(about, false);
  EXPECT_EQ(root.GetPage(), about);  // may not close
  root.ShowPage(page);
  root.ShowPage(about);
  root.Flush();
  // Every ShowPage of the frame counts, so showing it again after the page makes two.
  EXPECT_EQ(about->GetShowCount(), 2);
  delete about;
  // A single Flush draws once, without details, and deleting the frame deletes its customizer
  // last.
  EXPECT_EQ(log, (std::vector<std::string>{"attach", "shown 1", "shown 2", "drawn", "deleted"}));
}

TEST_F(AboutFixture, ACustomizerThatFailsToAttachIsDeleted) {
  EXPECT_THROW(
      new AboutFrame(root.GetRootFrame(), page, &root, AboutFrame::Content().Picture(kTestBitmapId, 4, 3),
                     std::make_unique<Hooks>(&log, true, true)),
      std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"attach", "deleted"}));
  // The page stays the root frame's only child, so the failed about frame left nothing attached.
  EXPECT_EQ(root.GetRootFrame()->GetChildren().size(), 1u);
}

TEST_F(AboutFixture, TheTextsAreCopies) {
  std::string version = "1.0", notice = "notice";
  root.ShowPage(page);
  auto* about = new AboutFrame(root.GetRootFrame(), page, &root,
                               AboutFrame::Content()
                                   .Picture(kTestBitmapId, 4, 3)
                                   .Version(version.c_str())
                                   .TextPosition(Point{5, 12})
                                   .Notice(notice.c_str()),
                               nullptr);
  // Overwrites and frees the caller's buffers before the frame draws its texts.
  version.assign(200, 'v');
  notice.clear();
  notice.shrink_to_fit();
  root.ShowPage(about);
  root.Flush();  // ASan: nothing read from the caller's strings
}

}  // namespace
