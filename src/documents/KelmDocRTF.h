// Saves a document as Rich Text Format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "documents/KelmDocBaseDocument.h"

inline const std::string kDocRTFGenerator = "Orvello RTF Creator - " + kDocMakerDomain;

class TDocRTF : public TBaseDocument {
 public:
  TDocRTF();
  // Writes the document as UTF-8 text; False when the file could not be
  // written (any previous file is then kept).
  bool SaveToFile(const std::string& AFileName) const;
  // The whole RTF text.
  std::string GetRTF() const;
  // The control words of a style of the style table; empty for an index outside it.
  std::string GetStyleFormat(int32_t AIndex) const;
  // The page-count field, its result in the font, size and colour of AStyle.
  std::string PageCountField(const TDocParagraphStyle& AStyle) const;

 private:
  // Font, size and colour.
  std::string CharacterWords(const TDocParagraphStyle& AStyle) const;
  std::string StyleWords(const TDocParagraphStyle& AStyle) const;
  void AppendSection(std::string& AOut, const TDocumentSection& ASection) const;
  void AppendTextBox(std::string& AOut, const TDocTextBox& ABox) const;
  void AppendTable(std::string& AOut, const TDocTable& ATable) const;
};

// Backslash and braces escaped; every character from U+0080 as "\u" with its
// signed 16-bit value (zero-padded to four digits when positive) and "?",
// characters above U+FFFF as a surrogate pair. A byte that starts no valid
// UTF-8 character stands for the character of its own value. The text ends
// at the first NUL.
std::string EscapeRTFText(std::string_view AText);
