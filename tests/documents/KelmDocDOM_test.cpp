/*
 * Checks the tolerant markup parser and node tree of TDocDOM against fixed expectations, and
 * against Python's expat, minidom and html.unescape as independent judges. Local helpers flatten a
 * tree into a one-line dump, a list of matching nodes or a stream of hex events, so a whole tree
 * compares as one string. Each TDocDOM is loaded by LoadFromText or LoadFromFile before any query,
 * and its document node is the root whose children are the top-level nodes. The judge-backed tests
 * write files into a TTempFolder, run a Python script on hex-encoded paths fed through standard
 * input, and compare its output blocks with ours. The deep-chain tests parse, walk, write, search
 * and free trees one hundred thousand levels deep.
 */
#include "documents/KelmDocDOM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "documents/OfficeJudge.h"

namespace {

// One line per tree: an element is its name, "(key=value ...)" for attributes, "/" when
// self-closing, "!" when never closed, then "{children}"; a text node is its text in quotes.
void DumpNode(const TDOMNode* ANode, std::string& AOut) {
  // Text nodes print their raw text inside quotes with no escaping, so a quote inside the text
  // shows unchanged, as in the title case below.
  if (ANode->NodeType() == dntText) {
    AOut += "\"" + ANode->Text() + "\"";
    return;
  }
  AOut += ANode->TagName();
  if (ANode->Attributes().Count() > 0) {
    AOut += "(";
    // Each attribute after the first gets one leading blank; the check on the last character tells
    // whether only "(" has been written so far. Values print without quotes, so href="x" dumps as
    // href=x.
    for (const auto& a : ANode->Attributes().Items)
      AOut += (AOut.back() == '(' ? "" : " ") + a.Key + "=" + a.Value;
    AOut += ")";
  }
  // The markers follow the attributes and come before any children, so a never-closed li holding
  // text dumps as li!{"one"}.
  if (ANode->ClosingType == dncSelfClosing) AOut += "/";
  if (ANode->ClosingType == dncNone) AOut += "!";
  // Elements without children stop here, so neither empty nor self-closing elements print braces;
  // a bare "a" is an element with no attributes and no children.
  if (ANode->IsEmpty()) return;
  AOut += "{";
  for (const TDOMNode* child : ANode->Children()) {
    // Siblings are separated by one blank; the first child directly follows "{".
    if (AOut.back() != '{') AOut += " ";
    DumpNode(child, AOut);
  }
  AOut += "}";
}

// Dumps the document node's children separated by blanks, leaving out the document node itself; a
// document with no children yields the empty string, which several cases expect.
std::string Dump(const TDocDOM& ADom) {
  std::string out;
  for (const TDOMNode* child : ADom.Document()->Children()) {
    if (!out.empty()) out += " ";
    DumpNode(child, out);
  }
  return out;
}

// Builds a chain of ADepth open elements named AName, never closed.
std::string Chain(const std::string& AName, int ADepth) {
  std::string text;
  // Passing "/b" as the name yields end tags instead, so Chain("/b", 2) is "</b></b>".
  for (int i = 0; i < ADepth; ++i) text += "<" + AName + ">";
  return text;
}

}  // namespace

// Each case is a loaded text, its dump and the markup written back from the document node;
// LoadFromText is expected to return true for every one of them, including empty and unbalanced
// input.
TEST(DocDOM, ParserQuirksGiveTheseTreesAndMarkup) {
  struct Case {
    const char* Text;
    const char* Tree;
    const char* Markup;
  };
  const Case cases[] = {
      {"<p>a<br/>b</p>", R"(p{"a" br/ "b"})", "<p>a<br/>b</p>"},
      // Unclosed elements nest and are marked never closed by the end tag that passes them.
      {"<ul><li>one<li>two</ul>", R"(ul{li!{"one" li!{"two"}}})", "<ul><li>one<li>two</ul>"},
      {"<a><b><c></a><d/>", "a{b!{c!}} d/", "<a><b><c></a><d/>"},
      // End tags without an open element of their name change nothing.
      {"</x>", "", ""},
      {"<a></x>b</a>", R"(a{"b"})", "<a>b</a>"},
      {"</>", "", ""},
      {"<a></></a>", "a", "<a></a>"},
      // An element still open at the end gets its end tag when written.
      {"<a>x<b", R"(a{"x"})", "<a>x</a>"},
      {R"(<?xml version="1.0"?><root/>)", "root/", "<root/>"},
      // The name ends at the first blank; attribute text is trimmed, trailing "/" removed.
      {R"(<a href="x" >t</a>)", R"(a(href=x){"t"})", R"(<a href="x">t</a>)"},
      {R"(<img src='i.png' />)", "img(src=i.png)/", R"(<img src="i.png"/>)"},
      {"<br />", "br/", "<br/>"},
      {"<a/b/>", "ab/", "<ab/>"},
      // A tab does not end the name: the end tag "a" then matches nothing.
      {"<a\thref=\"x\">t</a>", "a\thref=\"x\"{\"t\"}", "<a\thref=\"x\">t</a\thref=\"x\">"},
      {"<b>x</b>tail", R"(b{"x"})", "<b>x</b>"},
      {"head<b>x</b>", R"("head" b{"x"})", "head<b>x</b>"},
      {"<p>&amp; &lt;</p>", R"(p{"&amp; &lt;"})", "<p>&amp; &lt;</p>"},
      // Quotes are not honoured when looking for the end of a tag.
      {R"(<a title="x>y">z</a>)", R"(a(title=x){"y">z"})", R"(<a title="x">y">z</a>)"},
      // A stray ">" is part of the text around it.
      {"a>b<c/>", R"("a>b" c/)", "a>b<c/>"},
      {">b<c/>", R"("b" c/)", "b<c/>"},
      // After the first real tag a comment is a tag like any other.
      {"<a><!-- c --></a>", "a{!--!}", "<a><!--></a>"},
      // A "<" inside a tag starts a new tag; the earlier tag's blank does not count.
      {R"(<a x<b c="1">)", "b(c=1)", R"(<b c="1"></b>)"},
      {"<>x<a/>", R"("x" a/)", "x<a/>"},
      {"< a>x<b/>", R"("x" b/)", "x<b/>"},
      {"", "", ""},
  };
  // A fresh TDocDOM per case keeps the prolog and tree of one case out of the next; the input text
  // is streamed as the failure message.
  for (const Case& c : cases) {
    TDocDOM dom;
    EXPECT_TRUE(dom.LoadFromText(c.Text));
    EXPECT_EQ(Dump(dom), c.Tree) << c.Text;
    EXPECT_EQ(dom.Document()->GetOuterMarkup(), c.Markup) << c.Text;
  }
}

