// The library's small modal dialogs, built in code when called and freed before
// they return: a message box, yes/no(/cancel) questions and input dialogs for a
// line of text, a choice, a multi-line text and radio buttons. Captions come
// from the caller. Every dialog is shown through RunModal (ModalSeam.h).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/KelmBasic.h"

class QIcon;

// Kinds of the input dialog core.
inline constexpr int32_t idkEdit = 1;
inline constexpr int32_t idkChoice = 2;
inline constexpr int32_t idkEditableChoice = 3;
inline constexpr int32_t idkMemo = 4;
inline constexpr int32_t idkRadio = 5;

// Layout of the forms built in code, in pixels.
inline constexpr int32_t kDialogMargin = 14;
inline constexpr int32_t kDialogSpacing = 8;
inline constexpr int32_t kDialogButtonHeight = 27;
inline constexpr int32_t kMessageIconSize = 32;

// The program's small button pictures by resource name ("icon_ok_small",
// "icon_cancel_small"); a null icon for any other name.
QIcon ResourceIcon(const std::string& AName);

// The symbol a message box shows left of its text; mdiNone shows none.
enum TMessageDialogIcon : int32_t { mdiNone, mdiInformation, mdiWarning, mdiError };

// The symbol is the label "im_icon", the text "lb_text", the button "bt_ok".
void ShowMessageDialog(const std::string& ACaption, const std::string& AText,
                       const std::string& AButtonText, TMessageDialogIcon AIcon = mdiNone);
// A text shorter than AMaxLength bytes in a message box, in double quotes; a
// longer one in a memo dialog without prompt and Cancel button.
void ShowTextDialog(const std::string& ACaption, const std::string& AText, int32_t AMaxLength);
void ShowString(const std::string& AText);

// Each input dialog sets AResult to the entered value on OK, else to NoValueMarker.
// An empty ACancelText leaves the Cancel button out.
void InputTextDialog(std::string& AResult, const std::string& ACaption, const std::string& APrompt,
                     const std::string& AOkText, const std::string& ACancelText,
                     const std::string& ADefault, bool APassword = false);
// The first item is preselected whatever ADefault says.
void InputChoiceDialog(std::string& AResult, const std::string& ACaption,
                       const std::string& APrompt, const std::string& AOkText,
                       const std::string& ACancelText, const std::string& ADefault,
                       const TStrArray& AItems);
void InputMemoDialog(std::string& AResult, const std::string& ACaption, const std::string& APrompt,
                     const std::string& AOkText, const std::string& ACancelText,
                     const std::string& AText);
// Items "group||caption" (or a bare caption); ADescriptions go under the
// headings in order. The result is the full text of the ticked item.
void InputRadioDialog(std::string& AResult, const std::string& ACaption, const std::string& APrompt,
                      const std::string& AOkText, const std::string& ACancelText,
                      const std::string& ADefault, const TStrArray& AItems,
                      const TStrArray& ADescriptions = {});
// The core of the five input kinds (idkEdit ... idkRadio).
void InputDialog(std::string& AResult, const std::string& ACaption, const std::string& APrompt,
                 const std::string& AOkText, const std::string& ACancelText,
                 const std::string& ADefault, int32_t AKind, const TStrArray& AItems,
                 bool APassword, const TStrArray& ADescriptions);

// The library's own question form: mrYes, mrNo, mrCancel, and with the check
// box ticked mrYesToAll (10) for Yes and mrNoToAll (9) for No. A Cancel button
// or check box whose caption is NoValueMarker is left out.
int32_t CustomQuestionDialog(const std::string& ACaption, const std::string& AText,
                             const std::string& AYesText, const std::string& ANoText,
                             const std::string& ACancelText = NoValueMarker,
                             const std::string& ACheckBoxText = NoValueMarker,
                             bool AShowIcons = true);
// The toolkit's question box with the given captions: mrYes, mrNo or mrCancel.
int32_t StandardQuestionDialog(const std::string& ACaption, const std::string& AText,
                               const std::string& AYesText, const std::string& ANoText,
                               const std::string& ACancelText = NoValueMarker);

bool AskYesNo(const std::string& ACaption, const std::string& AText, const std::string& AYesText,
              const std::string& ANoText, bool AOwnDialog = false);
int32_t AskYesNoCancel(const std::string& ACaption, const std::string& AText,
                       const std::string& AYesText, const std::string& ANoText,
                       const std::string& ACancelText, bool AOwnDialog = false);
