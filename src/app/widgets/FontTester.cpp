/*
 * Builds a non-modal, always-on-top dialog. Its memo shows sample text in one font, with a size
 * combo box and three checkable style buttons on a panel above it. Each handler copies the memo's
 * current font, changes one aspect and sets it back, so the family, size and styles set by
 * different handlers stay combined. The owner calls ApplyLanguage for captions, SetFontName to
 * change the family, and ShowWindow to bring the dialog up.
 */
#include "app/widgets/FontTester.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/LayoutHelpers.h"
#include "components/Panels.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/WindowCentring.h"
#include "texts/KelmLangTexts.h"
#include "texts/KelmLanguages.h"

Tdialog_fonttester::Tdialog_fonttester(QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName("dialog_fonttester");
  // Not modal: the main window stays usable while the dialog is open.
  setModal(false);
  resize(620, 366);
  setMinimumSize(500, 100);

  auto* top = new TRawPanel(this);
  top->setObjectName("RawPanel1");
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(10, 10, 10, 10);
  la_fontsize = new QLabel(top);
  la_fontsize->setObjectName("la_fontsize");
  cb_fontsize = new QComboBox(top);
  cb_fontsize->setObjectName("cb_fontsize");
  cb_fontsize->setEditable(true);
  // Typed sizes are only applied and never added as items, so the preset list stays fixed.
  cb_fontsize->setInsertPolicy(QComboBox::NoInsert);
  cb_fontsize->setFixedWidth(100);
  cb_fontsize->setMaxVisibleItems(25);
  for (const char* size : {"5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "16", "18",
                           "20", "24", "28", "32", "36", "48", "64", "72", "144"})
    cb_fontsize->addItem(QString::fromLatin1(size));
  // Index 10 selects "16". The text-changed signal is connected only at the end of the
  // constructor, so this selection, like the pixel size set below, does not go through
  // cb_fontsizeChange.
  cb_fontsize->setCurrentIndex(10);
  la_format = new QLabel(top);
  la_format->setObjectName("la_format");
  tb_bold = new QPushButton(top);
  tb_italic = new QPushButton(top);
  tb_underline = new QPushButton(top);
  row->addWidget(la_fontsize);
  row->addWidget(cb_fontsize);
  row->addSpacing(20);
  row->addWidget(la_format);
  for (auto [button, name] : {std::pair{tb_bold, "tb_bold"}, std::pair{tb_italic, "tb_italic"},
                              std::pair{tb_underline, "tb_underline"}}) {
    button->setObjectName(name);
    button->setCheckable(true);
    // Not auto-default, so Return in the dialog does not toggle a focused style button.
    button->setAutoDefault(false);
    row->addWidget(button);
    // All three buttons share one handler, which reads every check state, so the order of toggles
    // does not matter.
    connect(button, &QPushButton::toggled, this, [this]() { UpdateFontStyle(); });
  }
  row->addStretch(1);

  m_fonttest = new QPlainTextEdit(this);
  m_fonttest->setObjectName("m_fonttest");
  m_fonttest->setPlainText("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789");
  QFont font = m_fonttest->font();
  // A pixel size. A point size set later by cb_fontsizeChange replaces it, because QFont keeps
  // only one of the two.
  font.setPixelSize(21);
  m_fonttest->setFont(font);

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(top);
  auto* memoBox = new QHBoxLayout;
  memoBox->setContentsMargins(10, 0, 10, 10);
  memoBox->addWidget(m_fonttest);
  main->addLayout(memoBox, 1);

  // Typed sizes count as well as chosen ones.
  connect(cb_fontsize, &QComboBox::currentTextChanged, this, [this]() { cb_fontsizeChange(); });
}

void Tdialog_fonttester::ApplyLanguage(int32_t ALanguage) {
  setLayoutDirection(IsRightToLeftLanguage(ALanguage) ? Qt::RightToLeft : Qt::LeftToRight);
  setWindowTitle(ToQString(LanguageText(941)));
  la_fontsize->setText(ToQString(LanguageText(597) + ":"));
  la_format->setText(ToQString(LanguageText(299) + ":"));
  // Button text treats "&" as a mnemonic marker, so a literal one in the translation is doubled.
  // The labels above are set without this step.
  const auto caption = [](int32_t AEntry) {
    return ToQString(ReplaceAll(LanguageText(AEntry), "&", "&&"));
  };
  tb_bold->setText(caption(602));
  tb_italic->setText(caption(603));
  tb_underline->setText(caption(604));
}

void Tdialog_fonttester::SetFontName(const std::string& AFontName) {
  QFont font = m_fonttest->font();
  // Only the family changes; the size and styles already on the memo's font are kept.
  font.setFamilies({ToQString(AFontName)});
  m_fonttest->setFont(font);
}

void Tdialog_fonttester::ShowWindow() {
  // Centring happens once, and only when there is a parent. Without one, FPlaced stays false.
  if (!FPlaced && parentWidget()) {
    CentreWindowOn(*this, parentWidget()->frameGeometry());
    FPlaced = true;
  }
  show();
  raise();
  activateWindow();
}

void Tdialog_fonttester::UpdateFontStyle() {
  QFont font = m_fonttest->font();
  font.setBold(tb_bold->isChecked());
  font.setItalic(tb_italic->isChecked());
  font.setUnderline(tb_underline->isChecked());
  m_fonttest->setFont(font);
}

void Tdialog_fonttester::cb_fontsizeChange() {
  int32_t size = 0;
  // Qt takes no size below 1, and a glyph of thousands of points is only a
  // long wait: such a size changes nothing, as a text that is no number.
  if (!TryStrToInt(FromQString(cb_fontsize->currentText()), size) || size < 1 ||
      size > kMaxFontSizeForTextHeight)
    return;
  QFont font = m_fonttest->font();
  // Example: typing "20" sets 20 points, while "abc" or "0" returns above and leaves the font
  // unchanged.
  font.setPointSize(size);
  m_fonttest->setFont(font);
}
