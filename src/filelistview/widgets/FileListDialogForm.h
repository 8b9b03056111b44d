// The window of the file list view's own dialogs: closing it by its border or
// Escape gives Cancel (2) as the library numbers it, not Qt's 0; it tells its
// owner when it is shown and when it closes, whatever the result.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QPushButton;

class TFileListDialogForm : public QDialog {
 public:
  // Only the close icon on the border; AWidth x AHeight centred on the screen of the
  // window it belongs to (ScreenArea).
  TFileListDialogForm(const std::string& ACaption, int32_t AWidth, int32_t AHeight);

  std::function<void()> OnShow;
  std::function<void()> OnClose;

  void done(int AResult) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* AEvent) override;
};

// A bar button sized to its caption, at least 75 pixels wide; a modal result
// other than 0 closes the form with it.
QPushButton* NewDialogBarButton(const std::string& ACaption, const char* AName,
                                int32_t AModalResult);

// The modal result as the library numbers it: OK stays 1, anything else is 2.
int32_t OkOrCancel(int32_t AModalResult);
