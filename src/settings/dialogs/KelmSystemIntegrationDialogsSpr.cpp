/*
 * Builds and runs three modal windows: a "Send To" link, automatic start at log-in, and file
 * associations. Small helpers build each window as a vertical stack in which every control sits in
 * its own box, and the box margins set the gaps between controls. Each window reads its state
 * through the platform operations, and each button writes through them and then shows the state
 * again. The show functions run the windows. The autostart and association windows first require
 * EnsureRunningAsAdmin. Here the operations only report failure or absence, so every change
 * reports failure.
 */
#include "settings/dialogs/KelmSystemIntegrationDialogsSpr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "components/ButtonsAndEdits.h"
#include "components/Labels.h"
#include "components/Panels.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/KelmLangTexts.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

// Shorthand for LanguageText, so the entry numbers used below stay short.
const std::string& T(int32_t AEntry) {
  return LanguageText(AEntry);
}

// The stack of a panel: its children in creation order, top to bottom.
QVBoxLayout* Stack(QWidget* AParent) {
  // An existing vertical layout is reused, so repeated calls add to one stack. The first call
  // creates it with no margins or spacing, which leaves every gap to the child's own box.
  if (auto* stack = qobject_cast<QVBoxLayout*>(AParent->layout())) return stack;
  auto* stack = new QVBoxLayout(AParent);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  return stack;
}

// The row of a panel: left-aligned children, then a stretch, then right-aligned ones.
QHBoxLayout* Row(QWidget* AParent) {
  // A new row holds only a stretch, so StretchIndex finds it at 0 until left-aligned buttons are
  // added in front of it.
  if (auto* row = qobject_cast<QHBoxLayout*>(AParent->layout())) return row;
  auto* row = new QHBoxLayout(AParent);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addStretch(1);
  return row;
}

// Left-aligned buttons go before the row's stretch, right-aligned ones after it.
int StretchIndex(QHBoxLayout* ARow) {
  // Position of the first spacer, which is the stretch, or count() if there is none. Example:
  // after two left-aligned buttons the items are box, box, stretch, so this returns 2.
  int at = 0;
  while (at < ARow->count() && !ARow->itemAt(at)->spacerItem()) ++at;
  return at;
}

// Each control gets its own box, so its top and bottom gaps are that box's margins, and SetSpacing
// can change them later.
void PlaceInStack(QWidget* AParent, QWidget* AControl, int32_t ATop, int32_t ABottom) {
  auto* box = new QVBoxLayout();
  box->setContentsMargins(0, ATop, 0, ABottom);
  box->addWidget(AControl);
  Stack(AParent)->addLayout(box);
}

// Changes one spacing of the box that holds AControl in its parent's stack.
void SetSpacing(QWidget* AControl, int32_t AValue, bool ATop) {
  // Does nothing if the control has no parent or the parent has no layout.
  if (!AControl->parentWidget() || !AControl->parentWidget()->layout()) return;
  QLayout* stack = AControl->parentWidget()->layout();
  // Only the box that contains the control changes, and only on the requested side; the other
  // margin keeps its value.
  for (int i = 0; i < stack->count(); ++i) {
    QLayout* box = stack->itemAt(i)->layout();
    if (!box || box->indexOf(AControl) < 0) continue;
    QMargins m = box->contentsMargins();
    if (ATop)
      m.setTop(AValue);
    else
      m.setBottom(AValue);
    box->setContentsMargins(m);
  }
}

void SetBottomSpacing(QWidget* AControl, int32_t ABottom) {
  SetSpacing(AControl, ABottom, false);
}

void SetTopSpacing(QWidget* AControl, int32_t ATop) {
  SetSpacing(AControl, ATop, true);
}

// Upper-cased copy. It is used to compare program paths and extensions regardless of case, and to
// display extensions.
std::string UpperExt(const std::string& AText) {
  return UTF8UpperCase(AText);
}

}  // namespace