TEST(DocDOM, PrologIsWhatPrecedesTheFirstRealTagOfATextWithADeclaration) {
  TDocDOM dom;
  // The declaration and doctype before <x> become the prolog verbatim, newlines included, and do
  // not appear as nodes of the tree.
  dom.LoadFromText("<?xml version=\"1.0\"?>\n<!DOCTYPE x>\n<x>1</x>");
  EXPECT_EQ(dom.Prolog, "<?xml version=\"1.0\"?>\n<!DOCTYPE x>\n");
  EXPECT_EQ(Dump(dom), R"(x{"1"})");
  // Without "<!" and "<?" the prolog stays.
  dom.LoadFromText("<y/>");
  EXPECT_EQ(dom.Prolog, "<?xml version=\"1.0\"?>\n<!DOCTYPE x>\n");
  // Here "<!" appears only after the first real tag, so the prolog becomes the empty text before
  // <z/>, and the later comment turns into an element named "!--".
  dom.LoadFromText("<z/><!-- later -->");
  EXPECT_EQ(dom.Prolog, "");
  EXPECT_EQ(Dump(dom), "z/ !--");

  // Only comments and declarations: nothing is parsed and the prolog stays.
  for (const char* text : {"<!-- only a comment -->", "<?xml version=\"1.0\"?><!-- c -->",
                           "<?pi?>text<", "<!"}) {
    // The "<old/>" load puts a node into the tree first, so an empty dump shows the next load
    // cleared it even though it parsed nothing; resetting Prolog to "kept" each round shows these
    // texts leave the prolog untouched.
    dom.Prolog = "kept";
    dom.LoadFromText("<old/>");
    dom.LoadFromText(text);
    EXPECT_EQ(Dump(dom), "") << text;
    EXPECT_EQ(dom.Prolog, "kept") << text;
  }
}

TEST(DocDOM, NodesTakeIdAndClassesFromTheirAttributes) {
  TDocDOM dom;
  // Attribute names come in mixed case and the class value holds blanks and a tab, to show which
  // lookups ignore case and which whitespace gets split off.
  dom.LoadFromText(R"(<div ID="Main" Class=" note  big	 " data-n=" 42 "><p id='x'/></div>)");
  TDOMNode* div = dom.FindByTagName("div");
  ASSERT_NE(div, nullptr);
  // While the node is case-insensitive, ID() and GetAttribute("class") find the attributes
  // ignoring case; the stored value keeps its blanks and tab, but Classes() splits on them and
  // drops the empty pieces.
  EXPECT_EQ(div->ID(), "Main");
  EXPECT_EQ(div->Classes().Items, (TStrArray{"note", "big"}));
  EXPECT_EQ(div->GetAttribute("class"), " note  big\t ");
  // GetAttributeInt trims the value, so " 42 " gives 42; a value that is not a number ("Main") or
  // a missing attribute gives the default passed in.
  EXPECT_EQ(div->GetAttributeInt("data-n", -1), 42);
  EXPECT_EQ(div->GetAttributeInt("id", -1), -1);
  EXPECT_EQ(div->GetAttributeInt("missing", 7), 7);

  // HasClass ignores case here and accepts one leading dot; an empty name or a lone dot matches no
  // class.
  EXPECT_TRUE(div->HasClass("NOTE"));
  EXPECT_TRUE(div->HasClass(".big"));
  EXPECT_FALSE(div->HasClass(""));
  EXPECT_FALSE(div->HasClass("."));
  // Making the node case-sensitive switches both class and attribute-name lookups to exact
  // comparison, so only "Class" still finds the value.
  div->SetCaseSensitive(true);
  EXPECT_FALSE(div->HasClass("NOTE"));
  EXPECT_EQ(div->GetAttribute("class"), "");
  EXPECT_EQ(div->GetAttribute("Class"), " note  big\t ");

  // Setting the ID writes the attribute found ignoring case, or appends one.
  div->SetID("other");
  // SetID replaced the value of the existing "ID" attribute in place, keeping its spelling and
  // position; written markup puts every value in double quotes, so p's 'x' comes out as "x".
  EXPECT_EQ(div->GetOuterMarkup(),
            R"(<div ID="other" Class=" note  big	 " data-n=" 42 "><p id="x"/></div>)");
  // AddChild with dntNode creates an element without attributes; SetID then appends a lowercase
  // "id", and the new child does not inherit the case sensitivity its parent was given above.
  TDOMNode* added = div->AddChild("span", dntNode, "");
  added->SetID("s");
  EXPECT_EQ(added->GetOuterMarkup(), R"(<span id="s"></span>)");
  EXPECT_FALSE(added->CaseSensitive());
}

