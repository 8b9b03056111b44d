// A markup text (XML, XHTML or HTML) as a tree of element and text nodes, built
// by a small tolerant tag parser that never fails, with lookups by tag name and
// by CSS-like selectors. The file-information readers take metadata from office
// parts, e-book packages and web pages through it.
//
// The parser's habits are its format: entities are not decoded, quotes are not
// honoured when looking for ">", the name ends only at a blank, comments and
// declarations after the first real tag are tags like any other, and text after
// the last tag is dropped.
//
// Every walk over the tree (freeing, serialising, text, searches) uses an
// explicit stack, so a tree of any depth is safe on a reader thread's stack.
// Combinator selectors ("a b", "a > b", "a + b", "a ~ b") test ancestors and
// siblings again for every candidate and are meant for shallow trees; the
// readers use tag-name lookups and simple selectors only.
//
// An instance belongs to the thread that made it; there is no global state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KelmArrayObjects.h"

enum TDOMNodeType : int32_t { dntRoot, dntNode, dntText };
enum TDOMNodeClosingType : int32_t { dncDefault, dncSelfClosing, dncNone };

class TDOMNode;
using TDOMNodeArray = std::vector<TDOMNode*>;

class TDOMNode {
 public:
  // For a text node ATagName is its text. AAttributes is an attribute text such as
  // a="1" b='2'; "id" and "class" (any case) fill ID and the class words.
  TDOMNode(TDOMNode* AParent, const std::string& ATagName, TDOMNodeType ANodeType,
           const std::string& AAttributes);
  ~TDOMNode();
  TDOMNode(const TDOMNode&) = delete;
  TDOMNode& operator=(const TDOMNode&) = delete;

  TDOMNodeClosingType ClosingType = dncDefault;

  TDOMNode* Parent() const { return FParent; }
  TDOMNodeType NodeType() const { return FNodeType; }
  // As written, namespace prefix included; empty for text and document nodes.
  const std::string& TagName() const { return FTagName; }
  const std::string& Text() const { return FText; }
  const TKeyValueArrayObj& Attributes() const { return FAttributes; }
  // Filled from the "class" attribute when the node is made, not later.
  const TStrArrayObj& Classes() const { return FClasses; }
  const TDOMNodeArray& Children() const { return FChildren; }
  int32_t Count() const { return static_cast<int32_t>(FChildren.size()); }
  // Index among the parent's children; -1 without parent.
  int32_t Position() const { return FPosition; }

  const std::string& ID() const { return FID; }
  // Also sets the "id" attribute (found ignoring case, else appended).
  void SetID(const std::string& AValue);
  // Selectors, HasClass and GetAttribute compare exactly when true, else in upper case.
  bool CaseSensitive() const { return FCaseSensitive; }
  // Passed down to every child whose value differs, and on from there.
  void SetCaseSensitive(bool AValue);

  // The new node is case-insensitive whatever this node is.
  TDOMNode* AddChild(const std::string& ATagName, TDOMNodeType ANodeType,
                     const std::string& AAttributes);
  void ClearChildren();

  std::string GetAttribute(const std::string& AName) const;
  int32_t GetAttributeInt(const std::string& AName, int32_t ADefault) const;
  bool HasClass(std::string_view AName) const;
  bool IsEmpty() const { return FChildren.empty(); }
  // Nearest ancestor whose tag name is exactly ATagName.
  TDOMNode* FindAncestorByTagName(const std::string& ATagName) const;
  // With ASkipText the nearest earlier sibling that is not a text node.
  TDOMNode* PreviousSibling(bool ASkipText) const;

  std::string GetOuterMarkup() const;
  std::string GetInnerMarkup() const;
  // The non-empty texts of the node and its descendants in document order, with
  // ASeparator between them.
  std::string GetText(const std::string& ASeparator) const;