// ---- Platform operations

bool SetAutostartEntry(const std::string&, const std::string&, const std::string&, bool, bool) {
  // ApplyAutostartChoice ends each of its paths in one of these stubs, so here it returns false
  // for every choice.
  return false;
}

bool GetAutostartEntry(const std::string&, const std::string&, bool, std::string& AParameters) {
  // The out parameter is cleared, so a caller never reads leftover text as parameters.
  AParameters.clear();
  return false;
}

bool CreateLink(const std::string&, const std::string&, const std::string&, int32_t,
                const std::string&, const std::string&) {
  return false;
}

bool LinkExists(const std::string&, int32_t, const std::string&) {
  return false;
}

bool DeleteLink(const std::string&, int32_t, const std::string&) {
  return false;
}

bool SetFileAssociation(const std::string&, const std::string&, const std::string&,
                        const std::string&, const std::string&, const std::string&, bool) {
  return false;
}

bool DeleteFileAssociation(const std::string&, bool) {
  return false;
}

std::string GetFileAssociationProgram(const std::string&) {
  // Because of this marker, RefreshRow shows each extension as not associated and offers its
  // associate button.
  return NoValueMarker;
}

// ---- Building

void PrepareDialogForm(QDialog* AForm) {
  // The dialog is fixed in size, with a title bar, a system menu and a close button. The other
  // builders later reach the vertical stack created here through layout().
  AForm->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* stack = new QVBoxLayout(AForm);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
}

// The panel's box has 10-pixel side margins. AStretch gives it stretch factor 1, so it takes the
// dialog's spare height; otherwise it keeps its natural height.
TRawPanel* AddContentPanel(QDialog* AForm, QBoxLayout* AStack, bool AStretch) {
  auto* panel = new TRawPanel(AForm);
  auto* box = new QHBoxLayout();
  box->setContentsMargins(10, 0, 10, 0);
  box->addWidget(panel);
  AStack->addLayout(box, AStretch ? 1 : 0);
  return panel;
}

TRawPanel* AddRowPanel(QWidget* AParent, int32_t& ATop) {
  auto* panel = new TRawPanel(AParent);
  // Stores the counter before increasing it: the first call stores 0 and leaves ATop at 1.
  panel->setProperty("Top", ATop++);
  PlaceInStack(AParent, panel, 0, 0);
  return panel;
}

QPushButton* AddButton(QWidget* AParent, const std::string& ACaption, int32_t AModalResult,
                       bool AAlignRight, int32_t& ALeft) {
  auto* button = new QPushButton(ToQString(ACaption), AParent);
  button->setProperty("Left", ALeft++);
  // With mrNone the button gets no modal result, so a click only runs its own connected handlers.
  if (AModalResult != mrNone) SetButtonModalResult(button, AModalResult);
  auto* box = new QVBoxLayout();
  // The 5-pixel side gap faces the neighbouring buttons: it is on the left for right-aligned
  // buttons and on the right for left-aligned ones. Every button gets 5 above and 10 below.
  box->setContentsMargins(AAlignRight ? 5 : 0, 5, AAlignRight ? 0 : 5, 10);
  box->addWidget(button);
  QHBoxLayout* row = Row(AParent);
  // Right-aligned buttons are appended after the stretch, so each new one lands right of the
  // earlier ones. Left-aligned buttons go just before the stretch, which keeps them in call order
  // from left to right.
  row->insertLayout(AAlignRight ? row->count() : StretchIndex(row), box);
  return button;
}

TPaddingButton* AddPaddingButton(QWidget* AParent, const std::string& ACaption, int32_t& ALeft) {
  auto* button = new TPaddingButton(ToQString(ACaption), AParent);
  button->setProperty("Left", ALeft++);
  button->SetPaddingVertical(4);
  auto* box = new QVBoxLayout();
  box->setContentsMargins(0, 0, 5, 10);
  box->addWidget(button);
  // Padding buttons always join the left-aligned group.
  Row(AParent)->insertLayout(StretchIndex(Row(AParent)), box);
  return button;
}

