/*
 * Opens save and open file dialogs and handles the file questions and error messages around
 * writing a file. Each dialog goes through a replaceable runner held in a function-local static;
 * when the runner is empty, a QFileDialog is built and shown through RunModal. The Execute
 * functions build a TSaveDialogRequest, fall back to the working folder for a bad initial folder,
 * call the runner and turn a cancelled choice into NoValueMarker. Before a save, ConfirmOverwrite
 * asks about an existing file and checks that it can be removed without deleting it. Error texts
 * are assembled from LanguageText entries of the loaded language.
 */
#include "texts/widgets/SaveDialogs.h"

#include <QFileDialog>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/KelmBasic.h"
#include "foundation/KelmFileAndDirFuncs.h"
#include "foundation/KelmFileExtensions.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/KelmLangTexts.h"

namespace {

// Created on first use, so the runner does not depend on static initialisation order; an empty
// std::function selects the default QFileDialog path.
TSaveDialogRunner& Runner() {
  static TSaveDialogRunner runner;
  return runner;
}

TOpenDialogRunner& OpenRunner() {
  static TOpenDialogRunner runner;
  return runner;
}

TOpenFilesDialogRunner& OpenFilesRunner() {
  static TOpenFilesDialogRunner runner;
  return runner;
}

TFileRemovableProbe& RemovableProbe() {
  static TFileRemovableProbe probe;
  return probe;
}

// The chosen files of a shown file dialog; none when it was cancelled.
TStrArray RunFilesDialog(QFileDialog& ADialog) {
  TStrArray files;
  // Any result other than Accepted counts as cancelled and yields an empty list.
  if (RunModal(ADialog) != QDialog::Accepted) return files;
  for (const QString& file : ADialog.selectedFiles()) files.push_back(FromQString(file));
  return files;
}

// The first chosen file of a shown file dialog, or "" when it was cancelled.
std::string RunFileDialog(QFileDialog& ADialog) {
  const TStrArray files = RunFilesDialog(ADialog);
  // Only the first selection is used, which suits the single-file modes this is called with.
  return files.empty() ? std::string() : files.front();
}

// The caller owns the returned dialog; with no parent it opens as its own window. Qt appends the
// default suffix when the typed name has none.
std::unique_ptr<QFileDialog> CreateFileDialog(const TSaveDialogRequest& ARequest) {
  auto dialog = std::make_unique<QFileDialog>(nullptr, ToQString(ARequest.Title),
                                              ToQString(ARequest.InitialDir));
  dialog->setViewMode(QFileDialog::Detail);
  dialog->setSizeGripEnabled(true);
  dialog->setNameFilters(DialogFilterToQt(ARequest.Filter));
  dialog->setDefaultSuffix(ToQString(ARequest.DefaultExt));
  return dialog;
}

// An empty, missing or non-directory folder falls back to the current path. The error_code
// overloads keep filesystem errors from throwing; if current_path also fails, the result is an
// empty string.
std::string ExistingFolderOrWorkingFolder(const std::string& AFolder) {
  std::error_code ec;
  if (!AFolder.empty() && std::filesystem::is_directory(std::filesystem::path(AFolder), ec))
    return AFolder;
  return std::filesystem::current_path(ec).string();
}

bool PathExists(const std::string& APath) {
  std::error_code ec;
  // An error while checking is reported as false, so such a path is treated as absent.
  return std::filesystem::exists(std::filesystem::path(APath), ec);
}

// Message body: text AEntry1, a blank line, the path, a blank line, then text AEntry2.
void ShowError(int32_t AEntry1, const std::string& APath, int32_t AEntry2) {
  ShowMessageDialog(LanguageText(7),
                    LanguageText(AEntry1) + "\n\n" + APath + "\n\n" + LanguageText(AEntry2),
                    LanguageText(191));
}

struct TGroupCaptions {
  int32_t Group, Singular, Plural;
};
// Groups not listed here keep the fallback entries 9 and 10 in GetFileTypeCaption.
constexpr TGroupCaptions kGroupCaptions[] = {
    {0, 570, 571}, {1, 589, 590}, {4, 583, 584}, {5, 578, 575}, {6, 594, 595}};

}  // namespace

TSaveDialogRunner SetSaveDialogRunner(TSaveDialogRunner ARunner) {
  // std::exchange installs the new runner and hands back the old one, so a TScopedHook can put it
  // back when its scope ends.
  return std::exchange(Runner(), std::move(ARunner));
}

