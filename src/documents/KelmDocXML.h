// A very small XML writer: a tree of elements built in memory and turned into
// one UTF-8 text without indentation. It only writes, never parses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KelmArrayObjects.h"
#include "foundation/KelmBasic.h"

// "&", "<", ">", the apostrophe and the quotation mark as entities. Bytes that
// form no well-formed UTF-8 character (stray, cut, over-long, surrogate or
// beyond U+10FFFF) become blanks; control characters that XML 1.0 forbids
// (all below 0x20 but tab, LF and CR) and U+FFFE and U+FFFF are dropped.
// Writers apply it to document values they place in attribute values.
std::string EscapeXMLText(std::string_view AText);
void AppendEscapedXMLText(std::string& AOut, std::string_view AText);

// One element; with an empty name a bare text (its children are not written).
class TXMLNode {
 public:
  explicit TXMLNode(std::string AName);
  TXMLNode(std::string AName, std::string AContent, bool AEscapeContent);
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;

  std::string Name;
  std::string Content;  // written after the start tag, before the children
  bool EscapeContent = true;
  // Written in the order added, values unchanged: callers escape them.
  TKeyValueArrayObj& Attributes() { return FAttributes; }
  const TKeyValueArrayObj& Attributes() const { return FAttributes; }

  int32_t NodeCount() const { return static_cast<int32_t>(FNodes.size()); }
  TXMLNode& Node(int32_t AIndex) const { return *FNodes.at(AIndex); }
  // Takes ownership; returns the new child's index.
  int32_t AddNode(std::unique_ptr<TXMLNode> ANode);
  TXMLNode* AddNode(const std::string& AName, const std::string& AContent = std::string(),
                    bool AEscapeContent = true);
  // The first pair always; each later pair unless its key is NoValueMarker.
  TXMLNode* AddNodeWithAttributes(const std::string& AName, const std::string& AKey1,
                                  const std::string& AValue1,
                                  const std::string& AKey2 = NoValueMarker,
                                  const std::string& AValue2 = NoValueMarker,
                                  const std::string& AKey3 = NoValueMarker,
                                  const std::string& AValue3 = NoValueMarker,
                                  const std::string& AKey4 = NoValueMarker,
                                  const std::string& AValue4 = NoValueMarker);
  // The first child of exactly this name, or none.
  TXMLNode* FindNode(const std::string& AName) const;
  TXMLNode* FindOrAddNode(const std::string& AName);

  std::string GetText() const;
  void AppendText(std::string& AOut) const;

 private:
  std::vector<std::unique_ptr<TXMLNode>> FNodes;
  TKeyValueArrayObj FAttributes;
};

class TDocXML {
 public:
  explicit TDocXML(const std::string& ARootName);

  TXMLNode& RootNode() const { return *FRootNode; }
  bool XMLDeclaration = true;
  bool XMLDeclarationStandalone = false;
  int32_t XMLEncoding = 65001;  // code page named in the declaration
  const std::string& XMLVersion() const { return FXMLVersion; }

  std::string GetDeclaration() const;
  // The declaration and one line feed when asked for, then the root's text.
  std::string PlainText() const;

 private:
  std::unique_ptr<TXMLNode> FRootNode;
  std::string FXMLVersion = "1.0";
};
