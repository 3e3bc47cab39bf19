/*
 * Drives the plug-in adapter through a test host by dispatching opcodes to an instantiated test
 * product and checking return values, strings written into host-sized buffers, and a journal of
 * what reached the product's core. journal() gives only what arrived since its previous call, so
 * each check sees only the latest step, and a bare call discards older entries. Hook looks up
 * test-only functions in the loaded library; the tests use them to block audio processing, take
 * the editor lock and read the floating-point control state seen inside the product. Some tests
 * run a second thread and synchronize with it by spinning on an atomic or a hook.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "framework/services/FourCC.h"
#include "tests/plugin/TestProductFixture.h"
#include "tests/support/StderrCapture.h"

using vsthost::Host;

class Adapter : public TestProductFixture {};

// The pointer arrays are declared after the vectors, so their initializers run once the vectors
// hold their storage; reordering the members would point them at empty vectors.
struct StereoBlock {
  explicit StereoBlock(size_t frames)
      : left(frames, 0.25f), right(frames, -0.5f), outLeft(frames), outRight(frames) {}
  std::vector<float> left, right, outLeft, outRight;
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
};

TEST_F(Adapter, OpcodesItDoesNotServeAnswerZero) {
  auto host = Instance();
  // Every opcode below effNumOpcodes is sent with zero index and value. Those skipped below are
  // the ones the adapter serves, and their answers are checked elsewhere.
  for (std::int32_t opcode = 0; opcode < effNumOpcodes; ++opcode) {
    switch (opcode) {
      case effClose:
      case effGetProgram:
      case effIdentify:
      case effCanBeAutomated:
      case effGetNumProgramCategories:
      case effGetProgramNameIndexed:
      case effConnectInput:
      case effConnectOutput:
      case effGetPlugCategory:
      case effSetBlockSizeAndSampleRate:
      case effGetEffectName:
      case effGetVendorString:
      case effGetProductString:
      case effCanDo:
      case effKeysRequired:
      case effGetVstVersion:
      case effGetChunk:
      case effEditGetRect:  // the editor's rectangle, filled
        continue;
      default:
        break;
    }
    // A zeroed buffer large enough for any string an opcode might write.
    char buffer[256] = {};
    EXPECT_EQ(host->Dispatch(opcode, 0, 0, opcode == effSetChunk ? nullptr : buffer), 0)
        << "opcode " << opcode;
  }
}

TEST_F(Adapter, FixedAnswers) {
  auto host = Instance();
  EXPECT_EQ(host->Dispatch(effIdentify), FourCC('N', 'v', 'E', 'f'));
  EXPECT_EQ(host->Dispatch(effGetVstVersion), 2);
  EXPECT_EQ(host->Dispatch(effKeysRequired), 1);
  EXPECT_EQ(host->Dispatch(effGetNumProgramCategories), 1);
  EXPECT_EQ(host->Dispatch(effConnectInput, 0, 1), 1);
  EXPECT_EQ(host->Dispatch(effConnectOutput, 1, 0), 1);
  EXPECT_EQ(host->Dispatch(effGetPlugCategory), kPlugCategEffect);
  // Only parameter 0 reports itself automatable; 1, 7 and the negative index all answer 0.
  EXPECT_EQ(host->Dispatch(effCanBeAutomated, 0), 1);
  EXPECT_EQ(host->Dispatch(effCanBeAutomated, 1), 0);
  EXPECT_EQ(host->Dispatch(effCanBeAutomated, 7), 0);
  EXPECT_EQ(host->Dispatch(effCanBeAutomated, -1), 0);
}

TEST_F(Adapter, CanDoAnswersForConfigurations) {
  auto host = Instance();
  const struct {
    const char* text;
    std::intptr_t answer;
  } cases[] = {{"2in2out", 1}, {"1in1out", 1}, {"1in2out", -1}, {"sendVstEvents", 0}, {"", 0}};
  for (const auto& c : cases) {
    // Copied into a string because Dispatch takes a mutable pointer.
    std::string text = c.text;
    EXPECT_EQ(host->Dispatch(effCanDo, 0, 0, text.data()), c.answer) << c.text;
  }
  // A null query text answers 0 rather than being read.
  EXPECT_EQ(host->Dispatch(effCanDo, 0, 0, nullptr), 0);
}

TEST_F(Adapter, StringsFitTheHostBuffersAndStayTerminated) {
  auto host = Instance();
  const struct {
    std::int32_t opcode;
    std::int32_t index;
    size_t size;
    const char* expected;
  } cases[] = {
      {effGetEffectName, 0, kVstMaxEffectNameLen, "A Test Product Whose Name Is Fa"},
      {effGetProductString, 0, kVstMaxProductStrLen, "A Test Product Whose Name Is Far Too Long For Hosts"},
      {effGetVendorString, 0, kVstMaxVendorStrLen, "Quillmore"},
      {effGetParamName, 1, kVstMaxParamStrLen, "Gain Am"},
      {effGetParamName, 9, kVstMaxParamStrLen, "INVALID"},
      {effGetParamLabel, 1, kVstMaxParamStrLen, "decibel"},
      {effGetParamLabel, 2, kVstMaxParamStrLen, "Hz"},
      {effGetParamLabel, 9, kVstMaxParamStrLen, ""},
      {effGetParamDisplay, 0, kVstMaxParamStrLen, "Off"},
      {effGetParamDisplay, 9, kVstMaxParamStrLen, ""},
      {effGetProgramName, 0, kVstMaxProgNameLen, "User Config 1"},
  };
  for (const auto& c : cases) {
    // Starts out true so the check proves DispatchString cleared it.
    bool overrun = true;
    // Each expected text keeps at most one character less than its buffer size, so the terminator
    // fits. Index 9 is out of range: the name becomes INVALID, while the label and display are
    // empty.
    EXPECT_EQ(host->DispatchString(c.opcode, c.index, c.size, &overrun), c.expected) << "opcode " << c.opcode;
    EXPECT_FALSE(overrun) << "opcode " << c.opcode;
  }
  for (std::int32_t opcode :
       {effGetEffectName, effGetVendorString, effGetProductString, effGetParamName, effGetParamLabel,
        effGetParamDisplay, effGetProgramName, effGetProgramNameIndexed}) {
    // The test only requires that these calls return; nothing is written through a null pointer.
    host->Dispatch(opcode, 0, 0, nullptr);  // a null buffer is left alone
  }
}

TEST_F(Adapter, ProgramNamesAreCutToTwentyThreeCharacters) {
  auto host = Instance();
  // The 26-letter name is cut to its first 23 letters, a through w.
  std::string name = "abcdefghijklmnopqrstuvwxyz";
  host->Dispatch(effSetProgramName, 0, 0, name.data());
  bool overrun = true;
  EXPECT_EQ(host->DispatchString(effGetProgramName, 0, kVstMaxProgNameLen, &overrun),
            "abcdefghijklmnopqrstuvw");
  EXPECT_FALSE(overrun);
  std::intptr_t result = 0;
  EXPECT_EQ(host->DispatchString(effGetProgramNameIndexed, 0, kVstMaxProgNameLen, &overrun, &result),
            "abcdefghijklmnopqrstuvw");
  // A valid index answers 1. Indices 4 and -1 answer 0, so only indices 0 to 3 are served, and
  // index 3 keeps its default name.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(host->DispatchString(effGetProgramNameIndexed, 3, kVstMaxProgNameLen, &overrun, &result),
            "User Config 4");
  host->DispatchString(effGetProgramNameIndexed, 4, kVstMaxProgNameLen, &overrun, &result);
  EXPECT_EQ(result, 0);
  host->DispatchString(effGetProgramNameIndexed, -1, kVstMaxProgNameLen, &overrun, &result);
  EXPECT_EQ(result, 0);
}

TEST_F(Adapter, LineBreaksInProgramNamesBecomeBlanks) {
  auto host = Instance();
  std::string name = "two\r\nlines\nhere";
  host->Dispatch(effSetProgramName, 0, 0, name.data());
  // "\r\n" becomes two blanks and "\n" one, giving a double space after two.
  EXPECT_EQ(host->DispatchString(effGetProgramName, 0, kVstMaxProgNameLen, nullptr), "two  lines here");
}

TEST_F(Adapter, ConfigurationChangesReachTheCoreOnce) {
  auto host = Instance();
  const struct {
    std::int32_t opcode;
    std::intptr_t value;
    float opt;
    const char* journal;
  } steps[] = {
      {effSetSampleRate, 0, 44100.0f, ""},
      {effSetBlockSize, 2048, 0, ""},
      {effSetBlockSize, 0, 0, "SetBlockSize 1024\n"},
      {effSetBlockSize, -512, 0, "SetBlockSize 512\n"},
      {effSetBlockSize, 512, 0, ""},
      {effSetSampleRate, 0, 48000.0f, "SetSampleRate 48000\n"},
      // Both values reach the core, by the same rules as the single opcodes.
      {effSetBlockSizeAndSampleRate, 4096, 96000.0f, "SetSampleRate 96000\nSetBlockSize 4096\n"},
      {effSetSampleRate, 0, 96000.0f, ""},
      {effSetBlockSize, 4096, 0, ""},
      {effSetBlockSizeAndSampleRate, 0, 96000.0f, "SetBlockSize 1024\n"},
      {effMainsChanged, 1, 0, "Resume\n"},
      {effMainsChanged, 0, 0, "Suspend\n"},
      {effOpen, 0, 0, "Open\n"},
  };
  for (const auto& step : steps) {
    const std::intptr_t answer = host->Dispatch(step.opcode, 0, step.value, nullptr, step.opt);
    EXPECT_STREQ(journal(), step.journal) << "opcode " << step.opcode << " value " << step.value;
    if (step.opcode == effSetBlockSizeAndSampleRate) {
      // Only the combined opcode's answer is checked; it must be 1.
      EXPECT_EQ(answer, 1);
    }
  }
}

// A change whose audio pause times out is not recorded, so the host's retry reaches the core.
TEST_F(Adapter, AConfigurationChangeThatTimesOutIsTakenWhenTheHostRetries) {
  auto host = Instance();
  auto holdHook = Hook<void (*)(bool)>("TestProductHoldHook");
  auto hookHeld = Hook<bool (*)()>("TestProductHookHeld");
  // Resumes first, and the next line throws away the journal entry this produces.
  host->Dispatch(effMainsChanged, 0, 1);
  journal();
  // With the hold on, the audio thread blocks inside processing, and the spin below waits until it
  // is actually held there.
  holdHook(true);
  std::thread audio([&] {
    StereoBlock block(64);
    host->ProcessReplacing(block.inputs, block.outputs, 64);
  });
  while (!hookHeld()) std::this_thread::yield();
  {
    // Both changes run while audio is held, so their audio pause times out and an error text
    // appears on stderr.
    StderrCapture capture;
    host->Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    host->Dispatch(effSetBlockSize, 0, 512);
    EXPECT_NE(capture.Text().find("An unknown error has occurred."), std::string::npos);
  }
  holdHook(false);
  audio.join();
  // Both changes reach the journal once the hold is released.
  EXPECT_STREQ(journal(), "SetSampleRate 48000\nSetBlockSize 512\n");
  // The retry reaches the core again because timed-out values were not recorded; only the third
  // identical pair is dropped.
  host->Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host->Dispatch(effSetBlockSize, 0, 512);
  EXPECT_STREQ(journal(), "SetSampleRate 48000\nSetBlockSize 512\n");
  host->Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host->Dispatch(effSetBlockSize, 0, 512);
  EXPECT_STREQ(journal(), "");  // now taken: the same values again are ignored
}

TEST_F(Adapter, ResumeAsksTheHostForEveryPinUnlessItIsDigitalPerformer) {
  for (const bool digitalPerformer : {false, true}) {
    // A fresh host per round; ClearCalls drops what instantiation did, so only Resume's calls are
    // counted.
    Host host(*library);
    if (digitalPerformer) host.SetProductString("MOTU Digital Performer 11");
    ASSERT_NE(host.Instantiate(), nullptr);
    host.ClearCalls();
    host.Dispatch(effMainsChanged, 0, 1);
    size_t pinQueries = 0;
    for (const auto& call : host.Calls()) pinQueries += call.opcode == audioMasterPinConnected;
    // Four pin queries normally; none when the host reports the product string set above.
    EXPECT_EQ(pinQueries, digitalPerformer ? 0u : 4u);
  }
}

TEST_F(Adapter, ProgramChangesStayInRangeAndABusyOneIsAppliedWhenTheLockIsReleased) {
  auto host = Instance();
  // Programs 4 and -1 are out of range, so neither reaches the core and the current program stays
  // 0.
  host->Dispatch(effSetProgram, 0, 4);
  host->Dispatch(effSetProgram, 0, -1);
  EXPECT_STREQ(journal(), "");
  EXPECT_EQ(host->Dispatch(effGetProgram), 0);
  host->Dispatch(effSetProgram, 0, 2);
  EXPECT_STREQ(journal(), "SetProgram 2\n");
  EXPECT_EQ(host->Dispatch(effGetProgram), 2);

  auto lock = Hook<bool (*)(AEffect*, bool)>("TestProductLock");
  auto unlock = Hook<void (*)(AEffect*)>("TestProductUnlock");
  auto pending = Hook<int (*)(AEffect*)>("TestProductPendingProgram");
  std::atomic<int> stage{0};
  // The editor thread takes the lock, signals stage 1 and keeps the lock until the main thread
  // sets stage 2.
  std::thread editor([&] {
    lock(host->Effect(), false);
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    unlock(host->Effect());
  });
  while (stage != 1) std::this_thread::yield();
  host->Dispatch(effSetProgram, 0, 1);
  host->Dispatch(effSetProgram, 0, 3);
  EXPECT_STREQ(journal(), "");
  // While the lock is held, neither change reaches the core, yet effGetProgram already answers
  // with the latest request, 3.
  EXPECT_EQ(host->Dispatch(effGetProgram), 3);
  stage = 2;
  editor.join();
  // Whoever releases the lock applies the latest busy change: no editor has to open for it.
  EXPECT_STREQ(journal(), "SetProgram 3\n");
  EXPECT_EQ(pending(host->Effect()), -1);

  // The holder's own change while it holds the lock (a drag, say) waits for its last release.
  ASSERT_TRUE(lock(host->Effect(), false));
  // The same thread takes the lock twice. The change waits through the first unlock and is applied
  // only at the second.
  ASSERT_TRUE(lock(host->Effect(), true));
  host->Dispatch(effSetProgram, 0, 1);
  unlock(host->Effect());
  EXPECT_STREQ(journal(), "");
  unlock(host->Effect());
  EXPECT_STREQ(journal(), "SetProgram 1\n");
  EXPECT_EQ(pending(host->Effect()), -1);
}

TEST_F(Adapter, ParametersMapBetweenTheHostRangeAndTheDescriptor) {
  auto host = Instance();
  host->SetParameter(1, 0.5f);
  EXPECT_FLOAT_EQ(host->GetParameter(1), 0.5f);
  // Parameter 1 at 0.5 displays -24.0.
  EXPECT_EQ(host->DispatchString(effGetParamDisplay, 1, kVstMaxParamStrLen, nullptr), "-24.0");
  host->SetParameter(1, 7.0f);
  // A value above the host range is clamped to 1.
  EXPECT_FLOAT_EQ(host->GetParameter(1), 1.0f);
  host->SetParameter(1, std::nanf(""));
  // NaN leaves the previous value of 1 in place.
  EXPECT_FLOAT_EQ(host->GetParameter(1), 1.0f);
  host->SetParameter(0, 1.0f);
  EXPECT_EQ(host->DispatchString(effGetParamDisplay, 0, kVstMaxParamStrLen, nullptr), "On");
  host->SetParameter(99, 0.5f);
  host->SetParameter(-1, 0.5f);
  // Out-of-range indices are ignored when set and read back as 0.
  EXPECT_EQ(host->GetParameter(99), 0.0f);
  EXPECT_EQ(host->GetParameter(-1), 0.0f);
}

// setParameter runs without the plug-in's floating-point guard, in whatever state the host
// keeps: here one that traps invalid operations, which any arithmetic on a signalling NaN raises.
TEST_F(Adapter, ASignallingNaNChangesNoParameterEvenWhereInvalidOperationsTrap) {
  auto host = Instance();
  host->SetParameter(1, 0.5f);
  // The bit pattern is copied with memcpy, so the float holds exactly these bits.
  const std::uint32_t signalling = 0x7FA00000u;
  float value = 0.0f;
  std::memcpy(&value, &signalling, sizeof value);
  const unsigned int control = _mm_getcsr();
  // Clears the invalid-operation mask, so any arithmetic on the value would trap during this one
  // call.
  _mm_setcsr(control & ~static_cast<unsigned int>(_MM_MASK_INVALID));
  host->SetParameter(1, value);
  // The saved state is restored before any assertion runs.
  _mm_setcsr(control);
  EXPECT_FLOAT_EQ(host->GetParameter(1), 0.5f);
}

TEST_F(Adapter, ParameterChangesAreDeliveredAtIdleOnceWithTheLatestValue) {
  auto host = Instance();
  host->SetParameter(1, 0.25f);
  host->SetParameter(1, 0.5f);
  // Parameter 2 is dropped while the editor is closed and is not replayed once it opens.
  host->SetParameter(2, 0.5f);  // editor-only, editor closed: lost
  EXPECT_STREQ(journal(), "");
  idle(host->Effect());
  // The two sets of parameter 1 arrive as one notification with the latest value, 0.5 shown as
  // -24; the next idle finds nothing left to send.
  EXPECT_STREQ(journal(), "OnParameterChange 1 -24\n");
  idle(host->Effect());
  EXPECT_STREQ(journal(), "");
  setEditorOpen(true);
  idle(host->Effect());
  EXPECT_STREQ(journal(), "");
  host->SetParameter(2, 0.0f);
  idle(host->Effect());
  // A change made while the editor is open is delivered at the next idle.
  EXPECT_STREQ(journal(), "OnParameterChange 2 20\n");
}

TEST_F(Adapter, ReplacingAndAccumulatingCalls) {
  auto host = Instance();
  std::vector<float> left(64, 0.25f), right(64, -0.5f), outLeft(64, 3.0f), outRight(64, 3.0f);
  float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  host->ProcessReplacing(inputs, outputs, 64);
  // Replacing overwrites the preset 3.0, giving 1.25 on the left and 0.5 on the right.
  EXPECT_EQ(outLeft[63], 1.25f);
  EXPECT_EQ(outRight[0], 0.5f);
  host->Process(inputs, outputs, 64);
  // Accumulating adds onto what is there: 1.25 + 1.25 = 2.5 and 0.5 + 0.5 = 1.0.
  EXPECT_EQ(outLeft[10], 2.5f);
  EXPECT_EQ(outRight[10], 1.0f);
  for (std::int32_t frames : {0, -5}) {
    host->ProcessReplacing(inputs, outputs, frames);
    host->Process(inputs, outputs, frames);
  }
  // Zero and negative frame counts leave the outputs as they were.
  EXPECT_EQ(outLeft[0], 2.5f);
  // Null buffer arrays must be tolerated; only a return is required.
  host->ProcessReplacing(nullptr, outputs, 64);
  host->ProcessReplacing(inputs, nullptr, 64);
}

TEST_F(Adapter, AudioEntriesComputeWithMaskedExceptionsAndRoundToNearest) {
  auto host = Instance();
  // These hooks report the control state the product saw inside processing and inside parameter
  // handling.
  auto hookCsr = Hook<unsigned (*)()>("TestProductHookCsr");
  auto parameterCsr = Hook<unsigned (*)()>("TestProductParameterCsr");
  StereoBlock block(16);
  const unsigned saved = _mm_getcsr();
  // The host computes with flush-to-zero, rounding towards zero and division by zero unmasked.
  const unsigned hostCsr = (saved & ~0x7F80u & ~0x003Fu) | 0x8000u | 0x6000u | 0x1D80u;
  _mm_setcsr(hostCsr);
  host->ProcessReplacing(block.inputs, block.outputs, 16);
  const unsigned afterProcess = _mm_getcsr();
  host->Process(block.inputs, block.outputs, 16);
  host->SetParameter(1, 0.5f);
  _mm_setcsr(saved);
  // The host's state is back in place when the audio call returns.
  EXPECT_EQ(afterProcess, hostCsr);
  EXPECT_EQ(hookCsr() & 0xFFC0u, 0x8000u | 0x1F80u);       // all masked, nearest, flush-to-zero kept
  // The mask 0xFFC0 drops the low six sticky exception flags, so only control bits are compared.
  EXPECT_EQ(parameterCsr() & 0xFFC0u, hostCsr & 0xFFC0u);  // parameter calls leave it alone
}
