// The rows that hold rows: a panel with a check box or an arrow in its header;
// the rows after it that name it as their parent stack in its content area.
#include <QVBoxLayout>

#include "components/CollapsiblePanels.h"
#include "settings/containers/SettingsContainer.h"
#include "settings/containers/SettingsContainerRows.h"

// sckCheckPanel, sckCollapsiblePanel
void TSettingsContainer::BuildHeaderPanelRow(TSettingsContainerRowBuild& ARow) {
  THeaderPanel* panel = nullptr;
  if (ARow.Row.Kind == sckCheckPanel) {
    auto* check = new TCheckPanel(ARow.Parent);
    check->SetCaption(ARow.Row.Caption);
    check->OnChange = [this](TCheckPanel* ASender) { ControlChanged(ASender); };
    panel = check;
  } else {
    auto* collapsible = new TCollapsiblePanel(ARow.Parent);
    collapsible->SetCaption(ARow.Row.Caption);
    collapsible->SetCaptionBold(false);
    panel = collapsible;
  }
  panel->SetOpen(false);
  // The rows that go inside stack in the content area below a small gap.
  auto* inner = new QVBoxLayout(panel->GetContent());
  inner->setContentsMargins(0, 3, 0, 0);
  inner->setSpacing(0);
  PlaceRowControl(ARow, panel);
}