QLabel* AddLabel(QWidget* AParent, const std::string& ACaption, bool AHeading, int32_t& ATop) {
  auto* label = new QLabel(ToQString(ACaption), AParent);
  label->setProperty("Top", ATop++);
  // Plain text keeps a caption from being read as markup. A heading is bold and gets 10 pixels
  // above it instead of 0.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  if (AHeading) {
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
  }
  PlaceInStack(AParent, label, AHeading ? 10 : 0, 5);
  return label;
}

TColumnLabel* AddColumnLabel(QWidget* AParent, const std::string& ACaption, int32_t& ATop) {
  auto* label = new TColumnLabel(AParent);
  label->setProperty("Top", ATop++);
  // Formatting is turned on so that the codes added by PositiveState and NegativeState take effect
  // in the caption.
  label->SetFormattingEnabled(true);
  label->SetCaption(ACaption);
  PlaceInStack(AParent, label, 10, 10);
  return label;
}

QRadioButton* AddRadioButton(QWidget* AParent, const std::string& ACaption, bool AChecked,
                             int32_t& ATop) {
  auto* radio = new QRadioButton(ToQString(ACaption), AParent);
  radio->setProperty("Top", ATop++);
  radio->setChecked(AChecked);
  PlaceInStack(AParent, radio, 0, 5);
  return radio;
}

std::string PositiveState(const std::string& AText) {
  return "\\b\\c007500 " + AText;
}

std::string NegativeState(const std::string& AText) {
  return "\\b\\c9B0000 " + AText;
}

std::string AutostartName(const std::string& AProgName) {
  // Removes every space and then trims. Example: "My App" gives "MyApp". The same name is used for
  // the entries and, with "Tray" appended, for the tray link.
  return Trim(ReplaceAll(AProgName, " ", ""));
}

// ---- Context menu

TSystemIntegrationContextMenuDialog::TSystemIntegrationContextMenuDialog(
    const std::string& ALinkName, const std::string& ALinkNameA, const std::string& ALinkNameB,
    const std::string& ATargetPath)
    : FLinkName(ALinkName), FLinkNameA(ALinkNameA), FLinkNameB(ALinkNameB),
      FTargetPath(ATargetPath) {
  PrepareDialogForm(this);
  setMinimumWidth(400);
  setWindowTitle(ToQString(T(761)));
  int32_t top = 0;
  int32_t left = 0;
  // layout() is the stack created by PrepareDialogForm.
  pa_client = AddContentPanel(this, static_cast<QBoxLayout*>(layout()), true);
  pa_client->setObjectName("pa_client");
  AddLabel(pa_client, T(763), true, top);
  cl_sendto = AddColumnLabel(pa_client, "Status", top);
  cl_sendto->setObjectName("cl_sendto");
  // Replaces the 10-pixel gaps that AddColumnLabel set above and below the status.
  SetTopSpacing(cl_sendto, 7);
  SetBottomSpacing(cl_sendto, 7);
  pa_sendto_buttons = AddRowPanel(pa_client, top);
  pa_sendto_buttons->setObjectName("pa_sendto_buttons");
  SetBottomSpacing(pa_sendto_buttons, 4);
  bt_sendto_add = AddPaddingButton(pa_sendto_buttons, T(523), left);
  bt_sendto_add->setObjectName("bt_sendto_add");
  bt_sendto_remove = AddPaddingButton(pa_sendto_buttons, T(47), left);
  bt_sendto_remove->setObjectName("bt_sendto_remove");
  // Each click changes the link and then redraws the state, so the buttons always follow the
  // result.
  QObject::connect(bt_sendto_add, &QPushButton::clicked, this,
                   [this] { ButtonSendToMenuAddClick(); });
  QObject::connect(bt_sendto_remove, &QPushButton::clicked, this,
                   [this] { ButtonSendToMenuRemoveClick(); });
  // Sets the first caption and button states before the window is shown.
  RefreshStatusInGUI();
}

