// Writing a file the user names: the save dialog with a title and a filter made
// from the extension, the question before an existing file is overwritten, and
// the error messages when deleting a file fails or a written file is missing.
// Texts come from LanguageTexts in the loaded language.
#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/KelmBasic.h"
#include "foundation/widgets/ModalSeam.h"

class QFileDialog;

// What the save dialog is asked to show; Filter keeps the library's form
// "Caption (*.ext)|*.ext" (pairs of caption and patterns joined by "|").
struct TSaveDialogRequest {
  std::string Title;
  std::string Filter;
  std::string InitialDir;
  std::string DefaultExt;
  std::string FileName;
};

// Answers a save dialog: the chosen path, or "" when it was cancelled. The
// default runner shows the QFileDialog of CreateSaveFileDialog via RunModal.
using TSaveDialogRunner = std::function<std::string(const TSaveDialogRequest& ARequest)>;
// Installs a runner (an empty one restores the default) and returns the previous one.
TSaveDialogRunner SetSaveDialogRunner(TSaveDialogRunner ARunner);

using TScopedSaveDialogRunner = TScopedHook<TSaveDialogRunner, SetSaveDialogRunner>;

// The open dialog takes the same request (FileName unused) and answers the
// chosen existing file, or "" when cancelled. The default runner shows the
// QFileDialog of CreateOpenFileDialog via RunModal.
using TOpenDialogRunner = std::function<std::string(const TSaveDialogRequest& ARequest)>;
TOpenDialogRunner SetOpenDialogRunner(TOpenDialogRunner ARunner);
using TScopedOpenDialogRunner = TScopedHook<TOpenDialogRunner, SetOpenDialogRunner>;

// The open dialog for several files takes the same request and answers the
// chosen existing files, none when cancelled. The default runner shows the
// QFileDialog of CreateOpenFileDialog, switched to several files, via RunModal.
using TOpenFilesDialogRunner = std::function<TStrArray(const TSaveDialogRequest& ARequest)>;
TOpenFilesDialogRunner SetOpenFilesDialogRunner(TOpenFilesDialogRunner ARunner);
using TScopedOpenFilesDialogRunner = TScopedHook<TOpenFilesDialogRunner, SetOpenFilesDialogRunner>;

// Tells whether an existing file can be removed (FileRemovable by default),
// so that tests can stand in for a file they cannot make immutable.
using TFileRemovableProbe = std::function<bool(const std::string& AFileName)>;
TFileRemovableProbe SetFileRemovableProbe(TFileRemovableProbe AProbe);
using TScopedFileRemovableProbe = TScopedHook<TFileRemovableProbe, SetFileRemovableProbe>;

// Qt's name filters for a library filter: "Images (*.jpg;*.jpeg)|*.jpg;*.jpeg"
// gives "Images (*.jpg *.jpeg)".
QStringList DialogFilterToQt(const std::string& AFilter);
// The save dialog of the default runner, set up but not shown. Qt's own
// overwrite question is off: ConfirmOverwrite asks instead.
std::unique_ptr<QFileDialog> CreateSaveFileDialog(const TSaveDialogRequest& ARequest);

// The open dialog of the default runner, set up but not shown: existing files only.
std::unique_ptr<QFileDialog> CreateOpenFileDialog(const TSaveDialogRequest& ARequest);
// The chosen file, or NoValueMarker. An AInitialDir that is no folder gives
// the working folder.
std::string ExecuteOpenDialog(const std::string& ATitle, const std::string& AFilter,
                              const std::string& ADefaultExt, const std::string& AInitialDir);

// The chosen existing files, none when cancelled. An AInitialDir that is no
// folder gives the working folder.
TStrArray ExecuteOpenFilesDialog(const std::string& ATitle, const std::string& AFilter,
                                 const std::string& AInitialDir);

// The chosen path, or NoValueMarker. AFilter is a caption for the files of
// AExt, or a whole filter when it holds "|". With AConfirmOverwrite an existing file
// must be confirmed; it is kept until the caller's writer replaces it, so a
// failed write loses nothing.
std::string ExecuteSaveDialog(const std::string& AFileName, const std::string& AExt,
                              const std::string& AInitialDir, bool AConfirmOverwrite,
                              const std::string& ATitle, const std::string& AFilter,
                              int32_t ALanguage);
// True when the file does not exist or the user agreed to overwrite it and it
// can go: with ADelete it is deleted now, else it is left for the writer to
// replace and must be removable. Else shows the delete error.
bool ConfirmOverwrite(const std::string& AFileName, bool ADelete);
// True when the file is gone; else shows the delete error.
bool DeleteFileVerified(const std::string& AFileName);
// True when the file exists; else shows the "could not be created" error.
bool CheckFileExists(const std::string& AFileName);
// The error that a file could not be created, for writers that report it themselves.
void ShowFileNotCreatedError(const std::string& AFileName);

// "BMP Image", "HTML Web Pages", "Text File" ... in the loaded language, words
// ordered for ALanguage.
std::string GetFileTypeCaption(const std::string& AExt, bool APlural, int32_t ALanguage);
std::string GetSaveAsTitle(const std::string& AExt, int32_t ALanguage);
std::string GetSaveDialogFilter(const std::string& AExt, int32_t ALanguage);

// Administrator rights cannot be had here: these keep their fixed answers.
bool EnsureRunningAsAdmin(const std::string& AParameters);
bool IsRunningAsAdmin();
void RestartAsAdmin(const std::string& AParameters);
