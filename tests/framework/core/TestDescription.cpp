/*
 * Registers the four parameters the metaclass tests check, in the order that gives them indices 0
 * to 3: an on/off toggle, a level from -60 to 12 dB, a frequency from 20 to 20000, and a three-way
 * choice from 0 to 2 whose entries list alternative names separated by semicolons.
 */
#include "tests/framework/core/TestDescription.h"

UnitTestMetaClass::UnitTestMetaClass() {
  ParameterDescriptor toggle;
  toggle.mId = kToggleId;
  toggle.mKind = ParameterDescriptor::kOnOff;
  AddParameter(toggle);

  ParameterDescriptor level;
  level.mId = kLevelId;
  level.mKind = ParameterDescriptor::kLevel;
  level.mMinimum = -60.0f;
  level.mMaximum = 12.0f;
  level.mLabel = "dB";
  AddParameter(level);

  ParameterDescriptor frequency;
  frequency.mId = kFreqId;
  frequency.mKind = ParameterDescriptor::kFrequency;
  frequency.mMinimum = 20.0f;
  frequency.mMaximum = 20000.0f;
  AddParameter(frequency);

  ParameterDescriptor mode;
  mode.mId = kModeId;
  mode.mKind = ParameterDescriptor::kChoice;
  mode.mMinimum = 0.0f;
  mode.mMaximum = 2.0f;
  mode.mValueNames = {"Left;L", "Centre;Mid;C", "Right;R"};
  AddParameter(mode);
}

// Each call allocates a new UnitTestMetaClass with new.
ZEBPluginMetaClass* CreateVstKorvaneMetaClass() { return new UnitTestMetaClass(); }
