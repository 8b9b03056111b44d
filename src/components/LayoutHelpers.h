// Layout helpers for windows whose controls are created in code: the control
// arranger with its pen position, and free routines that measure, fit, stack
// and centre controls, choose a monospace font and tidy pop-up menus.
// Coordinates are pixels in the parent's client area. A control that was never
// given a size is first sized to its size hint, since Qt widgets have no real
// size before that.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

class QMenu;
class QWidget;

using TControlArray = std::vector<QWidget*>;

// A button caption as shown: "&&" is one "&", a single "&" marks a mnemonic.
QString ShownCaption(const QString& ACaption);

// The control's size, after sizing a never-sized control to its size hint.
QSize ControlSize(QWidget* AControl);

// Sizes count up from 1 to this at most: a font that does not grow, or a huge
// target, must still give an answer.
inline constexpr int32_t kMaxFontSizeForTextHeight = 1000;
// Smallest point size at which "Wg" in the font is at least AHeight pixels high.
int32_t FontSizeForTextHeight(const std::string& AFontName, int32_t AHeight);

// The first of the preferred monospace fonts that is installed (whole names,
// case-sensitive), else ADefault.
std::string GetMonospaceFontName(const std::string& ADefault);
std::string GetMonospaceFontNameFrom(const TStrArray& AInstalled, const std::string& ADefault);
void SetMonospaceFont(QWidget* AMemo);
// Monospace name and a size matching the text height of AReference's font.
void ApplyMonospaceFont(QWidget* AReference, QWidget* AMemo1, QWidget* AMemo2, QWidget* AControl1,
                        QWidget* AControl2, QWidget* AControl3);
// Not available on this platform: always "NOT IMPLEMENTED".
std::string GetInstalledFontFileName(const std::string& AFontName);

// Hides dividers at the start, at the end and next to another divider.
void HideSurplusMenuDividers(QMenu* AMenu);

int32_t MaxControlHeight(QWidget* C1, QWidget* C2 = nullptr, QWidget* C3 = nullptr,
                         QWidget* C4 = nullptr, QWidget* C5 = nullptr);
int32_t MaxHeightOfControls(const TControlArray& AControls);
// 2147483647 when there is no control.
int32_t MinTopOfControls(const TControlArray& AControls);
// Measures the caption in ACanvasFont (not the control's font). A push button
// or other control gets max(AMinWidth, width + 2 x APadding); a check box is
// left alone and max(AMinWidth, width + 25) returned.
int32_t FitControlWidthToCaption(QWidget* AControl, const QFont& ACanvasFont, int32_t AMinWidth,
                                 int32_t APadding);
void CenterControlsVertically(const TControlArray& AControls);
// Stacks the visible ones from top 0 without gaps.
void StackVisibleControls(QWidget* C1, QWidget* C2 = nullptr, QWidget* C3 = nullptr,
                          QWidget* C4 = nullptr, QWidget* C5 = nullptr, QWidget* C6 = nullptr);
// Ticks a check box or radio button without firing its change signals.
void SetCheckedSilently(QWidget* AControl, bool AChecked);
// Puts a text into a line edit, or into the edit of an editable combo box,
// with the cursor at its start: Qt leaves it at the end, which scrolls a text
// wider than the edit so that only its end shows.
void SetEditTextShowingStart(QWidget* AEdit, const QString& AText);

// Places controls below, beside and in rows from a pen position. It owns and
// creates no controls; it sets their left, top and width.
class TControlArranger {
 public:
  int32_t OriginLeft = 0;
  int32_t OriginTop = 0;
  int32_t CurrentLeft = 0;
  int32_t CurrentTop = 0;
  int32_t SpacingVertical = 7;
  int32_t SpacingHorizontal = 7;
  int32_t SectionSpacingVertical = 18;
  int32_t SectionSpacingHorizontal = 18;  // kept for callers; nothing here reads it
  QFont MeasureFont;                      // the font captions are measured in
  int32_t ButtonMinWidth = 75;
  int32_t ButtonPadding = 13;
  int32_t LastWidth = 0;   // after a row: its right end plus one spacing
  int32_t LastHeight = 0;  // 0: nothing placed yet

  void SetPosition(int32_t ALeft, int32_t ATop);
  void ResetPosition();
  void ReturnToLeft();
  void SetOrigin(int32_t ALeft, int32_t ATop);
  int32_t GetNextTop() const;
  void AddSectionSpace();
  void AddHalfSectionSpace();
  void AddThirdSectionSpace();

  void PlaceAt(QWidget* AControl, int32_t ALeft, int32_t ATop);
  void AddBelow(QWidget* AControl);
  void AddBelowMany(std::initializer_list<QWidget*> AControls);
  void AddRight(QWidget* AControl);
  void AddRow(QWidget* C1, QWidget* C2, QWidget* C3 = nullptr, QWidget* C4 = nullptr,
              QWidget* C5 = nullptr);
  void AddRowRight(QWidget* C1, QWidget* C2, QWidget* C3 = nullptr, QWidget* C4 = nullptr,
                   QWidget* C5 = nullptr);
  void AddButtonBelow(QWidget* AButton);
  void AddButtonRow(QWidget* B1, QWidget* B2, QWidget* B3 = nullptr, QWidget* B4 = nullptr,
                    QWidget* B5 = nullptr);
  int32_t FitButtonWidth(QWidget* AControl);
  void LineUpButtons(QWidget* B1, QWidget* B2, QWidget* B3 = nullptr, QWidget* B4 = nullptr,
                     QWidget* B5 = nullptr);
  void StretchToParentWidth(QWidget* AControl, bool AWithMargin);

 private:
  void PlaceRow(std::initializer_list<QWidget*> AControls);
};
