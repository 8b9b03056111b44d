/*
 * Builds the UTF-16 regular-expression engine from three character sets and converts between UTF-8
 * text and the 16-bit units the engine matches on. UTF8ToRegExprText splits code points above
 * U+FFFF into surrogate pairs. RegExprTextToUTF8 joins each pair back into one code point.
 */
#include "foundation/KelmRegExprW.h"

#include "foundation/KelmBasic.h"

// The three strings handed to the engine are a set of blanks, the word characters and the line
// breaks. The line breaks add U+2028, U+2029 and U+0085 to the ASCII ones.
TRegExprW::TRegExprW()
    : TRegExprEngine<char16_t>(
          u" \t\n\r\f", u"0123456789aäbcdefghijklmnoöpqrsßtuüvwxyzAÄBCDEFGHIJKLMNOÖPQRSTUÜVWXYZ_",
          u"\r\n\v\f\u2028\u2029\u0085") {}

std::u16string UTF8ToRegExprText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    char32_t cp = 0;
    const size_t len = DecodeUTF8Char(text, pos, cp);
    if (len == 0) {
      // Such a byte is kept as U+DC00 plus its value, e.g. 0xE9 as U+DCE9, for RegExprTextToUTF8
      // to turn back into the byte.
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[pos])));
      ++pos;
      continue;
    }
    if (cp >= 0x10000) {
      // Worked example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D, giving U+D83D;
      // 0xF600 & 0x3FF is 0x200, giving U+DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    pos += len;
  }
  return out;
}

std::string RegExprTextToUTF8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // A high surrogate is joined only when a low surrogate follows it; otherwise it falls through
    // to the U+FFFD case.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUTF8Char(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xDC80 && u <= 0xDCFF) {
      out.push_back(static_cast<char>(u - 0xDC00));  // an invalid byte travelling through
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUTF8Char(out, 0xFFFD);
    } else {
      AppendUTF8Char(out, u);
    }
  }
  return out;
}
