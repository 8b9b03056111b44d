/*
 * Drives the font files window against a real main window built over a five-font test catalogue.
 * It covers the window's columns and texts in each language, and how default font sources and
 * command-line paths fill its list. It also covers removing and dropping files, the columns
 * dialog, the main window's commands, and building the window only on demand. Make writes the
 * start file and command line before it constructs Tprog and the window, so the sources load while
 * the window is being built. An event filter counts the main list's refreshes through cursor
 * changes, and a dialog answerer fails any dialog a test has not planned for.
 */
#include "app/widgets/FontFilesWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <set>

#include "app/widgets/MainWindowTestEnv.h"
#include "common/WidgetTestApp.h"
#include "components/VirtualListView.h"
#include "filelistview/widgets/KelmFileListViewSpr.h"
#include "foundation/DesktopOpen.h"
#include "settings/widgets/ZorvProgObj.h"
#include "texts/KelmLanguages.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

// Counts the main list's refreshes: each one sets the main window's cursor once.
class TRefreshCounter : public QObject {
 public:
  int Count = 0;
  bool eventFilter(QObject*, QEvent* AEvent) override {
    // Counts cursor changes only; returning false lets every event reach the main window as usual.
    if (AEvent->type() == QEvent::CursorChange) ++Count;
    return false;
  }
};

class FontFilesWindowTest : public MainWindowEnvTest {
 protected:
  void TearDown() override {
    // The window is destroyed before the base teardown runs. The working folder is put back if
    // ChangeToFolder moved it.
    window.reset();
    if (!workingFolder.empty()) std::filesystem::current_path(workingFolder);
    MainWindowEnvTest::TearDown();
  }

  // A small font tree: three files at three depths.
  TStrArray FontTree(const std::string& AName) {
    TStrArray files;
    for (const char* name : {"a.ttf", "sub/b.otf", "sub/deeper/c.pfb"}) {
      const std::string path = folder_ / (AName + "/" + name);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      // The files hold bytes that are not a font, so every row of the list reads as an error.
      WriteBytes(path, "not a font");
      files.push_back(path);
    }
    return files;
  }

  // The main window with "default_fonts" set to ADefaultFonts, then the window
  // over the command line AParams; no dialog may open meanwhile.
  void Make(const std::string& ADefaultFonts, const TStrArray& AParams = {}) {
    // An empty argument writes no start file, which leaves default_fonts unset.
    if (!ADefaultFonts.empty()) WriteStartFile("[fontlist]\ndefault_fonts=" + ADefaultFonts + "\n");
    SetCommandLineParams(AParams);
    prog = std::make_unique<Tprog>(TestCatalogue(kFive));
    prog->installEventFilter(&refreshes);
    // The count is zeroed after the filter is installed, so only refreshes from here on are
    // counted.
    refreshes.Count = 0;
    // Until a test sets its own answer, any dialog that opens fails the test and reports its
    // title.
    answers.Answer([](QDialog& d) { ADD_FAILURE() << FromQString(d.windowTitle()); });
    window = std::make_unique<Tdialog_fontfiles>(*prog);
    // Registering the window lets the main window's commands, language changes and settings reset
    // reach it.
    prog->SetFontFilesWindow(window.get());
  }

  TFileListView& List() const { return *window->lv_fontfiles; }
  std::set<std::string> Paths() const {
    std::set<std::string> paths;
    for (const TFileListViewItem& item : List().Items) paths.insert(item.FileName);
    return paths;
  }
  // The shown columns: caption and width each.
  std::vector<std::pair<std::string, int32_t>> ShownColumns() const {
    std::vector<std::pair<std::string, int32_t>> shown;
    for (int32_t i = 0; i < List().ListColumnCount(); ++i)
      shown.emplace_back(List().VisibleColumnInfo(i)->Caption, List().ListColumnWidth(i));
    return shown;
  }
  // A drag from elsewhere entering the list and dropped on it; True when it was let in.
  bool DropOnList(QMimeData& AData) {
    // Both events go to the viewport. The result reports only whether the enter event was
    // accepted, not what the drop did.
    QWidget* target = List().viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
  }
  void ChangeToFolder(const std::string& AFolder) {
    // Remembers the current folder so TearDown can return to it.
    workingFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(AFolder);
  }

