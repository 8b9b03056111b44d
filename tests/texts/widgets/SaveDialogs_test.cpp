/*
 * Tests the save, open and overwrite dialogs through scoped runners that stand in for the real
 * dialogs. Each Execute* call builds a TSaveDialogRequest and hands it to an installed runner, or,
 * without one, builds a QFileDialog and shows it through the modal seam. Overwrite questions and
 * error boxes also go through the modal seam, and the fixture answers and records them.
 * ConfirmOverwrite, DeleteFileVerified and CheckFileExists report failures as error boxes, which
 * the tests read back as title and text.
 */
#include "texts/widgets/SaveDialogs.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <filesystem>
#include <memory>

#include "common/TempFolder.h"
#include "common/WidgetTestApp.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "foundation/widgets/ModalSeam.h"
#include "texts/KelmLangTexts.h"

namespace {

// Answers save dialogs with a fixed path and question boxes with a fixed
// button, remembering what they were asked.
class SaveDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widget_test::EnsureApp();
    // The expected captions and messages below are the texts of language 0, so those texts are
    // loaded before each test.
    LoadLanguageTexts(0);
  }

  // Installs a save runner only for the length of this call; it records the request and answers
  // with APath, as if the user had picked it.
  std::string Choose(const std::string& APath) {
    TScopedSaveDialogRunner save([&](const TSaveDialogRequest& r) {
      request = r;
      return APath;
    });
    return ExecuteSaveDialog("out", "docx", folder.Path(), true, "", "", 0);
  }

  void AnswerQuestions(const char* AButton) {
    // The old runner is destroyed before the new one is made, so only one answering runner is ever
    // installed.
    modal.reset();
    modal = std::make_unique<TScopedModalRunner>([this, AButton](QDialog& d) {
      d.show();
      if (auto* box = qobject_cast<QMessageBox*>(&d))
        questions.push_back(FromQString(box->text()));
      else if (auto* l = d.findChild<QLabel*>("lb_text"))
        messages.push_back(FromQString(d.windowTitle()) + ": " + FromQString(l->text()));
      // Error boxes have no yes or no button, so bt_ok is clicked whenever the asked-for button is
      // missing.
      widget_test::ClickButton(d, d.findChild<QWidget*>(AButton) ? AButton : "bt_ok");
    });
  }

  TTempFolder folder;
  TSaveDialogRequest request;
  std::unique_ptr<TScopedModalRunner> modal;
  std::vector<std::string> questions, messages;
};

TEST_F(SaveDialogsTest, FileTypeCaptionsTitlesAndFilters) {
  struct Case {
    const char* ext;
    const char* singular;
    const char* plural;
  } cases[] = {
      {"bmp", "BMP Image", "BMP Images"},
      {"html", "HTML Web Page", "HTML Web Pages"},
      {"DOCX", "DOCX Document", "DOCX Documents"},
      {"ttf", "TTF Font", "TTF Fonts"},
      {"mp3", "MP3 File", "MP3 Files"},
      {"txt", "Text File", "Text Files"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileTypeCaption(c.ext, false, 0), c.singular);
    EXPECT_EQ(GetFileTypeCaption(c.ext, true, 0), c.plural);
  }
  // The plain title has no trailing dots; the request title seen in the next test adds "...".
  EXPECT_EQ(GetSaveAsTitle("docx", 0), "Save as DOCX Document");
  EXPECT_EQ(GetSaveDialogFilter("BMP", 0), "BMP Images (*.bmp)|*.bmp");
}

TEST_F(SaveDialogsTest, TheDialogIsAskedWithTitleFilterFolderAndExtension) {
  AnswerQuestions("bt_yes");
  // No runner answers when the file is new, so questions stays empty.
  EXPECT_EQ(Choose(folder / "new.docx"), folder / "new.docx");
  EXPECT_EQ(request.Title, "Save as DOCX Document...");
  EXPECT_EQ(request.Filter, "DOCX Documents (*.docx)|*.docx");
  EXPECT_EQ(request.DefaultExt, "docx");
  EXPECT_EQ(request.InitialDir, folder.Path());
  EXPECT_EQ(request.FileName, "out");
  EXPECT_TRUE(questions.empty());  // a new file needs no question

  TScopedSaveDialogRunner save([&](const TSaveDialogRequest& r) {
    request = r;
    return std::string();
  });
  // A caller's caption and title; a missing folder falls back to the current one.
  EXPECT_EQ(ExecuteSaveDialog("", "PNG", folder / "gone", true, "Export", "Pictures", 0),
            NoValueMarker);
  EXPECT_EQ(request.Filter, "Pictures (*.png)|*.png");
  EXPECT_EQ(request.Title, "Export");
  EXPECT_EQ(request.InitialDir, std::filesystem::current_path().string());
}

