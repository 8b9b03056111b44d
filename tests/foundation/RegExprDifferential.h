// Differential check of the expression engines against python3's re: random patterns of
// the subset both understand (literals, classes, groups, alternation, quantifiers but
// "{,m}", anchors, back-references), written once in the engine's dialect and once in
// Python's (dot-all on, "$" as \Z, \w \W \b \B \s \d spelled out as the engine defines
// them). All cases go to one python process; the first match and its groups must agree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "foundation/KelmRegExprA.h"

// One generated case holds the pattern in the engine's dialect (ours) and in Python's (py), the
// subject text and the case flag. It also holds the number of capturing groups, which sets how
// many spans are compared.
struct TDiffCase {
  std::u16string ours, py, input;
  bool caseless = false;
  int groups = 0;
};

// Builds random patterns by recursive descent through alternation, sequence, piece and atom, and
// writes both dialects in step so each fragment means the same on both sides. The seed fixes the
// stream, so a failing case reproduces.
class TPatternGenerator {
 public:
  TPatternGenerator(bool wide, uint32_t seed) : wide_(wide), rng_(seed) {
    word_ = wide ? u"0-9a-zA-Z_äöüßÄÖÜ" : u"0-9a-zA-Z";
  }

  TDiffCase Next() {
    // closed_ lists groups whose closing parenthesis has already been written, so back-references
    // only name finished groups.
    groups_ = 0;
    closed_.clear();
    TDiffCase c;
    const Frag f = Alternation(0);
    c.ours = f.ours;
    c.py = f.py;
    c.groups = groups_;
    c.caseless = Pick(5) == 0;
    const std::u16string alphabet = wide_ ? u"abcAB1_ \näÄé€ж" : u"abcAB1_ \n\u00E9";
    // Inputs are 0 to 12 units long; the alphabets include a newline and, for wide engines,
    // characters beyond Latin-1.
    const int len = Pick(13);
    for (int i = 0; i < len; ++i) c.input.push_back(alphabet[Pick(alphabet.size())]);
    return c;
  }

 private:
  // nullable marks fragments that can match empty. quantifiable is false for anchors,
  // back-references and pieces that already carry a quantifier, so no quantifier is added to them.
  struct Frag {
    std::u16string ours, py;
    bool nullable = false;
    bool quantifiable = true;
  };

  int Pick(size_t n) { return static_cast<int>(rng_() % n); }

  Frag Literal() {
    const std::u16string plain = wide_ ? u"abcAB1_ äÄé€" : u"abcAB1_ \u00E9";
    const std::u16string metas = u".*(+?|[\\^$";
    if (Pick(6) == 0) {
      const char16_t m = metas[Pick(metas.size())];
      return {std::u16string(u"\\") + m, std::u16string(u"\\") + m};
    }
    const char16_t c = plain[Pick(plain.size())];
    return {std::u16string(1, c), std::u16string(1, c)};
  }

  Frag Class() {
    Frag f{u"[", u"["};
    if (Pick(3) == 0) {
      f.ours += u"^";
      f.py += u"^";
    }
    const int members = 1 + Pick(3);
    for (int i = 0; i < members; ++i) {
      switch (Pick(6)) {
        case 0:
          f.ours += u"a-c";
          f.py += u"a-c";
          break;
        case 1:
          f.ours += u"A-C";
          f.py += u"A-C";
          break;
        // Class shorthands become their explicit members on the Python side, because the bracket
        // is already open.
        case 2:
          f.ours += u"\\d";
          f.py += u"0-9";
          break;
        case 3:
          f.ours += u"\\w";
          f.py += word_;
          break;
        case 4:
          f.ours += u"\\s";
          f.py += u" \\t\\n\\r\\f";
          break;
        default: {
          const std::u16string singles = wide_ ? u"abcAB1_ ä€" : u"abcAB1_ \u00E9";
          const char16_t c = singles[Pick(singles.size())];
          f.ours += c;
          f.py += c;
        }
      }
    }
    f.ours += u"]";
    f.py += u"]";
    return f;
  }