TEST(DocDOM, CaseSensitivityReachesOnlyTheNodesThatExist) {
  TDocDOM dom;
  // Setting case sensitivity before loading affects only the document node; the nodes created by
  // the load stay insensitive, so the selector "b" still finds <B>.
  dom.SetCaseSensitive(true);
  dom.LoadFromText("<A><B/></A>");
  EXPECT_TRUE(dom.CaseSensitive());
  EXPECT_FALSE(dom.FindByTagName("B")->CaseSensitive());
  EXPECT_EQ(dom.FindBySelector("b"), dom.FindByTagName("B"));

  // The document already holds true, so it is set to false first; the following true then reaches
  // every existing node and the lowercase selector no longer finds <B>.
  dom.SetCaseSensitive(false);
  dom.SetCaseSensitive(true);
  EXPECT_TRUE(dom.FindByTagName("B")->CaseSensitive());
  EXPECT_EQ(dom.FindBySelector("b"), nullptr);

  // A child that already holds the value keeps its own subtree unchanged.
  TDOMNode* a = dom.FindByTagName("A");
  // A is set false and B alone true, then C is added under B as insensitive; setting A back to
  // true finds B already true and stops there, leaving C unchanged.
  a->SetCaseSensitive(false);
  TDOMNode* b = dom.FindByTagName("B");
  b->SetCaseSensitive(true);
  TDOMNode* c = b->AddChild("C", dntNode, "");
  a->SetCaseSensitive(true);
  EXPECT_FALSE(c->CaseSensitive());
}

TEST(DocDOM, TextAndMarkupOfNodes) {
  TDocDOM dom;
  dom.LoadFromText("<p>a<b>b</b> c</p><q></q>");
  TDOMNode* p = dom.FindByTagName("p");
  // GetText puts the separator between the texts of the descendants, so "a", "b" and " c" joined
  // with " " give "a b  c", with two blanks: one from the separator and one from the text. An
  // element without text gives "".
  EXPECT_EQ(p->GetText(" "), "a b  c");
  EXPECT_EQ(p->GetText(""), "ab c");
  EXPECT_EQ(dom.FindByTagName("q")->GetText(" "), "");
  EXPECT_EQ(p->GetInnerMarkup(), "a<b>b</b> c");
  // The inner markup of a text node is its own text.
  EXPECT_EQ(p->Children()[0]->GetInnerMarkup(), "a");
  EXPECT_EQ(dom.Document()->GetInnerMarkup(), "<p>a<b>b</b> c</p><q></q>");

  // A self-closing or never closed element that got children is written with them.
  TDOMNode* q = dom.FindByTagName("q");
  // A self-closing element with no children is written as "<q/>"; once it has a child it gets a
  // start tag, the child and an end tag.
  q->ClosingType = dncSelfClosing;
  EXPECT_EQ(q->GetOuterMarkup(), "<q/>");
  q->AddChild("x", dntText, "");
  EXPECT_EQ(q->GetOuterMarkup(), "<q>x</q>");
  // A never-closed element is written without any end tag, with or without children.
  q->ClosingType = dncNone;
  EXPECT_EQ(q->GetOuterMarkup(), "<q>x");
  q->ClearChildren();
  EXPECT_EQ(q->GetOuterMarkup(), "<q>");
}

TEST(DocDOM, SiblingsAndAncestors) {
  TDocDOM dom;
  dom.LoadFromText("<r><i/>text<b><c/></b></r>");
  TDOMNode* r = dom.FindByTagName("r");
  TDOMNode* b = dom.FindByTagName("b");
  TDOMNode* c = dom.FindByTagName("c");
  // The document node has no parent, so its Position is -1; b is r's third child and counts the
  // text node, giving index 2.
  EXPECT_EQ(dom.Document()->Position(), -1);
  EXPECT_EQ(b->Position(), 2);
  // PreviousSibling(false) returns the nearest earlier sibling of any kind, text included; with
  // true it skips text nodes and returns the nearest element.
  EXPECT_EQ(b->PreviousSibling(false)->Text(), "text");
  EXPECT_EQ(b->PreviousSibling(true)->TagName(), "i");
  EXPECT_EQ(r->Children()[0]->PreviousSibling(false), nullptr);
  EXPECT_EQ(r->Children()[1]->PreviousSibling(true)->TagName(), "i");
  EXPECT_EQ(dom.Document()->PreviousSibling(false), nullptr);
  // FindAncestorByTagName starts at the parent and never tests the node itself, compares names
  // exactly, and an empty name stops at the document node.
  EXPECT_EQ(c->FindAncestorByTagName("r"), r);
  EXPECT_EQ(c->FindAncestorByTagName("R"), nullptr);
  EXPECT_EQ(c->FindAncestorByTagName("c"), nullptr);
  EXPECT_EQ(c->FindAncestorByTagName(""), dom.Document());

  // Earlier siblings of any kind take part; the nearest one skips text nodes.
  EXPECT_TRUE(b->AnyPreviousSiblingMatches(":empty"));
  EXPECT_TRUE(b->AnyPreviousSiblingMatches("i"));
  EXPECT_FALSE(r->Children()[0]->AnyPreviousSiblingMatches("*"));
  EXPECT_TRUE(b->PreviousSiblingMatches("i"));
  EXPECT_TRUE(c->ParentMatches("b"));
  // The document node has no parent, so even "*" fails for it; AncestorMatches skips c itself and
  // finds no ancestor that is empty.
  EXPECT_FALSE(dom.Document()->ParentMatches("*"));
  EXPECT_TRUE(c->AncestorMatches("r"));
  EXPECT_FALSE(c->AncestorMatches(":empty"));
}