  TRefreshCounter refreshes;
  widget_test::TDialogAnswers answers;
  std::unique_ptr<Tdialog_fontfiles> window;
  std::string workingFolder;
};

TEST_F(FontFilesWindowTest, ElevenColumnsFiveShownWithCaptionsAndWidthsInEachLanguage) {
  FontTree("fonts");
  Make(folder_ / "fonts");
  // All eleven column types are offered in this order, and only one custom string column exists.
  const std::vector<TFileListViewColumnType> offered = {
      flvColCustomStr,       flvColExt,          flvColName,
      flvColFolder,          flvColType,         flvColSize,
      flvColDateModified,    flvColDateAccessed, flvColDateAttrChanged,
      flvColAttributeHidden, flvColPath};
  std::vector<TFileListViewColumnType> order;
  for (int32_t info : List().ColumnOrder) order.push_back(List().ColumnInfos[info].ColumnType);
  EXPECT_EQ(order, offered);
  EXPECT_EQ(List().CustomStrColumnCount(), 1);

  const auto ownCaption = [this](TFileListViewColumnType AType) {
    return List().ColumnInfos[List().FindColumnInfo(AType, 0, false)].Caption;
  };
  const auto ownWidth = [this](TFileListViewColumnType AType) {
    return List().ColumnInfos[List().FindColumnInfo(AType, 0, false)].Width;
  };
  // Five columns show. The custom font column and the file-name column are 200 wide, the path is
  // 180, and format and size keep their own widths.
  EXPECT_EQ(ShownColumns(),
            (std::vector<std::pair<std::string, int32_t>>{{"Font", 200},
                                                          {"Format", ownWidth(flvColExt)},
                                                          {"Font File", 200},
                                                          {"Size", ownWidth(flvColSize)},
                                                          {"Path", 180}}));
  EXPECT_EQ(FromQString(window->windowTitle()), "Font Files");
  EXPECT_EQ(FromQString(window->bt_addfiles->text()), "Add Files...");
  EXPECT_EQ(FromQString(window->bt_searchdir->text()), "Search Folder...");
  EXPECT_EQ(FromQString(window->bt_removeall->text()), "Remove All");
  EXPECT_EQ(FromQString(window->bt_close->text()), "Close");
  EXPECT_EQ(FromQString(window->la_description->text()),
            "You can drag Files onto the Application or you can click on \"Add Files/Search "
            "Folder\".");
  EXPECT_EQ(window->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(window->size(), QSize(818, 369));
  EXPECT_EQ(window->minimumSize(), QSize(600, 250));
  EXPECT_FALSE(window->isVisible());

  for (const int32_t language : {int32_t{LangNumDE}, int32_t{LangNumAR}}) {
    // The text table is loaded before the main window is told of the change, so the window finds
    // the new texts when it updates.
    LoadLanguageTexts(language);
    prog->SPLanguageChange(language);
    SCOPED_TRACE(language);
    EXPECT_EQ(ShownColumns(), (std::vector<std::pair<std::string, int32_t>>{
                                  {LanguageText(594), 200},
                                  {ownCaption(flvColExt), ownWidth(flvColExt)},
                                  {LanguageText(939), 200},
                                  {ownCaption(flvColSize), ownWidth(flvColSize)},
                                  {ownCaption(flvColPath), 180}}));
    EXPECT_NE(ownCaption(flvColPath), "Path");
    EXPECT_EQ(FromQString(window->windowTitle()), LanguageText(940));
    EXPECT_EQ(FromQString(window->bt_searchdir->text()), LanguageText(519) + "...");
    EXPECT_EQ(FromQString(window->bt_close->text()), LanguageText(224));
    // Only Arabic is laid out right to left; the list and its popup menu follow the window's
    // direction.
    const Qt::LayoutDirection direction = language == LangNumAR ? Qt::RightToLeft : Qt::LeftToRight;
    EXPECT_EQ(window->layoutDirection(), direction);
    // The files that gave no font say so in the language.
    EXPECT_EQ(List().CellText(0, List().VisibleColumns[0]), LanguageText(7));
    EXPECT_NE(LanguageText(7), "Error");
    EXPECT_EQ(List().layoutDirection(), direction);
    QMenu* menu = List().StandardPopUpMenu();
    ASSERT_NE(menu, nullptr);
    // The menu is popped up so that its direction is checked as it is when shown.
    menu->popup(QPoint(0, 0));
    EXPECT_EQ(menu->layoutDirection(), direction);
    std::set<std::string> entries;
    for (QAction* action : menu->actions()) entries.insert(FromQString(action->text()));
    EXPECT_EQ(entries.count(LanguageText(62)), 1u);  // "Remove Selected Files"
    menu->close();
    // The folder search keeps the window's title, after the list's own texts, and its direction.
    std::string title;
    Qt::LayoutDirection shown = Qt::LayoutDirectionAuto;
    answers.Answer([&](QDialog& d) {
      title = FromQString(d.windowTitle());
      shown = d.layoutDirection();
      // Cancel is clicked so no folder is searched; only the dialog's title and direction matter
      // here.
      widget_test::ClickButton(d, "CancelButton");
    });
    window->ShowSearchFolderDialog();
    EXPECT_EQ(title, LanguageText(956));
    EXPECT_EQ(shown, direction);
  }
}

TEST_F(FontFilesWindowTest, DefaultFontsAddEveryFileBelowEachPieceOnceWithErrorAsFont) {
  const TStrArray tree = FontTree("fonts");
  const std::string single = folder_ / "single.ttf";
  WriteBytes(single, "x");
  struct Case {
    std::string Row;
    std::set<std::string> Expected;
  } cases[] = {
      {folder_ / "fonts|", {tree.begin(), tree.end()}},
      // Blanks and tabs around the pieces; a missing path and an empty piece are skipped.
      {"  " + folder_ / "fonts/sub" + "\t| " + folder_ / "missing" + " |  | " + single + " ",
       {tree[1], tree[2], single}},
      // A folder inside another one: its files come once.
      {folder_ / "fonts|" + folder_ / "fonts/sub", {tree.begin(), tree.end()}},
  };
  // Each case rebuilds the window, so its row of default sources is loaded during construction.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row);
    window.reset();
    Make(c.Row);
    EXPECT_EQ(Paths(), c.Expected);
    EXPECT_EQ(List().ItemCount(), static_cast<int32_t>(c.Expected.size()));
    // Adding ended once: one refresh of the main list.
    EXPECT_EQ(refreshes.Count, 1);
    EXPECT_TRUE(List().ShowFileSearchProgressDialog);
    EXPECT_FALSE(List().Updating());
    for (int32_t row = 0; row < List().RowCount(); ++row) {
      // Every row shows "Error" in the font column and has ID -1, since no file holds a real font.
      EXPECT_EQ(List().CellText(row, List().VisibleColumns[0]), "Error");
      EXPECT_EQ(List().Items[row].ID, -1);
    }
    // Default sources leave the installed fonts on.
    EXPECT_TRUE(prog->cb_showinstalledfonts->isChecked());
  }
}

