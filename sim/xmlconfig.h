// A device's configuration document: the XML that a configuration backup
// carries, addressed with the element paths of the device model.
//
// A path names elements from the root down, one segment per level, separated
// by "/": "wlan/inf[id=$]/ssid".  A segment "name[attr=value]" takes the first
// child of that name whose attribute equals value (ignoring case); a plain
// segment takes the first child of that name; "$" in a path stands for the
// row number given with it.
#pragma once

#include <tinyxml.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::sim {

bool validXmlPath(std::string_view path);

class ConfigDoc {
 public:
  ConfigDoc();
  ~ConfigDoc();
  ConfigDoc(const ConfigDoc& other);
  ConfigDoc& operator=(const ConfigDoc& other);
  // Moving hands the tree over without copying it.
  ConfigDoc(ConfigDoc&& other);
  ConfigDoc& operator=(ConfigDoc&& other);

  // The default document with the given root name, holding one radio
  // (<wlan><inf id="1">) or, for a dual-band device, also the 5 GHz radio.
  static ConfigDoc defaults(const std::string& rootName, int bandCount);

  bool parse(const std::string& text, std::string* error);
  bool load(const std::string& path, std::string* error);
  // Writes the document so that the file holds either the old or the new
  // text whatever happens: a temporary file in the same folder, flushed to
  // disk, then renamed over the old one.
  bool saveAtomic(const std::string& path, std::string* error) const;
  // The document as text, LF line endings, with its XML declaration.  The
  // text is kept until the document changes: asking again costs nothing.
  const std::string& text() const;

  // A change of several steps that can be taken back as a whole: after
  // keepUndo(), the first step keeps a copy of the document as it was;
  // undo() puts that copy back, and dropUndo() forgets it.  A change that
  // touches nothing copies nothing.
  void keepUndo();
  void undo();
  void dropUndo();

  std::string rootName() const;
  void setRootName(const std::string& name);
  // Adds the 5 GHz radio (a copy of radio 1 set to wireless mode 9) when a
  // dual-band device's document lacks it.  Returns true if it changed.
  bool ensureRadios(int bandCount);

  // Text of the element, std::nullopt when the element does not exist.
  std::optional<std::string> get(std::string_view path, uint32_t row = 0) const;
  // Sets the element's text, creating missing elements on the way.
  // False only for a malformed path.
  bool set(std::string_view path, std::string_view value, uint32_t row = 0);

  // Texts of the children called `name` of the element at `path`, in
  // document order; empty when the element does not exist.
  std::vector<std::string> childTexts(std::string_view path, std::string_view name) const;
  // Removes every child called `name` of the element at `path`.
  void removeChildren(std::string_view path, std::string_view name);
  // Removes the element of one row of a table, rowPath naming a row by its
  // last segment's predicate ("qos/rules/rule[id=$]"), and numbers the rows
  // after it, up to the first one missing, one less: they move up one
  // place with every element they hold.  False, changing nothing, when the
  // row does not exist or the last segment has no "[attribute=$]".
  bool removeRow(std::string_view rowPath, uint32_t row);

 private:
  // Every change of the document starts here.
  void changing();

  // By pointer, so that a document moves without copying its tree.
  std::unique_ptr<TiXmlDocument> doc_;
  mutable std::optional<std::string> text_;
  bool keepUndo_ = false;
  std::unique_ptr<TiXmlDocument> undo_;
};

}  // namespace kav::sim