  // Literals take five of the twelve outcomes, plus every fallback below.
  Frag Atom(int depth) {
    switch (Pick(12)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return Literal();
      case 4:
        return {u".", u"."};
      case 5:
        return Class();
      case 6: {
        switch (Pick(6)) {
          case 0:
            return {u"\\d", u"[0-9]"};
          case 1:
            return {u"\\D", u"[^0-9]"};
          case 2:
            return {u"\\w", u"[" + word_ + u"]"};
          case 3:
            return {u"\\W", u"[^" + word_ + u"]"};
          case 4:
            return {u"\\s", u"[ \\t\\n\\r\\f]"};
          default:
            return {u"\\S", u"[^ \\t\\n\\r\\f]"};
        }
      }
      case 7:
      case 8:
        // Nesting stops at depth 3 and at nine groups, which keeps back-reference numbers to one
        // digit.
        if (depth < 3 && groups_ < 9) {
          const int n = ++groups_;
          Frag inner = Alternation(depth + 1);
          // The number is taken before the inner alternation is built but marked closed only
          // afterwards, so no group refers back to itself or to a group around it.
          closed_.push_back(n);
          return {u"(" + inner.ours + u")", u"(" + inner.py + u")", inner.nullable};
        }
        return Literal();
      case 9: {
        const std::u16string w = u"[" + word_ + u"]";
        switch (Pick(4)) {
          case 0:
            return {u"^", u"^", true, false};
          case 1:
            // Python's $ also matches before a final newline; \Z keeps to end of text only.
            return {u"$", u"\\Z", true, false};
          case 2:
            // Boundaries are rebuilt from lookarounds over the spelled-out word class, so both
            // sides use the same definition of a word character.
            return {u"\\b", u"(?:(?<=" + w + u")(?!" + w + u")|(?<!" + w + u")(?=" + w + u"))",
                    true, false};
          default:
            return {u"\\B", u"(?:(?<=" + w + u")(?=" + w + u")|(?<!" + w + u")(?!" + w + u"))",
                    true, false};
        }
      }
      case 10:
        if (!closed_.empty()) {
          const char16_t d = static_cast<char16_t>(u'0' + closed_[Pick(closed_.size())]);
          // Python would read a digit after the reference as part of its number.
          return {std::u16string(u"\\") + d, std::u16string(u"(?:\\") + d + u")", true, false};
        }
        return Literal();
      default:
        return Literal();
    }
  }

  Frag Piece(int depth) {
    Frag f = Atom(depth);
    // Only non-nullable, quantifiable atoms get a quantifier, and then only one time in three.
    if (f.nullable || !f.quantifiable || Pick(3) != 0) return f;
    std::u16string q;
    bool nullable = false;
    switch (Pick(6)) {
      case 0:
        q = u"*";
        nullable = true;
        break;
      case 1:
        q = u"+";
        break;
      case 2:
        q = u"?";
        nullable = true;
        break;
      case 3: {
        // Counts stay between 0 and 2, and the lower bound is always written, since {,m} is
        // outside the shared subset.
        const int n = Pick(3);
        q = u"{" + Number(n) + u"}";
        nullable = n == 0;
        break;
      }
      case 4: {
        const int n = Pick(3);
        q = u"{" + Number(n) + u",}";
        nullable = n == 0;
        break;
      }
      default: {
        const int n = Pick(3);
        // The upper bound is n plus 0 to 2, so it is never below the lower one: n=1 with an extra
        // of 2 gives {1,3}.
        q = u"{" + Number(n) + u"," + Number(n + Pick(3)) + u"}";
        nullable = n == 0;
      }
    }
    // One quantifier in three becomes lazy.
    if (Pick(3) == 0) q += u"?";
    return {f.ours + q, f.py + q, nullable, false};
  }

  Frag Sequence(int depth) {
    // A sequence starts out nullable and stays so only while every piece is nullable.
    Frag f{u"", u"", true};
    const int pieces = 1 + Pick(3);
    for (int i = 0; i < pieces; ++i) {
      const Frag p = Piece(depth);
      f.ours += p.ours;
      f.py += p.py;
      f.nullable = f.nullable && p.nullable;
    }
    return f;
  }

  Frag Alternation(int depth) {
    Frag f = Sequence(depth);
    // One alternation in four gets a second branch, and the whole is nullable if either branch is.
    if (Pick(4) == 0) {
      const Frag g = Sequence(depth);
      f.ours += u"|" + g.ours;
      f.py += u"|" + g.py;
      f.nullable = f.nullable || g.nullable;
    }
    return f;
  }

  // Gives one digit, enough for values 0 to 9.
  static std::u16string Number(int n) { return std::u16string(1, static_cast<char16_t>(u'0' + n)); }

  bool wide_;
  std::mt19937 rng_;
  std::u16string word_;
  int groups_ = 0;
  std::vector<int> closed_;
};

// One JSON string of UTF-16 units (all outside printable ASCII as \u escapes).
inline std::string JsonString(const std::u16string& s) {
  std::string out = "\"";
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out + "\"";
}

