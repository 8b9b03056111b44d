// Any text a document carries (font names, templates, titles) through the
// escapers of the writers: the results must stay well-formed for their format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "documents/KelmDocHTML.h"
#include "documents/KelmDocODT.h"
#include "documents/KelmDocRTF.h"
#include "documents/KelmDocXML.h"
#include "foundation/KelmBasic.h"

namespace {

void Check(bool AOk) {
  if (!AOk) __builtin_trap();
}

// Well-formed UTF-8 without the characters XML 1.0 cannot hold, and no markup
// character outside an entity.
void CheckXMLText(std::string_view AText) {
  size_t pos = 0;
  while (pos < AText.size()) {
    char32_t code = 0;
    const size_t length = DecodeUTF8Char(AText, pos, code);
    Check(length > 0);
    Check(code >= 0x20 || code == '\t' || code == '\n' || code == '\r');
    Check(code != 0xFFFE && code != 0xFFFF && code != '<' && code != '>' && code != '"' &&
          code != '\'');
    if (code == '&') {
      const size_t semicolon = AText.find(';', pos);
      Check(semicolon != std::string_view::npos && semicolon - pos <= 5);
    }
    pos += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  CheckXMLText(EscapeXMLText(text));

  // RTF is plain ASCII with every brace and backslash escaped.
  const std::string rtf = EscapeRTFText(text);
  for (size_t i = 0; i < rtf.size(); ++i) {
    Check(static_cast<unsigned char>(rtf[i]) < 0x80 && rtf[i] != '\0');
    if (rtf[i] == '\\') {
      Check(i + 1 < rtf.size());
      if (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}') ++i;
    } else {
      Check(rtf[i] != '{' && rtf[i] != '}');
    }
  }

  // A CSS string never ends early nor closes the style element.
  const std::string css = EscapeCSSString(text);
  Check(css.find('<') == std::string::npos && css.find('\n') == std::string::npos);
  for (size_t i = 0; i < css.size(); ++i) {
    if (css[i] == '\\')
      ++i;
    else
      Check(css[i] != '"');
  }

  // ODF paragraph text: the elements it adds are the only markup.
  std::string odt = ODTText(text, true);
  for (const char* element : {"<text:line-break />", "<text:tab/>", "<text:s/>"})
    odt = ReplaceAll(odt, element, "");
  size_t at;
  while ((at = odt.find("<text:s text:c=\"")) != std::string::npos) {
    const size_t end = odt.find("\"/>", at);
    Check(end != std::string::npos);
    odt.erase(at, end + 3 - at);
  }
  CheckXMLText(odt);
  return 0;
}
