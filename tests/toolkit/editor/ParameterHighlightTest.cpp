// Parameter highlights on frames of an open editor, with a description of two parameters.
#include <gtest/gtest.h>

#include <memory>

#include "framework/core/PluginMetaClass.h"
#include "framework/services/FourCC.h"
#include "framework/services/PluginServices.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/toolkit/support/FakeEditorHost.h"
#include "toolkit/editor/ParameterHighlights.h"
#include "toolkit/editor/VSTEditor.h"
#include "toolkit/frames/Frame.h"

namespace {

// Added in this order by TwoParameters, so gain is index 0 and pan is index 1 for
// SetParameterHighlight.
constexpr std::int32_t kGain = FourCC('g', 'a', 'i', 'n');
constexpr std::int32_t kPan = FourCC('p', 'a', 'n', ' ');

// A description with just the two parameters and fixed, minimal answers elsewhere; it makes no
// plug-in core.
class TwoParameters : public ZEBPluginMetaClass {
 public:
  TwoParameters() {
    for (std::int32_t id : {kGain, kPan}) {
      ParameterDescriptor descriptor;
      descriptor.mId = id;
      AddParameter(descriptor);
    }
  }
  PluginCoreInterface* CreatePluginCore(PluginPlatform*, IOConfig) override { return nullptr; }
  std::string GetProductName() const override { return "Highlights"; }
  std::string GetName() const override { return "Highlights"; }
  std::string GetVersion() const override { return "1"; }
  std::string GetCopyright() const override { return ""; }
  void GetIOConfigs(IOConfigList& list) const override { list = {{2, 2}}; }
  std::string GetDefaultPrograms() const override { return {}; }
  bool StoresProgramSettings() const override { return false; }
  std::int32_t GetNumberOfPrograms() const override { return 1; }
  std::string GetParameterDisplayName(IOConfig, std::int32_t) const override { return "p"; }
};

// Takes highlights as entries in its hilite list instead of as an overlay.
class AwareFrame : public Frame, public ParameterHiliteAwareFrame {
 public:
  AwareFrame(Frame* parent) : Frame(parent, Rect{0, 50, 20, 70}, 0, 0), ParameterHiliteAwareFrame(this) {}
};

// Each test gets a 100 by 80 editor opened on handle 1, with a plain frame and an aware frame
// under its root.
class ParameterHighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor.open(reinterpret_cast<void*>(1)));
    plain = new Frame(editor.GetRootFrame(), Rect{10, 10, 30, 20}, 0, 0);
    aware = new AwareFrame(editor.GetRootFrame());
  }
  PluginMetaClassRef description;  // as a plug-in instance holds it
  FakeEditorHost host;
  PluginServices services;
  HeadlessPlatform platform;
  // Declared after host, services and platform, which it is given, so it is built after them and
  // destroyed before them.
  VSTEditor editor{nullptr, host, nullptr, &services, platform, 100, 80};
  Frame* plain = nullptr;
  AwareFrame* aware = nullptr;
};

