// The file list view's dialogs: each one is created for one showing, filled
// from the view's texts and settings, run through the modal seam and freed;
// on OK the view takes the settings back and acts on them, unless a host deleted
// the view while the dialog ran.
#include <filesystem>

#include "components/KelmDirSelectDialog.h"
#include "filelistview/widgets/FileFilterOptionsDialog.h"
#include "filelistview/widgets/FileListColumnsDialog.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"
#include "foundation/widgets/LibraryDialogs.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

// The texts and values the folder search and the filter options share.
template <class TDialog>
void FillFilterForm(TFileListView& AView, TDialog& ADialog) {
  // Works with any dialog type that has these members. The current and general extension lists are
  // joined with ",".
  const TFileListViewStrRes& r = AView.StrRes;
  const TFileExtensionFilterObj& ext = AView.FileExtensionFilter;
  ADialog.StrOk = r.StrOk;
  ADialog.StrCancel = r.StrCancel;
  ADialog.StrName = r.StrName;
  ADialog.StrInterpretAsRegex = r.StrRegularExpression;
  ADialog.StrMatchCase = r.StrMatchCase;
  ADialog.StrExtension = r.StrFileExtension;
  ADialog.StrExtensionFilterDesc = r.StrFilterHint;
  ADialog.StrFormat = r.StrFormat;
  ADialog.StrOptionen = r.StrOptions;
  ADialog.StrSearchSubDirs = r.StrSearchSubfolders;
  ADialog.StrIncludeHiddenFilesAndFolders = r.StrIncludeHidden;
  ADialog.StrOnlyTextFiles = r.StrOnlyTextFiles;
  ADialog.StrFileType = r.StrFileType;
  ADialog.StrActivateAll = r.StrActivateAll;
  ADialog.StrDeactivateAll = r.StrDeactivateAll;
  ADialog.StrDocuments = ext.StrDocuments;
  ADialog.StrFonts = ext.StrFonts;
  ADialog.StrImages = ext.StrImages;
  ADialog.StrVideos = ext.StrVideos;
  ADialog.StrTextFiles = ext.StrTextFiles;
  ADialog.StrAudioFiles = ext.StrAudioFiles;
  ADialog.StrArchives = ext.StrArchives;
  ADialog.StrOthers = ext.StrOthers;
  ADialog.SearchSubDirs = AView.SearchSubDirectories;
  ADialog.AddHiddenFiles = AView.AddHiddenFiles;
  ADialog.AddOnlyTextFiles = AView.AddOnlyTextFiles;
  ADialog.ShowOptionOnlyTextFiles = AView.ShowFilterOptOnlyTextFiles;
  ADialog.ShowFilterFileType = AView.ShowFilterFileType;
  ADialog.FilterNameStr = AView.FileNameFilter.FilterStr;
  ADialog.FilterNameIsRegEx = AView.FileNameFilter.FilterStrIsRegex;
  ADialog.FilterNameMatchCase = AView.FileNameFilter.FilterStrMatchCase;
  ADialog.FilterExtensionCurrent = ext.GetCurrentExtensionsText(",");
  ADialog.FilterExtensionGeneral = ext.GetGeneralExtensionsText(",");
  ADialog.FilterFileType = ext.FilterFileType();
}

// Adding options and filters back from either form; only the current
// extension list, never the general one.
template <class TDialog>
void TakeBackFilters(TFileListView& AView, const TDialog& ADialog) {
  // The file type is taken back only while the view shows that filter. The general extension list
  // is never written back.
  AView.SearchSubDirectories = ADialog.SearchSubDirs;
  AView.AddHiddenFiles = ADialog.AddHiddenFiles;
  AView.AddOnlyTextFiles = ADialog.AddOnlyTextFiles;
  AView.FileNameFilter.SetFilter(ADialog.FilterNameStr, ADialog.FilterNameIsRegEx,
                                 ADialog.FilterNameMatchCase);
  AView.SetCurrentExtensionsFromForm(ADialog.FilterExtensionCurrent);
  if (AView.ShowFilterFileType) AView.FileExtensionFilter.SetFilterFileType(ADialog.FilterFileType);
}

