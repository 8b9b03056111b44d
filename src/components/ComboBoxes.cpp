/*
 * Converts between control characters and readable placeholders such as "<space>" in four
 * languages, and fits decimal separators and placeholders to a given language. PlaceholdersToChars
 * accepts the spellings of all four languages, CharsToPlaceholders writes those of one, and
 * AdaptTextToLanguage runs both in turn to re-spell a text. TComboPickWatch reports a user's pick
 * only after the selection has actually moved. TTextComboBox is an editable box that applies these
 * conversions using its own options and Language.
 */
#include "components/ComboBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <utility>

#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLanguages.h"

namespace {

struct TSpelling {
  const char* Linebreak;
  const char* Space;
  const char* Empty;
};

// English, German, Spanish, French: every spelling is understood, the
// language's own is written.
constexpr TSpelling kSpellings[] = {
    {"<linebreak>", "<space>", "<empty>"},
    {"<zeilenumbruch>", "<leerzeichen>", "<leer>"},
    {"<salto-de-linea>", "<espacio>", "<vacio>"},
    {"<saut-de-ligne>", "<espace>", "<vide>"},
};

// Any language without a spelling of its own, English included, writes the English placeholders.
const TSpelling& SpellingFor(int32_t ALanguage) {
  switch (ALanguage) {
    case LangNumDE:
      return kSpellings[1];
    case LangNumES:
      return kSpellings[2];
    case LangNumFR:
      return kSpellings[3];
    default:
      return kSpellings[0];
  }
}

// Every occurrence of the ASCII placeholder AFrom in any letter case.
std::string ReplaceIgnoringCase(const std::string& AText, const std::string& AFrom,
                                const std::string& ATo) {
  // Searches a lower-cased copy but copies the original text around each hit. ASCII lower-casing
  // keeps every byte in place, so the offsets fit both strings. AFrom must be in lower case, as
  // every placeholder here is; "A<Space>b" with "<space>" and " " gives "A b".
  const std::string lower = ASCIILowerCase(AText);
  std::string result;
  size_t pos = 0;
  for (size_t hit = lower.find(AFrom); hit != std::string::npos; hit = lower.find(AFrom, pos)) {
    result.append(AText, pos, hit - pos);
    result += ATo;
    pos = hit + AFrom.size();
  }
  result.append(AText, pos, std::string::npos);
  return result;
}

}  // namespace

std::string PlaceholdersToChars(const std::string& AText, const TTextPlaceholderOptions& AOptions) {
  // Text without a '<' cannot hold a placeholder and comes back unchanged.
  if (AText.find('<') == std::string::npos) return AText;
  std::string s = AText;
  if (AOptions.ReplaceLinebreak)
    for (const TSpelling& sp : kSpellings) s = ReplaceIgnoringCase(s, sp.Linebreak, "\n");
  if (AOptions.ReplaceSpace)
    for (const TSpelling& sp : kSpellings) s = ReplaceIgnoringCase(s, sp.Space, " ");
  // Once no '<' is left, the tab and empty passes are skipped.
  if (s.find('<') == std::string::npos) return s;
  if (AOptions.ReplaceTab) s = ReplaceIgnoringCase(s, "<tab>", "\t");
  // Placeholders for empty are removed wherever they stand, not only when they make up the whole
  // text.
  if (AOptions.ReplaceEmpty)
    for (const TSpelling& sp : kSpellings) s = ReplaceIgnoringCase(s, sp.Empty, "");
  return s;
}

std::string CharsToPlaceholders(const std::string& AText, int32_t ALanguage,
                                const TTextPlaceholderOptions& AOptions) {
  const TSpelling& spelling = SpellingFor(ALanguage);
  // Only a text that is empty as a whole becomes the language's placeholder for empty.
  if (AOptions.ReplaceEmpty && AText.empty()) return spelling.Empty;
  std::string s = AText;
  if (AOptions.ReplaceSpace) s = ReplaceAll(s, " ", spelling.Space);
  if (AOptions.ReplaceLinebreak) s = ReplaceAll(s, "\n", spelling.Linebreak);
  if (AOptions.ReplaceTab) s = ReplaceAll(s, "\t", "<tab>");
  return s;
}

