#include "foundation/widgets/LibraryDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "foundation/widgets/WindowCentring.h"

namespace {

// A form built in code: no border icons, on top, closed by its buttons. Escape
// and closing give the number of the button marked as cancel button.
class TCodeForm : public QDialog {
 public:
  explicit TCodeForm(const std::string& ACaption) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setWindowTitle(ToQString(ACaption));
  }

  int32_t CancelResult = mrCancel;

  int32_t TextWidth(const std::string& AText) const {
    return fontMetrics().horizontalAdvance(ToQString(AText));
  }

  // Anchored children follow the form's right and bottom edges.
  void Anchor(QWidget* AChild, bool AStretch) {
    FAnchors.push_back({AChild, AChild->geometry(), size(), AStretch});
  }

  void reject() override { done(CancelResult); }

 protected:
  void resizeEvent(QResizeEvent* AEvent) override {
    QDialog::resizeEvent(AEvent);
    for (const TAnchorRec& a : FAnchors) {
      const int dx = width() - a.FormSize.width();
      const int dy = height() - a.FormSize.height();
      if (a.Stretch)
        a.Child->setGeometry(a.Geometry.adjusted(0, 0, dx, dy));
      else
        a.Child->move(a.Geometry.topLeft() + QPoint(dx, dy));
    }
  }

 private:
  struct TAnchorRec {
    QWidget* Child;
    QRect Geometry;
    QSize FormSize;
    bool Stretch;
  };
  std::vector<TAnchorRec> FAnchors;
};

QPushButton* AddButton(TCodeForm& AForm, const std::string& ACaption, int32_t AModalResult,
                       const char* AIcon, const char* AName, int32_t ALeft, int32_t ATop,
                       int32_t AWidth) {
  auto* b = new QPushButton(ToQString(ACaption), &AForm);
  b->setObjectName(QString::fromLatin1(AName));
  if (AIcon) b->setIcon(ResourceIcon(AIcon));
  SetButtonModalResult(b, AModalResult);
  b->setGeometry(ALeft, ATop, AWidth, kDialogButtonHeight);
  return b;
}

QLabel* AddLabel(TCodeForm& AForm, const std::string& AText, const char* AName, int32_t ALeft,
                 int32_t ATop) {
  auto* l = new QLabel(ToQString(AText), &AForm);
  l->setObjectName(QString::fromLatin1(AName));
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->move(ALeft, ATop);
  return l;
}

// A word-wrapped label of ALineCount lines of ALineHeight across the form.
QLabel* AddTextLabel(TCodeForm& AForm, const std::string& AText, int32_t AClientWidth,
                     int32_t ALineCount, int32_t ALineHeight) {
  QLabel* l = AddLabel(AForm, AText, "lb_text", kDialogMargin, kDialogMargin);
  l->setWordWrap(true);
  l->resize(AClientWidth - 2 * kDialogMargin, ALineCount * ALineHeight);
  return l;
}

int32_t MaxLineWidth(const TCodeForm& AForm, const TStrArray& ALines, int32_t AExtra,
                     int32_t AStart) {
  int32_t w = AStart;
  for (const std::string& line : ALines) w = std::max(w, AForm.TextWidth(line) + AExtra);
  return w;
}

// The lines of a box's text as its label breaks them: at every LF, a CR before it
// included, whether or not other lines end in CR LF (where SplitLines splits only there);
// a lone CR, which the label shows as a space, becomes one.
TStrArray BoxLines(std::string_view AText) {
  TStrArray lines;
  for (size_t start = 0;;) {
    const size_t end = std::min(AText.find('\n', start), AText.size());
    std::string& line = lines.emplace_back(AText.substr(start, end - start));
    if (end < AText.size() && !line.empty() && line.back() == '\r') line.pop_back();
    std::replace(line.begin(), line.end(), '\r', ' ');
    if (end == AText.size()) return lines;
    start = end + 1;
  }
}

// The greatest height of the rows as drawn in AFont, and never less than its
// own: glyphs the font lacks (CJK under a Latin interface font) come from a
// fallback font whose rows are taller.
int32_t LineHeight(const QFont& AFont, const TStrArray& ARows) {
  int32_t height = QFontMetrics(AFont).height();
  for (const std::string& row : ARows) {
    QTextLayout layout(ToQString(row), AFont);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();  // one line: the row has no width to wrap at
    height = std::max(height, static_cast<int32_t>(std::ceil(line.height())));
  }
  return height;
}

