/*
 * Adapts a VST 2 effect's entry points to a plug-in core. The constructor reads the plug-in
 * description for parameter counts, pin configurations and the host's product. attachCore then
 * adds program count, unique ID and pin state, and leaves the instance suspended; this must happen
 * before the host uses the effect. dispatcher takes the instance lock for state opcodes and hands
 * every opcode to AudioEffectX, which calls the overrides below. Host parameter values are
 * converted through the descriptors both ways. Sample rate and block size are recorded only once
 * the core has accepted them.
 */
#include "plugin/VSTPlugin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "framework/core/DefaultSettings.h"
#include "framework/core/ErrorReporting.h"
#include "framework/core/PluginUIRootInterface.h"
#include "framework/core/VstPluginMetaClass.h"
#include "framework/metering/NumericTools.h"
#include "platform/FloatingPointGuard.h"
#include "plugin/HostStrings.h"
#include "vst2/HostQuirks.h"

namespace {

// The last byte is forced to NUL after the host writes, so a host that fills all 128 bytes still
// leaves a terminated string.
constexpr size_t kHostProductBufferSize = 128;

// The parameter sent again to a host that hears of changes only by automation: the product's
// first, its Reset.
constexpr std::int32_t kResetParameterIndex = 0;

// What the host's entries report when they fail.
constexpr FailureTexts kConfigureFailure{kInsufficientMemory, nullptr, "An unknown error has occurred.",
                                         nullptr};
constexpr FailureTexts kSuspendResumeFailure{kInsufficientMemory, nullptr, "An unknown error occurred.", ""};
// Used only by getChunk, so its texts speak of saving settings.
constexpr FailureTexts kGetChunkFailure{"There is insufficient memory available to save settings.", nullptr,
                                        "Unable to save settings.", "An unknown error occurred"};

// Hands a configuration value to the core; false, with the failure reported, when the core did
// not take it (its audio pause timed out, say), so that the value is not taken for set.
template <class Set>
bool ConfigureCore(PluginCoreInterface* core, Set set) {
  // With no core attached there is nothing to refuse, so the value counts as taken and the caller
  // records it.
  if (!core) return true;
  try {
    set(*core);
    return true;
  } catch (...) {
    ReportCaughtFailure(core, kConfigureFailure);
    return false;
  }
}

}  // namespace

// Zero programs and parameters go to the base; the real counts come from the description just
// after and, for programs, in attachCore.
VSTPlugin::VSTPlugin(audioMasterCallback host) : AudioEffectX(host, 0, 0) {
  // Without a description no counts or configurations can be read, so construction fails.
  if (!mMetaClass) throw std::runtime_error("no plug-in description");
  // The count is written both to the adapter and to the effect record the host reads.
  mNumParams = mEffect.numParams = mMetaClass->GetNumberOfParameters();
  char product[kHostProductBufferSize] = {};
  // When the host gives no product the string stays empty, and the quirk lookups below see an
  // empty product.
  if (getHostProductString(product)) {
    product[kHostProductBufferSize - 1] = '\0';
    mHostProduct = product;
  }
  canProcessReplacing(true);
  // State goes through getChunk and setChunk rather than as lists of parameter values.
  programsAreChunks(true);
  // Depends on mHostProduct, so it must follow the product query.
  mAssumeEveryPinConnected = HostQuirks::AssumesEveryPinConnected(mHostProduct);
  mMetaClass->GetIOConfigs(mIOConfigs);
  // The first listed configuration gives the starting pin counts; with none, the pin counts stay
  // as the base set them.
  if (!mIOConfigs.empty()) {
    setNumInputs(mIOConfigs.front().first);
    setNumOutputs(mIOConfigs.front().second);
  }
  for (const IOConfig& config : mIOConfigs) {
    // Mono is offered when any listed configuration is 2 in and 2 out.
    if (config.first == 2 && config.second == 2) canMono(true);
  }
  mPrefsName = mMetaClass->GetPrefsName();
}

VSTPlugin::~VSTPlugin() {
  // The base's editor pointer is cleared first, and the editor is destroyed explicitly before the
  // core, whose services it uses.
  setEditor(nullptr);
  mOwnedEditor.reset();
  mCore.reset();
}

void VSTPlugin::attachEditor(std::unique_ptr<AEffEditor> editor) {
  // The raw pointer stays valid after the move, because moving a unique_ptr keeps the object where
  // it is.
  setEditor(editor.get());
  mOwnedEditor = std::move(editor);
}

