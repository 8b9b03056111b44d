// Three small windows that tie the program into the desktop: a "Send To" link,
// automatic start at log-in and file associations. This platform offers none
// of them: every platform operation reports failure or absence, so the windows
// show each item as not set up and every change as failed.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"
#include "foundation/KelmArrayObjects.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class TColumnLabel;
class TPaddingButton;
class TRawPanel;

enum TSystemIntegrationAutoStartOption : int32_t {
  siAutoStartOff,
  siAutoStartNormal,
  siAutoStartTray,
};

// Link locations of the link operations.
inline constexpr int32_t kLinkAutostartCurrentUser = 1;
inline constexpr int32_t kLinkAutostartAllUsers = 3;
inline constexpr int32_t kLinkSendTo = 4;

// ---- Platform operations: each ignores its arguments here.
bool SetAutostartEntry(const std::string& AName, const std::string& AProgPath,
                       const std::string& AParameters, bool AForAllUsers, bool ADelete);
bool GetAutostartEntry(const std::string& AName, const std::string& AProgPath, bool AForAllUsers,
                       std::string& AParameters);
bool CreateLink(const std::string& ATarget, const std::string& AParameters,
                const std::string& ALinkName, int32_t ALocation, const std::string& AExtra1,
                const std::string& AExtra2);
bool LinkExists(const std::string& ALinkName, int32_t ALocation, const std::string& AExtra);
bool DeleteLink(const std::string& ALinkName, int32_t ALocation, const std::string& AExtra);
bool SetFileAssociation(const std::string& AExt, const std::string& ADescription,
                        const std::string& AProgPath, const std::string& AExtra1,
                        const std::string& AParameters, const std::string& AExtra2, bool AFlag);
bool DeleteFileAssociation(const std::string& AExt, bool AFlag);
// NoValueMarker: no program is associated.
std::string GetFileAssociationProgram(const std::string& AExt);

// ---- Building the windows. ATop and ALeft are running counters that keep
// the creation order; each call uses and then increases them.
void PrepareDialogForm(QDialog* AForm);
TRawPanel* AddContentPanel(QDialog* AForm, QBoxLayout* AStack, bool AStretch);
TRawPanel* AddRowPanel(QWidget* AParent, int32_t& ATop);
QPushButton* AddButton(QWidget* AParent, const std::string& ACaption, int32_t AModalResult,
                       bool AAlignRight, int32_t& ALeft);
TPaddingButton* AddPaddingButton(QWidget* AParent, const std::string& ACaption, int32_t& ALeft);
QLabel* AddLabel(QWidget* AParent, const std::string& ACaption, bool AHeading, int32_t& ATop);
TColumnLabel* AddColumnLabel(QWidget* AParent, const std::string& ACaption, int32_t& ATop);
QRadioButton* AddRadioButton(QWidget* AParent, const std::string& ACaption, bool AChecked,
                             int32_t& ATop);

// The status text's cells: a bold green positive or dark red negative state.
std::string PositiveState(const std::string& AText);
std::string NegativeState(const std::string& AText);

class TSystemIntegrationContextMenuDialog : public QDialog {
  Q_OBJECT

 public:
  TSystemIntegrationContextMenuDialog(const std::string& ALinkName, const std::string& ALinkNameA,
                                      const std::string& ALinkNameB,
                                      const std::string& ATargetPath);

  TRawPanel* pa_client = nullptr;
  TRawPanel* pa_sendto_buttons = nullptr;
  TPaddingButton* bt_sendto_add = nullptr;
  TPaddingButton* bt_sendto_remove = nullptr;
  TColumnLabel* cl_sendto = nullptr;

  void RefreshStatusInGUI();
  void ButtonSendToMenuAddClick();
  void ButtonSendToMenuRemoveClick();

 private:
  std::string FLinkName, FLinkNameA, FLinkNameB, FTargetPath;
};

class TSystemIntegrationAutostartDialog : public QDialog {
  Q_OBJECT

 public:
  TSystemIntegrationAutostartDialog(const std::string& AProgName, const std::string& AProgPath,
                                    int32_t AOptions, int32_t AMethod);

  QRadioButton* rb_autostart_off = nullptr;
  QRadioButton* rb_autostart_normal = nullptr;
  QRadioButton* rb_autostart_tray = nullptr;
  QRadioButton* rb_allusers = nullptr;
  QRadioButton* rb_currentuser = nullptr;
  TRawPanel* pa_client = nullptr;
  TRawPanel* pa_options = nullptr;
  TRawPanel* pa_bottom = nullptr;

  TSystemIntegrationAutoStartOption SelectedAutoStartOption() const;
  bool ForAllUsers() const;

 protected:
  void showEvent(QShowEvent* AEvent) override;
};

struct TSystemIntegrationFileAssociationsRec {
  std::string Extension;
  std::string Description;
  QPushButton* AssociateButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  TColumnLabel* Status = nullptr;
};
using TSystemIntegrationFileAssociationsRecArray =
    std::vector<TSystemIntegrationFileAssociationsRec>;

class TSystemIntegrationFileAssociationsDialog : public QDialog {
  Q_OBJECT

 public:
  TSystemIntegrationFileAssociationsDialog(const std::string& AProgName,
                                           const std::string& AProgPath,
                                           const TKeyValueArrayObj& AExtensions);

  TRawPanel* pa_client = nullptr;
  QPushButton* bt_close = nullptr;
  const TSystemIntegrationFileAssociationsRecArray& Rows() const { return FRows; }

  void RefreshRow(size_t ARow);
  // A positive tag associates row tag-1; a tag below 1 deletes row -tag-1.
  void AssociateButtonClick(int32_t ATag);

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  std::string FProgName, FProgPath;
  TSystemIntegrationFileAssociationsRecArray FRows;
};

// The program name without any blanks, trimmed: the name of its entries and links.
std::string AutostartName(const std::string& AProgName);

void ShowSystemIntegrationContextMenuDialog(const std::string& ALinkName,
                                            const std::string& ALinkNameA,
                                            const std::string& ALinkNameB,
                                            const std::string& ATargetPath);
// AOptions: 1 offers "off", 2 "normal", 4 "tray". AMethod 0 start-up entries, 1 links.
void ShowSystemIntegrationAutostartDialog(const std::string& AProgName,
                                          const std::string& AProgPath, int32_t AOptions,
                                          int32_t AMethod);
void ShowSystemIntegrationFileAssociationsDialog(const std::string& AProgName,
                                                 const std::string& AProgPath,
                                                 const TKeyValueArrayObj& AExtensions);
void GetAutostartState(const std::string& AProgName, const std::string& AProgPath,
                       int32_t AMethod, TSystemIntegrationAutoStartOption& AOption,
                       bool& AForAllUsers);
// Applies a choice of the autostart window; true when every step succeeded.
bool ApplyAutostartChoice(const std::string& AProgName, const std::string& AProgPath,
                          int32_t AMethod, TSystemIntegrationAutoStartOption AOption,
                          bool AForAllUsers);