// Room left around a box for the window manager's frame (title bar and borders).
constexpr QSize kFrameRoom(16, 48);

// Moves a box to the middle of AAround (its window, or the screen's free area
// AArea), kept wholly inside AArea with room for the frame: a box as tall as
// the screen allows, centred on a window near the screen's edge, would cross it.
void PlaceBox(QWidget& ABox, const QRect& AArea, const QRect& AAround) {
  ABox.move(KeptIn(AArea, CentredIn(AAround, ABox.size()), ABox.size() + kFrameRoom));
}

// The frame of the window a box belongs to, or AArea where it has none.
QRect OwnerFrame(const QRect& AArea) {
  const QWidget* window = OwnerWindow();
  return window ? window->frameGeometry() : AArea;
}

// The widest a box may be on the screen's free area AArea.
int32_t WidestBox(const QRect& AArea) {
  return AArea.width() - kFrameRoom.width();
}

// Where the UTF-8 character after the one at AAt begins, and where the one that ends at
// AAt begins, as UTF8CharLength walks them: a byte of no valid sequence is a character,
// so a line of such bytes is counted, and cut, as fast as any other.
size_t NextCharStart(const std::string& AText, size_t AAt) {
  return AAt + UTF8CharLength(AText, AAt);
}

size_t PreviousCharStart(const std::string& AText, size_t AAt) {
  for (size_t back = 2; back <= 4 && back <= AAt; ++back)
    if (UTF8CharLength(AText, AAt - back) == back) return AAt - back;
  return AAt - 1;
}

// Of a line of more than twice AChars characters, its first and its last AChars characters
// or a few fewer; false for a shorter line. Neither cut splits a character or a grapheme (a
// letter with its marks, an emoji sequence): a grapheme a cut falls in is left out, judged
// at the second cut from a few characters before it.
bool LineEnds(const std::string& ALine, size_t AChars, std::string& AHead, std::string& ATail) {
  if (ALine.size() <= 2 * AChars) return false;  // no more characters than bytes
  size_t head = 0, tail = ALine.size();
  for (size_t n = 0; n < AChars && head < tail; ++n) head = NextCharStart(ALine, head);
  for (size_t n = 0; n < AChars && tail > head; ++n) tail = PreviousCharStart(ALine, tail);
  if (tail <= head) return false;
  // ALine from AFrom to ATo in UTF-16, and the nearest grapheme boundary to ACut in it.
  const auto graphemes = [&ALine](size_t AFrom, size_t ACut, size_t ATo, bool AForward) {
    const std::string_view line(ALine);
    const QString before = ToQString(line.substr(AFrom, ACut - AFrom));
    const QString text = before + ToQString(line.substr(ACut, ATo - ACut));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(before.size());
    if (!finder.isAtBoundary()) {
      if (AForward)
        finder.toNextBoundary();
      else
        finder.toPreviousBoundary();
    }
    return std::pair(text, finder.position());
  };
  const auto [first, firstCut] = graphemes(0, head, NextCharStart(ALine, head), false);
  AHead = FromQString(first.left(firstCut));
  size_t context = tail;
  for (int n = 0; n < 32 && context > head; ++n) context = PreviousCharStart(ALine, context);
  const auto [last, lastCut] = graphemes(context, tail, ALine.size(), true);
  ATail = FromQString(last.mid(lastCut));
  return true;
}

// The lines a word-wrapping label of AFont makes of AText at AWidth, and the widest
// of them, as the label's own layout measures them.
struct TLabelLines {
  size_t Count = 0;
  qreal Widest = 0;
};

TLabelLines LabelLines(const QFont& AFont, const QString& AText, int32_t AWidth) {
  TLabelLines lines;
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  for (const QString& paragraph : AText.split(u'\n')) {
    QTextLayout layout(paragraph, AFont);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(AWidth);
      ++lines.Count;
      lines.Widest = std::max(lines.Widest, line.naturalTextWidth());
    }
    layout.endLayout();
  }
  return lines;
}