// Plain is bound to pan twice and keeps the first mode. Aware is bound too, and an unknown id
// binds nothing. No overlay appears until pan (index 1) is highlighted with type 2.
TEST_F(ParameterHighlightTest, BoundFramesShowTheHighlightAsOverlayOrThemselves) {
  editor.BindFrameToParameter(plain, kPan, kHighlightLeftCorners);
  editor.BindFrameToParameter(plain, kPan, kHighlightAllCorners);  // the first binding's mode stays
  editor.BindFrameToParameter(aware, kPan, kHighlightAllCorners);
  editor.BindFrameToParameter(plain, FourCC('n', 'o', 'n', 'e'), kHighlightAllCorners);  // unknown: nothing
  EXPECT_EQ(plain->GetOverlay(), nullptr);
  editor.SetParameterHighlight(1, true, 2);
  auto* overlay = dynamic_cast<DefaultParameterHighlighter*>(plain->GetOverlay());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->GetType(), 2);
  // The mode checked is the one from the first binding of plain, not the all-corners one from the
  // second.
  EXPECT_EQ(overlay->GetMode(), 6);
  ASSERT_EQ(aware->GetHilites().size(), 1u);
  EXPECT_EQ(aware->GetHilites()[0].source, kPan);
  EXPECT_EQ(aware->GetHilites()[0].value, 2);
  // A frame bound while the parameter is highlighted gets it at once.
  auto* late = new Frame(editor.GetRootFrame(), Rect{40, 10, 60, 20}, 0, 0);
  // Gets an overlay at once because pan is already highlighted.
  editor.BindFrameToParameter(late, kPan, kHighlightTopCorners);
  EXPECT_NE(late->GetOverlay(), nullptr);
  editor.SetParameterHighlight(1, false, 0);
  EXPECT_EQ(plain->GetOverlay(), nullptr);
  EXPECT_TRUE(aware->GetHilites().empty());
  // Index 7 is past the two parameters; the call must simply not fail.
  editor.SetParameterHighlight(7, true, 0);  // out of range: ignored
}

// Plain is bound to gain and pan. Unbinding gain removes gain's overlay, and a later gain
// highlight no longer reaches plain, but a pan highlight still does. After plain is deleted, pan
// highlights must not touch it.
TEST_F(ParameterHighlightTest, UnboundAndDestroyedFramesLeaveTheLists) {
  editor.BindFrameToParameter(plain, kGain, kHighlightAllCorners);
  editor.BindFrameToParameter(plain, kPan, kHighlightAllCorners);
  editor.SetParameterHighlight(0, true, 1);
  editor.UnbindFrameFromParameter(plain, kGain);
  EXPECT_EQ(plain->GetOverlay(), nullptr);
  editor.SetParameterHighlight(0, true, 3);
  EXPECT_EQ(plain->GetOverlay(), nullptr);  // no longer bound to gain
  editor.SetParameterHighlight(1, true, 3);
  EXPECT_NE(plain->GetOverlay(), nullptr);
  delete plain;  // a destroyed frame is never reached again
  editor.SetParameterHighlight(1, false, 0);
  editor.SetParameterHighlight(1, true, 0);
}

// The frame covers x 10 to 19 and y 10 to 17. Right corners only: pixels at (19, 10) and (19, 17)
// are checked, plus arm pixels at (16, 10) and (19, 13), while both left corners must not be in
// the highlight color.
TEST(DefaultParameterHighlighter, DrawsThreePixelBracketsAtTheModesCorners) {
  PluginMetaClassRef description;
  FakeEditorHost host;
  PluginServices services;
  HeadlessPlatform platform;
  VSTEditor editor{nullptr, host, nullptr, &services, platform, 40, 30};
  ASSERT_TRUE(editor.open(reinterpret_cast<void*>(1)));
  auto* frame = new Frame(editor.GetRootFrame(), Rect{10, 10, 20, 18}, 0, 0);
  editor.BindFrameToParameter(frame, kGain, kHighlightRightCorners);  // right corners only
  editor.SetParameterHighlight(0, true, 0);
  // Exposing the window and idling paints the frame together with its overlay.
  platform.Window()->Expose({0, 0, 40, 30});
  editor.idle();
  HeadlessWindow& w = *platform.Window();
  EXPECT_EQ(w.Pixel(19, 10), 0x00FF0000u);  // top-right corner
  EXPECT_EQ(w.Pixel(16, 10), 0x00FF0000u);
  EXPECT_EQ(w.Pixel(19, 13), 0x00FF0000u);
  EXPECT_EQ(w.Pixel(19, 17), 0x00FF0000u);  // bottom-right corner
  EXPECT_NE(w.Pixel(10, 10), 0x00FF0000u);  // no left corners in this mode
  EXPECT_NE(w.Pixel(10, 17), 0x00FF0000u);
}

}  // namespace

// Each call makes a new TwoParameters description.
ZEBPluginMetaClass* CreateVstKorvaneMetaClass() { return new TwoParameters(); }
