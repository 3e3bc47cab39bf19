// The toolkit's controls and meters drawn from the product's own bitmaps where the analyser's
// panel puts them, written to PNGs for people to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analyser/resources/BitmapInventory.h"
#include "analyser/resources/generator/PngFile.h"
#include "framework/core/PluginMetaClass.h"
#include "tests/toolkit/support/TestRoot.h"
#include "tests/toolkit/support/TestTick.h"
#include "toolkit/controls/AboutFrame.h"
#include "toolkit/controls/ColorFrames.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/controls/PixMapSlider.h"
#include "toolkit/controls/TextFrame.h"
#include "toolkit/drawing/BitmapStore.h"
#include "toolkit/editor/PixMapRef.h"
#include "toolkit/frames/PixMapDrawFrame.h"
#include "toolkit/meters/AudioMeter.h"
#include "toolkit/meters/DualLevelAudioMeter.h"

namespace {

using namespace bitmaps;

// The output folder comes from the VARNIS_PICTURE_DIR macro, and each picture is named inside it.
std::string PicturePath(const char* name) { return std::string(VARNIS_PICTURE_DIR) + "/" + name; }

TEST(ControlsPicture, PanelControls) {
  TestTick tick(1000);
  TestRoot root(399, 369);
  PixMapRef panel(&root, kPanel), sprites(&root, kSprites);
  Frame* top = root.GetRootFrame();
  // The panel bitmap fills the whole 399 by 369 root at its origin, as the background the controls
  // sit on.
  new PixMapDrawFrame(top, RectFromOriginSize({0, 0}, 399, 369), Sprite{panel.Get(), {0, 0}}, 0, 1);
  struct Slider {
    std::int32_t y, backgroundY, min, max, value;
    const char* text;
  };
  // Each row gives the slider's y, the sheet row of its background, its range, the value to show
  // and the readout's text. The last row, 0 to 25, is the gain.
  const Slider sliders[] = {
      {194, 114, 1, 10, 5, "5"}, {211, 127, 1, 10, 8, "8"}, {228, 140, 0, 25, 12, "12"}};
  const Color readoutText = FromPixel(colour::kReadoutText), disabledText = FromPixel(colour::kDisabledText);
  PixMapSlider* gain = nullptr;
  for (const Slider& s : sliders) {
    // Each slider starts at its minimum and is then moved with SetValue, so the knob's place is
    // worked out from the value.
    gain = new PixMapSlider(
        top, RectFromOriginSize({284, s.y}, 62, 11),
        PixMapSlider::Picture{sprites.Get(), {140, s.backgroundY}, RectFromOriginSize({210, 114}, 7, 11)},
        ControlOptions().Id(7).Range(s.min, s.max).Value(s.min).Flags(0x100));
    gain->SetValue(s.value);
    auto* readout = new StaticTextPMFrame(top, RectFromOriginSize({348, s.y}, 28, 11),
                                          Sprite{sprites.Get(), {65, 170}}, 0, 0);
    readout->SetTextColor(readoutText, false);
    readout->SetDisabledTextColor(disabledText, false);
    readout->SetText(s.text, true);
  }
  // `gain` points at the last slider made, so only the 0 to 25 gain slider is disabled.
  gain->SetEnabled(false);
  // A button's two cells sit side by side on the sheet, the second 11 pixels right of the first at
  // {1, 183}. Auto gain starts on (value 1) and also gets a disabled image at x 23.
  auto* autoGain = new BooleanButton(top, RectFromOriginSize({284, 242}, 10, 10),
                                     Sprite{sprites.Get(), {1, 183}, {11, 0}}, ControlOptions().Value(1));
  autoGain->SetDisabledImage(Point{23, 183});
  new BooleanButton(top, RectFromOriginSize({334, 242}, 10, 10), Sprite{sprites.Get(), {1, 183}, {11, 0}},
                    ControlOptions().Id(1));
  new BooleanButton(top, RectFromOriginSize({375, 125}, 11, 11), Sprite{sprites.Get(), {32, 241}, {12, 0}},
                    ControlOptions().Id(2).Value(1));
  new ZEBCanvas::ColorPickerFrame(top, RectFromOriginSize({285, 269}, 76, 9), panel.Get(), Point{285, 409},
                                  Point{285, 409});
  auto* swatch = new ZEBCanvas::ColorFillFrame(top, Rect{365, 269, 374, 278}, 0);
  swatch->SetColor(Color{0x4F4F, 0xD1D1, 0xFFFF}, false);
  swatch->SetHatched(true);

  DualLevelAudioMeter* meters[2] = {};
  const std::uint32_t bars[2] = {colour::kMidBar, colour::kSideBar};
  for (int i = 0; i < 2; ++i) {
    // Two meters of two channels each, 14 pixels apart vertically.
    auto* m = meters[i] = new DualLevelAudioMeter(top, RectFromOriginSize({48, 331 + 14 * i}, 137, 7), 2);
    m->SetZoneThreshold(0, -60.0f, false);
    m->SetZoneColors(0, FromPixel(bars[i]), kWhite, nullptr);
    // The mid meter's second zone starts at -10 dB and the side meter's at -20 dB, with the same
    // bar colour in both zones.
    m->SetZoneThreshold(1, i == 0 ? -10.0f : -20.0f, false);
    m->SetZoneColors(1, FromPixel(bars[i]), kWhite, nullptr);
    m->SetPeakHold(false, 0);
    m->SetPeakHold(false, 1);
    m->SetScaleKneeLevel(-26.0f);
    m->SetScaleKneeLength(100);
  }
  meters[0]->SetLevels(-12.0f, -18.0f);
  meters[1]->SetLevels(-30.0f, -34.0f);
  auto* ratio = new GainReductionMeter(top, RectFromOriginSize({236, 331}, 137, 3));
  ratio->SetFloorLevel(-40.0f);
  ratio->SetScaleCurve(0.5f);
  ratio->SetColors(kBlack, FromPixel(colour::kRatioBar), FromPixel(colour::kRatioBar),
                   FromPixel(colour::kRatioBar), FromPixel(colour::kRatioBar), true);
  ratio->SetPeakHold(false);
  ratio->SetLevel(-14.0f);
  root.Flush();
  ASSERT_TRUE(WritePng(PicturePath("panel-controls.png"), root.Window().GetSurface()));

  // Checkbox on and off, drawn from their sprite cells.
  const BitmapResource* sheet = FindBitmapResource(kSprites);
  // The sheet's pixels are stored row by row, so (x, y) is found at y * width + x.
  auto sprite = [&](std::int32_t x, std::int32_t y) { return sheet->pixels[y * sheet->width + x]; };
  // The button at 334 is off and matches its first cell at x 1. Auto gain at 284 is on and matches
  // the cell 11 to the right, at x 12. Both are sampled 5 pixels into the 10-pixel cell.
  EXPECT_EQ(root.WindowPixel(334 + 5, 242 + 5), sprite(1 + 5, 183 + 5));
  EXPECT_EQ(root.WindowPixel(284 + 5, 242 + 5), sprite(12 + 5, 183 + 5));
  // The mid bar's colour from the panel and its end at -12 dB.
  EXPECT_EQ(root.WindowPixel(48 + 10, 331 + 3), colour::kMidBar);
  // LevelToPixel(-12) gives the bar's length in pixels. The pixel just left of that end must still
  // be bar colour.
  EXPECT_EQ(root.WindowPixel(48 + meters[0]->LevelToPixel(-12.0f) - 1, 331 + 3), colour::kMidBar);
}

// The about page shows the product's name, and its details view the product's description.
class ProductDescription {
 public:
  // Acquired here and released in the destructor. Copying is deleted so that each acquire is
  // matched by exactly one release.
  ProductDescription() : mDescription(AcquirePluginMetaClass()) {}
  // The analyser's own, made directly: the library's one comes from the same factory.
  static std::string MadeName() {
    // The unique_ptr deletes the made description as soon as its name has been read.
    return std::unique_ptr<ZEBPluginMetaClass>(CreateVstKorvaneMetaClass())->GetName();
  }
  ~ProductDescription() { ReleasePluginMetaClass(); }
  ProductDescription(const ProductDescription&) = delete;
  ProductDescription& operator=(const ProductDescription&) = delete;
  const ZEBPluginMetaClass* Get() const { return mDescription; }