TEST_F(SaveDialogsTest, OverwriteIsAskedAndTheOldFileKeptUntilItIsReplaced) {
  const std::string path = folder / "old.docx";
  WriteBytes(path, "previous");
  AnswerQuestions("bt_no");
  // Answering no to the overwrite question cancels the whole save.
  EXPECT_EQ(Choose(path), NoValueMarker);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0],
            "This file already exists:\n\n" + path + "\n\nShould the file be overwritten?");
  AnswerQuestions("bt_yes");
  // Answering yes returns the path but leaves the old file in place, so a failing writer still
  // leaves the previous content.
  EXPECT_EQ(Choose(path), path);
  // A writer that fails now still leaves the previous file.
  EXPECT_EQ(ReadBytes(path), "previous");
  EXPECT_TRUE(messages.empty());
}

TEST_F(SaveDialogsTest, ConfirmOverwriteDeletesOnlyWhenAskedTo) {
  const std::string path = folder / "a.txt";
  AnswerQuestions("bt_no");
  // A missing file needs no question, and true comes back at once.
  EXPECT_TRUE(ConfirmOverwrite(path, true));  // missing: nothing asked
  EXPECT_TRUE(questions.empty());
  WriteBytes(path, "x");
  EXPECT_FALSE(ConfirmOverwrite(path, true));
  EXPECT_TRUE(std::filesystem::exists(path));
  AnswerQuestions("bt_yes");
  // The second argument chooses whether a confirmed overwrite also deletes the file: false keeps
  // it, and true removes it.
  EXPECT_TRUE(ConfirmOverwrite(path, false));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(ConfirmOverwrite(path, true));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SaveDialogsTest, AnOldFileThatCannotBeRemovedIsReportedBeforeAnythingIsWritten) {
  const std::string path = folder / "fixed.docx";
  WriteBytes(path, "previous");
  std::vector<std::string> probed;
  // Stands in for an immutable file, which a test cannot make.
  TScopedFileRemovableProbe probe([&](const std::string& AFileName) {
    probed.push_back(AFileName);
    return false;
  });
  AnswerQuestions("bt_yes");
  EXPECT_EQ(Choose(path), NoValueMarker);
  EXPECT_EQ(questions.size(), 1u);  // the overwrite question, then the error
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: This file could not be deleted:\n\n" + path +
                             "\n\nPossibly, the file is blocked by another application.");
  EXPECT_EQ(probed, std::vector<std::string>{path});
  EXPECT_EQ(ReadBytes(path), "previous");
  // Refused overwrites and new files never ask the probe.
  AnswerQuestions("bt_no");
  // The probe is consulted only after yes is answered for an existing file, so neither call here
  // adds to probed.
  EXPECT_FALSE(ConfirmOverwrite(path, false));
  EXPECT_TRUE(ConfirmOverwrite(folder / "new.docx", false));
  EXPECT_EQ(probed.size(), 1u);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SaveDialogsTest, DeleteAndExistenceFailuresAreReported) {
  AnswerQuestions("bt_ok");
  // A folder with contents cannot be deleted as a file.
  const std::string blocked = folder / "blocked";
  std::filesystem::create_directory(blocked);
  WriteBytes(blocked + "/inside", "x");
  // A non-empty folder cannot be removed like a file, so the delete fails and is reported with the
  // same text as a blocked file.
  EXPECT_FALSE(DeleteFileVerified(blocked));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Error: This file could not be deleted:\n\n" + blocked +
                             "\n\nPossibly, the file is blocked by another application.");

  const std::string file = folder / "f";
  WriteBytes(file, "x");
  EXPECT_TRUE(CheckFileExists(file));
  EXPECT_TRUE(DeleteFileVerified(file));
  EXPECT_EQ(messages.size(), 1u);
  // A file that does not exist makes CheckFileExists report a "could not be created" error, which
  // brings the message count from 1 to 2.
  EXPECT_FALSE(CheckFileExists(file));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Error: This file could not be created:\n\n" + file +
                             "\n\nPossibly, the program does not have write access to the folder.");
}

