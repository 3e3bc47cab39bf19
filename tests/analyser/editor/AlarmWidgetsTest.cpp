/*
 * Tests the alarm panel's widgets on a PanelFixture. They cover which alarms a click clears under
 * each modifier, the value display's text and background cell, and severity buttons that step and
 * clamp. They also cover threshold text formatting and parsing under a comma locale, threshold
 * stepping and typed entry, and the master trigger button's write-backs and settings round trip.
 * The last test checks the master bar's layout. WidgetFrame finds widgets by position or alarm,
 * CodeCounter counts manager messages for its lifetime, and Click sends a press followed by a
 * release.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "analyser/editor/alarms/KVNAlarmGroupNotificationFrame.h"
#include "analyser/editor/alarms/KVNAlarmSeverityButton.h"
#include "analyser/editor/alarms/KVNAlarmTHDispFrame.h"
#include "analyser/editor/alarms/KVNAlarmedValueDispFrame.h"
#include "analyser/editor/alarms/KVNMasterAlarmFrame.h"
#include "analyser/editor/alarms/MasterBar.h"
#include "analyser/editor/alarms/ThresholdText.h"
#include "analyser/engine/MeasurementIds.h"
#include "framework/services/MessagingServer.h"
#include "tests/analyser/editor/support/PanelFixture.h"
#include "toolkit/controls/PixMapButton.h"
#include "toolkit/controls/TextFrame.h"

using namespace MeasurementIds;

namespace {

enum class Widget { kValueDisplay, kGroup, kMasterBar };
// kShift sets only shift; kControlShift sets both shift and control.
enum class Keys { kPlain, kShift, kControlShift };

// The value display is found by its position (245, 80), the group by its alarm name, and the
// master bar as the fixture's only one of its type; null when not found.
Frame* WidgetFrame(PanelFixture& f, Widget widget) {
  switch (widget) {
    case Widget::kValueDisplay:
      return f.Find<KVNAlarmedValueDispFrame>(
          [](const KVNAlarmedValueDispFrame& d) { return d.GetX() == 245 && d.GetY() == 80; });
    case Widget::kGroup:
      return f.Find<KVNAlarmGroupNotificationFrame>(
          [](const KVNAlarmGroupNotificationFrame& g) { return g.GetAlarmName() == kAntiphaseSummary; });
    case Widget::kMasterBar:
      return f.Find<KVNMasterAlarmNotificationFrame>();
  }
  // Reached only for a value outside the enum.
  return nullptr;
}

// Counts one code on the manager's 'almM' class.
struct CodeCounter {
  // Subscribes on construction and unsubscribes on destruction, so only messages sent while the
  // counter lives are counted. The subscription carries this, so the counter has to stay where it
  // was made.
  CodeCounter(KVNAlarmManager& manager, std::int32_t code) : code(code) {
    MessageClass* alarms = manager.GetMessageClass(KVNAlarmManager::kAlarmMessageClass);
    server = &manager.GetMessagingServer();
    subscription = server->Subscribe(alarms, &Count, this, 0, nullptr);
    messageClass = alarms;
  }
  ~CodeCounter() { server->Unsubscribe(messageClass, subscription); }
  // The callback for every message of the class; only the chosen code is counted, and 0 is always
  // returned.
  static std::int32_t Count(MessageSubscription*, void* self, std::int32_t, MessageClass*, std::int32_t code,
                            std::int32_t, void*) {
    auto* counter = static_cast<CodeCounter*>(self);
    if (code == counter->code) ++counter->count;
    return 0;
  }
  std::int32_t code{0};
  std::int32_t count{0};
  MessagingServer* server{nullptr};
  MessageClass* messageClass{nullptr};
  MessageSubscription* subscription{nullptr};
};

// A press then a release at (2, 2): the widget acts on whichever of the two it handles.
void Click(GraphicControl& control) {
  control.Mouse(Frame::kMouseDown, 2, 2);
  control.Mouse(Frame::kMouseUp, 2, 2);
}

}  // namespace

// The instantaneous correlation triggered, the average untriggered at 50: a plain press clears a
// group's every member (the average back to its initial 100), Shift alone only the triggered
// ones; Ctrl+Shift is no Shift alone; a release clears nothing.
TEST(AlarmClicks, EachWidgetClearsWhatItsModifiersSay) {
  struct Case {
    Widget widget;
    Keys keys;
    Frame::MouseKind kind;
    bool instStillTriggered;
    float avgValue;
  };
  // The value display clears only its own alarm on any press, leaving the average at 50. The group
  // and the master bar reset the average to 100 on a plain press or Ctrl+Shift, and keep it at 50
  // under Shift alone.
  const Case cases[] = {
      {Widget::kValueDisplay, Keys::kPlain, Frame::kMouseDown, false, 50.0f},
      {Widget::kValueDisplay, Keys::kShift, Frame::kMouseDown, false, 50.0f},
      {Widget::kValueDisplay, Keys::kControlShift, Frame::kMouseDown, false, 50.0f},
      {Widget::kValueDisplay, Keys::kPlain, Frame::kMouseUp, true, 50.0f},
      {Widget::kGroup, Keys::kPlain, Frame::kMouseDown, false, 100.0f},
      {Widget::kGroup, Keys::kShift, Frame::kMouseDown, false, 50.0f},
      {Widget::kGroup, Keys::kControlShift, Frame::kMouseDown, false, 100.0f},
      {Widget::kGroup, Keys::kPlain, Frame::kMouseUp, true, 50.0f},
      {Widget::kMasterBar, Keys::kPlain, Frame::kMouseDown, false, 100.0f},
      {Widget::kMasterBar, Keys::kShift, Frame::kMouseDown, false, 50.0f},
      {Widget::kMasterBar, Keys::kControlShift, Frame::kMouseDown, false, 100.0f},
      {Widget::kMasterBar, Keys::kShift, Frame::kMouseUp, true, 50.0f},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so no state carries over from the case before.
    PanelFixture f;
    SCOPED_TRACE(testing::Message() << int(c.widget) << " keys " << int(c.keys) << " kind " << c.kind);
    // -50 triggers the instantaneous alarm; 50 leaves the average untriggered.
    f.Alarms().UpdateValue(kCorrelationInst, -50.0f, true, false);
    f.Alarms().UpdateValue(kCorrelationAvg, 50.0f, true, false);
    ASSERT_TRUE(f.Triggered(kCorrelationInst));
    f.root.Keys().shift = c.keys != Keys::kPlain;
    f.root.Keys().control = c.keys == Keys::kControlShift;
    Frame* widget = WidgetFrame(f, c.widget);
    ASSERT_NE(widget, nullptr);
    widget->Mouse(c.kind, 3, 3);
    EXPECT_EQ(f.Triggered(kCorrelationInst), c.instStillTriggered);
    EXPECT_EQ(f.Alarms().GetValueByName(kCorrelationAvg), c.avgValue);
  }
}

TEST(AlarmValueDisplay, ShowsTheValueOverTheCellOfItsStateAndBlanksWhenDeactivated) {
  PanelFixture f;
  // The cast assumes the display was found.
  auto* display = static_cast<KVNAlarmedValueDispFrame*>(WidgetFrame(f, Widget::kValueDisplay));
  EXPECT_EQ(display->GetText(), "+100");
  // Cells are 12 pixels apart: 47 is the untriggered cell, and a triggered alarm of severity 4
  // uses 47 + 4 * 12 = 95.
  EXPECT_EQ(display->GetBackgroundSource().y, 47);
  f.Alarms().UpdateValue(kCorrelationInst, -60.0f, false, false);
  EXPECT_EQ(display->GetText(), "-60");
  EXPECT_EQ(display->GetBackgroundSource().y, 47 + 4 * 12) << "severity 4, triggered";
  // Deactivation blanks the text, and reactivation keeps it blank until a new value arrives.
  f.Alarms().SetActive(kCorrelationInst, false);
  EXPECT_EQ(display->GetText(), "");
  f.Alarms().SetActive(kCorrelationInst, true);
  EXPECT_EQ(display->GetText(), "") << "activation brings no value";
  f.Alarms().UpdateValue(kCorrelationInst, 20.0f, true, false);
  EXPECT_EQ(display->GetText(), "+20");
}

TEST(SeverityButton, ClicksStepEveryListedAlarmAndFollowOnlyTheFirst) {
  PanelFixture f;
  // A five-state button starting at 4: clicks wrap it to 0 and then climb back to 4.
  auto* five = f.Find<KVNAlarmSeverityButton>(
      [](const KVNAlarmSeverityButton& b) { return b.GetAlarmNames().front() == kCorrelationInst; });
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->GetValue(), 4);
  std::vector<std::int32_t> written;
  for (int i = 0; i < 5; ++i) {
    Click(*five);
    written.push_back(f.Alarms().FindAlarm(kCorrelationInst)->severity);
  }
  EXPECT_EQ(written, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));

  // A four-state button: a severity of 4 set from outside clamps to 3, and the 3 is stored in the
  // alarm list.
  auto* four = f.Find<KVNAlarmSeverityButton>(
      [](const KVNAlarmSeverityButton& b) { return b.GetAlarmNames().front() == kBalanceLevel; });
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->GetValue(), 2);
  f.Alarms().SetSeverity(kBalanceLevel, 4);
  EXPECT_EQ(four->GetValue(), 3) << "clamped to the button's highest state";
  EXPECT_EQ(f.Alarms().FindAlarm(kBalanceLevel)->severity, 3) << "and written back to the list";

  const SeverityButtonPicture large = GetSeverityButtonPicture(1, false);
  EXPECT_EQ(large.origin.x, 1);
  EXPECT_EQ(large.origin.y, 228);
  EXPECT_EQ(GetSeverityButtonPicture(0, true).origin.y, 156);
  // Severity 7 has no picture, so its width is 0.
  EXPECT_EQ(GetSeverityButtonPicture(7, true).width, 0);
}

TEST(ThresholdText, FormatsEveryValueShortAndParsesInTheCLocale) {
  EXPECT_EQ(FormatThreshold(-25.0f, 0), "-25");
  EXPECT_EQ(FormatThreshold(6.0f, 1), "6.0");
  EXPECT_EQ(FormatThreshold(0.1f, 2), "0.10");
  EXPECT_EQ(FormatThreshold(0.1f, 3), "0");
  // Each extreme value, at each precision from 0 to 2, must give text that is not empty and is at
  // most 31 characters long.
  for (float odd : {3.0e38f, -3.0e38f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()})
    for (std::int32_t precision : {0, 1, 2}) {
      const std::string text = FormatThreshold(odd, precision);
      EXPECT_FALSE(text.empty()) << odd;
      EXPECT_LE(text.size(), 31u) << odd;
    }
  // A host with a comma-decimal locale changes nothing.
  const std::locale before = std::locale::global(std::locale("de_DE.utf8"));
  std::setlocale(LC_ALL, "de_DE.utf8");
  EXPECT_EQ(FormatThreshold(6.0f, 1), "6.0");
  // A comma and a point both parse, trailing text such as "dB" is ignored, and unparseable or
  // empty text gives 0.
  EXPECT_EQ(ParseThreshold("5,5"), 5.5f);
  EXPECT_EQ(ParseThreshold("5.5"), 5.5f);
  EXPECT_EQ(ParseThreshold("abc"), 0.0f);
  EXPECT_EQ(ParseThreshold("-12.5dB"), -12.5f);
  EXPECT_EQ(ParseThreshold(""), 0.0f);
  std::locale::global(before);
  std::setlocale(LC_ALL, "C");
}

TEST(ThresholdDisplay, ButtonsStepAndTypedTextSetsEveryListedAlarm) {
  PanelFixture f;
  // The display at x 318 drives the side-to-mid ratio threshold. Plus steps by 1.0, and 0.0 is the
  // maximum, so plus at 0.0 leaves it there.
  auto* display = f.Find<KVNAlarmTHDispFrame>([](const KVNAlarmTHDispFrame& d) { return d.GetX() == 318; });
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->GetTextField().GetText(), "-20.0");
  Click(display->GetPlusButton());
  EXPECT_EQ(f.Alarms().GetThresholdByName(kSideToMidRatio), -19.0f);
  EXPECT_EQ(display->GetTextField().GetText(), "-19.0");
  display->SetThreshold(0.0f);
  Click(display->GetPlusButton());
  EXPECT_EQ(display->GetTextField().GetText(), "0.0") << "clamped to the maximum";

  const std::string typed = "-7,5 dB";
  TextFrame::EnteredText entered{&display->GetTextField(), &typed};
  // Delivered as the text field's own entered message, so the display parses "-7,5 dB" the way
  // typing would.
  static_cast<PluginServices&>(f.plugin).GetMessagingServer().Send(
      display->GetTextField().GetEditMsgClass(), TextFrame::kEditEntered, 0, &entered, nullptr);
  EXPECT_EQ(f.Alarms().GetThresholdByName(kSideToMidRatio), -7.5f);
}

TEST(MasterAlarm, TheTriggerButtonEchoesOnceAndShowsALoadedFourWithoutWritingItBack) {
  PanelFixture f;
  auto* strip = f.Find<KVNMasterAlarmFrame>();
  ASSERT_NE(strip, nullptr);
  MultiStateButton& button = strip->GetTriggerButton();
  EXPECT_EQ(button.GetValue(), 1);
  std::vector<std::int32_t> clicks;
  for (int i = 0; i < 4; ++i) {
    Click(button);
    clicks.push_back(f.Alarms().FindAlarm(kMasterAlarm)->definition.groupTriggerSeverity);
  }
  // Clicks from 1 step through 2 and 3, then wrap to 0 and 1.
  EXPECT_EQ(clicks, (std::vector<std::int32_t>{2, 3, 0, 1}));

  // Made after the clicks, so it counts only the sets that follow.
  CodeCounter gtsc(f.Alarms(), KVNAlarmManager::kGroupTriggerSeveritySet);
  f.Alarms().SetGroupTriggerSeverity(kMasterAlarm, 2);
  EXPECT_EQ(button.GetValue(), 2);
  EXPECT_EQ(gtsc.count, 2) << "the change and one write-back";

  gtsc.count = 0;
  f.Alarms().SetGroupTriggerSeverity(kMasterAlarm, 4);
  // A 4 shows as 3, the button's highest state, but unlike the severity button it is not written
  // back, so the alarm keeps 4.
  EXPECT_EQ(button.GetValue(), 3);
  EXPECT_EQ(gtsc.count, 1) << "nothing written back";
  EXPECT_EQ(f.Alarms().FindAlarm(kMasterAlarm)->definition.groupTriggerSeverity, 4);

  // Saved, and loaded into another editor, the 4 is still there.
  const std::string text = f.plugin.LiveSettingsText();
  PanelFixture other;
  ASSERT_TRUE(other.plugin.ApplySettingsText(text));
  EXPECT_EQ(other.Alarms().FindAlarm(kMasterAlarm)->definition.groupTriggerSeverity, 4);
  EXPECT_EQ(other.Find<KVNMasterAlarmFrame>()->GetTriggerButton().GetValue(), 3);
}

namespace {
std::vector<masterbar::Piece> Pieces(std::int32_t width) {
  std::vector<masterbar::Piece> pieces;
  // Collects LayOut's pieces in the order it reports them.
  masterbar::LayOut(width, [&](const masterbar::Piece& piece) { pieces.push_back(piece); });
  return pieces;
}
}  // namespace

TEST(MasterAlarm, TheBarIsCapsAMiddleOfTwentyPixelPiecesAndACentredLabel) {
  const auto narrow = Pieces(14);
  ASSERT_EQ(narrow.size(), 3u) << "two caps and the label";
  EXPECT_EQ(narrow[1].destinationX, 6);
  // At width 61 the middle is two 20-pixel pieces and a 5-pixel remainder that starts at 48 and
  // ends at 53.
  const auto pieces = Pieces(61);
  ASSERT_EQ(pieces.size(), 6u);
  EXPECT_EQ(pieces[2].width, 20);
  EXPECT_EQ(pieces[3].width, 20);
  EXPECT_EQ(pieces[4].width, 5);
  EXPECT_EQ(pieces[4].destinationX, 48);
  // Integer halving: 61 / 2 is 30, so the label starts at -14, left of the bar's edge.
  EXPECT_EQ(pieces[5].destinationX, 61 / 2 - 44);

  PanelFixture f;
  KVNMasterAlarmNotificationFrame* bar = f.Find<KVNMasterAlarmNotificationFrame>();
  EXPECT_EQ(bar->GetX(), 39);
  // 399 - 30 - 10 - 58 = 301 pixels wide.
  EXPECT_EQ(bar->GetWidth(), 399 - 30 - 10 - 58);
  f.root.Flush();
  // The pixel at (59, 413) is read after a flush, before and after the balance alarm triggers.
  const std::uint32_t quiet = f.root.Pixel(39 + 20, 393 + 10 + 10);
  f.Alarms().UpdateValue(kBalanceLevel, 12.0f, false, false);
  f.root.Flush();
  EXPECT_NE(f.root.Pixel(39 + 20, 393 + 10 + 10), quiet) << "row 2 once the balance alarm counts";
}
