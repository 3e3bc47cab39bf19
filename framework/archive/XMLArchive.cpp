/*
 * Reads and writes an XML-shaped archive of objects and attributes. Writing streams start tags,
 * scalar values, hex binary and number vectors to an output stream, indenting by the open object
 * count kept in Archive. Reading keeps the caller's text as a view: the constructor only locates
 * the root, and BeginLoad builds a tree of Nodes that mark spans of that text, plus an index of
 * object elements by id. Reads then look up children of the innermost scope, which EnterObject,
 * EnterObjectPath, LeaveObject and LeaveObjects push and pop, so BeginLoad must run before any
 * read. Failures throw ParseException carrying the check that failed.
 */
#include "framework/archive/XMLArchive.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "framework/archive/NumberText.h"

namespace Serialization {

// Written by BeginSave and EndSave; the reader finds the root by position rather than by this
// name, but recognises its closing tag through kRootEnd.
const char* const kArchiveRootName = "obj_archive";

namespace {

constexpr size_t npos = std::string_view::npos;
// Put between a failure's detail and the start tag it concerns.
constexpr const char* kNodeIs = "\ncurrent node is : \n";
// Names are written unquoted-escaped between double quotes, so CheckName refuses any of these in a
// name.
constexpr std::string_view kSpecialCharacters = "&<>\"'";
// The texts the reader recognises in place.
constexpr std::string_view kNameValueStart = "name=\"";
constexpr std::string_view kObjectStart = "<obj";
constexpr std::string_view kAttributeStart = "<att";
constexpr std::string_view kObjectEnd = "</obj>";
constexpr std::string_view kAttributeEnd = "</att>";
constexpr std::string_view kRootEnd = "</obj_archive>";
// Larger sizes than these are refused rather than allocated.
constexpr size_t kMaxBinarySize = 16u << 20;
// 16u << 20 is 16 777 216 bytes for binary values and 4u << 20 is 4 194 304 numbers for vectors.
constexpr size_t kMaxVectorSize = 4u << 20;
// How many non-element tags, such as a declaration, the constructor steps over before deciding the
// text holds no root.
constexpr int kMaxRootSearchTags = 1000;
// Children of a node up to this count are found by scanning them; more get an index.
constexpr size_t kScannedChildren = 16;

enum NodeKind { kRootNode, kObjectNode, kAttributeNode };

// Every parse and validation failure leaves through here, so callers only need to catch
// ParseException.
[[noreturn]] void Fail(const std::string& detail, const ThrowSites::ArchiveCheck& check) {
  throw XMLArchive::ParseException(detail, check);
}

// A size attribute read as a decimal integer after white space and a sign.
size_t ReadSize(std::string_view text, size_t maximum, std::string_view name) {
  // Negative values are refused along with oversize ones, so the cast below cannot wrap; "-1"
  // fails rather than becoming a huge count.
  const std::int64_t size = NumberText::ParseInt64(text);
  if (size < 0 || static_cast<std::uint64_t>(size) > maximum) {
    Fail("size out of range for attribute '" + std::string(name) + "'", ThrowSites::kSizeInRange);
  }
  return static_cast<size_t>(size);
}

// The C locale's white-space set, tested without depending on the current locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// ASCII only; it tells an element's start tag from "<?" or "<!" when the constructor looks for the
// root.
bool IsAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// substr clamps to the text, so a text shorter than the prefix just compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The digit's value, or -1 when c is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// A span of mText; name and every position refer into the caller's buffer, which must outlive
// reading since nothing is copied.
struct XMLArchive::Node {
  int kind = kRootNode;
  size_t start = 0;         // the element's "<"
  size_t openEnd = 0;       // the start tag's ">"
  size_t contentStart = 0;  // after it
  size_t end = npos;        // the closing tag, npos when the element had none
  std::string_view name;
  // In document order, which is why Child returns the first element of a name.
  std::vector<Node*> children;
  Node* parent = nullptr;
  // The first child of each name, made at the first lookup in a node with many children, so
  // reading every entry of a large object is not quadratic.
  std::unique_ptr<std::unordered_map<std::string_view, Node*>> firstByName;
};

// The message holds the detail, then the failed expression with the source name and line taken
// from the check.
XMLArchive::ParseException::ParseException(const std::string& detail, const ThrowSites::ArchiveCheck& check)
    : Vud::Exception(detail + "\nExpression '" + check.expression + "' failed in '" +
                     ThrowSites::kXMLArchiveSource + ":" + NumberText::FormatInteger(check.line)) {}

XMLArchive::XMLArchive(std::ostream& out, std::string archiveType, bool omitDeclaration)
    : Archive(std::move(archiveType)), mOut(&out), mOmitDeclaration(omitDeclaration) {}

// A null text becomes an empty view, which then fails the root search below.
XMLArchive::XMLArchive(const char* text, size_t length, ObjectFactory* factory)
    : Archive({}, factory), mText(text ? std::string_view(text, length) : std::string_view()) {
  size_t pos = 0;
  bool foundRoot = false;
  // With "<?xml version=\"1.0\"?>\n<obj_archive ...>" the first '<' is followed by '?', so the
  // search jumps past its '>' and stops at the next '<', whose 'o' is alphanumeric.
  for (int tags = 0; tags < kMaxRootSearchTags; ++tags) {
    pos = mText.find('<', pos);
    if (pos == npos) break;
    if (pos + 1 < mText.size() && IsAlphanumeric(mText[pos + 1])) {
      foundRoot = true;
      break;
    }
    pos = mText.find('>', pos);
    if (pos == npos) break;
    ++pos;
  }
  if (!foundRoot) Fail("cant find root node, may not be archive data", ThrowSites::kFoundRoot);
  // The root is always the first entry of mNodes; BeginLoad's resize(1) relies on that to keep it.
  mNodes.push_back(std::make_unique<Node>());
  mRoot = mNodes.back().get();
  mRoot->start = pos;
  // Only the root's start tag is read here, so its type is known before BeginLoad parses the
  // content.
  mRoot->openEnd = mText.find('>', pos);
  if (mRoot->openEnd == npos) Fail("expected '>', got to end of archive", ThrowSites::kStartTagEnd);
  mRoot->contentStart = mRoot->openEnd + 1;
  std::string_view type;
  if (FindTagValue(*mRoot, "type", type)) SetArchiveType(std::string(type));
}

XMLArchive::~XMLArchive() = default;

// ---- writing ----

void XMLArchive::BeginSave() {
  // A reading archive has no stream, so saving does nothing.
  if (!mOut) return;
  if (!mOmitDeclaration) *mOut << "<?xml version=\"1.0\"?>\n";
  *mOut << "<" << kArchiveRootName << " type=\"" << GetArchiveType() << "\">\n";
}

void XMLArchive::EndSave() {
  if (!mOut) return;
  *mOut << "</" << kArchiveRootName << ">\n";
  // The flush comes before the trailing NUL byte, so that byte may wait in the stream's buffer
  // until a later flush.
  mOut->flush();
  *mOut << '\0';
}

namespace {

// Values are not escaped, so one that would end its element or its program early, or that a
// bank cannot carry, cannot be written. Reading refuses it too: state that was taken once could
// never be saved again.
void CheckStorable(std::string_view name, std::string_view value) {
  // A string holding "</att>" would, once read back, be cut there, because ReadElement ends an
  // attribute at the first "</att>" after its start.
  if (value.find(kAttributeEnd) != npos || value.find("</program>") != npos || value.find('\r') != npos ||
      value.find('\0') != npos) {
    Fail("illegal value for '" + std::string(name) + "'", ThrowSites::kStorableValue);
  }
}

// A quote in a name would end name="..." early and misplace what FindTagValue and ReadElement
// find.
void CheckName(std::string_view name) {
  for (char special : kSpecialCharacters) {
    if (name.find(special) != npos) {
      Fail("illegal character in '" + std::string(name) + "'", ThrowSites::kNameCharacters);
    }
  }
}

}  // namespace

// The name is checked before the stream test, so an illegal name throws even on an archive with no
// output stream.
void XMLArchive::WriteScalar(std::string_view name, const char* type, std::string_view value) {
  CheckName(name);
  if (!mOut) return;
  *mOut << mIndent << "<att name=\"" << name << "\" type=\"" << type << "\">" << value << "</att>\n";
}

void XMLArchive::WriteBool(std::string_view name, bool value) {
  WriteScalar(name, "bool", value ? "true" : "false");
}

void XMLArchive::WriteInt(std::string_view name, std::int32_t value) {
  WriteScalar(name, "i", NumberText::FormatInteger(value));
}

void XMLArchive::WriteInt64(std::string_view name, std::int64_t value) {
  WriteScalar(name, "i64", NumberText::FormatInteger(value));
}

// Sets mFixedFloats for the rest of this archive, so every fvec written after the first scalar
// float uses the same 16-digit fixed form instead of the short one.
void XMLArchive::WriteFloat(std::string_view name, double value) {
  mFixedFloats = true;
  WriteScalar(name, "f", NumberText::FormatFixed(value, 16));
}

// Only strings are checked for storability; the other scalar writers produce their own formatted
// text.
void XMLArchive::WriteString(std::string_view name, std::string_view value) {
  CheckStorable(name, value);
  WriteScalar(name, "str", value);
}

void XMLArchive::WriteObjectId(std::string_view name, ObjectId id) {
  WriteScalar(name, "ptr", NumberText::FormatUnsigned(id, 0));
}

// Each distinct digit string after either pattern gets 1, 2, 3… in order of first appearance, and
// repeats get the same number: ids "7", "3", "7" become "1", "2", "1". Digit strings are compared
// as text, so "07" and "7" count as different ids.
std::string XMLArchive::WithObjectsNumberedInOrder(std::string_view text) {
  // Where BeginObject and WriteObjectId write an id.
  static constexpr std::string_view kIdStarts[] = {"<obj id=\"", "type=\"ptr\">"};
  constexpr size_t kPatterns = std::size(kIdStarts);
  // Each pattern's next place is looked for again only once the ids have passed it: a pattern
  // that is rare is not searched for to the end of the text on every id.
  size_t next[kPatterns];
  for (size_t k = 0; k < kPatterns; ++k) next[k] = text.find(kIdStarts[k]);
  std::unordered_map<std::string_view, std::uint64_t> numbers;
  std::string numbered;
  numbered.reserve(text.size());
  size_t done = 0;
  for (;;) {
    size_t id = std::string_view::npos;
    for (size_t k = 0; k < kPatterns; ++k) {
      // Only a pattern whose known place has fallen behind the copied text is searched again, from
      // there.
      if (next[k] != std::string_view::npos && next[k] < done) next[k] = text.find(kIdStarts[k], done);
      // The earliest id start across both patterns is taken next.
      if (next[k] != std::string_view::npos) id = std::min(id, next[k] + kIdStarts[k].size());
    }
    if (id == std::string_view::npos) break;
    // A pattern followed by no digits gives an empty key, which still gets a number inserted
    // there.
    size_t end = id;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    numbered.append(text.substr(done, id - done));
    // numbers.size() + 1 is computed before the insertion, so the first id gets 1; emplace keeps
    // the number of an id already seen.
    const auto number = numbers.emplace(text.substr(id, end - id), numbers.size() + 1).first->second;
    numbered += NumberText::FormatUnsigned(number, 0);
    done = end;
  }
  // Text after the last id is copied unchanged.
  numbered.append(text.substr(done));
  return numbered;
}

// Bytes go out as uppercase hex, 32 bytes (64 digits) per tab-indented line, so 70 bytes make
// lines of 32, 32 and 6; bin_size carries the byte count.
void XMLArchive::WriteBinary(std::string_view name, const std::uint8_t* bytes, size_t length) {
  CheckName(name);
  if (!mOut) return;
  static const char kHex[] = "0123456789ABCDEF";
  *mOut << mIndent << "<att name=\"" << name << "\" type=\"bin\" bin_size=\""
        << NumberText::FormatUnsigned(length, 0) << "\">\n";
  for (size_t line = 0; line < length; line += 32) {
    std::string hex;
    for (size_t i = line; i < std::min(length, line + 32); ++i) {
      // High nibble first, the order in which ReadBinary pairs its pending digit with the next
      // one.
      hex += kHex[bytes[i] >> 4];
      hex += kHex[bytes[i] & 0x0F];
    }
    *mOut << mIndent << '\t' << hex << '\n';
  }
  *mOut << mIndent << "</att>\n";
}

std::string XMLArchive::FormatNumber(double value) const {
  return mFixedFloats ? NumberText::FormatFixed(value, 16) : NumberText::FormatShort(value);
}

// Exactly one of doubles and floats is given; floats are widened to double before formatting.
void XMLArchive::WriteNumbers(std::string_view name, size_t count, const double* doubles,
                              const float* floats) {
  CheckName(name);
  if (!mOut) return;
  *mOut << mIndent << "<att name=\"" << name << "\" type=\"fvec\" vec_size=\""
        << NumberText::FormatUnsigned(count, 0) << "\">\n";
  // Each number but the last is followed by "|", which ReadNumbers steps over as the one character
  // after a parsed number.
  for (size_t i = 0; i < count; ++i) {
    *mOut << mIndent << '\t' << FormatNumber(doubles ? doubles[i] : static_cast<double>(floats[i]))
          << (i + 1 < count ? "|" : "") << '\n';
  }
  *mOut << mIndent << "</att>\n";
}

void XMLArchive::WriteVectorOfDouble(std::string_view name, const std::vector<double>& values) {
  WriteNumbers(name, values.size(), values.data(), nullptr);
}

void XMLArchive::WriteVectorOfFloat(std::string_view name, const std::vector<float>& values) {
  WriteNumbers(name, values.size(), nullptr, values.data());
}

// The name is checked only while writing; a zero id from Archive::BeginObject writes no tag and
// leaves the indent as it was.
ObjectId XMLArchive::BeginObject(Serializable& object, std::string_view name) {
  if (mOut) CheckName(name);
  const ObjectId id = Archive::BeginObject(object, name);
  if (id == 0 || !mOut) return id;
  *mOut << mIndent << "<obj id=\"" << NumberText::FormatUnsigned(id, 10) << "\" name=\"" << name
        << "\" type=\"" << object.GetTypeId() << "\">\n";
  mIndent.assign(GetOpenObjectCount(), '\t');
  return id;
}

void XMLArchive::EndObject(Serializable& object) {
  const size_t open = GetOpenObjectCount();
  Archive::EndObject(object);
  // No closing tag is written when the base class's open count did not drop.
  if (GetOpenObjectCount() == open || !mOut) return;
  mIndent.assign(GetOpenObjectCount(), '\t');
  *mOut << mIndent << "</obj>\n";
}

// ---- reading ----

size_t XMLArchive::FindText(std::string_view what, size_t from) const { return mText.find(what, from); }

// From "<" through ">" inclusive.
std::string_view XMLArchive::StartTag(const Node& node) const {
  return mText.substr(node.start, node.openEnd - node.start + 1);
}

// Empty for an element whose end was never set, such as one closed by an unrecognised closing tag.
std::string_view XMLArchive::Content(const Node& node) const {
  if (node.end == npos || node.end < node.contentStart) return {};
  return mText.substr(node.contentStart, node.end - node.contentStart);
}

// With the tag <att name="type" type="str">, the first "type" lies inside a quoted value (one
// quote before it), so the search resumes after that value's closing quote; the next "type" has
// two quotes before it, and the value "str" is returned.
bool XMLArchive::FindTagValue(const Node& node, std::string_view attribute, std::string_view& value) const {
  const std::string_view tag = StartTag(node);
  // Quotes before `counted`, kept as the search moves on so a long tag is scanned once.
  size_t counted = 0;
  size_t quotes = 0;
  for (size_t from = 0;;) {
    const size_t match = tag.find(attribute, from);
    if (match == npos) return false;
    quotes += static_cast<size_t>(std::count(tag.begin() + static_cast<std::ptrdiff_t>(counted),
                                             tag.begin() + static_cast<std::ptrdiff_t>(match), '"'));
    counted = match;
    if (quotes % 2 == 1) {
      // The match lies inside a quoted value: go on after its closing quote.
      const size_t quotePairEnd = tag.find('"', match);
      if (quotePairEnd == npos) {
        Fail("cant find matching quote pair." + std::string(kNodeIs) + std::string(tag),
             ThrowSites::kQuotePair);
      }
      // Counts that closing quote, so the parity stays right for the next match.
      ++quotes;
      counted = from = quotePairEnd + 1;
      continue;
    }
    // The value lies between the next two quotes after the attribute name.
    const size_t valStart = tag.find('"', match + attribute.size());
    if (valStart == npos) {
      Fail("cant find any attribute value in quotes \"*\" for attribute '" + std::string(attribute) + "'" +
               kNodeIs + std::string(tag),
           ThrowSites::kValueStart);
    }
    const size_t valEnd = tag.find('"', valStart + 1);
    if (valEnd == npos) Fail("cant find any attribute value in quotes \"*\"", ThrowSites::kValueEnd);
    value = tag.substr(valStart + 1, valEnd - valStart - 1);
    return true;
  }
}

// Parses the element at node.start and returns the position just after it. Attributes end at the
// first "</att>" with no inner parsing; objects and the root are scanned tag by tag, recursing
// into each child obj or att.
size_t XMLArchive::ReadElement(Node& node, int depth) {
  node.openEnd = FindText(">", node.start);
  if (node.openEnd == npos) Fail("expected '>', got to end of archive", ThrowSites::kStartTagEnd);
  node.contentStart = node.openEnd + 1;
  const std::string_view tag = StartTag(node);
  // Without name="..." the node's name stays empty.
  if (const size_t name = tag.find(kNameValueStart); name != npos) {
    const size_t valueStart = name + kNameValueStart.size();
    const size_t close = tag.find('"', valueStart);
    if (close == npos)
      Fail("cant find matching quote pair." + std::string(kNodeIs) + std::string(tag),
           ThrowSites::kQuotePair);
    node.name = tag.substr(valueStart, close - valueStart);
  }
  if (node.kind == kAttributeNode) {
    node.end = FindText(kAttributeEnd, node.start);
    if (node.end == npos) Fail("expected '</att>', got to end of archive", ThrowSites::kAttributeEnd);
    return node.end + kAttributeEnd.size();
  }
  size_t pos = node.contentStart;
  for (;;) {
    pos = mText.find('<', pos);
    if (pos == npos) Fail("expected '<', got to end of archive", ThrowSites::kNextTag);
    const std::string_view rest = mText.substr(pos);
    if (rest.size() > 1 && rest[1] == '/') {
      if (StartsWith(rest, kObjectEnd)) {
        node.end = pos;
        std::string_view id;
        // Object ids are clamped to 0..0xFFFFFFFF, so "-5" indexes 0; a later object with the same
        // id replaces the earlier one, and nested objects are indexed before their parents because
        // this runs at their closing tags.
        if (node.kind == kObjectNode && FindTagValue(node, "id", id)) {
          const std::int64_t value = NumberText::ParseInt64(id);
          mIdIndex[static_cast<ObjectId>(std::clamp<std::int64_t>(value, 0, 0xFFFFFFFFll))] = &node;
        }
        return pos + kObjectEnd.size();
      }
      if (StartsWith(rest, kRootEnd)) {
        node.end = pos;
        return pos + kRootEnd.size();
      }
      // Any other closing tag also ends this element but leaves end at npos.
      const size_t newPos = mText.find('>', pos);
      if (newPos == npos) Fail("expected '>', got to end of archive", ThrowSites::kClosingTagEnd);
      return newPos + 1;
    }
    const bool object = StartsWith(rest, kObjectStart);
    if (object || StartsWith(rest, kAttributeStart)) {
      // Only objects deepen the nesting; attributes keep the depth they are in.
      if (object && depth >= kMaxDepth) Fail("objects nested too deeply", ThrowSites::kDepth);
      mNodes.push_back(std::make_unique<Node>());
      Node* child = mNodes.back().get();
      child->kind = object ? kObjectNode : kAttributeNode;
      child->start = pos;
      child->parent = &node;
      node.children.push_back(child);
      pos = ReadElement(*child, object ? depth + 1 : depth);
      continue;
    }
    // Other tags, such as comments, are skipped up to their '>'.
    pos = mText.find('>', pos);
    if (pos == npos) Fail("expected '>', got to end of archive", ThrowSites::kOtherTagEnd);
    ++pos;
  }
}

// Parses afresh on every call: the tree, the id index and all nodes but the root are dropped
// first, so Node pointers from an earlier load are no longer valid.
void XMLArchive::BeginLoad() {
  if (!mRoot) return;
  mRoot->children.clear();
  mIdIndex.clear();
  mNodes.resize(1);
  ReadElement(*mRoot, 0);
  mScopes.assign(1, mRoot);
}

XMLArchive::Node* XMLArchive::Scope() const {
  if (mScopes.empty()) Fail("the archive has not begun loading", ThrowSites::kLoading);
  return mScopes.back();
}

// Returns the first child of that name; nodes with up to 16 children are scanned, while a 17th
// child makes the first lookup build firstByName once, which later lookups reuse.
XMLArchive::Node* XMLArchive::Child(std::string_view name) const {
  Node* scope = Scope();
  if (scope->children.size() <= kScannedChildren) {
    for (Node* child : scope->children) {
      if (child->name == name) return child;
    }
    return nullptr;
  }
  if (!scope->firstByName) {
    scope->firstByName = std::make_unique<std::unordered_map<std::string_view, Node*>>();
    for (Node* child : scope->children) scope->firstByName->emplace(child->name, child);
  }
  const auto found = scope->firstByName->find(name);
  return found == scope->firstByName->end() ? nullptr : found->second;
}

// Before loading this answers false rather than throwing as Scope would.
bool XMLArchive::HasEntry(std::string_view name) { return !mScopes.empty() && Child(name) != nullptr; }

// Requires a type attribute to exist, but its value is not looked at here.
const XMLArchive::Node& XMLArchive::AttributeNode(std::string_view name) const {
  const Node* attrNode = Child(name);
  if (!attrNode) Fail("cant find attribute '" + std::string(name) + "'", ThrowSites::kAttributeFound);
  if (attrNode->kind != kAttributeNode) {
    Fail("node is not an attribute '" + std::string(StartTag(*attrNode)) + "'", ThrowSites::kIsAttribute);
  }
  std::string_view type;
  if (!FindTagValue(*attrNode, "type", type)) {
    Fail("cant find type for attribute '" + std::string(StartTag(*attrNode)) + "'",
         ThrowSites::kAttributeType);
  }
  return *attrNode;
}

// Any other content, including " true" or "TRUE", reads as false.
bool XMLArchive::ReadBool(std::string_view name) { return Content(AttributeNode(name)) == "true"; }

std::int32_t XMLArchive::ReadInt(std::string_view name) {
  return NumberText::ParseLong32(Content(AttributeNode(name)));
}

std::int64_t XMLArchive::ReadInt64(std::string_view name) {
  return NumberText::DoubleToInt64(NumberText::ParseDouble(Content(AttributeNode(name))));
}

double XMLArchive::ReadFloat(std::string_view name) {
  return NumberText::ParseDouble(Content(AttributeNode(name)));
}

// Refused on reading as on writing, so state taken here can always be saved again.
std::string XMLArchive::ReadString(std::string_view name) {
  const std::string_view value = Content(AttributeNode(name));
  CheckStorable(name, value);
  return std::string(value);
}

ObjectId XMLArchive::ReadObjectId(std::string_view name) {
  return static_cast<ObjectId>(NumberText::ParseInt64(Content(AttributeNode(name))));
}

// With bin_size="3" and content "0A FF" the bytes are 0x0A, 0xFF, 0x00: missing digits leave
// value-initialised zeros, a lone last digit is dropped, and length is the declared count either
// way.
std::unique_ptr<std::uint8_t[]> XMLArchive::ReadBinary(std::string_view name, size_t& length) {
  const Node& node = AttributeNode(name);
  std::string_view sizeText;
  FindTagValue(node, "bin_size", sizeText);
  const size_t count = ReadSize(sizeText, kMaxBinarySize, name);
  // One spare byte, so a zero count still gets an allocation.
  auto bytes = std::make_unique<std::uint8_t[]>(count + 1);
  size_t decoded = 0;
  int pending = -1;
  // Digits beyond the count are dropped, but the whole value must be hex: a damaged one is refused
  // rather than read as bytes nobody wrote.
  for (char c : Content(node)) {
    if (IsSpace(c)) continue;
    const int digit = HexDigit(c);
    if (digit < 0) Fail("illegal hex digit in '" + std::string(name) + "'", ThrowSites::kHexDigits);
    // Digits past the count are still checked by the test above, then dropped.
    if (decoded >= count) continue;
    if (pending < 0) {
      pending = digit;
    } else {
      bytes[decoded++] =
          static_cast<std::uint8_t>((static_cast<unsigned>(pending) << 4) + static_cast<unsigned>(digit));
      pending = -1;
    }
  }
  length = count;
  return bytes;
}

namespace {

template <class Value>
void ReadNumbers(std::string_view content, std::string_view sizeText, std::string_view name,
                 std::vector<Value>& values) {
  // resize keeps earlier elements, so entries beyond the end of the content hold zero when new and
  // the vector's old values otherwise.
  const size_t count = ReadSize(sizeText, kMaxVectorSize, name);
  values.resize(count);
  // Each position of a run of white space reads as the position after the run does, so that is
  // parsed once per run rather than once per position.
  size_t runEnd = 0;
  size_t runUsed = 0;
  double runNumber = 0.0;
  bool parsed = false;
  size_t at = 0;
  // Stops at count entries or at the end of the content, whichever comes first.
  for (size_t i = 0; i < count && at < content.size(); ++i) {
    if (!parsed || at > runEnd) {
      runEnd = at;
      while (runEnd < content.size() && IsSpace(content[runEnd])) ++runEnd;
      runNumber = NumberText::ParseDouble(content.substr(runEnd), &runUsed);
      parsed = true;
    }
    // With content "\t1.5|" and at 0, runEnd is 1 and runUsed 3, so used is 4, the entry is 1.5
    // and at moves to 5, past the '|'; when nothing parses the entry is 0 and at moves by one.
    const size_t used = runUsed ? runEnd - at + runUsed : 0;
    values[i] = static_cast<Value>(used ? runNumber : 0.0);
    at += used ? used + 1 : 1;
  }
}

}  // namespace

void XMLArchive::ReadVectorOfDouble(std::string_view name, std::vector<double>& values) {
  const Node& node = AttributeNode(name);
  std::string_view sizeText;
  FindTagValue(node, "vec_size", sizeText);
  ReadNumbers(Content(node), sizeText, name, values);
}

void XMLArchive::ReadVectorOfFloat(std::string_view name, std::vector<float>& values) {
  const Node& node = AttributeNode(name);
  std::string_view sizeText;
  FindTagValue(node, "vec_size", sizeText);
  ReadNumbers(Content(node), sizeText, name, values);
}

// Does nothing while writing; the type argument is not used, only the presence of a type attribute
// is required.
void XMLArchive::EnterObject(std::string_view name, std::string_view) {
  if (mOut) return;
  Node* objNode = Child(name);
  if (!objNode) Fail("cant find object '" + std::string(name) + "'", ThrowSites::kObjectFound);
  if (objNode->kind != kObjectNode) {
    Fail("node is not an object '" + std::string(StartTag(*objNode)) + "'", ThrowSites::kIsObject);
  }
  std::string_view type;
  if (!FindTagValue(*objNode, "type", type)) {
    Fail("cant find type for object '" + std::string(StartTag(*objNode)) + "'", ThrowSites::kObjectType);
  }
  mScopes.push_back(objNode);
}

// The root scope is never popped.
void XMLArchive::LeaveObject() {
  if (mScopes.size() > 1) mScopes.pop_back();
}

// All or nothing: when a name is missing, every scope this call pushed is popped again, and it
// returns false instead of throwing when loading has not begun.
bool XMLArchive::EnterObjectPath(const std::vector<std::string>& names) {
  size_t entered = 0;
  for (const std::string& name : names) {
    Node* child = mScopes.empty() ? nullptr : Child(name);
    if (!child) {
      mScopes.resize(mScopes.size() - entered);
      return false;
    }
    mScopes.push_back(child);
    ++entered;
  }
  return true;
}

// With scopes root, a, b, a count of 2 returns to the root and 3 is refused, leaving the scopes as
// they were; the root is never removed.
bool XMLArchive::LeaveObjects(int count) {
  if (count < 0 || static_cast<size_t>(count) + 1 > mScopes.size()) return false;
  mScopes.resize(mScopes.size() - static_cast<size_t>(count));
  return true;
}

// Looks in the id index that BeginLoad built, so this fails for any id before loading.
std::string XMLArchive::ReadObjectType(ObjectId id) {
  const auto found = mIdIndex.find(id);
  if (found == mIdIndex.end())
    Fail("cant find object with id " + std::to_string(id), ThrowSites::kObjectIdFound);
  std::string_view type;
  if (!FindTagValue(*found->second, "type", type)) {
    Fail("cant find type for object '" + std::string(StartTag(*found->second)) + "'",
         ThrowSites::kObjectType);
  }
  return std::string(type);
}

}  // namespace Serialization
