#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One parameter as the description registers it.
struct ParameterDescriptor {
  enum Flags : std::int32_t {
    kEditorOnly = 2,  // host changes count only while the editor is open
  };

  // How a value shows; also the index of its default unit label. Kinds 9 to 12 show as kNumber
  // does, without a unit; no parameter uses them.
  enum Kind : std::int32_t {
    kOnOff = 0,        // its value names, "Off;0" and "On;1" unless it has some
    kChoice = 1,       // its value names
    kNumber = 2,       // one decimal
    kOtherChoice = 3,  // as kChoice
    kLevel = 4,        // dB, one decimal
    kOtherLevel = 5,   // as kLevel
    kFrequency = 6,    // Hz, whole numbers ("3k" above 1000), on a taper
    kFine = 7,         // two decimals
    kOctaves = 8,      // "oct", two decimals
    kSpare9 = 9,
    kSpare10 = 10,
    kSpare11 = 11,
    kSpare12 = 12,
  };
  static constexpr std::int32_t kKindCount = 13;

  std::int32_t mIndex = -1;
  Kind mKind = kOnOff;
  float mMinimum = 0.0f;
  float mMaximum = 1.0f;
  float mDefault = 0.0f;
  float mProductSetting = 0.0f;  // the product's own; the framework never reads it
  std::int32_t mAlwaysOne = 1;   // nothing reads it
  std::string mLabel;
  std::vector<std::string> mValueNames;                  // per value: alternative texts separated by ';'
  std::vector<std::vector<std::string>> mTextsByLength;  // per value: each text at its length
  bool mAutomatable = false;
  std::int32_t mId = 0;
  std::int32_t mFlags = 0;
  const char* mInternalName = "";
};

// The host's 0..1 and the descriptor's range.
float DenormalizeValue(const ParameterDescriptor& descriptor, float normalised);
float NormalizeValue(const ParameterDescriptor& descriptor, float value);