void TSystemIntegrationContextMenuDialog::RefreshStatusInGUI() {
  bool present = LinkExists(FLinkNameA, kLinkSendTo, "");
  // Either name counts as present. The second is checked only when it differs from the first.
  if (!present && FLinkNameB != FLinkNameA) present = LinkExists(FLinkNameB, kLinkSendTo, "");
  cl_sendto->SetCaption(T(243) + ": \t" + (present ? PositiveState(T(360)) : NegativeState(T(361))));
  // Exactly one of the two buttons is enabled, matching the state. With the stubs here, only "add"
  // is enabled.
  bt_sendto_add->setEnabled(!present);
  bt_sendto_remove->setEnabled(present);
}

void TSystemIntegrationContextMenuDialog::ButtonSendToMenuAddClick() {
  // The link is created under FLinkName, while the check and the removal use FLinkNameA and
  // FLinkNameB.
  CreateLink(FTargetPath, "", FLinkName, kLinkSendTo, "", "");
  RefreshStatusInGUI();
}

void TSystemIntegrationContextMenuDialog::ButtonSendToMenuRemoveClick() {
  DeleteLink(FLinkNameA, kLinkSendTo, "");
  // Skips a second delete when both names are the same.
  if (FLinkNameB != FLinkNameA) DeleteLink(FLinkNameB, kLinkSendTo, "");
  RefreshStatusInGUI();
}

// ---- Autostart

void GetAutostartState(const std::string& AProgName, const std::string& AProgPath,
                       int32_t AMethod, TSystemIntegrationAutoStartOption& AOption,
                       bool& AForAllUsers) {
  const std::string n = AutostartName(AProgName);
  AOption = siAutoStartOff;
  AForAllUsers = false;
  std::string parameters;
  // The current-user entry is read first, so a later all-users entry overrides its result and sets
  // the all-users flag.
  if (GetAutostartEntry(n, AProgPath, false, parameters))
    AOption = parameters == "-tray" ? siAutoStartTray : siAutoStartNormal;
  if (GetAutostartEntry(n, AProgPath, true, parameters)) {
    AOption = parameters == "-tray" ? siAutoStartTray : siAutoStartNormal;
    AForAllUsers = true;
  }
  // Only method 1 also looks at links.
  if (AMethod != 1) return;
  const struct {
    std::string Name;
    int32_t Location;
    TSystemIntegrationAutoStartOption Option;
    bool AllUsers;
  } links[] = {{n, kLinkAutostartCurrentUser, siAutoStartNormal, false},
               {n + "Tray", kLinkAutostartCurrentUser, siAutoStartTray, false},
               {n, kLinkAutostartAllUsers, siAutoStartNormal, true},
               {n + "Tray", kLinkAutostartAllUsers, siAutoStartTray, true}};
  // Later matches win, so the order of the table is the priority. An all-users tray link beats
  // everything; if both n and nTray exist for the current user, the result is tray.
  for (const auto& link : links) {
    if (!LinkExists(link.Name, link.Location, "")) continue;
    AOption = link.Option;
    AForAllUsers = link.AllUsers;
  }
}