TOpenDialogRunner SetOpenDialogRunner(TOpenDialogRunner ARunner) {
  return std::exchange(OpenRunner(), std::move(ARunner));
}

TOpenFilesDialogRunner SetOpenFilesDialogRunner(TOpenFilesDialogRunner ARunner) {
  return std::exchange(OpenFilesRunner(), std::move(ARunner));
}

TFileRemovableProbe SetFileRemovableProbe(TFileRemovableProbe AProbe) {
  return std::exchange(RemovableProbe(), std::move(AProbe));
}

QStringList DialogFilterToQt(const std::string& AFilter) {
  QStringList result;
  if (AFilter.empty()) return result;
  TStrArray parts;
  SplitText(parts, "|", AFilter);
  // Parts are read in caption/pattern pairs. "Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|All|*" gives
  // "Images (*.jpg *.jpeg)" and "All (*)". A trailing caption without patterns gets "*".
  for (size_t i = 0; i < parts.size(); i += 2) {
    std::string caption = Trim(parts[i]);
    const std::string patterns = i + 1 < parts.size() ? Trim(parts[i + 1]) : "*";
    // Qt reads the patterns from the parentheses at the end; ours follow "|".
    if (!caption.empty() && caption.back() == ')') {
      const size_t open = caption.rfind('(');
      if (open != std::string::npos) caption = Trim(std::string_view(caption).substr(0, open));
    }
    result << ToQString(caption + " (" + ReplaceAll(patterns, ";", " ") + ")");
  }
  return result;
}

std::unique_ptr<QFileDialog> CreateSaveFileDialog(const TSaveDialogRequest& ARequest) {
  std::unique_ptr<QFileDialog> dialog = CreateFileDialog(ARequest);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  // A file name is preselected only when one was given.
  if (!ARequest.FileName.empty()) dialog->selectFile(ToQString(ARequest.FileName));
  return dialog;
}

std::unique_ptr<QFileDialog> CreateOpenFileDialog(const TSaveDialogRequest& ARequest) {
  std::unique_ptr<QFileDialog> dialog = CreateFileDialog(ARequest);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  return dialog;
}

std::string ExecuteOpenDialog(const std::string& ATitle, const std::string& AFilter,
                              const std::string& ADefaultExt, const std::string& AInitialDir) {
  TSaveDialogRequest request;
  request.Title = ATitle;
  request.Filter = AFilter;
  // The default extension is lower-cased before Qt appends it.
  request.DefaultExt = ASCIILowerCase(ADefaultExt);
  request.InitialDir = ExistingFolderOrWorkingFolder(AInitialDir);
  const std::string chosen =
      OpenRunner() ? OpenRunner()(request) : RunFileDialog(*CreateOpenFileDialog(request));
  // An empty answer, whether from a runner or a cancelled dialog, becomes NoValueMarker.
  return chosen.empty() ? NoValueMarker : chosen;
}

TStrArray ExecuteOpenFilesDialog(const std::string& ATitle, const std::string& AFilter,
                                 const std::string& AInitialDir) {
  TSaveDialogRequest request;
  request.Title = ATitle;
  request.Filter = AFilter;
  request.InitialDir = ExistingFolderOrWorkingFolder(AInitialDir);
  // A runner's answer is returned as is, with no marker: an empty array means cancelled.
  if (OpenFilesRunner()) return OpenFilesRunner()(request);
  std::unique_ptr<QFileDialog> dialog = CreateOpenFileDialog(request);
  // Widens the ExistingFile mode set by CreateOpenFileDialog to several files.
  dialog->setFileMode(QFileDialog::ExistingFiles);
  return RunFilesDialog(*dialog);
}

std::string ExecuteSaveDialog(const std::string& AFileName, const std::string& AExt,
                              const std::string& AInitialDir, bool AConfirmOverwrite,
                              const std::string& ATitle, const std::string& AFilter,
                              int32_t ALanguage) {
  TSaveDialogRequest request;
  request.InitialDir = ExistingFolderOrWorkingFolder(AInitialDir);
  // Without a title, the title is text 204 plus the singular file-type caption and "...".
  request.Title = ATitle.empty() ? GetSaveAsTitle(AExt, ALanguage) + "..." : ATitle;
  // A filter that contains "|" is used whole. Any other non-empty filter is a caption: "My
  // Pictures" with AExt "png" gives BuildDialogFilterForExtension("My Pictures", "png").
  request.Filter = AFilter.empty() ? GetSaveDialogFilter(AExt, ALanguage)
                   : AFilter.find('|') != std::string::npos
                       ? AFilter
                       : BuildDialogFilterForExtension(AFilter, AExt);
  request.DefaultExt = ASCIILowerCase(AExt);
  request.FileName = AFileName;

  const std::string chosen =
      Runner() ? Runner()(request) : RunFileDialog(*CreateSaveFileDialog(request));
  if (chosen.empty()) return NoValueMarker;
  // The old file stays until the writer has replaced it completely.
  if (AConfirmOverwrite && !ConfirmOverwrite(chosen, false)) return NoValueMarker;
  return chosen;
}

