/*
 * Checks UnitTestMetaClass's parameter table: display text by kind and width, how labels are
 * fitted, duplicate-id registration, lookups outside the table, mapping to and from the host's
 * 0..1 range, factory program names read from a bank string, the prefs name and the description
 * string. The MetaClass fixture builds a fresh description for each test. Index maps a parameter
 * id to its position in the table. The last test checks that the shared metaclass lives from the
 * first acquire to the last release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/core/PluginMetaClass.h"
#include "tests/framework/core/TestDescription.h"

namespace {

// One row: the parameter id, the plain value, the width passed (-1 for none), and the expected
// text without and with the label.
struct DisplayCase {
  std::int32_t id;
  float value;
  std::int32_t width;
  const char* display;
  const char* withLabel;
};

class MetaClass : public ::testing::Test {
 protected:
  std::int32_t Index(std::int32_t id) const { return description.GetParameterIndex(id); }
  UnitTestMetaClass description;
};

}  // namespace

TEST_F(MetaClass, DisplaysValuesByKindWidthAndLabel) {
  // Worked rows: level -12.34 at width 8 fits "-12.3 dB" exactly, at 7 the space goes ("-12.3dB"),
  // at 6 the labelled text becomes "*", and at 4 even the bare number is "*". Frequency 2500 shows
  // "3k" while 1000 stays "1000". Mode 1.7 shows the Centre entry ("Mid" at width 3), not Right.
  // Values past either end give Left or Right.
  const DisplayCase cases[] = {
      {kToggleId, 0.0f, -1, "Off", "Off"},
      {kToggleId, 1.0f, -1, "On", "On"},
      {kToggleId, 0.0f, 3, "Off", "Off"},
      {kToggleId, 1.0f, 8, "On", "On"},
      {kFreqId, 2500.0f, -1, "3k", "3k Hz"},
      {kFreqId, 1000.0f, -1, "1000", "1000 Hz"},
      {kFreqId, 440.0f, -1, "440", "440 Hz"},
      {kLevelId, -12.34f, -1, "-12.3", "-12.3 dB"},
      {kLevelId, -12.34f, 8, "-12.3", "-12.3 dB"},
      {kLevelId, -12.34f, 7, "-12.3", "-12.3dB"},
      {kLevelId, -12.34f, 6, "-12.3", "*"},
      {kLevelId, -12.34f, 4, "*", "* dB"},
      {kLevelId, -12.34f, 0, "", "*"},
      {kModeId, 1.0f, -1, "Centre", "Centre"},
      {kModeId, 1.7f, 3, "Mid", "Mid"},
      {kModeId, 2.0f, 2, "Ri", "Ri"},
      {kModeId, 9.0f, -1, "Right", "Right"},
      {kModeId, -4.0f, -1, "Left", "Left"},
  };
  for (const auto& c : cases) {
    const std::int32_t index = Index(c.id);
    const std::string display = description.GetParameterDisplay(index, c.value, c.width);
    // The streamed id, value and width name the row that failed.
    EXPECT_STREQ(display.c_str(), c.display) << c.id << " " << c.value << " width " << c.width;
    EXPECT_STREQ(description.GetParameterDisplayWithLabel(index, c.value, c.width).c_str(), c.withLabel)
        << c.id << " " << c.value << " width " << c.width;
  }
}

TEST_F(MetaClass, NamedValuesArePaddedWithZerosToTheWidth) {
  const std::string text = description.GetParameterDisplay(Index(kToggleId), 1.0f, 5);
  // "On" at width 5 comes back as five bytes, "On" plus three NULs, so the string's length equals
  // the width.
  EXPECT_EQ(text, std::string("On\0\0\0", 5));
  // The padding counts towards the label's room.
  EXPECT_EQ(description.GetParameterDisplayWithLabel(Index(kModeId), 0.0f, 4), "Left");
}

// A second descriptor with an id already registered is dropped. The count stays the same and the
// first registration's kind remains, not kFine. The toggle, added first, sits at index 0 and is
// given the value names "Off;0" and "On;1", though the constructor set none.
TEST_F(MetaClass, RegistrationKeepsTheFirstOfOneIdAndNamesOnOffValues) {
  const std::int32_t before = description.GetNumberOfParameters();
  ParameterDescriptor again;
  again.mId = kLevelId;
  again.mKind = ParameterDescriptor::kFine;
  description.AddParameter(again);
  EXPECT_EQ(description.GetNumberOfParameters(), before);
  EXPECT_EQ(description.FindParameterDescriptor(kLevelId)->mKind, 4);
  const ParameterDescriptor* toggle = description.FindParameterDescriptor(kToggleId);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->mIndex, 0);
  EXPECT_EQ(toggle->mValueNames, (std::vector<std::string>{"Off;0", "On;1"}));
}

// Index -1, index one past the end and an unknown id all find nothing: a null descriptor, index
// -1, and an empty label and display.
TEST_F(MetaClass, LookupsOutsideTheTableFindNothing) {
  EXPECT_EQ(description.GetParameterDescriptor(-1), nullptr);
  EXPECT_EQ(description.GetParameterDescriptor(description.GetNumberOfParameters()), nullptr);
  EXPECT_EQ(description.GetParameterIndex(0x12345678), -1);
  EXPECT_EQ(description.FindParameterDescriptor(0x12345678), nullptr);
  EXPECT_EQ(description.GetParameterLabel(99), "");
  EXPECT_EQ(description.GetParameterDisplay(99, 1.0f, -1), "");
  EXPECT_EQ(description.GetParameterLabel(Index(kFreqId)), "Hz");
  EXPECT_EQ(description.GetParameterLabel(Index(kToggleId)), "");
}

// Level spans -60..12, so 0.5 maps to -60 + 0.5 × 72 = -24. Inputs past either end clamp (2 gives
// 12, -1 gives -60, 100 normalizes to 1). NaN maps to the minimum or to 0. A range whose ends are
// equal normalizes to 0 and denormalizes to its one value.
TEST_F(MetaClass, ValuesMapToAndFromTheHostRange) {
  const ParameterDescriptor& level = *description.FindParameterDescriptor(kLevelId);
  EXPECT_FLOAT_EQ(DenormalizeValue(level, 0.5f), -24.0f);
  EXPECT_FLOAT_EQ(DenormalizeValue(level, 2.0f), 12.0f);
  EXPECT_FLOAT_EQ(DenormalizeValue(level, -1.0f), -60.0f);
  EXPECT_FLOAT_EQ(NormalizeValue(level, -24.0f), 0.5f);
  EXPECT_FLOAT_EQ(NormalizeValue(level, 100.0f), 1.0f);
  const ParameterDescriptor& frequency = *description.FindParameterDescriptor(kFreqId);
  // The frequency mapping is not linear, so the round trip is checked at several points to within
  // 1e-4.
  for (float v : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
    EXPECT_NEAR(NormalizeValue(frequency, DenormalizeValue(frequency, v)), v, 1e-4f);
  }
  EXPECT_LT(DenormalizeValue(frequency, 0.5f), 1000.0f);  // the taper favours low frequencies
  ParameterDescriptor flat;
  flat.mMinimum = flat.mMaximum = 3.0f;
  EXPECT_EQ(NormalizeValue(flat, 3.0f), 0.0f);
  EXPECT_EQ(DenormalizeValue(flat, 0.7f), 3.0f);
  EXPECT_EQ(DenormalizeValue(level, std::nanf("")), -60.0f);
  EXPECT_EQ(NormalizeValue(level, std::nanf("")), 0.0f);
}

TEST_F(MetaClass, FactoryProgramsComeFromTheBankAfterItsHeader) {
  // Only program lines after the header comment count. The one before it is skipped, and so is the
  // line without a number attribute inside the first program. A bank without the header yields no
  // names.
  description.defaultPrograms =
      "<program number=\"9\" name=\"before the header\">\n"
      "<!-- QuillmoreUnit Product Program Settings -->\n"
      "<plugin_programs>\n"
      "<program number=\"0\" name=\"First\">\n"
      "<program name=\"not a program, inside the first\">\n"
      "</program>\n"
      "<program number=\"1\" name=\"Second\">\n"
      "</program>\n";
  std::vector<std::string> names;
  description.GetFactoryPrograms(names);
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
  description.defaultPrograms = "<program number=\"0\" name=\"no header\">\n</program>\n";
  names.clear();
  description.GetFactoryPrograms(names);
  EXPECT_TRUE(names.empty());
}

TEST_F(MetaClass, PreferencesNameAndDescription) {
  // The prefs name and the description are built from the metaclass's fields. Describe joins "key
  // = value" pairs with semicolons, reporting 2 programs and the 4 parameters the test description
  // registers.
  EXPECT_EQ(description.GetPrefsName(), "QMR_Unit Product_Prefs");
  EXPECT_EQ(description.Describe(),
            "Name = Unit Product;Version = 9.9;FW Build Type = ;IOConfigs = /2,2;SupportsSidechain = 0;"
            "NumberOfPrograms = 2;NumberOfParameters = 4;ParametersRepresentCompleteState = 0;"
            "metaclass = UnitTestMetaClass");
}

// A release at a count of zero does nothing. A PluginMetaClassRef hands out the instance already
// acquired, and its scope's end leaves that instance alive. The final release drops it, so
// GetPluginMetaClass returns null again.
TEST(MetaClassSingleton, LivesFromTheFirstAcquireToTheLastRelease) {
  ReleasePluginMetaClass();  // at zero: nothing happens
  EXPECT_EQ(GetPluginMetaClass(), nullptr);
  ZEBPluginMetaClass* first = AcquirePluginMetaClass();
  ASSERT_NE(first, nullptr);
  {
    PluginMetaClassRef ref;
    EXPECT_EQ(ref.get(), first);
  }
  EXPECT_EQ(GetPluginMetaClass(), first);
  ReleasePluginMetaClass();
  EXPECT_EQ(GetPluginMetaClass(), nullptr);
}