TSystemIntegrationAutostartDialog::TSystemIntegrationAutostartDialog(const std::string& AProgName,
                                                                     const std::string& AProgPath,
                                                                     int32_t AOptions,
                                                                     int32_t AMethod) {
  PrepareDialogForm(this);
  setMinimumWidth(450);
  setWindowTitle(ToQString(T(775)));
  TSystemIntegrationAutoStartOption state = siAutoStartOff;
  bool allUsers = false;
  // Reads the current state so the radio buttons open with it checked. With the stubs here it is
  // always off and current user.
  GetAutostartState(AProgName, AProgPath, AMethod, state, allUsers);
  auto* stack = static_cast<QBoxLayout*>(layout());
  int32_t top = 0;
  int32_t left = 0;
  pa_client = AddContentPanel(this, stack, false);
  pa_client->setObjectName("pa_client");
  AddLabel(pa_client, T(775), true, top);
  // Each bit of AOptions adds one choice, and an absent choice stays null. Example: AOptions 6
  // shows normal and tray only, so with state off neither is checked.
  if (AOptions & 1) {
    rb_autostart_off = AddRadioButton(pa_client, T(769), state == siAutoStartOff, top);
    rb_autostart_off->setObjectName("rb_autostart_off");
  }
  if (AOptions & 2) {
    rb_autostart_normal = AddRadioButton(pa_client, T(770), state == siAutoStartNormal, top);
    rb_autostart_normal->setObjectName("rb_autostart_normal");
  }
  if (AOptions & 4) {
    rb_autostart_tray = AddRadioButton(pa_client, T(771), state == siAutoStartTray, top);
    rb_autostart_tray->setObjectName("rb_autostart_tray");
  }
  // Only the options panel stretches. top keeps counting across the panels, because it only
  // records creation order.
  pa_options = AddContentPanel(this, stack, true);
  pa_options->setObjectName("pa_options");
  AddLabel(pa_options, T(26), true, top);
  rb_currentuser = AddRadioButton(pa_options, T(776), !allUsers, top);
  rb_currentuser->setObjectName("rb_currentuser");
  rb_allusers = AddRadioButton(pa_options, T(777), allUsers, top);
  rb_allusers->setObjectName("rb_allusers");
  pa_bottom = AddContentPanel(this, stack, false);
  pa_bottom->setObjectName("pa_bottom");
  // Both buttons are appended after the stretch, so Save sits to the left of Cancel. Save closes
  // with mrOk and Cancel with mrAbort.
  AddButton(pa_bottom, T(203), mrOk, true, left)->setObjectName("bt_save");
  AddButton(pa_bottom, T(199), mrAbort, true, left)->setObjectName("bt_cancel");
}

void TSystemIntegrationAutostartDialog::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // Fits the height once shown. The options panel is counted at its size hint rather than its
  // current, stretched height.
  resize(width(), pa_client->height() + pa_options->sizeHint().height() + pa_bottom->height());
}

TSystemIntegrationAutoStartOption TSystemIntegrationAutostartDialog::SelectedAutoStartOption()
    const {
  // Tray comes before normal. With neither checked, including when off is checked or the button
  // does not exist, the result is off.
  if (rb_autostart_tray && rb_autostart_tray->isChecked()) return siAutoStartTray;
  if (rb_autostart_normal && rb_autostart_normal->isChecked()) return siAutoStartNormal;
  return siAutoStartOff;
}

bool TSystemIntegrationAutostartDialog::ForAllUsers() const {
  // rb_allusers is always created by the constructor, so it is never null here.
  return rb_allusers->isChecked();
}

bool ApplyAutostartChoice(const std::string& AProgName, const std::string& AProgPath,
                          int32_t AMethod, TSystemIntegrationAutoStartOption AOption,
                          bool AForAllUsers) {
  const std::string n = AutostartName(AProgName);
  // Removes the start-up entry for all users and for the current user (ADelete true) before any
  // new choice is written.
  bool ok = SetAutostartEntry(n, AProgPath, "", true, true) &&
            SetAutostartEntry(n, AProgPath, "", false, true);
  // Method 1 also removes all four possible links: plain and tray, for both scopes.
  if (AMethod == 1) {
    ok = DeleteLink(n, kLinkAutostartCurrentUser, "") &&
         DeleteLink(n + "Tray", kLinkAutostartCurrentUser, "") &&
         DeleteLink(n, kLinkAutostartAllUsers, "") &&
         DeleteLink(n + "Tray", kLinkAutostartAllUsers, "");
  }
  // Off ends after the clean-up and returns its success.
  if (AOption == siAutoStartOff) return ok;
  const std::string parameters = AOption == siAutoStartTray ? "-tray" : "";
  // Method 0 writes one start-up entry with "-tray" or empty parameters in the chosen scope. Every
  // other method creates a link instead; the tray link uses the name plus "Tray" and the "-tray"
  // parameter.
  if (AMethod == 0) return SetAutostartEntry(n, AProgPath, parameters, AForAllUsers, false);
  const int32_t location = AForAllUsers ? kLinkAutostartAllUsers : kLinkAutostartCurrentUser;
  return AOption == siAutoStartTray
             ? CreateLink(AProgPath, "-tray", n + "Tray", location, "", "")
             : CreateLink(AProgPath, "", n, location, "", "");
}

