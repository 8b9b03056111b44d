/*
 * Checks the HTML writer of TDocHTML end to end: the fixed default head and style sheet, how
 * paragraph styles turn into escaped CSS class rules, how page items turn into body markup, and
 * how saving encodes and protects the target file. Two cases pipe the GetHTML output into python's
 * html.parser through python_judge::RunPython and compare the printed lines, so the markup must
 * parse back to the same title, CSS strings, texts and class tokens that went in. Each case builds
 * a fresh document and sets fields such as LineEndingHTML, DocumentTitle or Encoding before it
 * calls GetHTML.
 */
#include "documents/KelmDocHTML.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"

using ::testing::HasSubstr;
using ::testing::Not;

TEST(DocHTML, NewDocumentIsOneLine) {
  TDocHTML doc;
  // With nothing changed, the head holds the default title, the page rule, six heading rules and
  // the .Standard rule, with no line endings between the parts, and the body is empty; any change
  // to the defaults or to their order fails this single exact comparison.
  EXPECT_EQ(doc.GetHTML(),
            "<!DOCTYPE html><head><meta charset=\"UTF-8\"><title>Title</title>"
            "<style type=\"text/css\">*{margin:0px;padding:0px;border:0px;}"
            "body{padding:0.7cm 0.7cm 0.7cm 0.7cm;color:#000000;background-color:#FFFFFF;}"
            "p,table{font-family:\"Times New Roman\";font-size:12pt}"
            "h1{font-family:\"Times New Roman\";font-size:24pt}"
            "h2{font-family:\"Times New Roman\";font-size:22pt}"
            "h3{font-family:\"Times New Roman\";font-size:20pt}"
            "h4{font-family:\"Times New Roman\";font-size:18pt}"
            "h5{font-family:\"Times New Roman\";font-size:16pt}"
            "h6{font-family:\"Times New Roman\";font-size:14pt}"
            ".Standard{font-family:\"Times New Roman\";font-size:12pt;color:#000000;"
            "text-align:left;}</style></head><body></body></html>");
  EXPECT_EQ(doc.DocumentCreator, "Orvello HTML Creator - www.orvello.example");
}

TEST(DocHTML, StylesAndItems) {
  TDocHTML doc;
  // A newline as line ending lets the substrings below pin where the writer breaks lines: after
  // each style rule, after the head tags and after page paragraphs, but not after
  // AddStyledParagraph output or font tags.
  doc.LineEndingHTML = "\n";
  // An empty title drops the whole <title> element, as the first expectation below checks.
  doc.DocumentTitle = "";
  const int32_t index = doc.Styles().AddStyle();
  TDocParagraphStyle& s = doc.Styles().GetStyle(index);
  // The name starts with a digit and holds a blank and a dot: in the selector the digit becomes
  // the hex escape \32 plus a space, the blank becomes an underscore and the dot is escaped, while
  // the class attribute keeps the dot and only swaps the blank for an underscore.
  s.StyleName = "2 odd.name";
  // Quotes and the backslash get a backslash in the CSS string, and < is written as \3C followed
  // by a space, so the name cannot close the style element early.
  s.SetFontName("A \"quoted\" \\ </style> font");
  // 10.3f has no exact binary form, so the rule prints the float widened to double,
  // 10.3000001907349pt, not 10.3.
  s.FontSize = 10.3f;
  s.SetTextColorHEX("123ABC");
  s.SetTextBackgroundColorHEX("FFFF00");
  s.FontBold = s.FontItalic = s.FontUnderline = s.FontStrikeThrough = true;
  s.TextAlignmentHorz = docAlignHorzJustify;
  s.MarginTop = 0.5f;
  s.MarginRight = 1.25f;
  // Header and footer text is never written to the HTML; the check for "never" below depends on
  // that.
  doc.Header().AddText("never written");
  doc.Footer().AddText("never written");
  TDocumentSection& p = doc.Page();
  // Bare text gets no paragraph, and & and ' become &amp; and &apos;.
  p.AddText("Tom & Jerry's");
  // Index -1 gives a plain <p> with no class attribute.
  p.AddParagraph("a<b", -1);
  p.AddParagraph("styled", index);
  p.AddContent(docContentHeading3, 0, "H & I");
  // Font switches write tags where they sit in the item list: bold on and then off gives <b></b>,
  // and strike-through on gives <strike> ahead of the break items.
  p.SetFontBold(true);
  p.SetFontBold(false);
  p.SetFontStrikeThrough(true);
  // A line break becomes <br>, and a page break becomes an empty <p></p>.
  p.AddContent(docContentLineBreak);
  p.AddContent(docContentPageBreak);
  // Raw text is copied without escaping.
  p.AddRawText("<em>raw</em>");
  // These content kinds write nothing in HTML, so their text must not show up.
  for (int32_t kind : {11, 18, 19, 23, 24, 25, 26, 27}) p.AddContent(kind, 0, "skipped");
  doc.AddStyledParagraph("a<b", "", -1, false);
  // With the last flag true, each newline becomes <br>; the inline style is HTML-escaped into the
  // style attribute, and the class comes from the style at the index.
  doc.AddStyledParagraph("one\ntwo", "font-family:\"x\" & y", index, true);
  // Index 7 matches no style, so no class is written, and with the flag false the newline is kept
  // as it is.
  doc.AddStyledParagraph("kept\nbreak", "", 7, false);
  const std::string html = doc.GetHTML();
  EXPECT_THAT(html, Not(HasSubstr("<title>")));
  EXPECT_THAT(html, HasSubstr(".\\32 _odd\\2E name{font-family:\"A \\\"quoted\\\" \\\\ \\3C "
                              "/style> font\";font-size:10.3000001907349pt;color:#123ABC;"
                              "background-color:#FFFF00;font-weight:bold;font-style:italic;"
                              "text-decoration:underline;text-decoration:line-through;"
                              "text-align:justify;padding-top:0.5cm;padding-right:1.25cm;}\n"
                              "</style>\n</head>\n<body>\n"));
  EXPECT_THAT(html,
              HasSubstr("<body>\nTom &amp; Jerry&apos;s<p>a&lt;b</p>\n<p class=\"2_odd.name\">"
                        "styled</p>\n<h3>H &amp; I</h3>\n<b></b><strike><br><p></p><em>raw</em>"
                        "<p>a&lt;b</p><p class=\"2_odd.name\" style=\"font-family:&quot;x&quot; "
                        "&amp; y\">one<br>two</p><p>kept\nbreak</p>\n</body>\n</html>\n"));
  EXPECT_THAT(html, Not(HasSubstr("never")));
  EXPECT_THAT(html, Not(HasSubstr("skipped")));
}