// Every node of the tree that matches, in visiting order: elements by name, text nodes as
// "#text", the document node as "#doc".
std::string Matching(const std::string& AText, const std::string& ASelector,
                     bool ACaseSensitive = false) {
  TDocDOM dom;
  dom.LoadFromText(AText);
  // Case sensitivity is set after loading, so that a true value reaches the loaded nodes, which a
  // setting made before the load would not.
  dom.SetCaseSensitive(ACaseSensitive);
  std::string out;
  // An explicit stack walks the tree in document order: children are pushed in reverse so the
  // first child is popped next. The document node is tested too, which is why "*" lists "#doc".
  std::vector<const TDOMNode*> stack{dom.Document()};
  while (!stack.empty()) {
    const TDOMNode* node = stack.back();
    stack.pop_back();
    if (node->MatchesSelector(ASelector)) {
      if (!out.empty()) out += ",";
      out += node->NodeType() == dntRoot   ? "#doc"
             : node->NodeType() == dntText ? "#text"
                                           : node->TagName();
    }
    for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it)
      stack.push_back(*it);
  }
  return out;
}

TEST(DocDOM, SelectorsFollowTheRuleOrder) {
  struct Case {
    const char* Text;
    const char* Selector;
    const char* Matches;
  };
  const char* nested = "<div><p><a/></p></div>";
  const char* siblings = "<p><i/>text<b/></p>";
  // The rightmost part must match the node being tested; "p > a" needs the parent to match p, "div
  // a" any ancestor to match div, "i + b" the nearest earlier element sibling to match i, and "i ~
  // b" any earlier sibling.
  const Case cases[] = {
      {nested, "", ""},
      {nested, "*", "#doc,div,p,a"},
      {siblings, "*", "#doc,p,i,#text,b"},
      {nested, "p > a", "a"},
      {nested, "div a", "a"},
      {nested, "div > p > a", "a"},
      {nested, "div p a", "a"},
      {nested, "div > a", ""},
      {nested, "div  >  p", "p"},
      // Combinator texts other than one of the four, or no left part, match nothing.
      {nested, "div > ~ p", ""},
      {nested, "div >> p", ""},
      {nested, "> p", ""},
      {nested, "p ", ""},
      {"<h1/><h2/><h3/>", "h1, h2", "h1,h2"},
      {"<h1/><h2/><h3/>", "h1,,h2", "h1,h2"},
      {"<h1/><h2/><h3/>", ",", ""},
      {siblings, "i + b", "b"},
      {siblings, "i ~ b", "b"},
      {siblings, "b ~ i", ""},
      {"<p><i/><u/><b/></p>", "i + b", ""},
      {"<p><i/><u/><b/></p>", "i ~ b", "b"},
      // Attribute tests: names exact, values as written (quotes included).
      {R"(<meta name="description"/>)", "meta[name=description]", "meta"},
      {R"(<meta name="description"/>)", R"(meta[name="description"])", ""},
      {R"(<meta name="description"/>)", "meta[Name=description]", ""},
      // A blank is a combinator even inside brackets; other control characters are trimmed.
      {R"(<meta name="description"/>)", "meta[ name=description]", ""},
      {R"(<meta name="description"/>)", "meta[\tname\t=description]", "meta"},
      {R"(<meta name="description"/>)", "link[name=description]", ""},
      {R"(<meta name="description"/><a name="description"/>)", "[name=description]", "meta,a"},
      {R"(<p class="note big"/>)", "[class~=big]", "p"},
      {R"(<p class="note big"/>)", "[class~=bi]", ""},
      {R"(<p style="color:red;font:big"/>)", "[style~=big]", "p"},
      {R"(<p style="color:red;font:big"/>)", "p [style~=big]", ""},
      {R"(<a href="http://example.org"/>)", "a[href*=example]", "a"},
      {R"(<a href="http://example.org"/>)", "a[href*=]", ""},
      {R"(<a href="http://example.org"/>)", "a[href*=EXAMPLE]", ""},
      {R"(<a href="x" lang="de"/><b/>)", "[lang]", "a"},
      {R"(<a href="x" lang="de"/><b/>)", "[]", ""},
      // Tag and class, id, class, pseudo-class.
      {R"(<div class="note big"/><p class="note"/>)", "div.note", "div"},
      {R"(<div class="note big"/><p class="note"/>)", "DIV.note", "div"},
      {R"(<div class="note big"/><p class="note"/>)", ".note", "div,p"},
      {R"(<div class="note big"/><p class="note"/>)", ".NOTE", "div,p"},
      {R"(<div id="Main"/><p/>)", "#main", "div"},
      {"<ul><li>a</li><li/></ul>", "li:first-child", "li,li"},
      {"<p>a</p>", "p:first-child", ""},
      {"<p>a</p><br/>", ":empty", "#text,br"},
      {"<p>a</p><br/>", ":EMPTY", ""},
      // A colon at position 3 or later cuts the rest off: "dc:title" finds "dc" elements.
      {"<dc:title>T</dc:title><dc/>", "dc:title", "dc"},
      {R"(<meta property="schema:numberOfPages"/>)", "meta[property=schema:numberOfPages]",
       "meta"},
  };
  // Several cases share a text, so each failure message names both the text and the selector.
  for (const Case& c : cases)
    EXPECT_EQ(Matching(c.Text, c.Selector), c.Matches)
        << c.Text << " with \"" << c.Selector << "\"";

  // With case sensitivity tag names, classes and ids compare exactly.
  EXPECT_EQ(Matching(R"(<div class="note" id="M"/>)", "DIV.note", true), "");
  EXPECT_EQ(Matching(R"(<div class="note" id="M"/>)", ".NOTE", true), "");
  EXPECT_EQ(Matching(R"(<div class="note" id="M"/>)", "#m", true), "");
  EXPECT_EQ(Matching(R"(<div class="note" id="M"/>)", "#M", true), "div");
  // Tag names outside ASCII also compare ignoring case: the lowercase selector finds the uppercase
  // element.
  EXPECT_EQ(Matching("<ÄRGER/>", "ärger"), "ÄRGER");
}

TEST(DocDOM, SelectorsNestedBeyondAnyUseMatchNothingInsteadOfRecursingOn) {
  // Twenty thousand sibling elements and a selector chaining all of them with "+", so a full match
  // would need 19,999 nested combinators.
  constexpr int kCount = 20000;
  std::string siblings, selector = "a";
  for (int i = 0; i < kCount; ++i) siblings += "<a/>";
  for (int i = 1; i < kCount; ++i) selector += "+a";
  TDocDOM dom;
  dom.LoadFromText(siblings);
  const TDOMNode* last = dom.Document()->Children().back();
  // The full chain is refused instead of being evaluated, while a chain of three still matches the
  // last sibling.
  EXPECT_FALSE(last->MatchesSelector(selector));
  EXPECT_TRUE(last->MatchesSelector("a+a+a"));
  // The first 2 * 60 + 1 characters are "a" followed by sixty "+a", a chain of sixty combinators,
  // which still matches.
  EXPECT_TRUE(last->MatchesSelector(selector.substr(0, 2 * 60 + 1)));
}

TEST(DocDOM, QueriesOverTheWholeDocument) {
  TDocDOM dom;
  dom.LoadFromText(
      R"(<body><p id="1"><p id="2"/></p><p id="3"><p id="4"/></p><Pages> 12 </Pages>)"
      R"(<n>twelve</n><t>  x <i>y</i>
</t><container><rootfile full-path=" OEBPS/c.opf " media-type="x"/></container></body>)");
  // The last match wins and the inside of a match is never searched.
  EXPECT_EQ(dom.FindBySelector("p")->ID(), "3");
  EXPECT_EQ(dom.FindBySelector("nothing"), nullptr);
  // FindByTagName returns the first element in document order, compares names exactly and returns
  // the document node for an empty name.
  EXPECT_EQ(dom.FindByTagName("p")->ID(), "1");
  EXPECT_EQ(dom.FindByTagName("P"), nullptr);
  EXPECT_EQ(dom.FindByTagName(""), dom.Document());

  // The array starts with a stale entry to show that FindAllByTagName clears it before filling it.
  TDOMNodeArray nodes{dom.Document()};
  // With false the search does not descend into a match, so the nested p elements 2 and 4 are
  // skipped; with true all four come back in document order.
  dom.FindAllByTagName(nodes, "p", false);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->ID() + nodes[1]->ID(), "13");
  dom.FindAllByTagName(nodes, "p", true);
  std::string ids;
  for (const TDOMNode* n : nodes) ids += n->ID();
  EXPECT_EQ(ids, "1234");
  dom.FindAllByTagName(nodes, "P", true);
  EXPECT_TRUE(nodes.empty());

  // GetIntByTagName trims the content, so " 12 " gives 12; content that is not a number and a
  // missing tag both give the default.
  EXPECT_EQ(dom.GetIntByTagName("Pages", 0), 12);
  EXPECT_EQ(dom.GetIntByTagName("n", 0), 0);
  EXPECT_EQ(dom.GetIntByTagName("missing", -5), -5);
  // Trimming strips t's leading blanks and trailing newline while child markup stays as markup; a
  // missing tag returns the default unchanged, blanks included.
  EXPECT_EQ(dom.GetContentByTagName("t", true, "d"), "x <i>y</i>");
  EXPECT_EQ(dom.GetContentByTagName("t", false, "d"), "  x <i>y</i>\n");
  EXPECT_EQ(dom.GetContentByTagName("missing", true, " d "), " d ");
  EXPECT_EQ(dom.GetContentBySelector("t", true, ""), "x <i>y</i>");
  EXPECT_EQ(dom.GetContentBySelector("missing", true, "d"), "d");

  // The attribute name compares exactly, so "Full-Path" fails; an element lacking the attribute
  // and a missing element both give the default.
  EXPECT_EQ(dom.GetAttributeBySelector("rootfile", "full-path", true, ""), "OEBPS/c.opf");
  EXPECT_EQ(dom.GetAttributeBySelector("rootfile", "full-path", false, ""), " OEBPS/c.opf ");
  EXPECT_EQ(dom.GetAttributeBySelector("rootfile", "Full-Path", true, "d"), "d");
  EXPECT_EQ(dom.GetAttributeBySelector("container", "full-path", true, "d"), "d");
  EXPECT_EQ(dom.GetAttributeBySelector("missing", "full-path", true, "d"), "d");
}

TEST(DocDOM, SelectorSearchesFindEveryMatchInAnyCaseOnCaseInsensitiveNodes) {
  TDocDOM dom;
  dom.LoadFromText("<HTML><Meta id=\"1\"><META id=\"2\"></META></Meta><meta id=\"3\"/></HTML>");
  TDOMNodeArray nodes;
  std::string ids;
  // With true the selector search finds all three meta elements in any case, including the one
  // nested inside Meta.
  dom.FindAllBySelector(nodes, "meta", true);
  for (const TDOMNode* n : nodes) ids += n->ID();
  EXPECT_EQ(ids, "123");
  // With false it does not search inside a match, leaving only Meta and meta.
  dom.FindAllBySelector(nodes, "meta", false);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[1]->ID(), "3");
  dom.FindAllByTagName(nodes, "meta", true);
  EXPECT_EQ(nodes.size(), 1u);  // tag-name searches stay exact
  // Once the nodes are case-sensitive, only the exact spelling "meta" matches.
  dom.SetCaseSensitive(true);
  dom.FindAllBySelector(nodes, "meta", true);
  EXPECT_EQ(nodes.size(), 1u);
}

TEST(DocDOM, EntitiesAreDecodedOnce) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Tom &amp; Jerry", "Tom & Jerry"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"&amp;lt;", "&lt;"},
      {"&#233;&#xE9;&#x1F600;", "\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"},
      {"&#9;&#10;&#13;", "\t\n\r"},
      // Not references, or references to characters XML does not allow: as written.
      {"a & b &amp &nbsp; &AMP; &#; &#x; &#X41; &#12a;",
       "a & b &amp &nbsp; &AMP; &#; &#x; &#X41; &#12a;"},
      {"&#0; &#xD800; &#xFFFE; &#x110000; &#99999999999;",
       "&#0; &#xD800; &#xFFFE; &#x110000; &#99999999999;"},
      {"&", "&"},
      {"&#", "&#"},
      {"", ""},
  };
  // Each reference is decoded in a single pass, so "&amp;lt;" becomes "&lt;" and not "<".
  for (const auto& c : cases) EXPECT_EQ(DecodeXMLEntities(c.in), c.out) << c.in;
}

