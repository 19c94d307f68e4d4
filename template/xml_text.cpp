/*
 * Readies raw text for TinyXML and checks strings against UTF-8 rules. PrepareParseText cuts the
 * text at the first zero byte and turns CR line ends into LF. It refuses text that ends inside a
 * multibyte sequence or exceeds the depth, attribute and node limits, and pads the rest with
 * zeros. ParseXmlText clears the document and parses only a buffer that passed.
 */
#include "template/xml_text.h"

#include <cstdint>

namespace kav::tmpl {

// Only the last three bytes need checking, since a four-byte lead at n-4 already fits. For text
// ending in 0xEF then a space, 0xEF sits at n-2 and needs 3 bytes, and n-2+3 > n.
bool EndsInsideUtf8Sequence(std::string_view text) {
  size_t n = text.size();
  for (size_t i = n > 3 ? n - 3 : 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (need > 1 && i + need > n) return true;
  }
  return false;
}

// Leads 0xC0, 0xC1, 0xF5 and up, and stray continuation bytes, are refused. A decoded value that
// is overlong, a surrogate or above 0x10FFFF fails: E0 80 80 gives 0, below 0x800.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + length > n) return false;
    for (size_t k = 1; k < length; ++k) {
      unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

bool WithinDocumentLimits(std::string_view t) {
  // Follows TinyXML's view of markup closely enough never to count less:
  // a construct TinyXML would read differently makes it stop with an
  // error at that point anyway.
  const size_t n = t.size();
  size_t depth = 0;
  size_t nodes = 0;
  size_t i = 0;
  auto skipPast = [&](std::string_view end) {
    size_t at = t.find(end, i);
    i = at == std::string_view::npos ? n : at + end.size();
  };
  while (i < n) {
    size_t lt = t.find('<', i);
    if (lt == std::string_view::npos || lt + 1 >= n) break;
    i = lt + 1;
    // Every "<" counts toward the node limit, including end tags, comments and declarations. Each
    // attribute's "=" adds one more.
    if (++nodes > kMaxMarkupNodes) return false;
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (c == '/') {
      if (depth > 0) --depth;
      skipPast(">");
    } else if (t.compare(i, 3, "!--") == 0) {
      skipPast("-->");
    } else if (t.compare(i, 8, "![CDATA[") == 0) {
      skipPast("]]>");
    } else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80)) {
      skipPast(">");  // declaration, DOCTYPE, unknown markup
    } else {
      size_t attributes = 0;
      char quote = 0;
      bool closed = false;
      bool empty = false;
      // Quoted text is skipped, so a ">" or "=" inside an attribute value neither ends the tag nor
      // counts as an attribute.
      for (; i < n; ++i) {
        char ch = t[i];
        if (quote) {
          if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
          quote = ch;
        } else if (ch == '=') {
          if (++attributes > kMaxAttributesPerElement || ++nodes > kMaxMarkupNodes) return false;
        } else if (ch == '>') {
          // A "/" just before ">" marks an empty element, which adds no depth.
          empty = t[i - 1] == '/';
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed) break;
      if (!empty && ++depth > kMaxElementDepth) return false;
    }
  }
  return true;
}

bool PrepareParseText(std::string_view text, std::string& out) {
  out.clear();
  // Text from the first zero byte on is dropped, and text that starts with zero is refused.
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return false;
  out.reserve(text.size() + kParsePadding);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  // No well-formed document ends inside a character.
  if (EndsInsideUtf8Sequence(out) || !WithinDocumentLimits(out)) {
    out.clear();
    return false;
  }
  // Padding is added only after the checks, so the zeros are never mistaken for content by them.
  out.append(kParsePadding, '\0');
  return true;
}

bool ParseXmlText(TiXmlDocument& doc, std::string_view text, TiXmlEncoding encoding) {
  // Clearing comes first, so a refused text leaves an empty document with no earlier error.
  doc.Clear();
  doc.ClearError();
  std::string buffer;
  if (!PrepareParseText(text, buffer)) return false;
  doc.Parse(buffer.c_str(), nullptr, encoding);
  return !doc.Error();
}

}  // namespace kav::tmpl
