/*
 * Turns a tree of TXMLNode elements into one string. AppendText writes each element's start tag
 * with its attributes, then its own content, then its children depth-first, then its end tag.
 * TDocXML owns the root node and puts the declaration in front when asked. Content is escaped by
 * AppendEscapedXMLText unless a node turns EscapeContent off, and attribute values are written
 * exactly as stored.
 */
#include "documents/KelmDocXML.h"

#include "foundation/KelmTextFiles.h"

void AppendEscapedXMLText(std::string& AOut, std::string_view AText) {
  size_t pos = 0;
  while (pos < AText.size()) {
    const unsigned char c = static_cast<unsigned char>(AText[pos]);
    // ASCII bytes are handled one at a time. Only bytes from 0x80 on go through the UTF-8 decoder.
    if (c < 0x80) {
      switch (c) {
        case '&':
          AOut += "&amp;";
          break;
        case '<':
          AOut += "&lt;";
          break;
        case '>':
          AOut += "&gt;";
          break;
        case '\'':
          AOut += "&apos;";
          break;
        case '"':
          AOut += "&quot;";
          break;
        default:
          // XML 1.0 has no way to write the other control characters.
          if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') AOut += static_cast<char>(c);
      }
      ++pos;
      continue;
    }
    char32_t code = 0;
    const size_t length = DecodeUTF8Char(AText, pos, code);
    // An invalid sequence costs one byte and gives one blank, so the next byte is tried as a fresh
    // start.
    if (length == 0) {
      AOut += ' ';
      ++pos;
      continue;
    }
    // Valid sequences are copied as their original bytes, not re-encoded.
    if (code != 0xFFFE && code != 0xFFFF) AOut.append(AText.substr(pos, length));
    pos += length;
  }
}

std::string EscapeXMLText(std::string_view AText) {
  std::string out;
  // The input size is reserved because the output matches it when nothing needs an entity.
  out.reserve(AText.size());
  AppendEscapedXMLText(out, AText);
  return out;
}

TXMLNode::TXMLNode(std::string AName) : Name(std::move(AName)) {}

TXMLNode::TXMLNode(std::string AName, std::string AContent, bool AEscapeContent)
    : Name(std::move(AName)), Content(std::move(AContent)), EscapeContent(AEscapeContent) {}

int32_t TXMLNode::AddNode(std::unique_ptr<TXMLNode> ANode) {
  FNodes.push_back(std::move(ANode));
  // The index of the node just appended, which is the last one.
  return NodeCount() - 1;
}

TXMLNode* TXMLNode::AddNode(const std::string& AName, const std::string& AContent,
                            bool AEscapeContent) {
  FNodes.push_back(std::make_unique<TXMLNode>(AName, AContent, AEscapeContent));
  return FNodes.back().get();
}

TXMLNode* TXMLNode::AddNodeWithAttributes(const std::string& AName, const std::string& AKey1,
                                          const std::string& AValue1, const std::string& AKey2,
                                          const std::string& AValue2, const std::string& AKey3,
                                          const std::string& AValue3, const std::string& AKey4,
                                          const std::string& AValue4) {
  TXMLNode* node = AddNode(AName);
  node->FAttributes.Add(AKey1, AValue1);
  if (AKey2 != NoValueMarker) node->FAttributes.Add(AKey2, AValue2);
  if (AKey3 != NoValueMarker) node->FAttributes.Add(AKey3, AValue3);
  if (AKey4 != NoValueMarker) node->FAttributes.Add(AKey4, AValue4);
  return node;
}

TXMLNode* TXMLNode::FindNode(const std::string& AName) const {
  for (const auto& node : FNodes)
    if (node->Name == AName) return node.get();
  return nullptr;
}

TXMLNode* TXMLNode::FindOrAddNode(const std::string& AName) {
  TXMLNode* node = FindNode(AName);
  return node ? node : AddNode(AName);
}

void TXMLNode::AppendText(std::string& AOut) const {
  const auto appendContent = [&] {
    if (EscapeContent)
      AppendEscapedXMLText(AOut, Content);
    else
      AOut += Content;
  };
  // A nameless node writes only its content, with no tags and no children.
  if (Name.empty()) {
    appendContent();
    return;
  }
  AOut += '<';
  AOut += Name;
  for (const TKeyValueArrayObjItem& pair : FAttributes.Items) {
    AOut += ' ';
    AOut += pair.Key;
    AOut += "=\"";
    // Values are written raw, so a quotation mark in a value would end the attribute.
    AOut += pair.Value;
    AOut += '"';
  }
  // Every element gets both a start and an end tag, even an empty one; the "<x/>" form is never
  // written.
  AOut += '>';
  appendContent();
  for (const auto& node : FNodes) node->AppendText(AOut);
  AOut += "</";
  AOut += Name;
  AOut += '>';
}

std::string TXMLNode::GetText() const {
  std::string out;
  AppendText(out);
  return out;
}

TDocXML::TDocXML(const std::string& ARootName)
    : FRootNode(std::make_unique<TXMLNode>(ARootName)) {}

std::string TDocXML::GetDeclaration() const {
  // CodePageToString names XMLEncoding. The value only labels the text; AppendText does no
  // conversion.
  std::string text = "<?xml version=\"" + FXMLVersion + "\" encoding=\"" +
                     CodePageToString(XMLEncoding, false) + "\"";
  if (XMLDeclarationStandalone) text += " standalone=\"yes\"";
  return text + "?>";
}

std::string TDocXML::PlainText() const {
  std::string text;
  if (XMLDeclaration) text = GetDeclaration() + "\n";
  FRootNode->AppendText(text);
  return text;
}