TEST(DocDOM, HTMLEntitiesAgreeWithPythonsUnescape) {
  // Each of HTML 4's 252 names, with and without its ";", XML's "&apos;", names in
  // the wrong case and references of references, judged by html.unescape; only
  // the forms without ";" are left as written where it decodes them. Numeric
  // references to the C1 controls read as Windows-1252, as in browsers.
  const std::string cases = python_judge::RunPython(
      "import html, html.entities\n"
      "for name in sorted(html.entities.name2codepoint):\n"
      "    for text in ('&' + name + ';', 'a&' + name + ';b', '&amp;' + name + ';'):\n"
      "        print(text.encode().hex(), html.unescape(text).encode().hex())\n"
      "    print(('&' + name + ' x').encode().hex(), ('&' + name + ' x').encode().hex())\n"
      "for text in ('&apos;', '&EACUTE;', '&Eacute;', '&foo;', '&#233;&eacute;', '&;', '&'):\n"
      "    print(text.encode().hex(), html.unescape(text).encode().hex())\n"
      "for code in range(0x80, 0xA0):\n"
      "    for text in ('&#%d;' % code, '&#x%X;' % code):\n"
      "        print(text.encode().hex(), html.unescape(text).encode().hex())\n",
      "");
  // Each output line holds the input and the expected output as hex separated by one blank; hex
  // keeps the blanks and any byte of the texts from splitting a line.
  size_t count = 0;
  for (const std::string& line : python_judge::Lines(cases)) {
    const size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos);
    const std::string in = python_judge::FromHex(line.substr(0, blank));
    EXPECT_EQ(DecodeHTMLEntities(in), python_judge::FromHex(line.substr(blank + 1))) << in;
    ++count;
  }
  // The count shows the whole output was read: four lines for each of 252 names, seven further
  // texts, and two forms for each of the 32 codes from 0x80 to 0x9F.
  EXPECT_EQ(count, 252u * 4 + 7 + 32 * 2);
  // XML's decoding stays as it was.
  EXPECT_EQ(DecodeXMLEntities("&eacute;&nbsp;&amp;&#150;"), "&eacute;&nbsp;&\xC2\x96");
}

