// Saves a document as an OpenDocument text package (ODT).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "documents/KelmDocBaseDocument.h"
#include "documents/KelmDocPackage.h"

class TXMLNode;

inline const std::string kDocODTGenerator = "Orvello ODT Creator - " + kDocMakerDomain;

class TDocODT : public TBaseDocument {
 public:
  TDocODT();

  bool AddManifestRDF = false;     // also "manifest.rdf"
  bool AddOOOAttributes = false;   // also the OpenOffice.org extension namespaces
  bool AddThumbnailImage = false;  // also a blank 128 x 128 thumbnail

  // Writes the package; False, with any previous file kept, when it could
  // not be written completely.
  bool SaveToFile(const std::string& AFileName);
  // The files of the package in archive order, "mimetype" first.
  std::vector<TDocPackagePart> GetPackageParts();

 private:
  std::string GetContentXML() const;
  std::string GetStylesXML() const;
  std::string GetMetaXML() const;
  std::string GetSettingsXML() const;
  std::string GetManifestXML() const;
  void AddRootNamespaces(TXMLNode& ARoot, bool AContent) const;
  std::unique_ptr<TXMLNode> GetFontFaceDeclsNode() const;
  std::unique_ptr<TXMLNode> GetStylesNode() const;
  std::unique_ptr<TXMLNode> GetPageLayoutNode() const;
  std::unique_ptr<TXMLNode> GetHeaderFooterNode(const std::string& ASuffix,
                                                const std::string& AStyleName,
                                                const TDocumentSection& ASection) const;
  void AddStyle(TXMLNode& AParent, const std::string& AName, const std::string& AFamily,
                const std::string& AParentStyle, const std::string& ANextStyle,
                const std::string& AClass, const TDocParagraphStyle& AFormat) const;

  std::unique_ptr<TDocStyleNames> FStyleNames;  // made afresh for every save
};

// Text as ODF paragraph content: escaped, tabs as "<text:tab/>", runs of
// blanks kept with "<text:s/>", and with ALineBreaks every line feed as
// "<text:line-break />".
std::string ODTText(const std::string& AText, bool ALineBreaks);

// A blank 128 x 128 grey-scale PNG picture.
const std::string& BlankThumbnailPNG();