// The lines of a box's text as the box shows them, so that the box fits the
// screen's free area AArea whatever its caller put in (a path of thousands of
// characters, many lines): a line wider than the room breaks, between words
// where it can and anywhere where not; rows beyond the room's height give way
// to one "…" row in the middle. AChrome is what the rest of the box takes;
// AMaxBoxWidth, where the box has a limit of its own; lines longer than
// AWrapLength characters (where it is not 0) first wrap between words there.
// Only the rows that can be shown are laid out: the lines from either end
// until each end has rows enough to fill the room, and of a line of more
// characters than all those rows can hold, the characters of either end that
// can fill them, with a "…" row for the rest.
struct TFittedText {
  TStrArray Rows;
  int32_t Width = 0;  // the widest a row may be
  size_t Fit = 0;     // the most rows of this height the room holds
  bool Cut = false;   // a word was broken or rows left out: more than wrapping between words
};

TFittedText FitToScreen(const QFont& AFont, const TStrArray& ALines, const QSize& AChrome,
                        const QRect& AArea,
                        int32_t AMaxBoxWidth = std::numeric_limits<int32_t>::max(),
                        int32_t AWrapLength = 0) {
  const QFontMetrics fm(AFont);
  const int32_t boxWidth = std::min(WidestBox(AArea), AMaxBoxWidth);
  const int32_t maxWidth = std::max(fm.averageCharWidth(), boxWidth - AChrome.width());
  // No row is lower than the font's own, so no more rows than this fit.
  const int32_t room = AArea.height() - kFrameRoom.height() - AChrome.height();
  const auto most = static_cast<size_t>(std::max(1, room / fm.height()));
  TFittedText fitted;
  fitted.Width = maxWidth;
  const auto breakRow = [&](TStrArray& ARows, const std::string& ARow) {
    const QString text = ToQString(ARow);
    if (fm.horizontalAdvance(text) <= maxWidth) {
      ARows.push_back(ARow);
      return;
    }
    // Where the label's own wrapping leaves a row wider than the room, a word is broken:
    // a word longer than a row, or a run the label does not break though Unicode allows
    // it (Hangul syllables without a space).
    fitted.Cut = fitted.Cut || LabelLines(AFont, text, maxWidth).Widest > maxWidth;
    QTextLayout layout(text, AFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      row.setLineWidth(maxWidth);
      QString piece = text.mid(row.textStart(), row.textLength());
      while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
      ARows.push_back(FromQString(piece));
    }
    layout.endLayout();
  };
  const auto addRows = [&](TStrArray& ARows, const std::string& ALine) {
    if (AWrapLength <= 0) return breakRow(ARows, ALine);
    TStrArray pieces;
    WrapLines(pieces, {ALine}, AWrapLength, " ");
    for (const std::string& piece : pieces) breakRow(ARows, piece);
  };
  // A row holds no more characters than it has pixels (marks aside): of a longer
  // line, no layout sees more than the characters of either end that fill every row.
  const size_t endChars = most * static_cast<size_t>(maxWidth);
  const auto addLine = [&](TStrArray& ARows, const std::string& ALine) {
    std::string first, last;
    if (!LineEnds(ALine, endChars, first, last)) return addRows(ARows, ALine);
    addRows(ARows, first);
    ARows.push_back("\u2026");
    addRows(ARows, last);
    fitted.Cut = true;
  };

  TStrArray head, tail;
  size_t front = 0, back = ALines.size();
  while (front < back && head.size() < most) addLine(head, ALines[front++]);
  std::vector<TStrArray> tailLines;  // the last line first
  for (size_t count = 0; front < back && count < most; count += tailLines.back().size()) {
    tailLines.emplace_back();
    addLine(tailLines.back(), ALines[--back]);
  }
  TStrArray& rest = front == back ? head : tail;
  for (auto it = tailLines.rbegin(); it != tailLines.rend(); ++it)
    rest.insert(rest.end(), it->begin(), it->end());
  // Every line has its rows where the two ends met; else rows are left out.
  const bool whole = front == back;
  const auto keep = [&](size_t AMaxRows) {
    if (whole && head.size() <= AMaxRows) return head;
    const size_t first = AMaxRows / 2, last = AMaxRows - 1 - first;
    const TStrArray& end = whole ? head : tail;
    TStrArray rows(head.begin(), head.begin() + static_cast<ptrdiff_t>(first));
    rows.push_back("\u2026");
    rows.insert(rows.end(), end.end() - static_cast<ptrdiff_t>(last), end.end());
    return rows;
  };
  // Rows taller than the font's (a fallback font's) make room for fewer; those
  // fewer are among these, so they are no taller.
  fitted.Rows = keep(most);
  fitted.Fit = static_cast<size_t>(std::max(1, room / LineHeight(AFont, fitted.Rows)));
  if (fitted.Fit < fitted.Rows.size()) fitted.Rows = keep(fitted.Fit);
  fitted.Cut = fitted.Cut || !whole || fitted.Rows.size() < head.size();
  return fitted;
}