// ---- File associations

TSystemIntegrationFileAssociationsDialog::TSystemIntegrationFileAssociationsDialog(
    const std::string& AProgName, const std::string& AProgPath,
    const TKeyValueArrayObj& AExtensions)
    : FProgName(AProgName), FProgPath(AProgPath) {
  PrepareDialogForm(this);
  setMinimumWidth(400);
  setWindowTitle(ToQString(T(747)));
  int32_t top = 0;
  pa_client = AddContentPanel(this, static_cast<QBoxLayout*>(layout()), true);
  pa_client->setObjectName("pa_client");
  // One block per pair: the key is the extension, and the value is the description shown as the
  // heading.
  for (int32_t i = 0; i < AExtensions.Count(); ++i) {
    TSystemIntegrationFileAssociationsRec row;
    row.Extension = AExtensions.GetKey(i);
    row.Description = AExtensions.GetValue(i);
    AddLabel(pa_client, row.Description, true, top);
    row.Status = AddColumnLabel(pa_client, "", top);
    SetBottomSpacing(row.Status, 8);
    TRawPanel* buttons = AddRowPanel(pa_client, top);
    SetBottomSpacing(buttons, 4);
    int32_t left = 0;
    row.AssociateButton = AddButton(buttons, T(753), mrNone, false, left);
    row.DeleteButton = AddButton(buttons, T(754), mrNone, false, left);
    // Tags start at 1 so the sign can carry the action. Row 0 sends +1 to associate and -1 to
    // delete.
    const int32_t tag = i + 1;
    QObject::connect(row.AssociateButton, &QPushButton::clicked, this,
                     [this, tag] { AssociateButtonClick(tag); });
    QObject::connect(row.DeleteButton, &QPushButton::clicked, this,
                     [this, tag] { AssociateButtonClick(-tag); });
    // The close button joins the last row's bar, right-aligned. With no extensions it is never
    // created and bt_close stays null.
    if (i == AExtensions.Count() - 1) {
      bt_close = AddButton(buttons, T(224), mrOk, true, left);
      bt_close->setObjectName("bt_close");
    }
    // The row must be stored before RefreshRow, which finds it by index.
    FRows.push_back(row);
    RefreshRow(FRows.size() - 1);
  }
}

void TSystemIntegrationFileAssociationsDialog::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // Without extensions there is no close button to take the focus.
  if (bt_close) bt_close->setFocus();
}

void TSystemIntegrationFileAssociationsDialog::RefreshRow(size_t ARow) {
  // An index outside the rows is ignored.
  if (ARow >= FRows.size()) return;
  TSystemIntegrationFileAssociationsRec& row = FRows[ARow];
  const std::string program = GetFileAssociationProgram(row.Extension);
  // The row counts as ours only when a program exists and matches FProgPath regardless of case.
  const bool ours = program != NoValueMarker && UpperExt(program) == UpperExt(FProgPath);
  // The status has one line for the upper-cased extension and one for the state; another program's
  // path adds a third line.
  std::string status = T(302) + ":\t" + UpperExt(row.Extension) + "\n" + T(243) + ": \t";
  if (program == NoValueMarker)
    status += NegativeState(T(751));
  else if (ours)
    status += PositiveState(T(750));
  else
    status += NegativeState(T(752)) + "\n \t" + program;
  row.Status->SetCaption(status);
  // Exactly one of associate and delete is visible.
  row.AssociateButton->setVisible(!ours);
  row.DeleteButton->setVisible(ours);
}

