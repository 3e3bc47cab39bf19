/*
 * Holds the plug-in's parameter descriptors and turns parameter values into the text a host shows,
 * and keeps one process-wide metaclass behind a reference count. AddParameter filters, skips
 * duplicate ids, numbers descriptors in insertion order and splits each value name on ';' into
 * variants indexed by length, which ValueText later picks to fit a display width.
 * GetParameterDisplay chooses a number format by kind, and GetParameterDisplayWithLabel joins the
 * unit within the same width. NormalizeValue and DenormalizeValue map between 0..1 and a
 * descriptor's range, through a taper for frequencies. AcquirePluginMetaClass and
 * ReleasePluginMetaClass must be paired; the last release deletes the object.
 */
#include "framework/core/PluginMetaClass.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "framework/core/BankText.h"
#include "framework/metering/Taper.h"

namespace {

// Unit text per parameter kind, indexed by mKind; an empty entry means the kind has no unit.
const char* const kUnitLabels[ParameterDescriptor::kKindCount] = {"", "",    "", "", "dB", "dB", "Hz",
                                                                  "", "oct", "", "", "",   ""};

// Fixed-point text in the C locale, whatever locale the host set.
std::string Fixed(float value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A conversion that does not fit the buffer yields "*", the same marker used elsewhere for text
  // too wide to show.
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("*");
}

// Two decimal settings are handled without the thousands form; with it, values up to 1000 print
// whole and larger ones as rounded thousands, e.g. 1500 gives 1.5 + 0.5 = 2.0, truncated to "2k",
// and 12345 gives 12.845, truncated to "12k".
std::string FormatNumber(float value, int decimals, bool thousands) {
  if (decimals >= 1 && (value <= 1000.0f || !thousands)) return Fixed(value, decimals);
  if (decimals < 1 && !thousands) return Fixed(value, 0);
  if (value / 1000.0f <= 1.0f) return Fixed(value, 0);
  return Fixed(std::trunc(value / 1000.0f + 0.5f), 0) + "k";
}

// The value's offset from the minimum, truncated and clamped, picks the entry; e.g. minimum 0 and
// value 2.7 pick entry 2, and a non-finite offset picks entry 0. The loop takes the longest
// variant no longer than width, down to length 2; otherwise it falls back to the longest variant.
// With width >= 0 the text is cut, or padded with NUL characters, to exactly width characters.
std::string ValueText(const ParameterDescriptor& descriptor, float value, std::int32_t width) {
  const auto& values = descriptor.mTextsByLength;
  if (values.empty()) return {};
  const float offset = value - descriptor.mMinimum;
  std::int32_t valueIndex = 0;
  if (std::isfinite(offset)) {
    valueIndex = static_cast<std::int32_t>(std::clamp(offset, 0.0f, static_cast<float>(values.size() - 1)));
  }
  const auto& texts = values[static_cast<size_t>(valueIndex)];
  const std::int32_t count = static_cast<std::int32_t>(texts.size());
  const std::string* chosen = nullptr;
  for (std::int32_t position = std::min(width, count - 1); position >= 2 && !chosen; --position) {
    if (!texts[static_cast<size_t>(position)].empty()) chosen = &texts[static_cast<size_t>(position)];
  }
  // Each non-empty texts list ends in the longest variant AddParameter stored, so back() is never
  // empty here.
  std::string text = chosen ? *chosen : (texts.empty() ? std::string() : texts.back());
  if (width >= 0) text.resize(static_cast<size_t>(width), '\0');
  return text;
}

// A function-local static is built on first use, so the lock exists whatever order static objects
// are initialised in; it guards gMetaClass and gMetaClassReferences.
std::mutex& SingletonMutex() {
  static std::mutex mutex;
  return mutex;
}
ZEBPluginMetaClass* gMetaClass = nullptr;
int gMetaClassReferences = 0;

}  // namespace

// A null filter accepts every descriptor (see AddParameter).
ZEBPluginMetaClass::ZEBPluginMetaClass(ParameterFilter filter) : mFilter(std::move(filter)) {}
ZEBPluginMetaClass::~ZEBPluginMetaClass() = default;

std::string ZEBPluginMetaClass::GetVendor() const { return "Quillmore"; }
bool ZEBPluginMetaClass::SupportsSidechain() const { return false; }
std::int32_t ZEBPluginMetaClass::GetNumberOfParameters() const {
  return static_cast<std::int32_t>(mParameters.size());
}
bool ZEBPluginMetaClass::ParametersRepresentCompleteState() const { return false; }

bool ZEBPluginMetaClass::GetExtraItems(std::vector<std::string>& list) const {
  list.clear();
  return false;
}

// Out-of-range indices, negative ones included, give nullptr rather than touching the vector.
const ParameterDescriptor* ZEBPluginMetaClass::GetParameterDescriptor(std::int32_t index) const {
  if (index < 0 || index >= GetNumberOfParameters()) return nullptr;
  return &mParameters[static_cast<size_t>(index)];
}