TEST(DocDOM, LoadsFilesInAnyEncodingTheLoaderDetects) {
  TTempFolder folder;
  WriteBytes(folder / "u16.xml", std::string("\xFF\xFE<\0a\0>\0\xE4\0<\0/\0a\0>\0", 18));
  TDocDOM dom;
  EXPECT_TRUE(dom.LoadFromFile(folder / "u16.xml"));
  EXPECT_EQ(dom.GetContentByTagName("a", false, ""), "\xC3\xA4");
  // A missing file still returns true and leaves an empty tree where the previous file's nodes
  // were.
  EXPECT_TRUE(dom.LoadFromFile(folder / "missing.xml"));
  EXPECT_EQ(Dump(dom), "");
}

// Faults of a naive tree: recursion as deep as the input, end tags that walk to the top
// before they are refused, and markup copied once per level.
TEST(DocDOM, HundredThousandLevelsParseWalkAndFreeWithoutRecursion) {
  constexpr int kDepth = 100000;
  auto dom = std::make_unique<TDocDOM>();
  // One hundred thousand nested a elements around "x", then as many end tags named b that match no
  // open element, then <i/>; the unmatched end tags change nothing, so i lands inside the
  // innermost a.
  dom->LoadFromText(Chain("a", kDepth) + "x" + Chain("/b", kDepth) + "<i/>");
  const TDOMNode* node = dom->Document();
  int depth = 0;
  // Descends through the last child while it is an element; the walk passes every a, which keeps
  // dncDefault since nothing closed it, and ends at the self-closing i.
  while (!node->IsEmpty() && node->Children().back()->NodeType() == dntNode) {
    node = node->Children().back();
    EXPECT_EQ(node->ClosingType, depth < kDepth ? dncDefault : dncSelfClosing);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth + 1);
  EXPECT_EQ(node->TagName(), "i");

  const std::string markup = dom->Document()->GetOuterMarkup();
  // Each a level writes "<a>" and "</a>", seven characters, plus "x" and "<i/>": 100000 * 7 + 1 +
  // 4.
  EXPECT_EQ(markup.size(), kDepth * 7 + 1 + 4);
  // The innermost start tag begins at offset 3 * (kDepth - 1), so the twelve characters there are
  // the innermost element with its text and i.
  EXPECT_EQ(markup.substr(kDepth * 3 - 3, 12), "<a>x<i/></a>");
  EXPECT_EQ(dom->Document()->GetInnerMarkup(), markup);
  EXPECT_EQ(dom->Document()->GetText("-"), "x");
  EXPECT_EQ(dom->FindByTagName("i"), node);
  EXPECT_EQ(dom->FindBySelector("i"), node);
  EXPECT_EQ(dom->GetContentByTagName("i", true, "d"), "");
  TDOMNodeArray all;
  dom->FindAllByTagName(all, "a", true);
  EXPECT_EQ(all.size(), static_cast<size_t>(kDepth));
  // The first part of the list names an id that no node has, so the match has to come from "a" on
  // one of the ancestors.
  EXPECT_TRUE(node->AncestorMatches("#none, a"));
  // The setting has to reach the deepest node, more than one hundred thousand levels down.
  dom->SetCaseSensitive(true);
  EXPECT_TRUE(node->CaseSensitive());

  // Closing the outermost element marks every level in between as never closed.
  dom->LoadFromText("<a>" + Chain("b", kDepth) + "</a><c/>");
  TDOMNodeArray nodes;
  dom->FindAllByTagName(nodes, "b", true);
  ASSERT_EQ(nodes.size(), static_cast<size_t>(kDepth));
  EXPECT_EQ(nodes.front()->ClosingType, dncNone);
  EXPECT_EQ(nodes.back()->ClosingType, dncNone);
  // The a element closed by its end tag keeps dncDefault, and <c/> becomes a top-level node again.
  EXPECT_EQ(dom->FindByTagName("a")->ClosingType, dncDefault);
  EXPECT_EQ(dom->FindByTagName("c")->Parent(), dom->Document());
  // Resetting frees the deep tree inside the test body, so freeing it is part of what this test
  // checks.
  dom.reset();
}

