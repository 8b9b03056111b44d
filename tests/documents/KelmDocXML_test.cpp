/*
 * Checks TDocXML and TXMLNode: the declaration and its options, and how a node tree is written
 * with attributes, content, bare text nodes and optional escaping. It also checks lookup of child
 * nodes by name. EscapeXMLText is checked for entity escaping, the removal of forbidden control
 * characters, and the replacement of bad UTF-8. Python's XML parser then reads real output back to
 * confirm that the text survives.
 */
#include "documents/KelmDocXML.h"

#include <gtest/gtest.h>

#include "common/PythonJudge.h"

TEST(DocXML, EmptyRootAndDeclarationForms) {
  TDocXML xml("root");
  // With no children, the root is still written as a pair of start and end tags.
  EXPECT_EQ(xml.PlainText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root></root>");
  xml.XMLDeclarationStandalone = true;
  EXPECT_EQ(xml.GetDeclaration(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
  // Code page 1252 is named WINDOWS-1252 in the declaration.
  xml.XMLEncoding = 1252;
  EXPECT_EQ(xml.GetDeclaration(),
            "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\" standalone=\"yes\"?>");
  xml.XMLDeclaration = false;
  xml.RootNode().AddNode("a:srcRect");
  EXPECT_EQ(xml.PlainText(), "<root><a:srcRect></a:srcRect></root>");
}

TEST(DocXML, TreeTextContentChildrenAndAttributes) {
  TDocXML xml("w:p");
  xml.XMLDeclaration = false;
  TXMLNode& root = xml.RootNode();
  root.Attributes().Add("b", "2");
  root.Attributes().Add("a", "say \"&\"");  // values are the caller's business
  root.Content = "lead";
  // The pair whose name is NoValueMarker is skipped, which leaves two attributes.
  TXMLNode* one = root.AddNodeWithAttributes("x", "k1", "v1", NoValueMarker, "ignored", "k3", "v3");
  EXPECT_EQ(one->Attributes().Count(), 2);
  root.AddNodeWithAttributes("y", "only", "1");
  // An empty name writes the content alone without tags, and false leaves it unescaped.
  TXMLNode* bare = root.AddNode("", "between <b>", false);
  bare->AddNode("lost");  // children of a bare text are not written
  root.AddNode("", "a<b & 'c'", true);
  root.AddNode("raw", "<i>kept</i>", false);
  auto child = std::make_unique<TXMLNode>("own", "&lt;", true);
  // Indices count from 0, so x, y, the two bare texts and raw take 0 to 4.
  EXPECT_EQ(root.AddNode(std::move(child)), 5);
  EXPECT_EQ(root.GetText(),
            "<w:p b=\"2\" a=\"say \"&\"\">lead<x k1=\"v1\" k3=\"v3\"></x><y only=\"1\"></y>"
            "between <b>a&lt;b &amp; &apos;c&apos;<raw><i>kept</i></raw><own>&amp;lt;</own></w:p>");

  EXPECT_EQ(root.FindNode("raw"), &root.Node(4));
  // Lookup compares names with case.
  EXPECT_EQ(root.FindNode("RAW"), nullptr);
  TXMLNode leaf("leaf");
  EXPECT_EQ(leaf.FindNode("x"), nullptr);
  TXMLNode* added = leaf.FindOrAddNode("x");
  // The second call finds the node that the first call added.
  EXPECT_EQ(leaf.FindOrAddNode("x"), added);
  EXPECT_EQ(leaf.NodeCount(), 1);
}

TEST(DocXML, EscapingRepairsUTF8AndDropsForbiddenControls) {
  // Each byte of broken UTF-8 becomes one space, so a three-byte over-long sequence gives three
  // spaces. Tab, LF and CR stay, while other controls below 0x20 and the non-characters U+FFFE and
  // U+FFFF are removed. An entity already present is escaped again.
  const struct {
    std::string In, Out;
  } cases[] = {
      {"", ""},
      {"a<b>&'\"", "a&lt;b&gt;&amp;&apos;&quot;"},
      {"&lt;", "&amp;lt;"},
      {"ä€😀", "ä€😀"},
      {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
      {std::string("n\0u\x01l\x08\x0B\x0C\x1F", 10), "nul"},
      {"\x80x", " x"},                   // stray continuation byte
      {"x\xC3", "x "},                   // cut at the end
      {"\xE2\x82x", "  x"},              // cut inside
      {"\xC0\x80", "  "},                // over-long NUL
      {"\xE0\x80\xAF", "   "},           // over-long slash
      {"\xF8\x88\x80\x80\x80", "     "},  // above 0xF7
      {"\xED\xA0\x80", "   "},           // a surrogate
      {"\xEF\xBF\xBE\xEF\xBF\xBF.", "."}, // U+FFFE and U+FFFF
  };
  // On failure the input is printed as hex, since it may not be printable.
  for (const auto& c : cases) EXPECT_EQ(EscapeXMLText(c.In), c.Out) << python_judge::ToHex(c.In);

  // Unescaped content keeps every byte.
  TXMLNode raw("r", "\x80<", false);
  EXPECT_EQ(raw.GetText(), "<r>\x80<</r>");
}

TEST(DocXML, OutputParsesWithPythonAndKeepsTheText) {
  // Each text goes into an element's content and an attribute value; python's
  // parser must read back what a reader of the document sees.
  const struct {
    std::string In, Text, Attribute;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"a<b>&c", "a<b>&c", "a<b>&c"},
      {"'quoted' \"twice\"", "'quoted' \"twice\"", "'quoted' \"twice\""},
      {"äöü € 中文 😀", "äöü € 中文 😀", "äöü € 中文 😀"},
      {"]]> and <!-- -->", "]]> and <!-- -->", "]]> and <!-- -->"},
      {std::string("ctl\x01\x1F!", 6), "ctl!", "ctl!"},
      {"line\none", "line\none", "line one"},  // attribute values normalise line breaks
      {"\xFF\xFE bytes", "   bytes", "   bytes"},
  };
  std::string input;
  for (const auto& c : cases) {
    TDocXML xml("w:document");
    xml.RootNode().Attributes().Add("xmlns:w", "urn:w");
    TXMLNode* node = xml.RootNode().AddNode("w:t", c.In, true);
    // Add does not escape attribute values, so the escaped text is passed in.
    node->Attributes().Add("w:val", EscapeXMLText(c.In));
    // Hex keeps each document on one line and clear of encoding trouble on its way through stdin.
    input += python_judge::ToHex(xml.PlainText()) + "\n";
  }
  const std::string script = R"(
import sys, binascii, xml.etree.ElementTree as ET
for line in sys.stdin:
    t = ET.fromstring(binascii.unhexlify(line.strip()))[0]
    print(binascii.hexlify((t.text or '').encode()).decode(),
          binascii.hexlify(t.get('{urn:w}val').encode()).decode())
)";
  // There is one output line per document, holding the hex of the element text and of the
  // attribute value.
  const auto lines = python_judge::Lines(python_judge::RunPython(script, input));
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], python_judge::ToHex(cases[i].Text) + " " +
                            python_judge::ToHex(cases[i].Attribute))
        << cases[i].In;
}
