/*
 * Reads, edits and prints a device configuration held as a TinyXML tree, reaching elements by
 * slash-separated paths. Every path goes through parsePath, which splits it into segments with an
 * optional attribute predicate and puts the row number in place of "$". child then walks one level
 * per segment, and get, set, removeRow and the list helpers all reuse that walk. ConfigDoc owns
 * its tree by pointer and caches the printed text; each method that alters the tree calls
 * changing() first, which drops that cache and, while undo is kept, copies the tree once. parse
 * builds a fresh tree and swaps it in only after every check passes.
 */
#include "sim/xmlconfig.h"

#include <strings.h>

#include <cctype>
#include <utility>
#include <vector>

#include "sim/default_config.h"
#include "sim/files.h"
#include "template/xml_text.h"

namespace kav::sim {
namespace {

// One level of a path: the element name, plus the attribute and value the element must carry when
// attr is not empty.
struct Segment {
  std::string name;
  std::string attr;   // empty: no predicate
  std::string value;
};

// The cast to unsigned char keeps isalnum defined for bytes above 127.
bool nameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// A value of an XML declaration that prints back as it reads ("1.0",
// "UTF-8", "yes").
bool plainDeclarationValue(const char* value) {
  // A null or empty value passes, so a declaration that lacks an attribute is left as it is.
  for (const char* p = value; p && *p; ++p)
    if (!nameChar(*p)) return false;
  return true;
}

// Any fault in any segment rejects the whole path, never a partial list; "wlan/inf[id=$]/ssid"
// with row 2 gives {wlan}, {inf, id, "2"}, {ssid}.
std::optional<std::vector<Segment>> parsePath(std::string_view path, uint32_t row) {
  std::vector<Segment> out;
  if (path.empty()) return std::nullopt;
  const std::string rowText = std::to_string(row);
  while (true) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    Segment s;
    size_t open = seg.find('[');
    std::string_view name = seg.substr(0, open);
    // An empty name rejects a leading "/", a doubled "//" and a segment that starts with "[".
    if (name.empty()) return std::nullopt;
    for (char c : name)
      if (!nameChar(c)) return std::nullopt;
    s.name = name;
    if (open != std::string_view::npos) {
      // A "[" requires the segment to end in "]", so "a[" and "a[id=1]x" fail; the predicate is
      // the text between the two brackets.
      if (seg.back() != ']') return std::nullopt;
      std::string_view pred = seg.substr(open + 1, seg.size() - open - 2);
      size_t eq = pred.find('=');
      // Needs "attr=value" with a non-empty attribute: "a[id]" and "a[=1]" fail here.
      if (eq == std::string_view::npos || eq == 0) return std::nullopt;
      for (char c : pred.substr(0, eq))
        if (!nameChar(c)) return std::nullopt;
      s.attr = pred.substr(0, eq);
      // Each "$" becomes the row's decimal text, so "r$" with row 12 gives "r12"; brackets inside
      // the value are refused.
      for (char c : pred.substr(eq + 1)) {
        if (c == '$')
          s.value += rowText;
        else if (c == '[' || c == ']' || c == '/')
          return std::nullopt;
        else
          s.value += c;
      }
      // "a[id=]" fails here; a value of only "$" is never empty, because the row text has at least
      // one digit.
      if (s.value.empty()) return std::nullopt;
    }
    out.push_back(std::move(s));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// The element name and attribute name must match exactly, but the value is compared ignoring ASCII
// case; a missing attribute never matches.
bool matches(const TiXmlElement* e, const Segment& s) {
  if (s.name != e->Value()) return false;
  if (s.attr.empty()) return true;
  const char* v = e->Attribute(s.attr.c_str());
  return v && strcasecmp(v, s.value.c_str()) == 0;
}

// Returns the first match in document order, so a later sibling with the same name and predicate
// cannot be reached by any path.
TiXmlElement* child(TiXmlNode* parent, const Segment& s) {
  for (TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
    if (matches(e, s)) return e;
  return nullptr;
}

// Used by childTexts and removeChildren with row 0, so a "$" in their paths stands for "0"; the
// first segment names a child of the root, not the root itself.
TiXmlElement* element(const TiXmlDocument& doc, std::string_view path) {
  auto segs = parsePath(path, 0);
  if (!segs) return nullptr;
  TiXmlElement* node = const_cast<TiXmlElement*>(doc.RootElement());
  for (const Segment& s : *segs) {
    if (!node) return nullptr;
    node = child(node, s);
  }
  return node;
}

// Returns the first direct text child even when elements come before it; an element holding only
// elements has none.
TiXmlText* firstText(TiXmlNode* e) {
  for (TiXmlNode* n = e->FirstChild(); n; n = n->NextSibling())
    if (TiXmlText* t = n->ToText()) return t;
  return nullptr;
}

}  // namespace

// Any row gives the same verdict, since a row's text is digits only and never empty.
bool validXmlPath(std::string_view path) { return parsePath(path, 1).has_value(); }

ConfigDoc::ConfigDoc() : doc_(std::make_unique<TiXmlDocument>()) {}

ConfigDoc::~ConfigDoc() = default;

// Deep-copies the tree so the two documents never share nodes; the cached text still describes the
// copy, and the undo state starts fresh.
ConfigDoc::ConfigDoc(const ConfigDoc& other)
    : doc_(std::make_unique<TiXmlDocument>(*other.doc_)), text_(other.text_) {}

// changing() runs before the overwrite so that a kept undo snapshot holds the old tree.
ConfigDoc& ConfigDoc::operator=(const ConfigDoc& other) {
  if (this == &other) return *this;
  changing();
  *doc_ = *other.doc_;
  text_ = other.text_;
  return *this;
}

// The source is left with a fresh empty tree, so parse and get still work on it; its cache is
// reset explicitly because a moved-from optional may still hold a value.
ConfigDoc::ConfigDoc(ConfigDoc&& other)
    : doc_(std::exchange(other.doc_, std::make_unique<TiXmlDocument>())), text_(std::move(other.text_)) {
  other.text_.reset();
}

ConfigDoc& ConfigDoc::operator=(ConfigDoc&& other) {
  if (this == &other) return *this;
  changing();
  // other takes this document's old tree: no tree is copied either way.
  std::swap(doc_, other.doc_);
  // changing() has already emptied this cache, so the other document ends up with no cached text
  // for the tree it receives.
  std::swap(text_, other.text_);
  return *this;
}

// Only the first change after keepUndo() copies the tree; later steps find undo_ set and copy
// nothing.
void ConfigDoc::changing() {
  text_.reset();
  if (keepUndo_ && !undo_) undo_ = std::make_unique<TiXmlDocument>(*doc_);
}

// Discards any older snapshot so that undo() returns to the state after this call.
void ConfigDoc::keepUndo() {
  keepUndo_ = true;
  undo_.reset();
}

// With no snapshot this does nothing; afterwards undo_ is empty while keepUndo_ stays set, so the
// next change takes a new snapshot.
void ConfigDoc::undo() {
  if (undo_) {
    doc_ = std::move(undo_);
    text_.reset();
  }
}

void ConfigDoc::dropUndo() {
  keepUndo_ = false;
  undo_.reset();
}

// The root is renamed before ensureRadios, which adds radio 2 only when bandCount is at least 2.
ConfigDoc ConfigDoc::defaults(const std::string& rootName, int bandCount) {
  ConfigDoc d;
  std::string error;
  d.parse(kDefaultConfigXml, &error);
  d.setRootName(rootName);
  d.ensureRadios(bandCount);
  return d;
}

bool ConfigDoc::parse(const std::string& text, std::string* error) {
  // The document is read as UTF-8, and what it prints must read back: a
  // text that is not UTF-8 could print as one that ends inside a character.
  const std::string_view content = std::string_view(text).substr(0, text.find('\0'));
  if (!tmpl::IsValidUtf8(content)) {
    if (error) *error = "XML error: the text is not UTF-8";
    return false;
  }
  auto parsedDoc = std::make_unique<TiXmlDocument>();
  TiXmlDocument& doc = *parsedDoc;
  // The guarded parse the template code uses too: TinyXML would read past
  // the end of a text that stops inside a UTF-8 character.
  const bool parsed = tmpl::ParseXmlText(doc, text, TIXML_ENCODING_UTF8);
  // A failure that TinyXML records no error for gets its own message, without a line number.
  if (!parsed && !doc.Error()) {
    if (error) *error = "XML error: empty, cut off inside a character, or beyond the size limits";
    return false;
  }
  // A parse that succeeds but yields no root element, such as a lone declaration, is refused too.
  if (!parsed || !doc.RootElement()) {
    if (error)
      *error = std::string("XML error: ") + (doc.Error() ? doc.ErrorDesc() : "no root element") + " at line " +
               std::to_string(doc.ErrorRow());
    return false;
  }
  // TinyXML prints a declaration's values between double quotes as they
  // are: one that holds a quote (read from "&quot;") or markup would be
  // written as a document that cannot be read back.  Such a declaration
  // becomes the plain one this document is written with.
  for (TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
    TiXmlDeclaration* decl = node->ToDeclaration();
    if (!decl || (plainDeclarationValue(decl->Version()) && plainDeclarationValue(decl->Encoding()) &&
                  plainDeclarationValue(decl->Standalone())))
      continue;
    node = doc.ReplaceChild(node, TiXmlDeclaration("1.0", "UTF-8", ""));
    if (!node) return false;
  }
  // The document changes only here, after every check, so a refused text leaves the old tree,
  // cache and undo state as they were.
  changing();
  doc_ = std::move(parsedDoc);
  return true;
}

bool ConfigDoc::load(const std::string& path, std::string* error) {
  auto data = readFile(path);
  if (!data) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  if (!parse(*data, error)) {
    // The path is put in front of parse's message so the caller sees which file failed.
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

// The cache is mutable so const callers share it; changing() and undo() clear it. A declaration is
// added only when the tree does not start with one, so a parsed declaration is never doubled.
const std::string& ConfigDoc::text() const {
  if (text_) return *text_;
  TiXmlPrinter printer;
  printer.SetIndent("  ");
  printer.SetLineBreak("\n");
  doc_->Accept(&printer);
  std::string out = printer.Str();
  if (!doc_->FirstChild() || !doc_->FirstChild()->ToDeclaration())
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n" + out;
  text_ = std::move(out);
  return *text_;
}

bool ConfigDoc::saveAtomic(const std::string& path, std::string* error) const {
  // The document itself is untouched, so a failed write leaves it as it was.
  return writeFileAtomic(path, text(), error);
}

std::string ConfigDoc::rootName() const {
  const TiXmlElement* root = doc_->RootElement();
  // Empty for a document with no root, such as a default-constructed one.
  return root ? root->Value() : "";
}

void ConfigDoc::setRootName(const std::string& name) {
  changing();
  // Without a root nothing is renamed, but changing() has still dropped the cache.
  if (TiXmlElement* root = doc_->RootElement()) root->SetValue(name);
}

// Without a wlan element, set creates radio 2 holding only wlmode. Otherwise radio 1 is copied
// right after itself with id 2, keeping all its settings, and wlmode and channel are then
// overwritten.
bool ConfigDoc::ensureRadios(int bandCount) {
  if (bandCount < 2 || get("wlan/inf[id=2]")) return false;
  changing();
  TiXmlElement* root = doc_->RootElement();
  TiXmlElement* wlan = root ? root->FirstChildElement("wlan") : nullptr;
  if (!wlan) {
    set("wlan/inf[id=2]/wlmode", "9");
    return true;
  }
  // This fixed path always parses into a single segment, matched here against wlan's direct
  // children.
  TiXmlElement* first = child(wlan, *parsePath("inf[id=1]", 1)->begin());
  if (first) {
    TiXmlElement copy(*first);
    copy.SetAttribute("id", "2");
    wlan->InsertAfterChild(first, copy);
  }
  set("wlan/inf[id=2]/wlmode", "9");
  set("wlan/inf[id=2]/channel", "36");
  return true;
}

// A missing element at any level gives std::nullopt; an element with no text gives "". Only the
// first text child counts.
std::optional<std::string> ConfigDoc::get(std::string_view path, uint32_t row) const {
  auto segs = parsePath(path, row);
  if (!segs) return std::nullopt;
  TiXmlNode* node = const_cast<TiXmlElement*>(doc_->RootElement());
  if (!node) return std::nullopt;
  for (const Segment& s : *segs) {
    node = child(node, s);
    if (!node) return std::nullopt;
  }
  TiXmlText* t = firstText(node);
  return t ? std::string(t->Value()) : std::string();
}

// A missing element is appended as the last child of its parent, with the predicate's attribute
// set so the same path finds it again: "inf[id=3]/multi" creates <inf id="3"> then <multi>.
bool ConfigDoc::set(std::string_view path, std::string_view value, uint32_t row) {
  auto segs = parsePath(path, row);
  if (!segs) return false;
  // With no root there is nothing to attach elements to; the return comes before changing(), so
  // cache and undo stay as they are.
  if (!doc_->RootElement()) return false;
  changing();
  TiXmlNode* node = doc_->RootElement();
  for (const Segment& s : *segs) {
    TiXmlElement* next = child(node, s);
    if (!next) {
      TiXmlElement e(s.name);
      if (!s.attr.empty()) e.SetAttribute(s.attr, s.value);
      next = node->InsertEndChild(e)->ToElement();
    }
    node = next;
  }
  TiXmlText* t = firstText(node);
  // An empty value removes the text node, but the element stays, so get then returns "".
  if (value.empty()) {
    if (t) node->RemoveChild(t);
  } else if (t) {
    t->SetValue(std::string(value));
  } else {
    // New text goes before any child elements, as in a <wepkey> that holds text followed by a
    // <keyformat>.
    TiXmlText text{std::string(value)};
    if (node->FirstChild())
      node->InsertBeforeChild(node->FirstChild(), text);
    else
      node->InsertEndChild(text);
  }
  return true;
}

// Each direct child with exactly this name adds one entry, "" when it has no text.
std::vector<std::string> ConfigDoc::childTexts(std::string_view path, std::string_view name) const {
  std::vector<std::string> out;
  TiXmlElement* parent = element(*doc_, path);
  if (!parent) return out;
  const std::string n(name);
  for (TiXmlElement* e = parent->FirstChildElement(n); e; e = e->NextSiblingElement(n)) {
    TiXmlText* t = firstText(e);
    out.push_back(t ? t->Value() : "");
  }
  return out;
}

void ConfigDoc::removeChildren(std::string_view path, std::string_view name) {
  // Checked before changing(), so a missing parent neither clears the cache nor takes a snapshot.
  if (!element(*doc_, path)) return;
  changing();
  TiXmlElement* parent = element(*doc_, path);
  const std::string n(name);
  while (TiXmlElement* e = parent->FirstChildElement(n)) parent->RemoveChild(e);
}

bool ConfigDoc::removeRow(std::string_view rowPath, uint32_t row) {
  // The row number must sit in the last segment's predicate: "q/rule[id=1]" and
  // "q/rule[id=$]/name" fail here.
  if (!rowPath.ends_with("=$]")) return false;
  auto segs = parsePath(rowPath, row);
  if (!segs) return false;
  TiXmlElement* parent = doc_->RootElement();
  // Every segment but the last leads to the table's parent; the last one picks the row.
  for (size_t i = 0; parent && i + 1 < segs->size(); ++i) parent = child(parent, (*segs)[i]);
  TiXmlElement* gone = parent ? child(parent, segs->back()) : nullptr;
  if (!gone) return false;
  changing();
  parent->RemoveChild(gone);
  // Each following row is found by rebuilding the path for next, then renumbered to next - 1.
  // Removing row 2 of ids 1, 2, 3, 5 turns 3 into 2, finds no 4 and stops, so 5 stays.
  for (uint32_t next = row + 1;; ++next) {
    TiXmlElement* e = child(parent, parsePath(rowPath, next)->back());
    if (!e) break;
    // Only the attribute changes, so each row keeps its place and its contents.
    e->SetAttribute(segs->back().attr, std::to_string(next - 1));
  }
  return true;
}

}  // namespace kav::sim
