// Saves the body of a document as HTML with an embedded style sheet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "documents/KelmDocBaseDocument.h"

inline const std::string kDocHTMLGenerator = "Orvello HTML Creator - " + kDocMakerDomain;

class TDocHTML : public TBaseDocument {
 public:
  // Page margins of 0.7 cm.
  TDocHTML();

  std::string LineEndingHTML;  // after the skeleton's lines and block elements
  bool WriteBOM = false;
  int32_t Encoding = 65001;  // code page of the file and of its meta charset

  // Appends a ready "p" element: the text escaped (line feeds as "<br>" when
  // asked), the inline style and the class of a valid style index escaped
  // as attribute values.
  void AddStyledParagraph(const std::string& AText, const std::string& AInlineStyle,
                          int32_t AStyleIndex, bool ALineBreaksToBR);
  // Writes the file in Encoding; False when it could not be written (any
  // previous file is then kept).
  bool SaveToFile(const std::string& AFileName) const;
  // The whole document as UTF-8 text.
  std::string GetHTML() const;

 private:
  // The class token of a valid style index, escaped for an attribute.
  std::string ClassAttribute(int32_t AStyleIndex) const;
  void AppendSection(std::string& AOut, const TDocumentSection& ASection) const;
};

// The one class token a style name becomes in both the class attribute and the
// style sheet: a blank or other white space would split the attribute into
// several classes, so each becomes "_".
std::string HTMLClassName(std::string_view AStyleName);

// A value for a CSS string in double quotes: quote and backslash escaped, and
// "<" as "\3C " so that no value can end the style element.
std::string EscapeCSSString(std::string_view AText);