// Well-formed XML read by expat (qualified names and xmlns attributes kept) and by our
// tree must give the same elements, attributes and texts; the DOM's raw values are
// compared with the five predefined entities decoded. Our markup of the document must
// read back as the same tree with minidom.
namespace {

// The pairs are applied in table order with "&amp;" last, so an "&amp;" followed by "lt;" turns
// into "&lt;" and not "<".
std::string DecodeEntities(const std::string& AText) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  std::string out = AText;
  for (const auto& [entity, character] : kEntities) out = ReplaceAll(out, entity, character);
  return out;
}

// Writes one line per event in the same form as the judge script: "T" for a text node, "S" with
// the name for an element, "A" for each attribute in stored order, then the children and "E". All
// values are hex, so blanks and newlines cannot split a line.
void Events(const TDOMNode* ANode, std::string& AOut) {
  using python_judge::ToHex;
  for (const TDOMNode* child : ANode->Children()) {
    if (child->NodeType() == dntText) {
      AOut += "T " + ToHex(DecodeEntities(child->Text())) + "\n";
      continue;
    }
    AOut += "S " + ToHex(child->TagName()) + "\n";
    for (const auto& a : child->Attributes().Items)
      AOut += "A " + ToHex(a.Key) + " " + ToHex(DecodeEntities(a.Value)) + "\n";
    Events(child, AOut);
    AOut += "E\n";
  }
}

// Reads lines of "kind:hexpath" from standard input and prints each file's events followed by
// "END". The expat reader joins consecutive character data into one text event and minidom
// normalizes first, so both give one text event where our tree holds one text node. "title" prints
// the text of the first dc:title element.
const char* const kJudgeScript = R"PY(
import sys, xml.parsers.expat, xml.dom.minidom
def hx(s): return s.encode('utf-8').hex()
def by_expat(data):
    out, text = [], []
    def flush():
        if text: out.append('T ' + hx(''.join(text)))
        text.clear()
    def start(name, attrs):
        flush(); out.append('S ' + hx(name))
        for i in range(0, len(attrs), 2): out.append('A %s %s' % (hx(attrs[i]), hx(attrs[i + 1])))
    def end(name):
        flush(); out.append('E')
    p = xml.parsers.expat.ParserCreate()
    p.ordered_attributes = 1
    p.StartElementHandler, p.EndElementHandler = start, end
    p.CharacterDataHandler = lambda d: text.append(d)
    p.Parse(data, True)
    return out
def by_minidom(data):
    out = []
    def walk(node):
        for c in node.childNodes:
            if c.nodeType == c.TEXT_NODE: out.append('T ' + hx(c.data))
            elif c.nodeType == c.ELEMENT_NODE:
                out.append('S ' + hx(c.tagName))
                for k, v in c.attributes.items(): out.append('A %s %s' % (hx(k), hx(v)))
                walk(c); out.append('E')
    doc = xml.dom.minidom.parseString(data); doc.normalize(); walk(doc)
    return out
for line in sys.stdin.read().split():
    kind, path = line.split(':', 1)
    data = open(bytes.fromhex(path).decode(), 'rb').read()
    if kind == 'title':
        doc = xml.dom.minidom.parseString(data)
        t = doc.getElementsByTagName('dc:title')[0]
        print('TITLE ' + hx(''.join(n.data for n in t.childNodes)))
    else:
        print('\n'.join((by_expat if kind == 'expat' else by_minidom)(data)))
    print('END')
)PY";