// Ends the adding batch also when a search throws, unless an event of the end of
// adding destroyed the view (ALife has expired).
class TAddingBatch {
 public:
  // Starts the batch on construction and ends it in the destructor, so every exit from the adding
  // loop ends it. The life token prevents a call into a view that is gone.
  TAddingBatch(TFileListView& AView, std::weak_ptr<const bool> ALife)
      : FView(AView), FLife(std::move(ALife)) {
    FView.BeginAddingBatch();
  }
  ~TAddingBatch() {
    if (!FLife.expired()) FView.EndAddingBatch();
  }
  TAddingBatch(const TAddingBatch&) = delete;
  TAddingBatch& operator=(const TAddingBatch&) = delete;

 private:
  TFileListView& FView;
  std::weak_ptr<const bool> FLife;
};

}  // namespace

void TFileListView::ShowSearchFolderDialog() {
  // The life token is captured before the modal dialog, so ViewEnded can tell that a host deleted
  // the view while it ran.
  HoldingReaderEvents([this, life = LifeToken()] {
    TDirSelectDialog dialog(true);
    FillFilterForm(*this, dialog);
    dialog.StrFilter = StrRes.StrFilter;
    dialog.InitialDir() = LastFolder;
    dialog.MultiSelect = true;
    dialog.BiDiMode = layoutDirection();
    dialog.NumberOfFilters = NumberOfFilters();
    // An explicit caption wins. Otherwise, adding files without folders gives the "add files from
    // folder" text, and every other case the search text.
    dialog.StrCaption = !StrRes.StrSearchDialogCaption.empty() ? StrRes.StrSearchDialogCaption
                        : AddFiles && !AddFolders              ? StrRes.StrAddFilesFromFolder
                                                               : StrRes.StrSearchFolder;
    // Cancel, a deleted view or no selected folder take nothing back, so filter changes made in
    // the dialog are dropped.
    if (!dialog.Execute() || ViewEnded(life) || dialog.SelectedDir.empty()) return;
    // Stored before the checks below, so the next dialog opens there even when the folder turns
    // out to be missing.
    LastFolder = dialog.SelectedDir;
    TakeBackFilters(*this, dialog);
    // A false DoFilterChange stops before any folder is added.
    if (!DoFilterChange()) return;
    // Only SelectedDir is checked for existence; the loop adds every entry of SelectedDirs.
    if (!IsFolder(dialog.SelectedDir)) {
      ShowMessageDialog(StrRes.StrError, StrRes.StrDirectoryNotFound, StrRes.StrOk, mdiError);
      return;
    }
    TAddingBatch batch(*this, LifeToken());
    for (const std::string& folder : dialog.SelectedDirs) {
      AddFolder(folder);
      // Checked after each folder, because adding can raise events that delete the view.
      if (ViewEnded(life)) return;
    }
  });
}

void TFileListView::ShowAddFilesDialog() {
  HoldingReaderEvents([this, life = LifeToken()] {
    // An empty (or missing) last folder opens the working folder.
    const TStrArray files = ExecuteOpenFilesDialog(
        StrRes.StrAddFilesTitle, FileExtensionFilter.GetDialogFilter(), LastFolder);
    if (ViewEnded(life) || files.empty() || files.front().empty()) return;
    // Any folder of the chosen files will do: the first file's.
    LastFolder = std::filesystem::path(files.front()).parent_path().string();
    AddFileList(files, true);
  });
}

void TFileListView::ShowExportFileListDialog() {
  HoldingReaderEvents([this, life = LifeToken()] {
    // Pairs of description and pattern, each part separated by "|".
    const std::string filter =
        StrRes.StrFileList + "|*." + FileListExportExt + "|" + StrRes.StrTextFile + "|*.txt";
    // The user's existing file is replaced only after a Yes.
    const std::string fileName = ExecuteSaveDialog(StrRes.StrFileList, FileListExportExt, "", true,
                                                   StrRes.StrExportFileList, filter, 0);
    // NoValueMarker or an empty name means the save dialog was cancelled.
    if (ViewEnded(life) || fileName == NoValueMarker || fileName.empty()) return;
    // False also when paths that could not be read back were left out: the user
    // must not take the file for the whole list.
    if (!ExportFileList(fileName)) ShowFileNotCreatedError(fileName);
  });
}

