#include "analyser/engine/KorvaneMetaClass.h"

#include <memory>

#include "analyser/engine/Korvane.h"
#include "framework/core/SettingsMetaData.h"
#include "framework/services/FourCC.h"
#include "vst2/Vst2Interface.h"

namespace KorvaneProduct {
const char* const kDisplayName = "KVN Stereo Analyzer (OrbA)";
const char* const kVersion = "1.2x0";
const char* const kCopyright = kFrameworkCopyright;
}  // namespace KorvaneProduct

using namespace KorvaneProduct;

// Reset is a choice between 0 and 1, defaulting to 0, with two value names. It is automatable but
// flagged as editor-only.
ZEBKorvaneMetaClass::ZEBKorvaneMetaClass() {
  ParameterDescriptor reset;
  reset.mId = kResetParameterId;
  reset.mKind = ParameterDescriptor::kChoice;
  reset.mMinimum = 0.0f;
  reset.mMaximum = 1.0f;
  reset.mDefault = 0.0f;
  reset.mProductSetting = 1.0f;
  reset.mAutomatable = true;
  reset.mFlags = ParameterDescriptor::kEditorOnly;
  reset.mInternalName = "prmReset";
  reset.mValueNames = {"/", "/"};
  AddParameter(reset);
  // The entries point into the list object itself. Keeping that object on the heap gives it a
  // fixed address for as long as mSubMetaClasses owns it. Each entry is queried before it attaches
  // to this meta class.
  mSubMetaClasses = std::make_unique<SubMetaClassList>();
  mSubMetaClasses->entries.push_back(&mSubMetaClasses->test);
  for (KorvaneSubMetaClass* entry : mSubMetaClasses->entries) {
    entry->Query();
    entry->Attach(*this);
  }
}

// Each call makes a new engine core for the given platform and I/O configuration.
PluginCoreInterface* ZEBKorvaneMetaClass::CreatePluginCore(PluginPlatform* platform, IOConfig ioConfig) {
  return new Korvane(platform, ioConfig);
}

std::string ZEBKorvaneMetaClass::GetProductName() const { return kDisplayName; }

// The string is built once, on the first call, and copied out on every call. It matches
// GetProductName.
std::string ZEBKorvaneMetaClass::GetName() const {
  static const std::string name = kDisplayName;
  return name;
}

std::string ZEBKorvaneMetaClass::GetVersion() const { return kVersion; }
std::string ZEBKorvaneMetaClass::GetCopyright() const { return kCopyright; }
// Exactly one I/O configuration is offered.
void ZEBKorvaneMetaClass::GetIOConfigs(IOConfigList& list) const { list.emplace_back(2, 2); }

// Produces one program, number 0, named after the display name, with an empty archive of the
// settings archive type. Neighbouring string literals without a + between them are joined by the
// compiler.
std::string ZEBKorvaneMetaClass::GetDefaultPrograms() const {
  const std::string name = kDisplayName;
  return "<!-- Quillmore " + name + " Program Settings -->\n" +
         "<plugin_programs>\n"
         "<program number=\"0\" name=\"" +
         name + "\">\n" + "<obj_archive type=\"" + SettingsArchiveType() + "\">\n" +
         "</obj_archive>\n"
         "</program>\n"
         "</plugin_programs>\n";
}

// Only the Reset parameter's descriptor gets a real name; any other index, or an index with no
// descriptor, gives "INVALID ID".
std::string ZEBKorvaneMetaClass::GetParameterDisplayName(IOConfig, std::int32_t index) const {
  const ParameterDescriptor* descriptor = GetParameterDescriptor(index);
  return descriptor && descriptor->mId == kResetParameterId ? "Reset" : "INVALID ID";
}

// The suffix is joined with a hyphen only when it is non-empty. A suffix of "x" gives "ZEB
// Korvane-x Prefs", and an empty one gives "ZEB Korvane Prefs".
std::string ZEBKorvaneMetaClass::GetPrefsName() const {
  const std::string suffix = GetPrefsSuffix();
  return std::string("ZEB ") + "Korvane" + (suffix.empty() ? "" : "-" + suffix) + " Prefs";
}

std::int32_t ZEBVstKorvaneMetaClass::GetPlugCategory() const { return kPlugCategAnalysis; }
// The ID is packed from four characters.
std::int32_t ZEBVstKorvaneMetaClass::GetUniqueID() const { return FourCC('7', '1', '8', '1'); }

ZEBPluginMetaClass* CreateVstKorvaneMetaClass() { return new ZEBVstKorvaneMetaClass(); }
