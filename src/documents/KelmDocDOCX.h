// Saves a document as an Office Open XML word-processing package (DOCX).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/KelmDocBaseDocument.h"
#include "documents/KelmDocPackage.h"

class TDocXML;
class TXMLNode;

// The pixel size of a picture file; 0 x 0 when it cannot be read.
using TImageSizeFunc = std::function<void(const std::string& AFileName, int32_t& AWidth,
                                          int32_t& AHeight)>;

inline const std::string kDocDOCXGenerator = "Orvello DOCX Creator - " + kDocMakerDomain;

class TDocDOCX : public TBaseDocument {
 public:
  // Calibri as default font and for the body's style and headings.
  TDocDOCX();

  // Relation numbers of the header and footer parts, assigned while saving.
  int32_t HeaderRelationID = 0;
  int32_t FooterRelationID = 0;
  // Reads the size of each linked picture; the picture header reader by default.
  TImageSizeFunc ImageSize;

  // Writes the package; False, with any previous file kept, when it could
  // not be written completely.
  bool SaveToFile(const std::string& AFileName);

  // The XML parts in archive order. Assigns the relation numbers, and the
  // media names and sizes of linked pictures.
  std::vector<TDocPackagePart> GetPackageParts();

 private:
  std::string GetContentTypesXML() const;
  std::string GetPackageRelsXML() const;
  std::string GetAppXML() const;
  std::string GetCoreXML() const;
  std::string GetDocumentRelsXML();
  std::string GetFontTableXML() const;
  // A page colour other than white, written with the settings part that shows it.
  bool HasPageBackground() const;
  std::string GetSettingsXML() const;
  std::string GetDocumentXML() const;
  std::string GetStylesXML() const;
  std::string GetHeaderXML() const { return GetHeaderFooterXML("w:hdr", Header(), "Header"); }
  std::string GetFooterXML() const { return GetHeaderFooterXML("w:ftr", Footer(), "Footer"); }
  std::string GetHeaderFooterXML(const std::string& ARootName, const TDocumentSection& ASection,
                                 const std::string& AStyleID) const;
  void AddParagraphStyle(TXMLNode& ANode, const std::string& AStyleID, const std::string& AName,
                         const std::string& ABaseStyle, const std::string& ANextStyle,
                         const TDocParagraphStyle& AFormat) const;
  void AddBodyItem(TXMLNode& ABody, const TDocContent& AItem) const;
  void AddPicture(TXMLNode& ARun, int32_t ARelationID, const TDocEmbeddedContentRec& AImage) const;
  void AddSectionProperties(TXMLNode& ABody) const;
  // Made afresh for every save.
  std::unique_ptr<TDocStyleNames> FStyleIDs;
};

// Picture sizes: pixels / 72 x 361440, halves to even (5020 per pixel).
int64_t PixelsToEMU(int32_t APixels);
