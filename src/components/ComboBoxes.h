// Combo boxes: the text combo box whose placeholders in angle brackets stand
// for characters a one-line field cannot take (line breaks, tabs, blanks, the
// empty text), understood in four languages.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>

// Which placeholders are handled.
struct TTextPlaceholderOptions {
  bool ReplaceEmpty = true;
  bool ReplaceLinebreak = true;
  bool ReplaceSpace = true;
  bool ReplaceTab = true;
  bool ReplaceDecimalSeparatorForLanguage = false;
};

// Placeholders of any of the four languages, in any letter case, become their
// characters: line breaks, then blanks; tabs and the empty text only while a
// "<" remains.
std::string PlaceholdersToChars(const std::string& AText, const TTextPlaceholderOptions& AOptions);
// Characters become placeholders spelled for ALanguage (0 English, 1 German,
// 4 Spanish, 6 French, any other English). CR is left alone.
std::string CharsToPlaceholders(const std::string& AText, int32_t ALanguage,
                                const TTextPlaceholderOptions& AOptions);
// Respells a text for ALanguage: decimal separators when asked for (other
// languages than English and German get ALocaleDecimalSeparator), and the
// placeholders when the text holds a "<".
std::string AdaptTextToLanguage(const std::string& AText, int32_t ALanguage,
                                const TTextPlaceholderOptions& AOptions,
                                const std::string& ALocaleDecimalSeparator);

// Qt reports every pick from a list, also a pick of the item already shown;
// only a pick that moves the current item or changes the shown text is a
// change. Typing is not watched here: the boxes report it on their own.
class TComboPickWatch : public QObject {
 public:
  TComboPickWatch(QComboBox* ABox, std::function<void(int AIndex)> AOnChange);

 private:
  bool FMoved = false;
};

class TTextComboBox;
using TTextComboBoxChangeNotification = std::function<void(
    TTextComboBox* Sender, const std::string& ATextRaw, const std::string& ATextReplaced)>;

class TTextComboBox : public QComboBox, public TTextPlaceholderOptions {
  Q_OBJECT

 public:
  explicit TTextComboBox(QWidget* AParent = nullptr);

  int32_t Language = 0;

  std::string TextRaw() const;
  void SetTextRaw(const std::string& AValue);
  std::string GetTextReplaced() const;
  std::string PlaceholdersToChars(const std::string& AText) const;
  std::string CharsToPlaceholders(const std::string& AText) const;
  std::string AdaptTextToLanguage(const std::string& AText) const;
  // Respells the text and every item for ALanguage.
  void SetLanguage(int32_t ALanguage);

  // On every change of the text, by the user or by code: first the raw and
  // replaced texts, then OnChange.
  TTextComboBoxChangeNotification OnSelectionChange;
  std::function<void(TTextComboBox* Sender)> OnChange;

 protected:
  void changeEvent(QEvent* AEvent) override;
};