void VSTPlugin::attachCore(std::unique_ptr<PluginCoreInterface> core) {
  mCore = std::move(core);
  mNumPrograms = mEffect.numPrograms = mMetaClass->GetNumberOfPrograms();
  if (auto* vst = dynamic_cast<VSTPluginMetaClassInterface*>(mMetaClass.get()))
    setUniqueID(vst->GetUniqueID());
  // Without asking the host, every pin counts as connected until resume asks.
  RefreshConnections(false);
  // Leaves the core suspended and mResumed false until the host's resume.
  suspend();
}

namespace {

// Opcodes that read or change the instance's state; the editor's opcodes lock for themselves.
bool OpcodeHoldsInstanceLock(std::int32_t opcode) {
  switch (opcode) {
    case effOpen:
    case effClose:
    case effSetProgramName:
    case effGetProgramName:
    case effGetProgramNameIndexed:
    case effSetSampleRate:
    case effSetBlockSize:
    case effSetBlockSizeAndSampleRate:
    case effMainsChanged:
    case effGetChunk:
    case effSetChunk:
      return true;
    // Editor opcodes and every other opcode fall here and run without the lock.
    default:
      return false;
  }
}

}  // namespace

std::intptr_t VSTPlugin::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                    float opt) {
  // The guard is made before the branch, so both paths run under it.
  FloatingPointGuard guard;
  if (!OpcodeHoldsInstanceLock(opcode)) return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
  // The lock is held for the whole base dispatch and released on return.
  InstanceLock::Scope lock(mLock);
  return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

void VSTPlugin::process(float** inputs, float** outputs, std::int32_t frames) {
  FloatingPointGuard guard;
  // With no core the outputs are left untouched; the fourth argument is true here and false in
  // processReplacing.
  if (mCore) mCore->Process(inputs, outputs, frames, true, 0);
}

void VSTPlugin::processReplacing(float** inputs, float** outputs, std::int32_t frames) {
  FloatingPointGuard guard;
  if (mCore) mCore->Process(inputs, outputs, frames, false, 0);
}

void VSTPlugin::setParameter(std::int32_t index, float value) {
  const ParameterDescriptor* descriptor = mMetaClass->GetParameterDescriptor(index);
  // The host may trap invalid operations and setParameter runs without a floating-point guard.
  if (!mCore || !descriptor || IsNaNBits(value)) return;
  // DenormalizeValue turns the host's value into the descriptor's range before the core sees it.
  mCore->SetParameter(*descriptor, DenormalizeValue(*descriptor, value));
}

float VSTPlugin::getParameter(std::int32_t index) {
  const ParameterDescriptor* descriptor = mMetaClass->GetParameterDescriptor(index);
  // An unknown index or a missing core reads as 0.
  if (!mCore || !descriptor) return 0.0f;
  return NormalizeValue(*descriptor, mCore->GetParameter(*descriptor));
}

void VSTPlugin::open() {
  if (mCore) mCore->Open();
}

void VSTPlugin::close() {
  if (mEditor) mEditor->close();
  if (mCore) mCore->Close();
}

void VSTPlugin::setProgram(std::int32_t program) {
  // Recorded even without a core. ChangeProgram runs ApplyProgram through the lock's callback now,
  // or leaves the program pending while the lock is busy.
  mCurProgram = program;
  if (!mCore) return;
  mLock.ChangeProgram(program);
}

void VSTPlugin::setProgramName(char* name) {
  if (!mCore || !name) return;
  mCore->SetProgramName(name);
  // Comes after the change so that the editor takes the renamed state as its new starting point.
  TellEditorTheHostSetTheState();
}

void VSTPlugin::getProgramName(char* name) {
  // Without a core an empty name is copied, so the host's buffer is still written.
  CopyToHostBuffer(name, mCore ? mCore->GetProgramName() : std::string(), kVstMaxProgNameLen);
}

void VSTPlugin::getParameterLabel(std::int32_t index, char* label) {
  CopyToHostBuffer(label, mMetaClass->GetParameterLabel(index), kVstMaxParamStrLen);
}

void VSTPlugin::getParameterDisplay(std::int32_t index, char* text) {
  const ParameterDescriptor* descriptor = mMetaClass->GetParameterDescriptor(index);
  std::string display;
  if (descriptor && mCore)
    display = mMetaClass->GetParameterDisplay(index, mCore->GetParameter(*descriptor), -1);
  CopyToHostBuffer(text, display, kVstMaxParamStrLen);
}

void VSTPlugin::getParameterName(std::int32_t index, char* text) {
  // Names depend on the pin configuration: the core's current one, else the first listed, else a
  // default IOConfig.
  const IOConfig config =
      mCore ? mCore->GetIOConfig() : (mIOConfigs.empty() ? IOConfig{} : mIOConfigs.front());
  CopyToHostBuffer(text, mMetaClass->GetParameterDisplayName(config, index), kVstMaxParamStrLen);
}

std::int32_t VSTPlugin::getChunk(void** data, bool isPreset) {
  // A null out-pointer gets 0; otherwise it is cleared first, so no early return leaves a stale
  // pointer.
  if (!data) return 0;
  *data = nullptr;
  if (!mCore) return 0;
  try {
    return mCore->GetChunk(data, isPreset);
  } catch (...) {
    ReportCaughtFailure(mCore.get(), kGetChunkFailure);
  }
  *data = nullptr;
  return 0;
}

std::int32_t VSTPlugin::setChunk(void* data, std::int32_t size, bool isPreset) {
  // A negative size is refused, but size 0 reaches the core. The editor is told even when the core
  // did not take the chunk.
  if (!mCore || !data || size < 0) return 0;
  const bool taken = mCore->SetChunk(data, size, isPreset);
  TellEditorTheHostSetTheState();
  return taken ? 1 : 0;
}

void VSTPlugin::ApplyProgram(std::int32_t program) {
  // Reached through mLock's program callback, from setProgram or from whoever held the lock when
  // the change was pending.
  if (!mCore) return;
  mCore->SetProgram(program);
  TellEditorTheHostSetTheState();
}

void VSTPlugin::TellEditorTheHostSetTheState() {
  // No core or no UI root means nothing to tell.
  if (PluginUIRootInterface* root = mCore ? mCore->GetUIRoot() : nullptr) root->StateSetByHost();
}

void VSTPlugin::setSampleRate(float rate) {
  // The first call always passes, because mSampleRateSet starts false. A second 48000 after an
  // accepted 48000 returns here. After a refused set, nothing has changed, so a retry is tried
  // again.
  if (mSampleRateSet && rate == mCoreSampleRate) return;
  // A refused rate leaves mSampleRate, and so GetSampleRate, at the old value.
  if (!ConfigureCore(mCore.get(), [rate](PluginCoreInterface& core) { core.SetSampleRate(rate); })) return;
  mSampleRateSet = true;
  mSampleRate = rate;
  mCoreSampleRate = rate;
}

void VSTPlugin::setBlockSize(std::int32_t size) {
  // Compared after the quirk adjustment, so two host sizes that map to the same usable size count
  // as the same.
  size = HostQuirks::UsableBlockSize(size);
  if (mBlockSizeSet && size == mCoreBlockSize) return;
  if (!ConfigureCore(mCore.get(), [size](PluginCoreInterface& core) { core.SetBlockSize(size); })) return;
  mBlockSizeSet = true;
  mBlockSize = size;
  mCoreBlockSize = size;
}

// Both values reach the core, as the two single opcodes bring them: an analysis kept at the old
// rate would measure wrongly.
void VSTPlugin::setBlockSizeAndSampleRate(std::int32_t blockSize, float sampleRate) {
  // Each value is skipped or recorded on its own; a refused rate does not stop the block size.
  setSampleRate(sampleRate);
  setBlockSize(blockSize);
}

void VSTPlugin::suspend() {
  try {
    if (mCore) mCore->Suspend();
  } catch (...) {
    ReportCaughtFailure(mCore.get(), kSuspendResumeFailure);
  }
  // Cleared even when Suspend threw.
  mResumed.store(false, std::memory_order_relaxed);
}

void VSTPlugin::resume() {
  try {
    // Asks the host pin by pin, unless the host's quirk says every pin is connected.
    RefreshConnections(true);
    if (mCore) mCore->Resume();
    // Set only if neither step threw.
    mResumed.store(true, std::memory_order_relaxed);
  } catch (...) {
    ReportCaughtFailure(mCore.get(), kSuspendResumeFailure);
  }
}

bool VSTPlugin::canParameterBeAutomated(std::int32_t index) {
  const ParameterDescriptor* descriptor = mMetaClass->GetParameterDescriptor(index);
  return descriptor && descriptor->mAutomatable;
}

bool VSTPlugin::getProgramNameIndexed(std::int32_t, std::int32_t index, char* text) {
  // The category is ignored; an index outside 0 to mNumPrograms-1 gets false without calling the
  // core.
  if (!mCore || index < 0 || index >= mNumPrograms) return false;
  try {
    CopyToHostBuffer(text, mCore->GetProgramNameIndexed(index), kVstMaxProgNameLen);
    return true;
  } catch (...) {
    return false;  // the host shows no name for it; nothing is reported
  }
}

std::int32_t VSTPlugin::getPlugCategory() {
  auto* vst = dynamic_cast<VSTPluginMetaClassInterface*>(mMetaClass.get());
  // A description that is not a VST one gives kPlugCategUnknown.
  return vst ? vst->GetPlugCategory() : kPlugCategUnknown;
}

bool VSTPlugin::getEffectName(char* name) {
  CopyToHostBuffer(name, mMetaClass->GetName(), kVstMaxEffectNameLen);
  return true;
}

bool VSTPlugin::getVendorString(char* text) {
  CopyToHostBuffer(text, mMetaClass->GetVendor(), kVstMaxVendorStrLen);
  return true;
}

bool VSTPlugin::getProductString(char* text) {
  // The product string is the effect's name.
  CopyToHostBuffer(text, mMetaClass->GetName(), kVstMaxProductStrLen);
  return true;
}

std::int32_t VSTPlugin::canDo(char* text) {
  int inputs = 0;
  int outputs = 0;
  // For text such as "2in2out": 1 when that pair is listed, -1 when not; text that does not yield
  // two numbers gets 0.
  if (std::sscanf(text, "%din%dout", &inputs, &outputs) != 2) return 0;
  for (const IOConfig& config : mIOConfigs) {
    if (config.first == inputs && config.second == outputs) return 1;
  }
  return -1;
}

std::intptr_t VSTPlugin::ChangeInitialDelay(std::int32_t samples) {
  setInitialDelay(samples);
  // Returns the host's answer to the I/O change.
  return callHost(audioMasterIOChanged);
}

bool VSTPlugin::IsInputConnected(std::int32_t input) const {
  // An out-of-range pin reads as not connected.
  return input >= 0 && static_cast<size_t>(input) < mInputsConnected.size() && mInputsConnected[input];
}

bool VSTPlugin::IsOutputConnected(std::int32_t output) const {
  return output >= 0 && static_cast<size_t>(output) < mOutputsConnected.size() && mOutputsConnected[output];
}

bool VSTPlugin::IsEditorOpen() const {
  const PluginUIRootInterface* root = mCore ? mCore->GetUIRoot() : nullptr;
  return root && root->IsOpen();
}

// The leading :: calls the free function, not this member.
std::string VSTPlugin::ReadRegistryValue() const { return ::ReadRegistryValue(mPrefsName); }

bool VSTPlugin::LoadDefaultSettings(const std::string& name, std::string& text) {
  return ReadDefaultSettingsFile(name, text);
}

bool VSTPlugin::SaveDefaultSettings(const std::string& name, const std::string& text) {
  return WriteDefaultSettingsFile(name, text);
}

std::intptr_t VSTPlugin::AutomateParameter(std::int32_t index, float value) {
  const ParameterDescriptor* descriptor = mMetaClass->GetParameterDescriptor(index);
  if (!descriptor || !mCore) return 0;
  // The core's value is normalized into the host's range; an unknown index or a missing core
  // returns 0 without calling the host.
  return callHost(audioMasterAutomate, index, 0, nullptr, NormalizeValue(*descriptor, value));
}

void VSTPlugin::StateChangedByUser() {
  // Every host gets the display update; only a host with the automation quirk also gets Reset.
  callHost(audioMasterUpdateDisplay);
  // The Reset parameter's value as it is: a host that echoes it back changes nothing, and a Reset
  // acts only on a value that differs from the one delivered last.
  const ParameterDescriptor* reset = mMetaClass->GetParameterDescriptor(kResetParameterIndex);
  if (HostQuirks::HearsOfChangesOnlyByAutomation(mHostProduct) && reset && mCore)
    AutomateParameter(kResetParameterIndex, mCore->GetParameter(*reset));
}

void VSTPlugin::RefreshConnections(bool askHost) {
  // A host with the every-pin quirk is never asked.
  const bool ask = askHost && !mAssumeEveryPinConnected;
  // Resizes to the current pin counts, with a negative count as 0, and marks every pin connected.
  mInputsConnected.assign(static_cast<size_t>(std::max(0, mEffect.numInputs)), true);
  mOutputsConnected.assign(static_cast<size_t>(std::max(0, mEffect.numOutputs)), true);
  if (!ask) return;
  for (size_t i = 0; i < mInputsConnected.size(); ++i)
    mInputsConnected[i] = isInputConnected(static_cast<std::int32_t>(i));
  for (size_t i = 0; i < mOutputsConnected.size(); ++i)
    mOutputsConnected[i] = isOutputConnected(static_cast<std::int32_t>(i));
}
