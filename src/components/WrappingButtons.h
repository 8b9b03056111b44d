// The check box and radio button whose caption wraps at blanks to the
// control's width. Both share one implementation over their Qt base.
#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QResizeEvent>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/KelmBasic.h"

// The caption as shown at AAvailable pixels: line breaks typed into it become
// blanks (doubled blanks halved once), and a caption not narrower than the
// room is wrapped at blanks into lines joined with line feeds. ALines gets the
// number of lines (1 when nothing is wrapped).
std::string WrapCaptionToWidth(const std::string& ACaption, int32_t AAvailable,
                               const std::function<int32_t(const std::string&)>& AWidth,
                               int32_t& ALines);

template <typename TBase>
class TWordWrapButton : public TBase {
 public:
  explicit TWordWrapButton(QWidget* AParent = nullptr) : TBase(AParent) { ApplySizePolicy(); }

  // The caption as the caller set it; what is shown may carry line feeds.
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& AValue);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);

  QSize sizeHint() const override;
  // While wrapping, as narrow as the longest word: a narrower control wraps
  // into more lines instead of holding its window at the width of one line.
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void Rewrap();
  // Wrapping, the control may be made narrower than its caption.
  void ApplySizePolicy();

  std::string FCaption;
  bool FWordWrap = true;
  int32_t FLines = 1;
  int FLastWidth = 0;
  int FLastHeight = 0;
};

using TCheckBoxML = TWordWrapButton<QCheckBox>;
using TRadioButtonML = TWordWrapButton<QRadioButton>;

extern template class TWordWrapButton<QCheckBox>;
extern template class TWordWrapButton<QRadioButton>;