// The width that the parts of a box's layout ALayout beside its label ALabel take (margins,
// an icon, spacing), not counting what stands above or below it (the buttons): the
// layout's minimum width less the label's, with the label wider than all else in it.
int32_t WidthBesideLabel(QLayout& ALayout, QWidget& ALabel) {
  const int32_t own = ALabel.minimumWidth();
  const int32_t wide = ALayout.totalMinimumSize().width();
  ALabel.setMinimumWidth(wide);
  const int32_t beside = ALayout.totalMinimumSize().width() - wide;
  ALabel.setMinimumWidth(own);
  return beside;
}

std::string JoinRows(const TStrArray& ARows) {
  std::string joined;
  for (size_t i = 0; i < ARows.size(); ++i) joined += (i ? "\n" : "") + ARows[i];
  return joined;
}

// The toolkit's question box, on top, sizes itself as it is shown, for the
// screen it stands on: it starts in the middle of the screen of its window and
// is put in its place there once it has its size.
class TQuestionBox : public QMessageBox {
 public:
  TQuestionBox(const QString& ACaption, const QRect& AArea)
      : QMessageBox(QMessageBox::Question, ACaption, QString(), NoButton, nullptr,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
        FArea(AArea) {
    CentreWindowOn(*this, AArea);
  }

 protected:
  void showEvent(QShowEvent* AEvent) override {
    QMessageBox::showEvent(AEvent);
    if (!AEvent->spontaneous()) PlaceBox(*this, FArea, FArea);
  }

 private:
  const QRect FArea;
};

struct TSplitItem {
  bool HasGroup = false;
  std::string Group;
  std::string Caption;
};

TSplitItem SplitRadioItem(const std::string& AItem) {
  const size_t pos = AItem.find("||");
  if (pos == std::string::npos) return {false, {}, AItem};
  return {true, Trim(std::string_view(AItem).substr(0, pos)),
          Trim(std::string_view(AItem).substr(pos + 2))};
}

}  // namespace