// Linear search for the first match; AddParameter refuses duplicate ids, so at most one descriptor
// matches.
const ParameterDescriptor* ZEBPluginMetaClass::FindParameterDescriptor(std::int32_t id) const {
  for (const auto& descriptor : mParameters) {
    if (descriptor.mId == id) return &descriptor;
  }
  return nullptr;
}

std::int32_t ZEBPluginMetaClass::GetParameterIndex(std::int32_t id) const {
  const ParameterDescriptor* descriptor = FindParameterDescriptor(id);
  return descriptor ? descriptor->mIndex : -1;
}

// Rejected and duplicate descriptors are dropped without notice. Indices stay dense, 0..n-1 in
// insertion order, because each one is the vector's size before the push.
void ZEBPluginMetaClass::AddParameter(const ParameterDescriptor& descriptor) {
  if (mFilter && !mFilter(descriptor)) return;
  if (FindParameterDescriptor(descriptor.mId)) return;
  ParameterDescriptor added = descriptor;
  added.mIndex = static_cast<std::int32_t>(mParameters.size());
  // An on/off parameter given no names gets two defaults, each with a long and a short variant.
  if (added.mKind == ParameterDescriptor::kOnOff && added.mValueNames.empty())
    added.mValueNames = {"Off;0", "On;1"};
  // Each value name is split on ';' and every piece is stored at the index equal to its length,
  // e.g. "Off;0" gives texts[3] = "Off" and texts[1] = "0". Empty pieces are skipped, and a later
  // piece of the same length replaces an earlier one.
  added.mTextsByLength.assign(added.mValueNames.size(), {});
  for (size_t i = 0; i < added.mValueNames.size(); ++i) {
    const std::string& names = added.mValueNames[i];
    size_t start = 0;
    // The <= lets the text after the last ';' (or a name with none) be read; start then moves past
    // the end and the loop stops.
    while (start <= names.size()) {
      size_t end = names.find(';', start);
      if (end == std::string::npos) end = names.size();
      const size_t length = end - start;
      if (length > 0) {
        auto& texts = added.mTextsByLength[i];
        if (texts.size() <= length) texts.resize(length + 1);
        texts[length] = names.substr(start, length);
      }
      start = end + 1;
    }
  }
  mParameters.push_back(std::move(added));
}

// An explicit label wins; otherwise the unit for the kind, and empty for a kind outside the table.
std::string ZEBPluginMetaClass::GetParameterLabel(std::int32_t index) const {
  const ParameterDescriptor* descriptor = GetParameterDescriptor(index);
  if (!descriptor) return {};
  if (!descriptor->mLabel.empty()) return descriptor->mLabel;
  if (descriptor->mKind < 0 || descriptor->mKind >= ParameterDescriptor::kKindCount) return {};
  return kUnitLabels[descriptor->mKind];
}

// Frequencies print whole, with thousands as "k"; fine and octave values print two decimals; the
// choice kinds print their names when they have any; everything else prints one decimal.
std::string ZEBPluginMetaClass::GetParameterDisplay(std::int32_t index, float value,
                                                    std::int32_t width) const {
  const ParameterDescriptor* descriptor = GetParameterDescriptor(index);
  if (!descriptor) return {};
  std::string text;
  switch (descriptor->mKind) {
    case ParameterDescriptor::kFrequency:
      text = FormatNumber(value, 0, true);
      break;
    case ParameterDescriptor::kFine:
    case ParameterDescriptor::kOctaves:
      text = FormatNumber(value, 2, false);
      break;
    case ParameterDescriptor::kOnOff:
    case ParameterDescriptor::kChoice:
    case ParameterDescriptor::kOtherChoice:
      text = descriptor->mValueNames.empty() ? FormatNumber(value, 1, false)
                                             : ValueText(*descriptor, value, width);
      break;
    default:
      text = FormatNumber(value, 1, false);
      break;
  }
  // A negative width means no limit; text longer than width becomes "*", or empty when width is 0.
  if (width >= 0 && text.size() > static_cast<size_t>(width)) text = width > 0 ? "*" : "";
  return text;
}

// The label needs width greater than the two texts' combined length to get a separating space,
// exactly that length to be joined without one, and otherwise the whole result is "*"; e.g. "12k"
// and "Hz" give "12k Hz" at width 8 and "12kHz" at width 5.
std::string ZEBPluginMetaClass::GetParameterDisplayWithLabel(std::int32_t index, float value,
                                                             std::int32_t width) const {
  const std::string text = GetParameterDisplay(index, value, width);
  const std::string label = GetParameterLabel(index);
  if (label.empty()) return text;
  const size_t joined = text.size() + label.size();
  if (width < 0 || static_cast<size_t>(width) > joined) return text + " " + label;
  if (static_cast<size_t>(width) == joined) return text + label;
  return "*";
}

