// The rows that only show text: labels, column labels and HTML texts.
#include <QLabel>

#include "components/HTMLPanel.h"
#include "components/Labels.h"
#include "foundation/QStringConv.h"
#include "settings/containers/SettingsContainer.h"
#include "settings/containers/SettingsContainerRows.h"

// sckLabel, sckLabelAlike
void TSettingsContainer::BuildLabelRow(TSettingsContainerRowBuild& ARow) {
  auto* label = new QLabel(ToQString(ARow.Row.Caption), ARow.Parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  PlaceRowControl(ARow, label);
}

// sckColumnLabel
void TSettingsContainer::BuildColumnLabelRow(TSettingsContainerRowBuild& ARow) {
  auto* label = new TColumnLabel(ARow.Parent);
  label->SetCaption(ARow.Row.Caption);
  PlaceRowControl(ARow, label);
}

// sckHTMLText: its links are reported as button clicks with the link's number.
void TSettingsContainer::BuildHTMLTextRow(TSettingsContainerRowBuild& ARow) {
  auto* html = new THTMLPanel(ARow.Parent);
  html->LinkColor = ColorLinks;
  html->AutoCreateLineBreaks = true;
  html->AutoCreateLinks = true;
  html->URLAppendix = URLAppendix;
  html->URLAppendixForURLPart = URLAppendixForURLPart;
  html->SetAutoSize(true);
  html->SetHTML(ARow.Row.Caption);
  html->OnLinkClick = [this](THTMLPanel*, int32_t ALink) {
    if (OnButtonClick) OnButtonClick(ALink);
  };
  PlaceRowControl(ARow, html);
}
