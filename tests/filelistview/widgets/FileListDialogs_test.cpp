/*
 * Tests the file list view's own dialogs with threads off: folder search, filter options, export
 * and import of file lists, and adding files. Real files are made in a temporary folder. Answer
 * handles every dialog a call shows: it records message-box questions and lb_text messages and
 * clicks a button on them, and passes any other dialog to the test's form callback. Outcomes are
 * read from the paths in the view and the numbers sent to OnFilterChange. TDialogsView adds counts
 * of progress windows and outermost painting brackets. The exported file is checked by having
 * python3 decode it strictly as UTF-8.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "filelistview/widgets/KelmFileListView.h"
#include "foundation/QStringConv.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

// Counts the progress windows it hands out and the outermost painting brackets.
class TDialogsView : public TFileListView {
 public:
  // The number of search progress windows the view asked for.
  int Windows = 0;
  // The number of outermost BeginListUpdate calls.
  int Brackets = 0;
  // The current bracket depth; it must be back at 0 once a call returns.
  int OpenBrackets = 0;

 protected:
  std::unique_ptr<TFileListSearchProgress> CreateSearchProgress() override {
    ++Windows;
    // Only counts the window; the base class still creates it.
    return TFileListView::CreateSearchProgress();
  }
  void BeginListUpdate() override {
    // The post-increment compares the old depth, so only a 0-to-1 step counts: a nested begin
    // moves the depth from 1 to 2 and is not counted.
    if (OpenBrackets++ == 0) ++Brackets;
    TFileListView::BeginListUpdate();
  }
  void EndListUpdate() override {
    --OpenBrackets;
    TFileListView::EndListUpdate();
  }
};

class FileListDialogs : public ::testing::Test {
 protected:
  bool appReady = (widget_test::EnsureApp(), true);

  void SetUp() override {
    TFileListViewStrRes& r = view.StrRes;
    // The texts the plain view leaves empty, as the language table has them.
    r.StrFilter = "Filter";
    r.StrName = "Name";
    r.StrMatchCase = "Match Case";
    r.StrRegularExpression = "Interpret as Regular Expression";
    r.StrFileExtension = "File Extension";
    r.StrFormat = "Format";
    r.StrOptions = "Options";
    r.StrIncludeHidden = "Include Hidden Files and Folders";
    r.StrOnlyTextFiles = "Only Text Files";
    r.StrFileList = "File List";
    r.StrFileLists = "File Lists";
    r.StrTextFile = "Text File";
    r.StrTextFiles = "Text Files";
    r.StrAllFiles = "All Files";
    r.StrFilterMismatch =
        "Your file list contains files not matching your modified filter settings.";
    r.StrRemoveMismatchQuestion = "Do you want to remove those files?";
    // The tests read the results right after each Show call returns.
    view.UseThreads = false;
    // Records the number passed with each filter change announcement, in order.
    view.OnFilterChange = [this](TFileListView*, int32_t ANumber) { announced.push_back(ANumber); };
  }

  std::string File(const std::string& AName, const std::string& ABytes = "x") {
    // Missing parent folders are created, so names such as "three/sub/c.txt" work.
    std::filesystem::create_directories(std::filesystem::path(dir / AName).parent_path());
    WriteBytes(dir / AName, ABytes);
    return dir / AName;
  }
  std::set<std::string> Paths() const {
    std::set<std::string> paths;
    for (const TFileListViewItem& item : view.Items) paths.insert(item.FileName);
    return paths;
  }

  // Every dialog through one answer: message boxes and questions are noted
  // and answered with AButton (bt_yes, bt_no or bt_ok); others go to AForm.
  void Answer(std::function<void(QDialog&)> AForm, const char* AButton = "bt_ok") {
    answers.Answer([this, AForm, AButton](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        // Stored as title, ": " and text, for example "Note: Your file list contains…" in the ask
        // test.
        questions.push_back(FromQString(box->windowTitle() + ": " + box->text()));
        widget_test::ClickButton(d, AButton);
      } else if (auto* text = d.findChild<QLabel*>("lb_text")) {
        messages.push_back(FromQString(d.windowTitle() + ": " + text->text()));
        widget_test::ClickButton(d, "bt_ok");
      } else {
        AForm(d);
      }
    });
  }

  TTempFolder dir;
  TDialogsView view;
  widget_test::TDialogAnswers answers;
  std::vector<int32_t> announced;
  std::vector<std::string> questions, messages;
};

// ==== Folder search

TEST_F(FileListDialogs, SearchWithThreeFoldersAddsAllInOneBatch) {
  // c sits one level deeper, so finding it relies on subfolder search being on by default.
  const std::string a = File("one/a.txt"), b = File("two/b.txt"), c = File("three/sub/c.txt");
  view.LastFolder = dir.Path();
  std::string shownFilterButton;
  Answer([&](QDialog& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>("PathEdit")->text(), QString::fromStdString(dir.Path()));
    shownFilterButton = FromQString(d.findChild<QPushButton*>("FilterButton")->text());
    d.findChild<QLineEdit*>("PathEdit")
        ->setText(QString::fromStdString(dir / "one" + "|" + dir / "two" + "|" + dir / "three"));
    widget_test::ClickButton(d, "OkButton");
  });
  view.ShowSearchFolderDialog();
  EXPECT_EQ(shownFilterButton, "Filter...");
  EXPECT_EQ(Paths(), (std::set<std::string>{a, b, c}));
  // All three folders are searched under one progress window and one outermost bracket.
  EXPECT_EQ(view.Windows, 1);
  EXPECT_EQ(view.Brackets, 1);
  EXPECT_EQ(view.OpenBrackets, 0);
  EXPECT_FALSE(view.AddingBatch);
  // LastFolder takes the first of the folders entered.
  EXPECT_EQ(view.LastFolder, dir / "one");
  // There is a single announcement, carrying 0, since the filter dialog was never opened here.
  EXPECT_EQ(announced, (std::vector<int32_t>{0}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(FileListDialogs, SearchDialogCaptions) {
  struct Case {
    const char* Custom;
    bool AddFiles, AddFolders;
    const char* Expected;
  } cases[] = {{"", true, false, "Add Files from Folder"},
               {"", true, true, "Search Folder"},
               {"", false, true, "Search Folder"},
               {"Fonts from Folder", true, false, "Fonts from Folder"}};
  for (const Case& c : cases) {
    view.StrRes.StrSearchDialogCaption = c.Custom;
    view.AddFiles = c.AddFiles;
    view.AddFolders = c.AddFolders;
    std::string caption;
    Answer([&](QDialog& d) {
      caption = FromQString(d.windowTitle());
      widget_test::ClickButton(d, "CancelButton");
    });
    view.ShowSearchFolderDialog();
    EXPECT_EQ(caption, c.Expected) << c.Custom << c.AddFiles << c.AddFolders;
  }
  EXPECT_TRUE(announced.empty());  // Cancel takes nothing back
}

TEST_F(FileListDialogs, MissingFolderShowsTheErrorAndKeepsTheFilters) {
  File("one/a.txt");
  // The filters are set up before the dialog opens, so the filter button has these lists to show.
  view.FileExtensionFilter.SetExtensionLists("txt;pdf", "txt;pdf", "");
  view.ShowFilterFileType = true;
  Answer([&](QDialog& d) {
    widget_test::ClickButton(d, "FilterButton");
    d.findChild<QLineEdit*>("NameEdit")->setText("song");
    widget_test::SaveScreenshot(d, "search_folder_dialog");
    d.findChild<QAbstractButton*>("Hidden")->click();
    d.findChild<QLineEdit*>("PathEdit")->setText(QString::fromStdString(dir / "gone"));
    widget_test::ClickButton(d, "OkButton");
  });
  view.ShowSearchFolderDialog();
  // A folder that does not exist gives a single error message and adds nothing.
  EXPECT_EQ(messages, (std::vector<std::string>{"Error: Directory not found."}));
  EXPECT_TRUE(view.Items.empty());
  // LastFolder is taken from the edit even when the folder is missing.
  EXPECT_EQ(view.LastFolder, dir / "gone");
  EXPECT_EQ(view.FileNameFilter.FilterStr, "song");
  EXPECT_TRUE(view.AddHiddenFiles);
  // The general list is never taken back, only the current one.
  EXPECT_EQ(view.FileExtensionFilter.GetGeneralExtensionsText(","), "TXT,PDF");
  // The filter choices made through the filter button stay in force, and they are announced once
  // with 1.
  EXPECT_EQ(announced, (std::vector<int32_t>{1}));
}

// ==== Filter options

class FileListDialogsFilterOk : public FileListDialogs {
 protected:
  void SetUp() override {
    FileListDialogs::SetUp();
    txt = File("a.txt");
    pdf = File("b.pdf");
    view.AddFileList({txt, pdf}, true);
    // Aborts each derived test if the two starting files did not both get in.
    ASSERT_EQ(view.Items.size(), 2u);
  }
  // OK after typing AExtensions into the filter dialog.
  void FilterOk(const std::string& AExtensions, const char* AQuestionButton = "bt_ok") {
    // Typing an extension list and pressing OK; any question that follows is answered with
    // AQuestionButton.
    Answer(
        [&](QDialog& d) {
          d.findChild<QLineEdit*>("ExtensionEdit")->setText(QString::fromStdString(AExtensions));
          widget_test::ClickButton(d, "OkButton");
        },
        AQuestionButton);
    view.ShowFilterOptionsDialog();
  }
  std::string txt, pdf;
};

TEST_F(FileListDialogsFilterOk, AlwaysRemovesNeverKeeps) {
  view.UpdateFileListAfterFilterChange = anaOptNever;
  // With Never, b.pdf stays although it no longer passes; with Always, it goes without any
  // question.
  FilterOk("txt");
  EXPECT_EQ(Paths(), (std::set<std::string>{txt, pdf}));
  view.UpdateFileListAfterFilterChange = anaOptAlways;
  FilterOk("txt");
  EXPECT_EQ(Paths(), (std::set<std::string>{txt}));
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(announced, (std::vector<int32_t>{1, 1}));
}

TEST_F(FileListDialogsFilterOk, AskIsAnsweredBothWaysAndSkippedWhenAllPass) {
  // Nothing is asked when every file still passes.
  FilterOk("txt, pdf");  // everything still passes: nothing asked
  EXPECT_TRUE(questions.empty());
  FilterOk("txt", "bt_no");
  EXPECT_EQ(Paths(), (std::set<std::string>{txt, pdf}));
  FilterOk("txt", "bt_yes");
  EXPECT_EQ(Paths(), (std::set<std::string>{txt}));
  const std::string question =
      "Note: Your file list contains files not matching your modified filter settings.\n\n"
      "Do you want to remove those files?";
  EXPECT_EQ(questions, (std::vector<std::string>{question, question}));
  // The current list reads back in upper case, whatever case was typed.
  EXPECT_EQ(view.FileExtensionFilter.GetCurrentExtensionsText(","), "TXT");
}

TEST_F(FileListDialogsFilterOk, SettingsComeBackOnOkOnly) {
  view.UpdateFileListAfterFilterChange = anaOptAlways;
  // Cancel and the border's close icon must both discard the typed filters and the Never choice.
  for (const char* how : {"cancel", "border"}) {
    Answer([&](QDialog& d) {
      d.findChild<QLineEdit*>("ExtensionEdit")->setText("txt");
      d.findChild<QLineEdit*>("NameEdit")->setText("a");
      d.findChild<QAbstractButton*>("Never")->click();
      if (std::string(how) == "cancel")
        widget_test::ClickButton(d, "CancelButton");
      else
        d.close();
    });
    view.ShowFilterOptionsDialog();
    EXPECT_EQ(Paths(), (std::set<std::string>{txt, pdf})) << how;
    EXPECT_TRUE(view.FileExtensionFilter.AllowAllExtensions());
    EXPECT_TRUE(view.FileNameFilter.FilterStr.empty());
    EXPECT_EQ(view.UpdateFileListAfterFilterChange, anaOptAlways);
  }
  EXPECT_TRUE(announced.empty());

  // OK takes the switches and the name filter; "a" keeps only a.txt.
  Answer([&](QDialog& d) {
    d.findChild<QLineEdit*>("NameEdit")->setText("a");
    // These clicks turn ApplySingleFiles on and SubDirs, which is on by default, off.
    d.findChild<QAbstractButton*>("ApplySingleFiles")->click();
    d.findChild<QAbstractButton*>("SubDirs")->click();
    widget_test::ClickButton(d, "OkButton");
  });
  view.ShowFilterOptionsDialog();
  EXPECT_TRUE(view.ApplyFilterForSingleFiles);
  EXPECT_FALSE(view.SearchSubDirectories);
  // The name filter "a" with Always removes b.pdf without asking.
  EXPECT_EQ(Paths(), (std::set<std::string>{txt}));
  EXPECT_EQ(announced, (std::vector<int32_t>{1}));
}

TEST_F(FileListDialogsFilterOk, RemovingLeavesNoSelectionOnOtherFiles) {
  // Row 1 shows b.pdf; once a.txt is gone it would show c.pdf.
  const std::string c = File("c.pdf");
  // A third file is added so that a stale row-1 selection would fall on an existing row.
  view.AddFile(c, true);
  view.selectionModel()->select(view.model()->index(1, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(view.SelectedPaths(), (TStrArray{pdf}));
  view.UpdateFileListAfterFilterChange = anaOptAlways;
  FilterOk("pdf");
  EXPECT_EQ(Paths(), (std::set<std::string>{pdf, c}));
  // Nothing is selected afterwards, rather than the file that moves into row 1.
  EXPECT_TRUE(view.SelectedPaths().empty());
}

TEST_F(FileListDialogs, OnlyTextFilesRemovesWhatCannotBeReadWithoutThrowing) {
  const std::string text = File("a.txt", "text");
  const std::string fifo = dir / "pipe.txt";
  // A named pipe, which has to be handled when the text-only check reads it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::vector<std::string> paths = {text, File("b.bin", std::string("\x01\x02\x00", 3)), fifo,
                                    "/dev/null"};
  // Root reads a file whatever its mode says.
  if (::geteuid() != 0) {
    paths.push_back(File("locked.txt", "text"));
    // With no permissions, a non-root user cannot open the file.
    std::filesystem::permissions(paths.back(), std::filesystem::perms::none);
  }
  view.ShowFilterOptOnlyTextFiles = true;
  // Always removes without asking, while Ask asks once and is answered Yes, so exactly one
  // question is expected in total.
  for (const TAlwaysNeverAskOption mode : {anaOptAlways, anaOptAsk}) {
    SCOPED_TRACE(mode == anaOptAlways ? "always" : "ask");
    // Reset each round, so the click below turns the switch on again.
    view.AddOnlyTextFiles = false;
    view.RemoveAll();
    view.AddFileList(paths, true);
    ASSERT_EQ(view.Items.size(), paths.size());
    view.UpdateFileListAfterFilterChange = mode;
    Answer(
        [](QDialog& d) {
          d.findChild<QAbstractButton*>("OnlyText")->click();
          widget_test::ClickButton(d, "OkButton");
        },
        "bt_yes");
    view.ShowFilterOptionsDialog();
    EXPECT_TRUE(view.AddOnlyTextFiles);
    // Only the readable text file survives.
    EXPECT_EQ(Paths(), (std::set<std::string>{text}));
    // The removal must be finished, with every bracket closed.
    EXPECT_FALSE(view.RemovingItems);
    EXPECT_EQ(view.OpenBrackets, 0);
  }
  EXPECT_EQ(questions.size(), 1u);
}

// ==== List files

TEST_F(FileListDialogs, ExportAsksBeforeOverwritingAndImportRestores) {
  const std::string a = File("Lieder/ä ö.mp3"), b = File("Fonts/日本.ttf"), c = File("x y.txt");
  view.AddFileList({a, b, c}, true);
  const std::string target = dir / "list.filelist";
  TSaveDialogRequest asked;
  // Returns the target path instead of showing a save dialog, and records what was requested.
  TScopedSaveDialogRunner save([&](const TSaveDialogRequest& ARequest) {
    asked = ARequest;
    return target;
  });
  // Questions get No here; no form should appear, since the file dialogs are replaced by runners.
  Answer([](QDialog&) { FAIL() << "no form expected"; }, "bt_no");
  view.ShowExportFileListDialog();
  EXPECT_EQ(asked.Title, "Export File List");
  EXPECT_EQ(asked.FileName, "File List");
  EXPECT_EQ(asked.DefaultExt, "filelist");
  EXPECT_EQ(asked.Filter, "File List|*.filelist|Text File|*.txt");
  EXPECT_TRUE(questions.empty());  // no file there yet
  // python3 reads it strictly as UTF-8: one path per line, each ended by a line feed.
  const std::string judged = python_judge::RunPython(
      "import sys\n"
      "text = open(sys.stdin.readline().rstrip('\\n'), 'rb').read().decode('utf-8')\n"
      "assert text.endswith('\\n')\n"
      "for line in text[:-1].split('\\n'):\n"
      "    print(line.encode('utf-8').hex())\n",
      target + "\n");
  // The comparison is made in hex, so the exact bytes of each path are compared, including the
  // non-ASCII ones.
  EXPECT_EQ(python_judge::Lines(judged),
            (std::vector<std::string>{python_judge::ToHex(a), python_judge::ToHex(b),
                                      python_judge::ToHex(c)}));

  // Exporting over it answered No keeps the old bytes.
  const std::string before = ReadBytes(target);
  // One more file makes the would-be export different, so unchanged bytes show that No prevented
  // the overwrite.
  view.AddFileList({File("d.txt")}, true);
  view.ShowExportFileListDialog();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(ReadBytes(target), before);

  // Importing it into an empty view restores the list.
  TDialogsView other;
  other.UseThreads = false;
  // The same strings give the import dialog the same filter captions.
  other.StrRes = view.StrRes;
  TSaveDialogRequest opened;
  TScopedOpenFilesDialogRunner open([&](const TSaveDialogRequest& ARequest) {
    opened = ARequest;
    return TStrArray{target};
  });
  other.ShowImportFileListDialog();
  EXPECT_EQ(opened.Title, "Import File List");
  EXPECT_EQ(opened.Filter, "File Lists|*.filelist|Text Files|*.txt|All Files|*.*");
  std::vector<std::string> imported;
  for (const TFileListViewItem& item : other.Items) imported.push_back(item.FileName);
  // The import restores the paths in the order they were exported.
  EXPECT_EQ(imported, (std::vector<std::string>{a, b, c}));
}

TEST_F(FileListDialogs, ExportThatLeavesPathsOutSaysSoOnce) {
  // Bytes that are not UTF-8 cannot go into the list file; the rest still does.
  const std::string good = File("a.txt"), latin = File("caf\xe9.txt"), other = File("b\xff.txt");
  view.AddFileList({good, latin, other}, true);
  ASSERT_EQ(view.Items.size(), 3u);
  const std::string target = dir / "list.filelist";
  TScopedSaveDialogRunner save([&](const TSaveDialogRequest&) { return target; });
  Answer([](QDialog&) { FAIL() << "no form expected"; });
  view.ShowExportFileListDialog();
  // Only the path with UTF-8 bytes is written, with its ending line feed.
  EXPECT_EQ(ReadBytes(target), good + "\n");
  ASSERT_EQ(messages.size(), 1u);
  // The single message names the target file.
  EXPECT_NE(messages[0].find(target), std::string::npos) << messages[0];
  EXPECT_TRUE(questions.empty());

  // A list that is written whole says nothing.
  messages.clear();
  view.RemoveAll();
  view.AddFileList({good}, true);
  // Removing the file first means no overwrite question comes up.
  std::filesystem::remove(target);
  view.ShowExportFileListDialog();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ReadBytes(target), good + "\n");
}

TEST_F(FileListDialogs, ImportOfAMissingFirstFileDoesNothing) {
  // The chosen list file does not exist.
  TScopedOpenFilesDialogRunner open(
      [&](const TSaveDialogRequest&) { return TStrArray{dir / "gone.filelist"}; });
  view.ShowImportFileListDialog();
  // The view stays empty.
  EXPECT_TRUE(view.Items.empty());
}

// ==== Adding files

TEST_F(FileListDialogs, AddFilesRemembersTheFolderOfTheFirstFile) {
  const std::string a = File("in/a.txt"), b = File("in/b.pdf");
  view.LastFolder = dir.Path();
  std::vector<TSaveDialogRequest> requests;
  TStrArray chosen;
  TScopedOpenFilesDialogRunner open([&](const TSaveDialogRequest& ARequest) {
    requests.push_back(ARequest);
    return chosen;
  });
  // The runner returns an empty array here, as a cancelled dialog would.
  view.ShowAddFilesDialog();  // cancelled
  EXPECT_TRUE(view.Items.empty());
  // A cancelled dialog leaves LastFolder unchanged.
  EXPECT_EQ(view.LastFolder, dir.Path());
  chosen = {a, b};
  view.ShowAddFilesDialog();
  EXPECT_EQ(Paths(), (std::set<std::string>{a, b}));
  // LastFolder becomes the folder of the first chosen file.
  EXPECT_EQ(view.LastFolder, dir / "in");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Title, "Add Files");
  // The open dialog starts in LastFolder and uses the extension filter's dialog filter.
  EXPECT_EQ(requests[0].InitialDir, dir.Path());
  EXPECT_EQ(requests[0].Filter, view.FileExtensionFilter.GetDialogFilter());
}

}  // namespace