std::string AdaptTextToLanguage(const std::string& AText, int32_t ALanguage,
                                const TTextPlaceholderOptions& AOptions,
                                const std::string& ALocaleDecimalSeparator) {
  std::string s = AText;
  // If the text has a dot, every dot becomes a comma for German, or the locale's separator for
  // languages other than English and German, and commas are left alone. Text with commas but no
  // dot gets the reverse treatment.
  if (AOptions.ReplaceDecimalSeparatorForLanguage) {
    if (s.find('.') != std::string::npos) {
      if (ALanguage == LangNumDE)
        s = ReplaceAll(s, ".", ",");
      else if (ALanguage != LangNumEN)
        s = ReplaceAll(s, ".", ALocaleDecimalSeparator);
    } else if (s.find(',') != std::string::npos) {
      if (ALanguage == LangNumEN)
        s = ReplaceAll(s, ",", ".");
      else if (ALanguage != LangNumDE)
        s = ReplaceAll(s, ",", ALocaleDecimalSeparator);
    }
  }
  // Re-spells placeholders by turning each known spelling into its character and writing it back
  // in ALanguage: "<leerzeichen>" becomes " " and then "<espacio>" for Spanish when spaces are
  // replaced. Literal spaces, line breaks or tabs in such text become placeholders as well.
  if (s.find('<') != std::string::npos)
    s = ::CharsToPlaceholders(::PlaceholdersToChars(s, AOptions), ALanguage, AOptions);
  return s;
}

// The watcher is a child of the box, so it goes away with the box.
TComboPickWatch::TComboPickWatch(QComboBox* ABox, std::function<void(int AIndex)> AOnChange)
    : QObject(ABox) {
  // FMoved is set by any change of the current index, and by edit-text changes the user did not
  // type, which leave the line edit's modified flag unset.
  connect(ABox, &QComboBox::currentIndexChanged, this, [this] { FMoved = true; });
  connect(ABox, &QComboBox::editTextChanged, this, [this, ABox] {
    if (!ABox->lineEdit() || !ABox->lineEdit()->isModified()) FMoved = true;
  });
  // activated fires on every pick, even a pick of the item already shown. AOnChange runs only if
  // something moved since the last pick, and each pick resets the flag.
  connect(ABox, &QComboBox::activated, this, [this, AOnChange](int AIndex) {
    if (std::exchange(FMoved, false) && AIndex >= 0) AOnChange(AIndex);
  });
}

TTextComboBox::TTextComboBox(QWidget* AParent) : QComboBox(AParent) {
  setEditable(true);
  // Enter keeps the text in the box; the offered texts stay the caller's, and
  // are not completed into what the user types.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  // Every edit-text change, whether typed or set, reports both the raw text and the text with its
  // placeholders turned into characters.
  connect(this, &QComboBox::editTextChanged, this, [this]() {
    if (OnSelectionChange) OnSelectionChange(this, TextRaw(), GetTextReplaced());
    if (OnChange) OnChange(this);
  });
}

std::string TTextComboBox::TextRaw() const {
  return FromQString(currentText());
}

void TTextComboBox::SetTextRaw(const std::string& AValue) {
  setEditText(ToQString(AValue));
}

std::string TTextComboBox::GetTextReplaced() const {
  return PlaceholdersToChars(TextRaw());
}

std::string TTextComboBox::PlaceholdersToChars(const std::string& AText) const {
  // The box itself supplies the placeholder options.
  return ::PlaceholdersToChars(AText, *this);
}

std::string TTextComboBox::CharsToPlaceholders(const std::string& AText) const {
  return ::CharsToPlaceholders(AText, Language, *this);
}

std::string TTextComboBox::AdaptTextToLanguage(const std::string& AText) const {
  return ::AdaptTextToLanguage(AText, Language, *this, FromQString(QLocale().decimalPoint()));
}

void TTextComboBox::SetLanguage(int32_t ALanguage) {
  Language = ALanguage;
  const std::string text = AdaptTextToLanguage(TextRaw());
  for (int i = 0; i < count(); ++i)
    setItemText(i, ToQString(AdaptTextToLanguage(FromQString(itemText(i)))));
  // Last: renaming the current item would overwrite the edited text.
  SetTextRaw(text);
}

void TTextComboBox::changeEvent(QEvent* AEvent) {
  QComboBox::changeEvent(AEvent);
  // After a change of layout direction, the text is deselected and the box repainted; a box
  // without a line edit is left alone.
  if (AEvent->type() == QEvent::LayoutDirectionChange && lineEdit()) {
    lineEdit()->deselect();
    update();
  }
}