  // The selector grammar, tried in this order: "" nothing; "*" every node; a
  // comma list; a split at the last combinator (blank, "+", ">", "~"; the "~" of
  // "~=" belongs to the attribute test) with the right part tested on the node;
  // an attribute test "tag[name]", "[name=value]", "[name~=word]",
  // "[name*=part]" (names exact, values as written, quotes included); "tag.class";
  // "tag:pseudo" with the pseudo-class not tested; "#id", ".class", ":empty" and a
  // tag name. Text and document nodes have empty tag names and take part too.
  bool MatchesSelector(std::string_view ASelector) const;
  bool ParentMatches(std::string_view ASelector) const;
  bool AncestorMatches(std::string_view ASelector) const;
  bool PreviousSiblingMatches(std::string_view ASelector) const;
  bool AnyPreviousSiblingMatches(std::string_view ASelector) const;

 private:
  bool Matches(std::string_view ASelector, int32_t ADepth) const;
  bool MatchesAttributeTest(std::string_view AExpression) const;
  bool SameText(std::string_view A, std::string_view B) const;
  void AppendOuterMarkup(std::string& AOut) const;

  TDOMNode* FParent;
  TDOMNodeType FNodeType;
  bool FCaseSensitive = false;
  int32_t FPosition = -1;
  std::string FText;
  std::string FTagName;
  std::string FID;
  TKeyValueArrayObj FAttributes;
  TStrArrayObj FClasses;
  TDOMNodeArray FChildren;  // owned
};

// The five predefined entities and the numeric character references of XML
// decoded in one pass ("&amp;lt;" gives "&lt;"); anything else, and a reference
// to a character XML does not allow, stays as written.
std::string DecodeXMLEntities(std::string_view AText);
// The same with the 252 named character references of HTML 4 ("&eacute;",
// "&nbsp;") besides XML's five; a name without its ";" stays as written.
std::string DecodeHTMLEntities(std::string_view AText);

class TDocDOM {
 public:
  TDocDOM();
  TDocDOM(const TDocDOM&) = delete;
  TDocDOM& operator=(const TDocDOM&) = delete;

  // Stored only; the loader finds the encoding itself.
  int32_t CodePage = 65001;
  // What stood before the first real tag of the last parsed text holding "<!" or "<?".
  std::string Prolog;

  TDOMNode* Document() const { return FDocument.get(); }
  bool CaseSensitive() const { return FCaseSensitive; }
  // Reaches the nodes that exist now; nodes parsed later start case-insensitive.
  void SetCaseSensitive(bool AValue);

  // A missing file gives an empty tree.
  bool LoadFromFile(const std::string& AFileName);
  // Never fails. A text holding "<!" or "<?" but no "<" that starts a real tag
  // (only comments and declarations) gives an empty tree and keeps Prolog.
  bool LoadFromText(std::string_view AText);

  // Searches visit the document node first, then depth first, each node before its
  // children. Tag names always compare exactly.
  TDOMNode* FindByTagName(const std::string& ATagName) const;
  void FindAllByTagName(TDOMNodeArray& ANodes, const std::string& ATagName,
                        bool ASearchInsideMatches) const;
  // Every node the selector matches, in visiting order; a tag name matches in
  // any letter case on case-insensitive nodes.
  void FindAllBySelector(TDOMNodeArray& ANodes, std::string_view ASelector,
                         bool ASearchInsideMatches) const;
  // The last match in visiting order; the inside of a match is not searched.
  TDOMNode* FindBySelector(std::string_view ASelector) const;
  // Inner markup of the node found, trimmed of bytes up to 0x20 with ATrim.
  std::string GetContentByTagName(const std::string& ATagName, bool ATrim,
                                  const std::string& ADefault) const;
  int32_t GetIntByTagName(const std::string& ATagName, int32_t ADefault) const;
  std::string GetContentBySelector(std::string_view ASelector, bool ATrim,
                                   const std::string& ADefault) const;
  // The first attribute named exactly AAttribute of the node found.
  std::string GetAttributeBySelector(std::string_view ASelector, const std::string& AAttribute,
                                     bool ATrim, const std::string& ADefault) const;

 private:
  std::unique_ptr<TDOMNode> FDocument;
  bool FCaseSensitive = false;
};