TEST_F(SaveDialogsTest, QtDialogGetsConvertedFiltersAndNoOverwriteQuestion) {
  // Each description|pattern pair becomes one Qt name filter. Semicolons inside the parentheses
  // become spaces, and a description without parentheses gets its pattern appended, as "All"
  // becomes "All (*.*)".
  EXPECT_EQ(DialogFilterToQt("BMP Images (*.bmp)|*.bmp"), QStringList{"BMP Images (*.bmp)"});
  EXPECT_EQ(DialogFilterToQt("Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|All|*.*"),
            (QStringList{"Images (*.jpg *.jpeg)", "All (*.*)"}));
  EXPECT_EQ(DialogFilterToQt(""), QStringList{});

  TSaveDialogRequest r{"Save as PNG Image...", "PNG Images (*.png)|*.png", folder.Path(), "png",
                       "picture"};
  std::unique_ptr<QFileDialog> dialog = CreateSaveFileDialog(r);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  // Qt's own overwrite question is switched off because ConfirmOverwrite asks it instead.
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(dialog->nameFilters(), QStringList{"PNG Images (*.png)"});
  EXPECT_EQ(dialog->defaultSuffix(), "png");
  EXPECT_EQ(dialog->windowTitle(), "Save as PNG Image...");
  EXPECT_EQ(FromQString(dialog->directory().absolutePath()), folder.Path());

  // Through the modal seam, as the program runs it.
  TScopedModalRunner modalRunner([&](QDialog& d) {
    auto* fd = qobject_cast<QFileDialog*>(&d);
    ASSERT_NE(fd, nullptr);
    fd->selectFile(ToQString(folder / "chosen.png"));
    static_cast<QDialog*>(fd)->accept();
  });
  // With no save runner installed, the built file dialog goes through the modal seam, and the file
  // chosen there is returned.
  EXPECT_EQ(ExecuteSaveDialog("", "png", folder.Path(), true, "", "", 0), folder / "chosen.png");
}

TEST_F(SaveDialogsTest, OpenDialogAsksItsRunnerOrShowsAnExistingFileDialog) {
  TSaveDialogRequest asked;
  {
    TScopedOpenDialogRunner open([&](const TSaveDialogRequest& r) {
      asked = r;
      return std::string();
    });
    // The extension is lowercased into DefaultExt, and the missing folder falls back to the
    // current directory.
    EXPECT_EQ(
        ExecuteOpenDialog("Load Settings", "Q Settings (*.qns)|*.qns", "QNS", folder / "missing"),
        NoValueMarker);
  }
  EXPECT_EQ(asked.Title, "Load Settings");
  EXPECT_EQ(asked.Filter, "Q Settings (*.qns)|*.qns");
  EXPECT_EQ(asked.DefaultExt, "qns");
  EXPECT_EQ(asked.InitialDir, std::filesystem::current_path().string());

  std::unique_ptr<QFileDialog> dialog = CreateOpenFileDialog(asked);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dialog->nameFilters(), QStringList{"Q Settings (*.qns)"});

  // Without a runner of its own, through the modal seam.
  const std::string file = folder / "old.qns";
  WriteBytes(file, "[main]\n");
  TScopedModalRunner modalRunner([&](QDialog& d) {
    auto* fd = qobject_cast<QFileDialog*>(&d);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(FromQString(fd->directory().absolutePath()), folder.Path());
    fd->selectFile(ToQString(file));
    static_cast<QDialog*>(fd)->accept();
  });
  // An empty filter still shows the dialog; the accepted existing file comes back as its full
  // path.
  EXPECT_EQ(ExecuteOpenDialog("Load", "", "qns", folder.Path()), file);
}

TEST_F(SaveDialogsTest, OpenFilesDialogAnswersSeveralFiles) {
  TSaveDialogRequest asked;
  {
    TScopedOpenFilesDialogRunner open([&](const TSaveDialogRequest& r) {
      asked = r;
      return TStrArray{};
    });
    EXPECT_TRUE(ExecuteOpenFilesDialog("Add Files", "Fonts|*.ttf", folder / "missing").empty());
  }
  EXPECT_EQ(asked.Title, "Add Files");
  EXPECT_EQ(asked.Filter, "Fonts|*.ttf");
  EXPECT_EQ(asked.InitialDir, std::filesystem::current_path().string());

  // Without a runner of its own: the open dialog for several existing files.
  const std::string a = folder / "a.ttf", b = folder / "b c.ttf";
  WriteBytes(a, "a");
  WriteBytes(b, "b");
  bool accept = false;
  TScopedModalRunner modalRunner([&](QDialog& d) {
    auto* fd = qobject_cast<QFileDialog*>(&d);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(FromQString(fd->directory().absolutePath()), folder.Path());
    // The first call is cancelled, so it returns an empty list.
    if (!accept) return static_cast<QDialog*>(fd)->reject();
    // Quoting the names lets a name with a space, "b c.ttf", count as one file; both come back as
    // full paths in the order they were selected.
    fd->selectFile("\"a.ttf\" \"b c.ttf\"");
    static_cast<QDialog*>(fd)->accept();
  });
  EXPECT_TRUE(ExecuteOpenFilesDialog("Add", "", folder.Path()).empty());
  accept = true;
  EXPECT_EQ(ExecuteOpenFilesDialog("Add", "", folder.Path()), (TStrArray{a, b}));
}

TEST_F(SaveDialogsTest, AdministratorRightsAreAskedForButNeverGiven) {
  AnswerQuestions("bt_yes");
  EXPECT_FALSE(IsRunningAsAdmin());
  // The yes answer is recorded, but the call still returns false, as IsRunningAsAdmin does.
  EXPECT_FALSE(EnsureRunningAsAdmin("--x"));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("not running as administrator."), std::string::npos);
}

}  // namespace