TEST(FontFilesWindow, CommandLineFontSourcesAreTheExistingPathsLessProfilesAndSwitches) {
  TTempFolder dir;
  const std::string file = dir / "font.ttf", folder = dir / "fonts";
  WriteBytes(file, "x");
  std::filesystem::create_directories(folder);
  // Every name is made a real file of the working folder. Only the rules on switches and the
  // profile extension, not a missing file, can then drop it.
  for (const char* name :
       {"-hide", "-tray", "-wait750", "-batch", "-cl", "profile.qns", "Other.QNS"})
    WriteBytes(dir / name, "x");
  const std::string working = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.Path());
  // Dropped are three of the switches and both profiles, the second having its extension in
  // capitals. Also dropped are the path with a leading blank, the missing file and "size=3".
  const TStrArray sources = CommandLineFontSources(
      {folder + "/", "-hide", "-tray", "-wait750", "-batch", "-cl", "profile.qns",
       dir / "Other.QNS", " " + file, dir / "missing.ttf", "size=3", file, folder},
      "qns");
  // The folder is put back before the checks below, so a failing check cannot leave it changed.
  std::filesystem::current_path(working);
  // "-batch" and "-cl" as files: the command line's rule lists existing files.
  EXPECT_EQ(sources, (TStrArray{folder + "/", "-batch", "-cl", file, folder}));
  // Pieces are split on '|' and trimmed of blanks, tabs and line feeds. Empty pieces are kept, two
  // here from the trailing bars.
  EXPECT_EQ(DefaultFontSourcePieces(" a |\tb\n||"), (TStrArray{"a", "b", "", ""}));
}

