// The one door through which every modal dialog of the program is shown, and
// the numbers its results keep. A test installs a runner that answers the
// dialog (clicks, types, reads) instead of waiting for a person.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "foundation/ScopedHook.h"

class QAbstractButton;
class QDialog;

// Modal results as the library numbers them.
inline constexpr int32_t mrNone = 0;
inline constexpr int32_t mrOk = 1;
inline constexpr int32_t mrCancel = 2;
inline constexpr int32_t mrAbort = 3;
inline constexpr int32_t mrRetry = 4;
inline constexpr int32_t mrIgnore = 5;
inline constexpr int32_t mrYes = 6;
inline constexpr int32_t mrNo = 7;
inline constexpr int32_t mrAll = 8;
inline constexpr int32_t mrNoToAll = 9;
inline constexpr int32_t mrYesToAll = 10;
inline constexpr int32_t mrClose = 11;

// Shows the dialog modally; the default runner calls exec().
using TModalRunner = std::function<void(QDialog& ADialog)>;

// Runs ADialog through the installed runner and returns its modal result: for a
// message box the number carried by the button that closed it (see
// SetButtonModalResult; -1 when no numbered button did), for any other dialog
// its result() after closing (buttons made with SetButtonModalResult close it
// with their number); mrCancel, without touching it, when the dialog was deleted
// while it ran (a host deleting the window it stands over).
int32_t RunModal(QDialog& ADialog);

// Installs a runner (an empty one restores exec()) and returns the previous one.
TModalRunner SetModalRunner(TModalRunner ARunner);

using TScopedModalRunner = TScopedHook<TModalRunner, SetModalRunner>;

// The number a button stands for. A button inside a plain dialog that gets a
// number closes the dialog with it when clicked (the dialog's done()); inside a
// message box the number is read back from the clicked button by RunModal.
void SetButtonModalResult(QAbstractButton* AButton, int32_t AModalResult);
// -1 for a button without a number (or no button).
int32_t ButtonModalResult(const QAbstractButton* AButton);