void TSystemIntegrationFileAssociationsDialog::AssociateButtonClick(int32_t ATag) {
  // Example: tag 3 means associate row 2, and tag -3 means delete row 2. Tag 0 gives index -1,
  // which the range check ignores.
  const int32_t index = ATag >= 1 ? ATag - 1 : -ATag - 1;
  if (index < 0 || index >= static_cast<int32_t>(FRows.size())) return;
  const TSystemIntegrationFileAssociationsRec& row = FRows[index];
  const std::string ext = UpperExt(row.Extension);
  if (ATag >= 1) {
    const std::string description = FProgName + " " + row.Description;
    const std::string program = GetFileAssociationProgram(row.Extension);
    // Asks before replacing another program's association; answering no leaves it unchanged.
    if (program != NoValueMarker && UpperExt(program) != UpperExt(FProgPath)) {
      const std::string question =
          ReplaceAll(T(759) + "\n\n" + program + "\n\n" + T(760), "<EXT>", ext);
      if (!AskYesNo(T(3), question, T(192), T(193))) return;
    }
    const bool ok = SetFileAssociation(row.Extension, description, FProgPath, "", "\"%1\"", "",
                                       true);
    // The row is redrawn before the message, so the window shows the new state behind it.
    RefreshRow(index);
    ShowMessageDialog(ok ? T(1) : T(7), ReplaceAll(ok ? T(755) : T(756), "<EXT>", ext), T(191),
                      ok ? mdiInformation : mdiError);
  } else {
    const bool ok = DeleteFileAssociation(row.Extension, true);
    RefreshRow(index);
    ShowMessageDialog(ok ? T(1) : T(7), ok ? T(757) : T(758), T(191),
                      ok ? mdiInformation : mdiError);
  }
}

// ---- Show functions

void ShowSystemIntegrationContextMenuDialog(const std::string& ALinkName,
                                            const std::string& ALinkNameA,
                                            const std::string& ALinkNameB,
                                            const std::string& ATargetPath) {
  // This window runs without the administrator check, and its result is not used.
  TSystemIntegrationContextMenuDialog dialog(ALinkName, ALinkNameA, ALinkNameB, ATargetPath);
  RunModal(dialog);
}

void ShowSystemIntegrationAutostartDialog(const std::string& AProgName,
                                          const std::string& AProgPath, int32_t AOptions,
                                          int32_t AMethod) {
  // Nothing is shown unless EnsureRunningAsAdmin returns true.
  if (!EnsureRunningAsAdmin("-wait750")) return;
  TSystemIntegrationAutostartDialog dialog(AProgName, AProgPath, AOptions, AMethod);
  // Only mrOk applies the choice; any other result leaves everything as it was.
  if (RunModal(dialog) != mrOk) return;
  const bool ok = ApplyAutostartChoice(AProgName, AProgPath, AMethod,
                                       dialog.SelectedAutoStartOption(), dialog.ForAllUsers());
  ShowMessageDialog(ok ? T(1) : T(7), ok ? T(772) : T(773), T(191), ok ? mdiInformation : mdiError);
}

void ShowSystemIntegrationFileAssociationsDialog(const std::string& AProgName,
                                                 const std::string& AProgPath,
                                                 const TKeyValueArrayObj& AExtensions) {
  if (!EnsureRunningAsAdmin("-wait750")) return;
  TSystemIntegrationFileAssociationsDialog dialog(AProgName, AProgPath, AExtensions);
  RunModal(dialog);
}