// Lines before the header that matches vendor and product are skipped. After it, each line with a
// program opening adds that line's name attribute, and lines are skipped up to the next line with
// a program closing. Names are appended; the list is not cleared.
void ZEBPluginMetaClass::GetFactoryPrograms(std::vector<std::string>& names) const {
  const std::string bank = GetDefaultPrograms();
  const std::string maker = GetVendor();
  const std::string displayName = GetProductName();
  bool headerSeen = false;
  bool inProgram = false;
  BankText::Lines lines(bank, true);
  for (std::string_view line; lines.Next(line);) {
    if (!headerSeen) {
      headerSeen = BankText::IsHeaderLine(line, maker, displayName);
    } else if (inProgram) {
      inProgram = line.find(BankText::kProgramClose) == std::string_view::npos;
    } else if (line.find(BankText::kProgramOpen) != std::string_view::npos) {
      names.push_back(BankText::AttributeValue(line, "name"));
      inProgram = true;
    }
  }
}

// The suffix, when present, goes between the product name and the fixed ending after a '-'.
std::string ZEBPluginMetaClass::GetPrefsName() const {
  const std::string suffix = GetPrefsSuffix();
  return "QMR_" + GetProductName() + (suffix.empty() ? "" : "-" + suffix) + "_Prefs";
}

// Builds semicolon-separated "key = value" pairs, with each I/O configuration appended as
// "/first,second".
std::string ZEBPluginMetaClass::Describe() const {
  IOConfigList configs;
  GetIOConfigs(configs);
  std::string text =
      "Name = " + GetName() + ";Version = " + GetVersion() + ";FW Build Type = " + ";IOConfigs = ";
  for (const auto& config : configs) {
    text += "/" + std::to_string(config.first) + "," + std::to_string(config.second);
  }
  text += ";SupportsSidechain = " + std::string(SupportsSidechain() ? "1" : "0");
  text += ";NumberOfPrograms = " + std::to_string(GetNumberOfPrograms());
  text += ";NumberOfParameters = " + std::to_string(GetNumberOfParameters());
  text +=
      ";ParametersRepresentCompleteState = " + std::string(ParametersRepresentCompleteState() ? "1" : "0");
  // Demangling allocates with malloc, hence the free deleter; on a failed status or a null result
  // the mangled name is used.
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  text += ";metaclass = " + std::string(status == 0 && demangled ? demangled.get() : mangled);
  return text;
}

float DenormalizeValue(const ParameterDescriptor& descriptor, float normalised) {
  if (std::isnan(normalised)) return descriptor.mMinimum;
  float v = normalised;
  if (descriptor.mKind == ParameterDescriptor::kFrequency)
    v = TaperPositionToValue(std::clamp(v, 0.0f, 1.0f), 0.0015f);
  const float value = descriptor.mMinimum + v * (descriptor.mMaximum - descriptor.mMinimum);
  return std::clamp(value, std::min(descriptor.mMinimum, descriptor.mMaximum),
                    std::max(descriptor.mMinimum, descriptor.mMaximum));
}

// A zero or NaN range, or a NaN value, gives 0. Otherwise the value is placed linearly and clamped
// to 0..1, e.g. range -24..24 and value 0 give 0.5; frequencies then go through the taper's
// inverse direction.
float NormalizeValue(const ParameterDescriptor& descriptor, float value) {
  const float range = descriptor.mMaximum - descriptor.mMinimum;
  if (range == 0.0f || std::isnan(value) || std::isnan(range)) return 0.0f;
  float normalised = std::clamp((value - descriptor.mMinimum) / range, 0.0f, 1.0f);
  if (descriptor.mKind == ParameterDescriptor::kFrequency)
    normalised = TaperValueToPosition(normalised, 0.0015f);
  return normalised;
}

// Only the first acquirer creates the object; when creation fails nothing is counted, so the next
// call tries again.
ZEBPluginMetaClass* AcquirePluginMetaClass() {
  std::lock_guard<std::mutex> lock(SingletonMutex());
  if (gMetaClassReferences == 0) {
    gMetaClass = CreateVstKorvaneMetaClass();
    if (!gMetaClass) return nullptr;
  }
  ++gMetaClassReferences;
  return gMetaClass;
}

// The count is left alone, so the pointer stays usable only while some acquired reference is held.
ZEBPluginMetaClass* GetPluginMetaClass() {
  std::lock_guard<std::mutex> lock(SingletonMutex());
  return gMetaClass;
}

// A release with no references held is ignored. The object is deleted after the lock is dropped,
// so a destructor that reaches GetPluginMetaClass does not block on the non-recursive mutex, and
// by then other callers already see null.
void ReleasePluginMetaClass() {
  ZEBPluginMetaClass* doomed = nullptr;
  {
    std::lock_guard<std::mutex> lock(SingletonMutex());
    if (gMetaClassReferences == 0) return;
    if (--gMetaClassReferences == 0) {
      doomed = gMetaClass;
      gMetaClass = nullptr;
    }
  }
  delete doomed;
}