 private:
  ZEBPluginMetaClass* mDescription{nullptr};
};

TEST(ControlsPicture, AboutPage) {
  ProductDescription description;
  ASSERT_NE(description.Get(), nullptr);
  EXPECT_EQ(description.Get()->GetName(), ProductDescription::MadeName());
  TestRoot root(399, 470);
  Frame* page = new Frame(root.GetRootFrame(), Rect{0, 0, 399, 470}, 0, 1);
  root.ShowPage(page);
  // Each 16-bit component repeats its byte, so the pixel check further down expects 0xE0E4E8.
  const Color background{0xE0E0, 0xE4E4, 0xE8E8};
  auto* about = new AboutFrame(root.GetRootFrame(), page, &root,
                               AboutFrame::Content()
                                   .Picture(kAbout, 285, 205)
                                   .Version("Version 2.4.0")
                                   .Notice("Made with our own tools.")
                                   .Background(&background),
                               nullptr);
  root.ShowPage(about);
  root.Flush();
  ASSERT_TRUE(WritePng(PicturePath("about-page.png"), root.Window().GetSurface()));
  const BitmapResource* picture = FindBitmapResource(kAbout);
  // The 285 by 205 picture is drawn with its top-left at (57, 132). Its first pixel is checked
  // there, and its last one (x 284, y 204, index 204 * 285 + 284) at (341, 336).
  EXPECT_EQ(root.WindowPixel(57, 132), picture->pixels[0]);
  EXPECT_EQ(root.WindowPixel(57 + 284, 132 + 204), picture->pixels[204 * 285 + 284]);
  // x 56 is one pixel left of the picture, so it shows the background.
  EXPECT_EQ(root.WindowPixel(56, 200), 0xE0E4E8u);
  // Holding shift while pressing on the page opens the details view, captured as a second picture.
  root.Window().shift = true;
  about->ProcessMouseEvent(Frame::MouseEvent{Frame::kMouseDown, 10, 10});
  root.Flush();
  ASSERT_TRUE(WritePng(PicturePath("about-details.png"), root.Window().GetSurface()));
}

}  // namespace