// The judge's events for every file (expat), followed by those of our markup (minidom).
void ExpectSameTrees(const std::vector<std::string>& AFiles, const std::string& AMarkupFolder) {
  std::string input, expected;
  std::vector<std::string> ours;
  // Each file is parsed by TDocDOM, its events are kept and its written markup is saved as
  // markup<i>.xml, so the judge reads our output too; every file adds one expat line and one
  // minidom line to the script's input.
  for (size_t i = 0; i < AFiles.size(); ++i) {
    TDocDOM dom;
    dom.LoadFromFile(AFiles[i]);
    std::string events;
    Events(dom.Document(), events);
    ours.push_back(events);
    const std::string markupFile = AMarkupFolder + "/markup" + std::to_string(i) + ".xml";
    WriteBytes(markupFile, dom.Document()->GetOuterMarkup());
    input += "expat:" + python_judge::ToHex(AFiles[i]) + "\n";
    input += "minidom:" + python_judge::ToHex(markupFile) + "\n";
  }
  const std::string judged = python_judge::RunPython(kJudgeScript, input);
  // Output is split on "END" lines; starting with one empty block means the final "END" opens one
  // more empty block, hence two blocks per file plus one.
  std::vector<std::string> blocks(1);
  for (const std::string& line : python_judge::Lines(judged)) {
    if (line == "END")
      blocks.emplace_back();
    else
      blocks.back() += line + "\n";
  }
  ASSERT_EQ(blocks.size(), AFiles.size() * 2 + 1);
  for (size_t i = 0; i < AFiles.size(); ++i) {
    // Blocks alternate: index 2i holds expat's reading of the file, 2i+1 minidom's reading of our
    // markup.
    EXPECT_EQ(ours[i], blocks[i * 2]) << AFiles[i] << " read by expat";
    EXPECT_EQ(ours[i], blocks[i * 2 + 1]) << AFiles[i] << ": our markup read by minidom";
  }
}

}  // namespace

TEST(DocDOM, HandwrittenXMLGivesTheTreeExpatReads) {
  TTempFolder folder;
  // The files cover a declaration, namespaced names, entities in text and attributes,
  // single-quoted values, self-closing tags with and without a blank, mixed content and three
  // hundred levels of nesting.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"decl.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<root xmlns:dc=\"http://purl.org/dc/elements/1.1/\" a='1' b=\"x &amp; y\">\n"
                   "  <dc:title>Fonts &lt;&amp;&gt; \"Glyphs\" 'side' \xC3\xA4\xE2\x82\xAC</dc:title>\n"
                   "  <empty/><empty2 />\n"
                   "  <mixed>one <b>two</b> three<br/></mixed>\n"
                   "</root>\n"},
      {"plain.xml", "<a><b c=\"&quot;q&quot;\"><c>1</c><c>2</c></b>\t<d/>\n</a>"},
      {"deep.xml", Chain("n", 300) + "core" + Chain("/n", 300)},
  };
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : files) {
    WriteBytes(folder / name, bytes);
    paths.push_back(folder / name);
  }
  ExpectSameTrees(paths, folder.Path());
}

TEST(DocDOM, OfficePartsWrittenByLibreOfficeGiveTheTreeExpatReads) {
  TTempFolder folder;
  const std::string title = "Schriftprobe \xC3\x85ngstr\xC3\xB6m 12";
  WriteBytes(folder / "sample.fodt",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
             " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
             " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
             " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
             "<office:meta><dc:title>" + title + "</dc:title></office:meta>"
             "<office:body><office:text><text:h text:outline-level=\"1\">Heading</text:h>"
             "<text:p>Fonts &amp; glyphs: &lt;\xC3\xA4&gt; \"quoted\"</text:p>"
             "</office:text></office:body></office:document>");
  // Converts the flat text into two packaged formats; an empty result path means the conversion
  // failed, and the test stops there.
  const std::string docx = office_judge::Convert(folder / "sample.fodt", "docx", "docx",
                                                 folder.Path());
  const std::string odt = office_judge::Convert(folder / "sample.fodt", "odt", "odt",
                                                folder.Path());
  ASSERT_FALSE(docx.empty());
  ASSERT_FALSE(odt.empty());
  // Parts are taken out of the packages by python3's zipfile.
  std::string members;
  // Queues one line per part: the package, the part's name inside it and a target file named after
  // the part's last path component, all in hex; the five names differ, so no part overwrites
  // another.
  const auto member = [&](const std::string& APackage, const std::string& AName) {
    using python_judge::ToHex;
    const std::string target = folder / std::filesystem::path(AName).filename().string();
    members += ToHex(APackage) + ":" + ToHex(AName) + ":" + ToHex(target) + "\n";
  };
  member(docx, "word/document.xml");
  member(docx, "word/styles.xml");
  member(docx, "docProps/core.xml");
  member(odt, "content.xml");
  member(odt, "meta.xml");
  python_judge::RunPython(
      "import sys, zipfile\n"
      "for line in sys.stdin.read().split():\n"
      "    package, member, target = (bytes.fromhex(x).decode() for x in line.split(':'))\n"
      "    open(target, 'wb').write(zipfile.ZipFile(package).read(member))\n",
      members);
  ExpectSameTrees({folder / "document.xml", folder / "core.xml", folder / "styles.xml",
                   folder / "content.xml", folder / "meta.xml"},
                  folder.Path());

  // The title read by minidom through dc:title and the one found by GetContentByTagName with the
  // qualified name must both equal the title written into the flat file.
  TDocDOM dom;
  dom.LoadFromFile(folder / "core.xml");
  const std::string judged = python_judge::RunPython(
      kJudgeScript, "title:" + python_judge::ToHex(folder / "core.xml") + "\n");
  EXPECT_EQ(judged, "TITLE " + python_judge::ToHex(title) + "\nEND\n");
  EXPECT_EQ(dom.GetContentByTagName("dc:title", true, ""), title);
}