bool ConfirmOverwrite(const std::string& AFileName, bool ADelete) {
  // A missing file needs no question and counts as agreed.
  if (!PathExists(AFileName)) return true;
  const std::string text = LanguageText(163) + "\n\n" + AFileName + "\n\n" + LanguageText(165);
  if (!AskYesNo(LanguageText(2), text, LanguageText(192), LanguageText(193), false)) return false;
  // With ADelete the file is deleted now, and the result depends on whether it is really gone.
  if (ADelete) return DeleteFileVerified(AFileName);
  // The old file stays until the new one replaces it; one that cannot be
  // removed (immutable, say) is reported now, not as a file not created.
  if (RemovableProbe() ? RemovableProbe()(AFileName) : FileRemovable(AFileName)) return true;
  ShowError(174, AFileName, 176);
  return false;
}

bool DeleteFileVerified(const std::string& AFileName) {
  const auto path = std::filesystem::path(AFileName);
  std::error_code ec;
  // The error from remove is not used: success is judged by whether the path still exists, so a
  // file that was already missing counts as deleted.
  std::filesystem::remove(path, ec);
  if (std::filesystem::exists(path, ec)) {
    // A deletion may still be under way: look once more after a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::filesystem::exists(path, ec)) {
      ShowError(174, AFileName, 176);
      return false;
    }
  }
  return true;
}

bool CheckFileExists(const std::string& AFileName) {
  // Error texts 169 and 171 are shown when the file is missing.
  if (PathExists(AFileName)) return true;
  ShowFileNotCreatedError(AFileName);
  return false;
}

void ShowFileNotCreatedError(const std::string& AFileName) { ShowError(169, AFileName, 171); }

std::string GetFileTypeCaption(const std::string& AExt, bool APlural, int32_t ALanguage) {
  const int32_t group = GetExtensionFilterGroup(AExt);
  // Fallback entries apply to groups missing from kGroupCaptions; group 4 with APlural picks entry
  // 584 instead. Group 0 returns the bare text, while other groups join it with the upper-cased
  // extension, for example "BMP", in ALanguage's word order.
  int32_t entry = APlural ? 10 : 9;
  for (const TGroupCaptions& g : kGroupCaptions)
    if (g.Group == group) entry = APlural ? g.Plural : g.Singular;
  if (group == 0) return LanguageText(entry);
  return JoinTypeAndNoun(LanguageText(entry), ASCIIUpperCase(AExt), ALanguage);
}

std::string GetSaveAsTitle(const std::string& AExt, int32_t ALanguage) {
  // Text 204, a space, then the singular caption.
  return LanguageText(204) + " " + GetFileTypeCaption(AExt, false, ALanguage);
}

std::string GetSaveDialogFilter(const std::string& AExt, int32_t ALanguage) {
  // Uses the plural caption, as the filter lists all files of that type.
  return BuildDialogFilterForExtension(GetFileTypeCaption(AExt, true, ALanguage), AExt);
}

bool EnsureRunningAsAdmin(const std::string& AParameters) {
  // The question is asked only when not running as administrator. The answer is read again
  // afterwards, so it is false when the user declines or the restart does not change it.
  if (!IsRunningAsAdmin()) {
    const std::string text =
        LanguageText(778) + " " + LanguageText(780) + "\n\n" + LanguageText(781);
    if (AskYesNo(LanguageText(1), text, LanguageText(192), LanguageText(199), false))
      RestartAsAdmin(AParameters);
  }
  return IsRunningAsAdmin();
}

bool IsRunningAsAdmin() {
  // Fixed answer: EnsureRunningAsAdmin therefore asks every time it is called.
  return false;
}

// The parameters are taken and not used.
void RestartAsAdmin(const std::string&) {}