TEST_F(FontFilesWindowTest, AFontFileOnTheCommandLineSwitchesToFontsFromFilesAProfileDoesNot) {
  const std::string font = folder_ / "font.ttf";
  WriteBytes(font, "x");
  // A font file on the command line turns installed fonts off and fonts from files on.
  Make("", {font});
  EXPECT_EQ(Paths(), std::set<std::string>{font});
  EXPECT_FALSE(prog->cb_showinstalledfonts->isChecked());
  EXPECT_TRUE(prog->cb_showfontsfromfiles->isChecked());
  // No font comes from files here: the main list is empty.
  EXPECT_EQ(prog->FontListBox->Count(), 0);

  // A profile and a program switch, both existing files of the working folder.
  window.reset();
  // The relative names resolve only from the fixture folder, so the working folder is changed;
  // TearDown restores it.
  ChangeToFolder(folder_.Path());
  WriteBytes(folder_ / "-hide", "x");
  WriteBytes(folder_ / "profile.qns", "[main]\n");
  Make("", {"profile.qns", "-hide"});
  EXPECT_EQ(List().ItemCount(), 0);
  EXPECT_TRUE(prog->cb_showinstalledfonts->isChecked());
  EXPECT_FALSE(prog->cb_showfontsfromfiles->isChecked());
  // Neither argument adds a file, so installed fonts stay on and all five catalogue fonts are
  // listed.
  EXPECT_EQ(prog->FontListBox->Count(), 5);
}

TEST_F(FontFilesWindowTest, RemovingItemsRemovesExactlyTheirFontsAndRefreshesTheMainListOnce) {
  const TStrArray tree = FontTree("fonts");
  Make(folder_ / "fonts");
  // Fonts from those files, as a platform that reads them would have them.
  TFontManager& fonts = prog->FontManager();
  // One font is registered for each file. With the catalogue's 5 that makes 8: removing two files
  // leaves 6, and Remove All leaves 5.
  for (const std::string& file : tree) fonts.AddFont("From " + file, 1, file);
  ASSERT_EQ(List().ItemCount(), 3);

  window->show();
  List().selectionModel()->clearSelection();
  // Rows are picked by file name, so the first two files are selected whatever order the list
  // sorts them in.
  for (int32_t row = 0; row < 3; ++row)
    if (List().Items[row].FileName != tree[2])
      List().selectionModel()->select(List().model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  refreshes.Count = 0;
  List().RemoveSelected();
  EXPECT_EQ(Paths(), std::set<std::string>{tree[2]});
  EXPECT_EQ(fonts.FindFontFile(tree[0]), -1);
  EXPECT_EQ(fonts.FindFontFile(tree[1]), -1);
  EXPECT_NE(fonts.FindFontFile(tree[2]), -1);
  EXPECT_EQ(fonts.FontCountAll(), 6);
  // Two files removed in one step cause a single refresh of the main list.
  EXPECT_EQ(refreshes.Count, 1);

  // The footer's Remove All through the list.
  refreshes.Count = 0;
  QTest::mouseClick(window->bt_removeall, Qt::LeftButton);
  EXPECT_EQ(List().ItemCount(), 0);
  EXPECT_EQ(fonts.FindFontFile(tree[2]), -1);
  EXPECT_EQ(fonts.FontCountAll(), 5);
  EXPECT_EQ(refreshes.Count, 1);
}

TEST_F(FontFilesWindowTest, LocalFilesDroppedOnTheListReachTheWindowAndAreAdded) {
  const TStrArray tree = FontTree("fonts");
  Make("");
  window->show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(tree[0])),
                QUrl("https://example.org/font.ttf"),
                QUrl::fromLocalFile(QString::fromStdString(tree[1]))});
  // The remote URL is ignored: only the two local files are added, with one refresh.
  EXPECT_TRUE(DropOnList(data));
  EXPECT_EQ(Paths(), (std::set<std::string>{tree[0], tree[1]}));
  EXPECT_EQ(refreshes.Count, 1);
}