// First match and groups by python3's re, one line per case: "none" or "s,e s,e ...".
inline std::vector<std::string> RunPythonRe(const std::vector<TDiffCase>& cases, bool bytes) {
  // All cases go in one file, one JSON object per line, for a single python3 run.
  TTempFolder dir;
  std::string lines;
  for (const TDiffCase& c : cases) {
    lines += "{\"p\":" + JsonString(c.py) + ",\"s\":" + JsonString(c.input) +
             ",\"i\":" + (c.caseless ? "1" : "0") + ",\"g\":" + std::to_string(c.groups) + "}\n";
  }
  WriteBytes(dir / "cases.json", lines);
  // Bytes mode encodes the units as Latin-1, which works because the narrow alphabets stay at or
  // below U+00E9. Str mode adds re.ASCII, which limits case-insensitive matching to ASCII letters.
  // A compile error becomes an error line instead of ending the run.
  WriteBytes(dir / "run.py", R"(import json, re, sys, warnings
warnings.simplefilter('ignore')
bytes_mode = sys.argv[2] == 'bytes'
out = []
for line in open(sys.argv[1], encoding='ascii'):
    c = json.loads(line)
    flags = re.DOTALL | (re.IGNORECASE if c['i'] else 0)
    p, s = c['p'], c['s']
    if bytes_mode:
        p, s = p.encode('latin-1'), s.encode('latin-1')
    else:
        flags |= re.ASCII
    try:
        m = re.search(p, s, flags)
    except re.error as e:
        out.append('error ' + str(e))
        continue
    out.append('none' if m is None else
               ' '.join('%d,%d' % m.span(g) for g in range(c['g'] + 1)))
sys.stdout.write('\n'.join(out) + '\n')
)");
  // A non-zero exit fails the test; the output file is read back one line per case.
  const std::string command = "/usr/bin/python3 " + dir / "run.py" + " " + dir / "cases.json" +
                              " " + (bytes ? "bytes" : "str") + " > " + dir / "out.txt";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> results;
  std::istringstream in(ReadBytes(dir / "out.txt"));
  for (std::string line; std::getline(in, line);) results.push_back(line);
  return results;
}

// Runs count generated cases on the engine (the text type converts from UTF-16 units)
// and compares with python3; returns how many were compared.
template <typename Engine>
int CompareWithPython(int count, uint32_t seed) {
  // An engine whose character type is wider than one byte gets the wide alphabets and Python's str
  // mode.
  constexpr bool kWide = sizeof(typename Engine::TText::value_type) > 1;
  auto text = [](const std::u16string& s) {
    typename Engine::TText t;
    for (char16_t c : s) t.push_back(static_cast<typename Engine::TText::value_type>(c));
    return t;
  };
  TPatternGenerator gen(kWide, seed);
  std::vector<TDiffCase> cases;
  std::vector<std::string> ours;
  for (int i = 0; i < count; ++i) {
    TDiffCase c = gen.Next();
    Engine re;
    re.SetModifier(1, c.caseless);
    re.SetExpression(text(c.ours));
    const bool found = re.Compile() && re.Valid && re.Exec(text(c.input));
    if (!re.Valid) continue;  // only patterns the engine takes without complaint
    std::string result = "none";
    if (found) {
      result.clear();
      for (int g = 0; g <= c.groups; ++g) {
        const int pos = re.GetMatchPos(g);
        // A negative position is treated as an unset group and printed as -1,-1. Others are
        // 1-based and become Python's 0-based half-open span: position 3 with length 2 gives 2,4.
        const int start = pos < 0 ? -1 : pos - 1;
        const int end = pos < 0 ? -1 : start + re.GetMatchLen(g);
        result += (g ? " " : "") + std::to_string(start) + "," + std::to_string(end);
      }
    }
    // Only cases the engine accepted are sent to Python, so both result lists stay aligned by
    // index.
    cases.push_back(c);
    ours.push_back(result);
  }
  const std::vector<std::string> theirs = RunPythonRe(cases, !kWide);
  EXPECT_EQ(theirs.size(), cases.size());
  int mismatches = 0;
  for (size_t i = 0; i < cases.size() && i < theirs.size(); ++i) {
    if (ours[i] == theirs[i]) continue;
    // Every mismatch is counted, but only the first ten are reported in detail.
    if (++mismatches > 10) continue;
    ADD_FAILURE() << "pattern " << JsonString(cases[i].ours) << " (python "
                  << JsonString(cases[i].py) << ") on " << JsonString(cases[i].input)
                  << (cases[i].caseless ? " ignoring case" : "") << ": engine " << ours[i]
                  << ", python " << theirs[i];
  }
  EXPECT_EQ(mismatches, 0);
  return static_cast<int>(cases.size());
}