void TFileListView::ShowImportFileListDialog() {
  HoldingReaderEvents([this, life = LifeToken()] {
    const std::string filter = StrRes.StrFileLists + "|*." + FileListExportExt + "|" +
                               StrRes.StrTextFiles + "|*.txt|" + StrRes.StrAllFiles + "|*.*";
    const TStrArray files = ExecuteOpenFilesDialog(StrRes.StrImportFileList, filter, "");
    // Only the first chosen path is checked to be an existing file; every chosen path is imported.
    if (ViewEnded(life) || files.empty() || files.front().empty() || !PathIsFile(files.front()))
      return;
    ImportFileLists(files, true);
  });
}

void TFileListView::ShowFilterOptionsDialog() {
  HoldingReaderEvents([this, life = LifeToken()] {
    TFileFilterOptionsDialog dialog;
    FillFilterForm(*this, dialog);
    const TFileListViewStrRes& r = StrRes;
    dialog.StrCaption = r.StrFilter;
    dialog.StrApplyFilterOnlyForFolderSearch = r.StrFilterFoldersOnly;
    dialog.StrApplyFilterAlsoForSingleFiles = r.StrFilterSingleFiles;
    dialog.StrUpdateFileListAfterFilterChange = r.StrUpdateFileListAfterFilterChange;
    dialog.StrAlways = r.StrAlways;
    dialog.StrAsk = r.StrAsk;
    dialog.StrNever = r.StrNever;
    dialog.StrSettings = r.StrSettings;
    dialog.StrUpdateN = r.StrUpdate;
    dialog.StrApplicationApply = r.StrApplication;
    dialog.ApplyFilterForSingleFiles = ApplyFilterForSingleFiles;
    dialog.UpdateFileListAfterFilterChange = UpdateFileListAfterFilterChange;
    dialog.BidiMode = layoutDirection();
    // Compared with mrOk, because this dialog returns 2 on Cancel, which is not zero.
    if (dialog.Execute() != mrOk || ViewEnded(life)) return;
    ApplyFilterForSingleFiles = dialog.ApplyFilterForSingleFiles;
    UpdateFileListAfterFilterChange = dialog.UpdateFileListAfterFilterChange;
    TakeBackFilters(*this, dialog);
    if (!DoFilterChange()) return;
    // After the new filters apply, Always removes non-matching items without asking and Ask goes
    // through the Yes/No question. Never leaves the list as it is.
    switch (UpdateFileListAfterFilterChange) {
      case anaOptAlways:
        if (HasNonMatchingItems()) RemoveNonMatchingItems();
        break;
      case anaOptAsk:
        AskRemoveNonMatchingItems();
        break;
      case anaOptNever:
        break;
    }
  });
}

void TFileListView::ShowColumnsDialog() {
  HoldingReaderEvents([this, life = LifeToken()] {
    TFileListViewColumnsDialog dialog(this);
    dialog.TitleText = StrRes.StrColumns;
    dialog.ColumnHeaderText = StrRes.StrColumn;
    dialog.CategoryHeaderText = StrRes.StrCategory;
    dialog.OkText = StrRes.StrOk;
    dialog.CancelText = StrRes.StrCancel;
    dialog.ResetText = StrRes.StrReset;
    dialog.ResetHintText = StrRes.StrResetToDefault;
    dialog.RightToLeft = layoutDirection() == Qt::RightToLeft;
    MarkVisibleColumns();
    TFileListViewColumnVisInfoArray columns;
    GetColumnVisInfo(columns);
    dialog.SetRows(columns);
    if (dialog.Execute() != mrOk || ViewEnded(life)) return;
    // Widths are stored before the new visibility is applied.
    StoreColumnWidths();
    dialog.GetRows(columns);
    SetColumnVisInfo(columns, true, true);
  });
}

// Returns silently when every item matches. Items are removed only after Yes, and only if the view
// survived the message box.
void TFileListView::AskRemoveNonMatchingItems() {
  HoldingReaderEvents([this, life = LifeToken()] {
    if (!HasNonMatchingItems()) return;
    if (AskYesNo(StrRes.StrNote,
                 StrRes.StrFilterMismatch + "\n\n" + StrRes.StrRemoveMismatchQuestion,
                 StrRes.StrYes, StrRes.StrNo) &&
        !ViewEnded(life))
      RemoveNonMatchingItems();
  });
}