TEST(DocHTML, TablesAndCodePages) {
  TTempFolder folder;
  TDocHTML doc;
  // A table with two columns and one row is built by hand; each cell is constructed with the
  // document pointer and filled through its Content section.
  auto table = std::make_unique<TDocTable>();
  table->Columns.resize(2);
  table->Rows.resize(1);
  table->Cells.emplace_back();
  for (int c = 0; c < 2; ++c) table->Cells[0].emplace_back(&doc);
  table->GetCell(0, 0).Content().AddText("ä");
  table->GetCell(0, 1).Content().AddParagraph("p", -1);
  doc.Page().Tables().Items.push_back(std::move(table));
  // Table items refer to a table by index: index 0 writes the table, and index 1 has no table
  // behind it and, as the expected body shows, writes nothing.
  doc.Page().AddContent(docContentTable, 0, "");
  doc.Page().AddContent(docContentTable, 1, "");
  // Code page 1252 changes both the charset label in the head and the bytes that are saved:
  // GetHTML still holds the UTF-8 ä, while the file holds the single byte 0xE4.
  doc.Encoding = 1252;
  const std::string html = doc.GetHTML();
  EXPECT_THAT(html, HasSubstr("<meta charset=\"WIN-1252\">"));
  EXPECT_THAT(html, HasSubstr("<body><table style=\"width:100%\"><tr><td>ä</td><td><p>p</p>"
                              "</td></tr></table></body>"));
  const std::string file = folder / "t.html";
  ASSERT_TRUE(doc.SaveToFile(file));
  EXPECT_THAT(ReadBytes(file), HasSubstr("<td>\xE4</td>"));

  // A failed write keeps the old file.
  doc.Page().AddText(std::string(100000, 'x'));
  // A 100000-byte text pushes the output past the 4096-byte file size limit, so SaveToFile must
  // return false and the previously saved content must survive untouched; the target may only be
  // replaced once the new output has been written in full.
  EXPECT_FALSE(WithFileSizeLimit(4096, [&] { return doc.SaveToFile(file); }));
  EXPECT_THAT(ReadBytes(file), HasSubstr("<td>\xE4</td>"));
  EXPECT_THAT(ReadBytes(file), Not(HasSubstr("xxxx")));
}