TEST_F(FontFilesWindowTest, DroppedNamesThatAreNotUTF8AreAddedByTheirBytes) {
  // One name has a byte that is not valid UTF-8. The other has a valid UTF-8 character and a '#'
  // that must be percent-encoded.
  const std::string latin1 = folder_ / "caf\xE9.ttf", utf8 = folder_ / "caf\xC3\xA9 #1.ttf";
  WriteBytes(latin1, "x");
  WriteBytes(utf8, "x");
  Make("");
  window->show();
  // As a file manager sends them: a uri-list, each name percent-encoded byte for byte.
  QMimeData data;
  // Setting the raw uri-list passes the encoded bytes through exactly as written, rather than
  // letting QUrl encode the names.
  data.setData("text/uri-list", QByteArray::fromStdString(FileURLOfPath(latin1) + "\r\n" +
                                                          FileURLOfPath(utf8) + "\r\n"));
  // Both lines must parse as URLs, or the drop would test nothing.
  ASSERT_EQ(data.urls().size(), 2);
  EXPECT_TRUE(DropOnList(data));
  EXPECT_EQ(Paths(), (std::set<std::string>{latin1, utf8}));
}

// As a user meets it: rows selected, then Folder and Modified ticked in the Columns
// dialog. The new cells of the selected rows are selected too, the dates are whole and
// a name with a line feed keeps its row one line high; in English and in Arabic.
TEST_F(FontFilesWindowTest, ColumnsShownWhileRowsAreSelectedInEachDirection) {
  const TStrArray tree = FontTree("fonts");
  // The name with a line feed becomes the list's fourth row.
  WriteBytes(folder_ / "fonts/line\nfeed.ttf", "x");
  for (const int32_t language : {int32_t{LangNumEN}, int32_t{LangNumAR}}) {
    SCOPED_TRACE(language);
    window.reset();
    Make(folder_ / "fonts");
    LoadLanguageTexts(language);
    prog->SPLanguageChange(language);
    window->resize(900, 300);
    window->show();
    const auto readersDone = [this] {
      // Waits up to 1000 rounds of 10 ms for the list's readers to finish, processing events in
      // between.
      for (int i = 0; i < 1000 && !List().IsReadingOutDone(); ++i) {
        QCoreApplication::processEvents();
        usleep(10000);
      }
      QCoreApplication::processEvents();
    };
    readersDone();
    ASSERT_EQ(List().RowCount(), 4);
    QItemSelectionModel& selection = *List().selectionModel();
    // Rows 1 and 2 are selected before the columns change.
    selection.select(QItemSelection(List().model()->index(1, 0), List().model()->index(2, 0)),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto caption = [this](TFileListViewColumnType AKind) {
      return List().ColumnInfos[List().FindColumnInfo(AKind, 0, false)].Caption;
    };
    const std::string folder = caption(flvColFolder), modified = caption(flvColDateModified);
    answers.Answer([&](QDialog& d) {
      auto& lines = *d.findChild<TVirtualListView*>("ColumnList");
      const TIntArray rows = lines.LineRows();
      for (size_t line = 0; line < rows.size(); ++line) {
        const std::string caption = lines.GetCellText(rows[line], 0);
        if (caption != folder && caption != modified) continue;
        const QRect r = lines.visualRect(lines.model()->index(static_cast<int>(line), 0));
        // Clicks near the leading edge of each matching line: its left side in a left-to-right
        // dialog and its right side in a right-to-left one.
        const int x = lines.isRightToLeft() ? r.right() - 5 : r.left() + 5;
        QTest::mouseClick(lines.viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
      }
      widget_test::ClickButton(d, "OkButton");
    });
    List().ShowColumnsDialog();
    readersDone();  // the dates are read once their column shows
    // The five default columns plus Folder and Modified make seven.
    ASSERT_EQ(List().model()->columnCount(), 7);
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 7; ++column)
        EXPECT_EQ(selection.isSelected(List().model()->index(row, column)), row == 1 || row == 2)
            << row << " " << column;
    // Every date whole in its column, at the list's font.
    const int32_t modifiedInfo = List().FindColumnInfo(flvColDateModified, 0, false);
    const auto shown =
        std::find(List().VisibleColumns.begin(), List().VisibleColumns.end(), modifiedInfo);
    ASSERT_NE(shown, List().VisibleColumns.end());
    const int date = static_cast<int>(shown - List().VisibleColumns.begin());
    const QFontMetrics metrics(List().font());
    for (int row = 0; row < 4; ++row) {
      const QString text = List().model()->data(List().model()->index(row, date)).toString();
      EXPECT_FALSE(text.isEmpty()) << row;
      // Each date must be strictly narrower than its section, so no date is cut short.
      EXPECT_LT(metrics.horizontalAdvance(text), List().header()->sectionSize(date)) << row;
    }
    // Rows 0 and 3 must be equally tall, so no row has grown to two lines.
    EXPECT_EQ(List().visualRect(List().model()->index(0, 0)).height(),
              List().visualRect(List().model()->index(3, 0)).height());
    QCoreApplication::processEvents();
    widget_test::SaveScreenshot(
        *window, language == LangNumAR ? "font_files_columns_ar" : "font_files_columns_en");
  }
  // English is restored for the tests that follow, as the text table is shared by all of them.
  LoadLanguageTexts(LangNumEN);
}

TEST_F(FontFilesWindowTest, MainWindowCommandsAndFooterButtonsRunTheListsDialogsAndReset) {
  const TStrArray tree = FontTree("fonts");
  Make("");
  // All four add commands, from the menu and the popup, are enabled once the window is registered.
  for (const char* name : {"m_add_fonts_from_files", "m_add_fonts_from_folder",
                           "pm_add_fonts_from_files", "pm_add_fonts_from_folder"})
    EXPECT_TRUE(prog->Action(name)->isEnabled()) << name;

  // Add files: the open dialog answers one file, from the menu and from the button.
  int opened = 0;
  // Each open dialog answers the next file of the tree, so the menu command adds tree[0] and the
  // button adds tree[1].
  TScopedOpenFilesDialogRunner files(
      [&](const TSaveDialogRequest&) { return TStrArray{tree[opened++]}; });
  prog->Action("m_add_fonts_from_files")->trigger();
  QTest::mouseClick(window->bt_addfiles, Qt::LeftButton);
  EXPECT_EQ(Paths(), (std::set<std::string>{tree[0], tree[1]}));

  // Search a folder: the dialog answers the tree's sub-folder.
  const auto searchSub = [&](QDialog& d) {
    EXPECT_EQ(FromQString(d.windowTitle()), "Add Folder with Font Files");
    d.findChild<QLineEdit*>("PathEdit")->setText(QString::fromStdString(folder_ / "fonts/sub"));
    widget_test::ClickButton(d, "OkButton");
  };
  answers.Answer(searchSub);
  prog->Action("m_add_fonts_from_folder")->trigger();
  // The sub-folder adds tree[2] and finds tree[1] again without adding it twice.
  EXPECT_EQ(Paths(), (std::set<std::string>{tree.begin(), tree.end()}));
  // The button opens the same dialog with the same answer; nothing new is found, so three items
  // remain.
  QTest::mouseClick(window->bt_searchdir, Qt::LeftButton);
  EXPECT_EQ(answers.Shown, 2);
  EXPECT_EQ(List().ItemCount(), 3);

  // The main window's settings reset brings the list's filters and columns back.
  List().FileNameFilter.SetFilter("abc", false, false);
  TFileListViewColumnVisInfoArray columns;
  List().GetColumnVisInfo(columns);
  for (TFileListViewColumnVisInfoRec& c : columns)
    if (List().ColumnInfos[c.Index].ColumnType == flvColDateModified) c.Visible = true;
  List().SetColumnVisInfo(columns, true, true);
  // Six columns now show, with Modified among them.
  ASSERT_EQ(List().ListColumnCount(), 6);
  // The reset clears the name filter and brings back the five default columns.
  prog->SPSettingsReset();
  EXPECT_EQ(List().FileNameFilter.FilterStr, "");
  EXPECT_EQ(List().ListColumnCount(), 5);
  EXPECT_FALSE(List().IsColumnVisible(flvColDateModified));

  // Close hides the window.
  window->ShowWindow();
  EXPECT_TRUE(window->isVisible());
  QTest::mouseClick(window->bt_close, Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(FontFilesWindowTest, BuiltOnlyWhenThereIsSomethingToLoadOrWhenFirstUsed) {
  const TStrArray tree = FontTree("fonts");
  Make("");
  window.reset();
  {
    TFontFilesWindowOnDemand onDemand(*prog);
    prog->SetFontFilesWindow(&onDemand);
    onDemand.LoadFontSourcesAtStart();
    // With no start file and no command-line fonts there is nothing to load, so the window stays
    // unbuilt.
    EXPECT_FALSE(onDemand.Built());
    // Commands stay enabled even though no window exists yet.
    EXPECT_TRUE(prog->Action("m_add_fonts_from_files")->isEnabled());
    // A language change and a settings reset have nothing to change yet.
    LoadLanguageTexts(LangNumDE);
    prog->SP->ApplyLanguage(LangNumDE);
    prog->SPLanguageChange(LangNumDE);
    prog->SPSettingsReset();
    EXPECT_FALSE(onDemand.Built());

    // The first command builds it, in the language of the day, and runs.
    TScopedOpenFilesDialogRunner files(
        [&](const TSaveDialogRequest&) { return TStrArray{tree[0]}; });
    // The first command builds the window, which then takes the texts of the language loaded at
    // that moment.
    prog->Action("m_add_fonts_from_files")->trigger();
    ASSERT_TRUE(onDemand.Built());
    Tdialog_fontfiles& built = onDemand.Window();
    EXPECT_EQ(built.lv_fontfiles->ItemCount(), 1);
    EXPECT_EQ(FromQString(built.windowTitle()), LanguageText(940));
    EXPECT_NE(LanguageText(940), "Font Files");
    EXPECT_FALSE(built.isVisible());
    onDemand.ShowWindow();
    EXPECT_TRUE(built.isVisible());
    // Unregistered so the main window holds no pointer to the wrapper once it is destroyed at the
    // block's end.
    prog->SetFontFilesWindow(nullptr);
  }
  LoadLanguageTexts(LangNumEN);

  // Default font sources build it at start, as does a font file on the command line.
  prog.reset();
  for (const bool fromCommandLine : {true, false}) {
    Make(fromCommandLine ? "" : folder_ / "fonts",
         fromCommandLine ? TStrArray{tree[1]} : TStrArray{});
    // The window built by Make is dropped, so only the on-demand wrapper loads the sources.
    window.reset();
    TFontFilesWindowOnDemand loaded(*prog);
    prog->SetFontFilesWindow(&loaded);
    loaded.LoadFontSourcesAtStart();
    ASSERT_TRUE(loaded.Built()) << fromCommandLine;
    // One file comes from the command line, and the tree's three files come from the default
    // sources.
    EXPECT_EQ(loaded.Window().lv_fontfiles->ItemCount(), fromCommandLine ? 1 : 3);
    prog->SetFontFilesWindow(nullptr);
  }
}

}  // namespace