QIcon ResourceIcon(const std::string& AName) {
  const bool ok = AName == "icon_ok_small";
  if (!ok && AName != "icon_cancel_small") return QIcon();
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(ok ? QColor(0x2e, 0x9e, 0x3a) : QColor(0xd0, 0x32, 0x2c), 2.4, Qt::SolidLine,
           Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  if (ok) {
    QPainterPath path;
    path.moveTo(3, 8.5);
    path.lineTo(6.5, 12);
    path.lineTo(13, 4);
    p.drawPath(path);
  } else {
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  p.end();
  return QIcon(pixmap);
}

void ShowMessageDialog(const std::string& ACaption, const std::string& AText,
                       const std::string& AButtonText, TMessageDialogIcon AIcon) {
  TCodeForm form(ACaption);
  const TStrArray lines = BoxLines(AText);
  const QRect area = ScreenArea();
  // The symbol stands left of the text, which moves right by its width.
  const int32_t shift = AIcon == mdiNone ? 0 : kMessageIconSize + kDialogSpacing;
  const TStrArray rows =
      FitToScreen(form.font(), lines,
                  QSize(50 + shift, 2 * kDialogMargin + kDialogSpacing + kDialogButtonHeight), area)
          .Rows;
  const int32_t cw = MaxLineWidth(form, rows, 50, 330) + shift;
  const int32_t lh = LineHeight(form.font(), rows);
  const auto count = static_cast<int32_t>(rows.size());
  QLabel* text = AddTextLabel(form, rows == lines ? AText : JoinRows(rows), cw - shift, count, lh);
  text->move(kDialogMargin + shift, kDialogMargin);
  int32_t textHeight = count * lh;
  if (AIcon != mdiNone) {
    static constexpr QStyle::StandardPixmap kPixmaps[] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    auto* icon = new QLabel(&form);
    icon->setObjectName(QStringLiteral("im_icon"));
    icon->setPixmap(form.style()->standardIcon(kPixmaps[AIcon]).pixmap(kMessageIconSize));
    icon->setGeometry(kDialogMargin, kDialogMargin, kMessageIconSize, kMessageIconSize);
    textHeight = std::max(textHeight, kMessageIconSize);
  }
  const int32_t w = form.TextWidth(AButtonText) + 40;
  const int32_t top = kDialogMargin + kDialogSpacing + textHeight;
  QPushButton* ok =
      AddButton(form, AButtonText, mrOk, "icon_ok_small", "bt_ok", cw - kDialogMargin - w, top, w);
  ok->setDefault(true);
  form.CancelResult = mrOk;
  form.setFixedSize(cw, top + kDialogButtonHeight + kDialogMargin);
  PlaceBox(form, area, area);
  RunModal(form);
}

void ShowTextDialog(const std::string& ACaption, const std::string& AText, int32_t AMaxLength) {
  if (static_cast<int64_t>(AText.size()) < AMaxLength) {
    ShowMessageDialog(ACaption, "\"" + AText + "\"", "OK");
  } else {
    std::string ignored;
    InputMemoDialog(ignored, ACaption, "", "", "", AText);
  }
}

void ShowString(const std::string& AText) {
  ShowTextDialog("String", AText, 400);
}

void InputTextDialog(std::string& AResult, const std::string& ACaption, const std::string& APrompt,
                     const std::string& AOkText, const std::string& ACancelText,
                     const std::string& ADefault, bool APassword) {
  InputDialog(AResult, ACaption, APrompt, AOkText, ACancelText, ADefault, idkEdit, {}, APassword,
              {});
}

void InputChoiceDialog(std::string& AResult, const std::string& ACaption,
                       const std::string& APrompt, const std::string& AOkText,
                       const std::string& ACancelText, const std::string& ADefault,
                       const TStrArray& AItems) {
  InputDialog(AResult, ACaption, APrompt, AOkText, ACancelText, ADefault, idkChoice, AItems, false,
              {});
}

void InputMemoDialog(std::string& AResult, const std::string& ACaption, const std::string& APrompt,
                     const std::string& AOkText, const std::string& ACancelText,
                     const std::string& AText) {
  InputDialog(AResult, ACaption, APrompt, AOkText, ACancelText, AText, idkMemo, {}, false, {});
}

void InputRadioDialog(std::string& AResult, const std::string& ACaption, const std::string& APrompt,
                      const std::string& AOkText, const std::string& ACancelText,
                      const std::string& ADefault, const TStrArray& AItems,
                      const TStrArray& ADescriptions) {
  InputDialog(AResult, ACaption, APrompt, AOkText, ACancelText, ADefault, idkRadio, AItems, false,
              ADescriptions);
}

void InputDialog(std::string& AResult, const std::string& ACaption, const std::string& APrompt,
                 const std::string& AOkText, const std::string& ACancelText,
                 const std::string& ADefault, int32_t AKind, const TStrArray& AItems,
                 bool APassword, const TStrArray& ADescriptions) {
  AResult = NoValueMarker;
  TCodeForm form(ACaption);

  const std::string prompt = Trim(APrompt);
  const TStrArray lines = BoxLines(prompt);
  // The input goes in first as if the prompt had no rows: what it takes is the
  // room left for the prompt, whose rows then push it down. Its width follows
  // the prompt's.
  const int32_t inputTop = kDialogMargin + kDialogSpacing;
  const int32_t inputWidth = 0;

  QLineEdit* edit = nullptr;
  QComboBox* combo = nullptr;
  QPlainTextEdit* memo = nullptr;
  std::vector<QRadioButton*> radios;
  int32_t buttonsTop = 0;

  switch (AKind) {
    case idkEdit: {
      edit = new QLineEdit(ToQString(ADefault), &form);
      edit->setObjectName(QStringLiteral("ed_input"));
      if (APassword) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
      }
      edit->setGeometry(kDialogMargin, inputTop, inputWidth, edit->sizeHint().height());
      buttonsTop = edit->geometry().bottom() + 1 + kDialogMargin;
      break;
    }
    case idkChoice:
    case idkEditableChoice: {
      combo = new QComboBox(&form);
      combo->setObjectName(QStringLiteral("cb_input"));
      combo->setEditable(AKind == idkEditableChoice);
      for (const std::string& item : AItems) combo->addItem(ToQString(item));
      combo->setCurrentIndex(AItems.empty() ? -1 : 0);
      // Of an item wider than the box, the edit shows the start, as the choice does.
      if (combo->lineEdit()) combo->lineEdit()->setCursorPosition(0);
      combo->setGeometry(kDialogMargin, inputTop, inputWidth, combo->sizeHint().height());
      buttonsTop = combo->geometry().bottom() + 1 + kDialogMargin;
      break;
    }
    case idkMemo: {
      memo = new QPlainTextEdit(ToQString(ADefault), &form);
      memo->setObjectName(QStringLiteral("me_input"));
      memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      memo->setGeometry(kDialogMargin, inputTop, inputWidth, 140);
      buttonsTop = inputTop + 140 + kDialogSpacing + 2;
      break;
    }
    case idkRadio: {
      int32_t top = prompt.empty() ? kDialogMargin : inputTop;
      std::string lastGroup;
      size_t descIndex = 0;
      QFont bold = form.font();
      bold.setBold(true);
      for (size_t j = 0; j < AItems.size(); ++j) {
        const TSplitItem item = SplitRadioItem(AItems[j]);
        if (item.HasGroup && item.Group != lastGroup) {
          if (!lastGroup.empty()) top += kDialogSpacing;
          const std::string name = "lb_group" + std::to_string(j);
          QLabel* heading = AddLabel(form, item.Group, name.c_str(), kDialogMargin, top);
          heading->setFont(bold);
          heading->resize(heading->sizeHint());
          top += heading->height() + 2;
          lastGroup = item.Group;
          if (descIndex < ADescriptions.size()) {
            const std::string dname = "lb_description" + std::to_string(descIndex);
            QLabel* desc =
                AddLabel(form, ADescriptions[descIndex], dname.c_str(), kDialogMargin, top);
            desc->resize(desc->sizeHint());
            top += desc->height() + 2;
          }
          ++descIndex;
        }
        auto* rb = new QRadioButton(ToQString(item.Caption), &form);
        rb->setObjectName(QString::fromStdString("rb" + std::to_string(j)));
        rb->setChecked(AItems[j] == ADefault);
        rb->setGeometry(kDialogMargin, top, rb->sizeHint().width(), rb->sizeHint().height());
        top += rb->height();
        radios.push_back(rb);
      }
      buttonsTop = top + kDialogSpacing + 2;
      break;
    }
    default:
      break;
  }

  const QRect area = ScreenArea();
  const QList<QWidget*> inputs = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const TStrArray rows =
      FitToScreen(form.font(), lines,
                  QSize(50, buttonsTop + kDialogButtonHeight + kDialogMargin - 2), area)
          .Rows;
  int32_t cw = MaxLineWidth(form, rows, 50, 300);
  // Items widen the box up to the screen's room, as the prompt does.
  if (AKind == idkChoice || AKind == idkEditableChoice)
    cw = std::max(cw, std::min(MaxLineWidth(form, AItems, 80, cw), WidestBox(area)));
  const int32_t lh = LineHeight(form.font(), rows);
  const auto lineCount = static_cast<int32_t>(rows.size());
  QLabel* label = AddTextLabel(form, rows == lines ? APrompt : JoinRows(rows), cw, lineCount, lh);
  label->setObjectName(QStringLiteral("lb_prompt"));
  label->lower();  // under the radio buttons, which stand over an empty prompt
  const int32_t shift = AKind == idkRadio && prompt.empty() ? 0 : lineCount * lh;
  for (QWidget* input : inputs) input->move(input->x(), input->y() + shift);
  for (QWidget* input : std::initializer_list<QWidget*>{edit, combo, memo})
    if (input) input->resize(cw - 2 * kDialogMargin, input->height());
  buttonsTop += shift;

  const bool hasCancel = !ACancelText.empty();
  const int32_t w =
      std::max(85, std::max(form.TextWidth(AOkText), form.TextWidth(ACancelText)) + 40);
  const int32_t okLeft = hasCancel ? cw - kDialogMargin - w - 10 - w : cw - kDialogMargin - w;
  QPushButton* ok = AddButton(form, AOkText, mrOk, "icon_ok_small", "bt_ok", okLeft, buttonsTop, w);
  ok->setDefault(true);
  QPushButton* cancel = nullptr;
  if (hasCancel)
    cancel = AddButton(form, ACancelText, mrCancel, "icon_cancel_small", "bt_cancel",
                       cw - kDialogMargin - w, buttonsTop, w);
  const int32_t ch = buttonsTop + kDialogButtonHeight + kDialogMargin - 2;

  if (memo) {
    form.resize(cw, ch);
    form.setMinimumSize(cw, buttonsTop);
    form.Anchor(memo, true);
    form.Anchor(ok, false);
    if (cancel) form.Anchor(cancel, false);
  } else {
    form.setFixedSize(cw, ch);
  }
  PlaceBox(form, area, OwnerFrame(area));

  if (RunModal(form) != mrOk) return;
  if (edit) {
    AResult = FromQString(edit->text());
  } else if (combo) {
    AResult = FromQString(combo->currentText());
  } else if (memo) {
    AResult = FromQString(memo->toPlainText());
  } else {
    for (size_t j = 0; j < radios.size(); ++j) {
      if (radios[j]->isChecked()) {
        AResult = AItems[j];
        break;
      }
    }
  }
}

int32_t CustomQuestionDialog(const std::string& ACaption, const std::string& AText,
                             const std::string& AYesText, const std::string& ANoText,
                             const std::string& ACancelText, const std::string& ACheckBoxText,
                             bool AShowIcons) {
  TCodeForm form(ACaption);
  const TStrArray lines = BoxLines(AText);
  const QRect area = ScreenArea();
  QCheckBox* check = nullptr;
  if (ACheckBoxText != NoValueMarker) check = new QCheckBox(ToQString(ACheckBoxText), &form);
  const int32_t checkRoom = check ? check->sizeHint().height() + kDialogSpacing : 0;
  // Long lines wrap at 80 characters first.
  const TStrArray rows = FitToScreen(form.font(), lines,
                                     QSize(50, 2 * kDialogMargin + 2 * kDialogSpacing + checkRoom +
                                                   kDialogButtonHeight),
                                     area, std::numeric_limits<int32_t>::max(), 80)
                             .Rows;
  const int32_t cw = MaxLineWidth(form, rows, 50, 350);
  const int32_t lh = LineHeight(form.font(), rows);
  const auto count = static_cast<int32_t>(rows.size());
  AddTextLabel(form, JoinRows(rows), cw, count, lh);

  int32_t top = kDialogMargin + kDialogSpacing + count * lh;
  if (check) {
    check->setObjectName(QStringLiteral("cb_check"));
    check->setGeometry(kDialogMargin, top, check->sizeHint().width(), check->sizeHint().height());
    top += check->height() + kDialogSpacing;
  }
  top += kDialogSpacing;

  const bool hasCancel = ACancelText != NoValueMarker;
  // A wider Cancel caption widens all three, so that no caption is cut.
  int32_t w = std::max(form.TextWidth(AYesText), form.TextWidth(ANoText));
  if (hasCancel) w = std::max(w, form.TextWidth(ACancelText));
  w += 40;
  int32_t yesLeft = cw - kDialogMargin - 2 * w - 10;
  int32_t noLeft = cw - kDialogMargin - w;
  if (hasCancel) {
    yesLeft -= w + 10;
    noLeft -= w + 10;
  }
  const char* okIcon = AShowIcons ? "icon_ok_small" : nullptr;
  const char* cancelIcon = AShowIcons ? "icon_cancel_small" : nullptr;
  QPushButton* yes = AddButton(form, AYesText, mrYes, okIcon, "bt_yes", yesLeft, top, w);
  yes->setDefault(true);
  AddButton(form, ANoText, mrNo, cancelIcon, "bt_no", noLeft, top, w);
  form.CancelResult = mrNo;
  if (hasCancel) {
    AddButton(form, ACancelText, mrCancel, cancelIcon, "bt_cancel", cw - kDialogMargin - w, top, w);
    form.CancelResult = mrCancel;
  }
  form.setFixedSize(cw, top + kDialogButtonHeight + kDialogMargin);
  PlaceBox(form, area, OwnerFrame(area));

  int32_t result = RunModal(form);
  if (result != mrYes && result != mrCancel) result = mrNo;
  if (result != mrCancel && check && check->isChecked())
    result = result == mrYes ? mrYesToAll : mrNoToAll;
  return result;
}

int32_t StandardQuestionDialog(const std::string& ACaption, const std::string& AText,
                               const std::string& AYesText, const std::string& ANoText,
                               const std::string& ACancelText) {
  // The toolkit's numbers are the modal results + 20.
  const QRect area = ScreenArea();
  TQuestionBox box(ToQString(ACaption), area);
  box.setTextFormat(Qt::PlainText);
  QPushButton* yes = box.addButton(ToQString(AYesText), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("bt_yes"));
  SetButtonModalResult(yes, mrYes + 20);
  QPushButton* no = box.addButton(ToQString(ANoText), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("bt_no"));
  SetButtonModalResult(no, mrNo + 20);
  int32_t closed = mrNo + 20;
  box.setEscapeButton(no);
  if (ACancelText != NoValueMarker) {
    QPushButton* cancel = box.addButton(ToQString(ACancelText), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bt_cancel"));
    SetButtonModalResult(cancel, mrCancel + 20);
    box.setEscapeButton(cancel);
    closed = mrCancel + 20;
  }
  box.setDefaultButton(yes);
  // The toolkit's box grows as tall as its text, wraps it narrower than the
  // screen allows, and breaks a word only at its own width limit (the screen's
  // on screens up to 1024 pixels, else the screen's less 480 and at most 1000).
  // A text wider than the room keeps a label as wide as its widest row within
  // that limit, so that the toolkit wraps it into no more rows than counted
  // here; where words had to be broken or rows left out, it shows the rows.
  // The widest row is measured by the label's own layout, which breaks a row
  // that is a fraction of a pixel wider than its label; where that layout at
  // the label's width still makes more rows than counted, fewer are kept.
  // Lines that need no breaking are still wrapped by the toolkit at its soft
  // limit (half the screen, at most 500, less what stands beside the label):
  // where that would make more rows than the room holds, the label keeps the
  // width of the widest line instead.
  const QSize chrome = box.layout()->totalMinimumSize();
  const int32_t screenWidth = area.width();
  const int32_t limit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  const QFont font = label ? label->font() : box.font();
  const int32_t softWidth =
      label ? std::min(screenWidth / 2, 500) - WidthBesideLabel(*box.layout(), *label) : 0;
  // The toolkit's label breaks at a lone CR too: it is given the box's lines.
  const TStrArray lines = BoxLines(AText);
  for (int32_t taken = 0;;) {
    const TFittedText fitted = FitToScreen(font, lines, chrome + QSize(0, taken), area, limit);
    box.setText(ToQString(JoinRows(fitted.Cut ? fitted.Rows : lines)));
    if (!label) break;
    if (fitted.Rows == lines && LabelLines(font, box.text(), softWidth).Count <= fitted.Fit) break;
    const auto width =
        static_cast<int32_t>(std::ceil(LabelLines(font, box.text(), fitted.Width).Widest));
    label->setMinimumWidth(width);
    const size_t shown = LabelLines(font, box.text(), width).Count;
    if (shown <= fitted.Rows.size() || fitted.Rows.size() <= 1) break;
    taken += static_cast<int32_t>(shown - fitted.Rows.size()) * QFontMetrics(font).height();
  }
  int32_t result = RunModal(box);
  if (result < 0) result = closed;
  return result - 20;
}

bool AskYesNo(const std::string& ACaption, const std::string& AText, const std::string& AYesText,
              const std::string& ANoText, bool AOwnDialog) {
  const int32_t result =
      AOwnDialog ? CustomQuestionDialog(ACaption, AText, AYesText, ANoText, NoValueMarker,
                                        NoValueMarker, true)
                 : StandardQuestionDialog(ACaption, AText, AYesText, ANoText, NoValueMarker);
  return result == mrYes;
}

int32_t AskYesNoCancel(const std::string& ACaption, const std::string& AText,
                       const std::string& AYesText, const std::string& ANoText,
                       const std::string& ACancelText, bool AOwnDialog) {
  return AOwnDialog ? CustomQuestionDialog(ACaption, AText, AYesText, ANoText, ACancelText,
                                           NoValueMarker, true)
                    : StandardQuestionDialog(ACaption, AText, AYesText, ANoText, ACancelText);
}