// Built like the font program's export: one paragraph per header and footer
// text with the font as an inline style; python's parser must read back the
// title, the font-family rules and the texts as they went in.
TEST(DocHTML, ExportParsesWithPython) {
  // The name carries an apostrophe, both kinds of quote, an ampersand and a closing style tag, so
  // every escaping path is used at once.
  const std::string font = "Quote's \"Dbl\" & </style> Co";
  const std::string header = "<b>" + font + "</b> & more";
  TDocHTML doc;
  // CRLF endings must not change the texts that the parser sees.
  doc.LineEndingHTML = "\r\n";
  doc.DocumentTitle = "Fonts <&> \"all\"";
  // The same font goes into the page style, the six heading styles, style 0 and one added style:
  // nine font-family strings in all, one for each of the nine css lines expected.
  doc.Page().Style().SetFontName(font);
  for (int level = 1; level <= 6; ++level) doc.Page().Heading(level).SetFontName(font);
  doc.Styles().GetStyle(0).SetFontName(font);
  const int32_t style = doc.Styles().AddStyle();
  doc.Styles().GetStyle(style).SetFontName(font);
  // The export escapes the name for CSS; the paragraph escapes it for HTML.
  doc.AddStyledParagraph(header, "font-family:\"" + EscapeCSSString(font) + "\";", -1, false);
  doc.AddStyledParagraph("line one\nline two", "", style, true);
  const std::string script = R"PY(
import sys, re
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(convert_charrefs=True)
        s.tag = None; s.inp = False; s.out = []; s.css = ''; s.styles = []
    def handle_starttag(s, tag, attrs):
        s.tag = tag
        if tag == 'p': s.inp = True; s.out.append(''); s.styles.append(dict(attrs).get('style'))
        if tag == 'br': s.out[-1] += '\n'
    def handle_endtag(s, tag):
        s.tag = None
        if tag == 'p': s.inp = False
    def handle_data(s, data):
        if s.tag == 'title': print('title', repr(data))
        elif s.tag == 'style': s.css += data
        elif s.inp: s.out[-1] += data
p = P(); p.feed(sys.stdin.read()); p.close()
unescape = lambda v: re.sub(r'\\3C ', '<', re.sub(r'\\(["\\])', r'\1', v))
for m in re.finditer(r'font-family:"((?:[^"\\]|\\.)*)"', p.css): print('css', repr(unescape(m.group(1))))
for t in p.out: print('text', repr(t))
print('inline', repr(unescape(re.search(r'"(.*)"', p.styles[0]).group(1))))
)PY";
  const auto lines = python_judge::Lines(python_judge::RunPython(script, doc.GetHTML()));
  // Python's repr uses single quotes and escapes the apostrophe inside them, so the font prints as
  // 'Quote\'s ...'.
  const std::string quotedFont = "'Quote\\'s \"Dbl\" & </style> Co'";
  std::vector<std::string> expected = {"title 'Fonts <&> \"all\"'"};
  for (int i = 0; i < 9; ++i) expected.push_back("css " + quotedFont);
  // The <b> in the header must come back as literal text, which shows it was escaped and not
  // parsed as markup.
  expected.push_back("text '<b>Quote\\'s \"Dbl\" & </style> Co</b> & more'");
  expected.push_back("text 'line one\\nline two'");
  expected.push_back("inline " + quotedFont);
  EXPECT_EQ(lines, expected);
}

// A style name with white space is one class token on both sides: python's
// parser splits the class attribute at white space, and each paragraph must
// carry exactly the class its rule selects. Plain names stay as they are.
TEST(DocHTML, StyleNamesWithBlanksApplyAsOneClass) {
  TDocHTML doc;
  const char* const kNames[] = {"two words", "tab\there", "2 odd.name", "plain-name"};
  for (const char* name : kNames) {
    const int32_t index = doc.Styles().AddStyle();
    doc.Styles().GetStyle(index).StyleName = name;
    // Each name is used twice, once by AddStyledParagraph and once by Page().AddParagraph, so both
    // paths must map it to the same class token; the expected lines therefore come in pairs.
    doc.AddStyledParagraph(name, "", index, false);
    doc.Page().AddParagraph(name, index);
  }
  // unescape turns a hex escape with its optional trailing space, or a backslash before any other
  // character, back into plain characters, so that selector keys can be compared with the class
  // tokens.
  const std::string script = R"PY(
import sys, re
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(s):
        super().__init__(); s.css = ''; s.inp = None; s.out = []; s.instyle = False
    def handle_starttag(s, tag, attrs):
        if tag == 'style': s.instyle = True
        if tag == 'p': s.inp = (dict(attrs).get('class') or '').split()
    def handle_endtag(s, tag):
        if tag == 'style': s.instyle = False
    def handle_data(s, data):
        if s.instyle: s.css += data
        elif s.inp is not None: s.out.append((data, s.inp)); s.inp = None
p = P(); p.feed(sys.stdin.read()); p.close()
def unescape(sel):
    return re.sub(r'\\([0-9A-Fa-f]{1,6}) ?|\\(.)',
                  lambda m: chr(int(m.group(1), 16)) if m.group(1) else m.group(2), sel)
rules = {unescape(m.group(1)): m.group(2) for m in re.finditer(r'\.((?:[^{\\]|\\.)+)\{([^}]*)\}', p.css)}
for text, classes in p.out:
    applied = [c for c in classes if c in rules]
    print(text.replace('\t', ' '), len(classes), '|'.join(applied))
)PY";
  const auto lines = python_judge::Lines(python_judge::RunPython(script, doc.GetHTML()));
  // Each line gives the text with tabs shown as spaces, the number of class tokens and the tokens
  // that have a rule; blanks and tabs both become underscores, so each count is 1.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "two words 1 two_words", "two words 1 two_words", "tab here 1 tab_here",
                       "tab here 1 tab_here", "2 odd.name 1 2_odd.name", "2 odd.name 1 2_odd.name",
                       "plain-name 1 plain-name", "plain-name 1 plain-name"}));
  // A name made only of letters and a hyphen comes back unchanged.
  EXPECT_EQ(HTMLClassName("plain-name"), "plain-name");
}
