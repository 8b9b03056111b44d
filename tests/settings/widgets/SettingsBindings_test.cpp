/*
 * Tests how widgets bind to a settings object. Each Register function attaches a control to a
 * section and key and returns its index in registration order, and from then on the settings
 * object's reset, save, load and language calls reach that control. The fixture adds the
 * application to SettingsFolders, which supplies NewSettings, the settings folders and the file
 * helpers. Other tests cover the dialogs behind the profile and file buttons, list view rows, and
 * collapsible and splitter panels kept through the panel size methods. A file list view's filter,
 * columns and widths are covered as well. Several tests delete controls after registering them, to
 * check that destroyed controls are passed over.
 */
#include "settings/widgets/SettingsBindings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/WidgetTestApp.h"
#include "foundation/QStringConv.h"
#include "settings/SettingsTestKit.h"
#include "texts/KelmLangTexts.h"
#include "texts/widgets/KelmLanguages.h"
#include "texts/widgets/SaveDialogs.h"

namespace {

class SettingsBindingsTest : public SettingsFolders {
 protected:
  void SetUp() override {
    // The application must exist before the base setup and before any widget is created.
    widget_test::EnsureApp();
    SettingsFolders::SetUp();
  }
};

// What a message box showed.
struct TSeenDialog {
  std::string Title, Text;
  // Whether the dialog held the icon label.
  bool Symbol = false;
};

}  // namespace

TEST_F(SettingsBindingsTest, BoundWidgetsSaveLoadResetAndFollowTheLanguage) {
  auto so = NewSettings();
  QWidget form;
  auto* box = new QCheckBox(&form);
  auto* combo = new TTextComboBox(&form);
  combo->setEditable(true);
  auto* panel = new TRawPanel(&form);
  auto* child = new QWidget(panel);
  child->setGeometry(10, 0, 20, 20);
  panel->resize(100, 20);
  auto* plain = new TRawPanel(&form);
  new QWidget(plain);
  // The returned numbers are binding indices, counting up from 0 for each settings object.
  EXPECT_EQ(RegisterCheckBox(*so, box, "main", "bold", true), 0);
  EXPECT_EQ(RegisterTextComboBox(*so, combo, "main", "font", "Arial"), 1);
  // With true the panel is flipped for a right-to-left language; plain is registered with false
  // and stays as it is.
  EXPECT_EQ(RegisterMirroredControl(*so, panel, true), 2);
  RegisterMirroredControl(*so, plain, false);

  // Reset puts each registered default into its control.
  so->ResetToDefaults();
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(combo->TextRaw(), "Arial");
  box->setChecked(false);
  combo->SetTextRaw("Noto Sans");
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "bound.qns", false));
  // Only the two value bindings appear in the file; the panels store nothing.
  EXPECT_EQ(ReadBytes("bound.qns"), "[main]\nbold=0\nfont=Noto Sans\n");
  so->ResetToDefaults();
  EXPECT_TRUE(box->isChecked());
  ASSERT_TRUE(so->LoadFromFile("bound.qns", false));
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(combo->TextRaw(), "Noto Sans");

  // Arabic flips the flagged panel: the child at x 10 with width 20 in a panel 100 wide moves to
  // 100 - 10 - 20 = 70.
  so->ApplyLanguageToControls(LangNumAR);
  EXPECT_TRUE(IsMirrored(panel));
  EXPECT_EQ(child->x(), 100 - 10 - 20);
  EXPECT_FALSE(IsMirrored(plain));
  so->ApplyLanguageToControls(LangNumEN);
  EXPECT_FALSE(IsMirrored(panel));

  // A control its form has already destroyed is passed over.
  delete box;
  delete combo;
  delete panel;
  so->ResetToDefaults();
  so->ApplyLanguageToControls(LangNumAR);
  EXPECT_TRUE(so->LoadFromFile("bound.qns", false));
}

TEST_F(SettingsBindingsTest, TheLibraryDialogsShowMessagesAskNamesAndPickFiles) {
  auto so = NewSettings();
  // Installs the dialogs that the save and load buttons below open.
  InstallSettingsWidgetDialogs(*so);
  const int32_t tab = so->AddTab(1, "main");
  const int32_t row = so->AddPlainEdit(tab, "k", "default");

  std::vector<TSeenDialog> seen;
  std::string typeName, chooseName;
  TStrArray offered;
  widget_test::TDialogAnswers answers;
  // One answer routine serves every dialog. A line edit means a name prompt and a combo box a
  // choice; anything else is a message whose title, text and icon are recorded before OK is
  // clicked.
  answers.Answer([&](QDialog& d) {
    if (auto* edit = d.findChild<QLineEdit*>("ed_input")) {
      edit->setText(ToQString(typeName));
      widget_test::ClickButton(d, "bt_ok");
    } else if (auto* choice = d.findChild<QComboBox*>("cb_input")) {
      for (int i = 0; i < choice->count(); ++i) offered.push_back(FromQString(choice->itemText(i)));
      choice->setCurrentIndex(choice->findText(ToQString(chooseName)));
      widget_test::ClickButton(d, "bt_ok");
    } else {
      auto* text = d.findChild<QLabel*>("lb_text");
      seen.push_back({FromQString(d.windowTitle()), text ? FromQString(text->text()) : "",
                      d.findChild<QLabel*>("im_icon") != nullptr});
      widget_test::ClickButton(d, "bt_ok");
    }
  });

  so->Rows()[static_cast<size_t>(row)].ValueStr = "profile value";
  typeName = "Evening";
  // The typed name becomes a profile file in the user folder, holding the changed row value.
  so->SaveButtonClick("bt_save_save_profile");
  EXPECT_EQ(ReadBytes(UserFolder() + "Evening.qns"), "[main]\nk=profile value\n");
  // A name with a path part is refused: the second message is an error quoting the name, after the
  // information message of the first save.
  typeName = "../Evening";
  so->SaveButtonClick("bt_save_save_profile");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Title, "Information");
  EXPECT_EQ(seen[0].Text, LanguageText(184));
  EXPECT_TRUE(seen[0].Symbol);
  EXPECT_EQ(seen[1].Title, "Error");
  EXPECT_NE(seen[1].Text.find("../Evening"), std::string::npos);

  so->ResetToDefaults();
  chooseName = "Evening";
  // The choice dialog offers only the one saved profile, and loading it brings back the row value
  // after the reset.
  so->LoadButtonClick("bt_save_load_profile");
  EXPECT_EQ(offered, TStrArray{"Evening"});
  EXPECT_EQ(so->GetValueStr(row, ""), "profile value");

  TSaveDialogRequest asked;
  {
    // Stands in for the save file dialog within this block. The request carries title, filter,
    // default extension and proposed name, and the returned path is where the file is written.
    TScopedSaveDialogRunner save([&](const TSaveDialogRequest& r) {
      asked = r;
      return Root / "chosen.qns";
    });
    so->SaveButtonClick("bt_save_save_file");
  }
  EXPECT_EQ(asked.Title, LanguageText(567));
  EXPECT_EQ(asked.Filter, "Quendel Settings (*.qns)|*.qns");
  EXPECT_EQ(asked.DefaultExt, "qns");
  EXPECT_EQ(asked.FileName, "Settings");
  EXPECT_EQ(ReadBytes(Root / "chosen.qns"), "[main]\nk=profile value\n");

  so->ResetToDefaults();
  {
    // The open dialog runner gets the same request type, and loading the chosen file restores the
    // row.
    TScopedOpenDialogRunner open([&](const TSaveDialogRequest& r) {
      asked = r;
      return Root / "chosen.qns";
    });
    so->LoadButtonClick("bt_save_load_file");
  }
  EXPECT_EQ(asked.Title, LanguageText(568));
  EXPECT_EQ(asked.Filter, "Quendel Settings (*.qns)|*.qns");
  EXPECT_EQ(so->GetValueStr(row, ""), "profile value");
  // Saved and loaded profile, saved and loaded file, and the refusal.
  ASSERT_EQ(seen.size(), 5u);
  // The last message comes after the file load.
  EXPECT_EQ(seen[4].Text, LanguageText(185));
}

TEST_F(SettingsBindingsTest, ListViewRowsSaveLoadAndResetThroughTheSettingsObject) {
  auto so = NewSettings();
  TVirtualListView list;
  list.AddColumn(vlvColCustomStr, 0, "Name", 100);
  list.AddColumn(vlvColCustomInt, 0, "Size", 100);
  // ID 3 and data 7, with a string value that contains a space.
  list.AddItemWithData(3, 7, {"a b"}, {});
  // 5000000000 does not fit in 32 bits, so the saved and loaded integers must keep 64 bits.
  list.VirtualItems[0].IntValues[0] = 5000000000;
  list.VirtualItems[0].Checked = true;
  list.AddItem(4, {"c"}, {-2});
  EXPECT_EQ(RegisterVirtualListView(*so, &list, "lists", "rows", true, true), 0);
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "rows.qns", false));
  const std::string saved = ReadBytes("rows.qns");

  // Reset empties the list.
  so->ResetToDefaults();
  EXPECT_EQ(list.GetItemCount(), 0);
  ASSERT_TRUE(so->LoadFromFile("rows.qns", false));
  ASSERT_EQ(list.GetItemCount(), 2);
  const TVirtualListViewItem& first = list.VirtualItems[0];
  EXPECT_EQ(first.ID, 3);
  EXPECT_EQ(first.Data, 7);
  EXPECT_TRUE(first.Checked);
  EXPECT_EQ(first.StrValues, TStrArray{"a b"});
  EXPECT_EQ(first.IntValues, TInt64Array{5000000000});
  EXPECT_EQ(list.VirtualItems[1].IntValues, TInt64Array{-2});
  // Loading twice replaces the rows rather than adding them again.
  ASSERT_TRUE(so->LoadFromFile("rows.qns", false));
  EXPECT_EQ(list.GetItemCount(), 2);
  // Saving after two loads must give the same bytes as the first save.
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "rows.qns", false));
  EXPECT_EQ(ReadBytes("rows.qns"), saved);
}

TEST_F(SettingsBindingsTest, ACollapsiblePanelKeepsItsOpenStateAsOneOrZero) {
  auto so = NewSettings();
  QWidget form;
  auto* open = new TCollapsiblePanel(&form);
  auto* closed = new TCollapsiblePanel(&form);
  // The last argument is the default open state: 1 open, 0 closed.
  EXPECT_EQ(RegisterCollapsiblePanel(*so, open, "panels", "options", 1), 0);
  RegisterCollapsiblePanel(*so, closed, "panels", "details", 0);
  so->ResetToDefaults();
  EXPECT_TRUE(open->Open());
  EXPECT_FALSE(closed->Open());

  open->SetOpen(false);
  closed->SetOpen(true);
  TConfigSaver saved;
  // Panel states go through SavePanelSizes and LoadPanelSizes, not through the file save.
  ASSERT_TRUE(so->SavePanelSizes(saved));
  EXPECT_EQ(saved.GetText(), "[panels]\noptions=0\ndetails=1\n");
  so->ResetToDefaults();
  EXPECT_TRUE(open->Open());
  EXPECT_FALSE(closed->Open());
  ASSERT_TRUE(so->LoadPanelSizes(saved));
  EXPECT_FALSE(open->Open());
  EXPECT_TRUE(closed->Open());

  // Only 1 opens; any other stored number collapses.
  for (const char* stored : {"2", "-1"}) {
    closed->SetOpen(true);
    TConfigSaver doc;
    doc.WriteString("panels", "options", "1");
    doc.WriteString("panels", "details", stored);
    so->LoadPanelSizes(doc);
    EXPECT_TRUE(open->Open()) << stored;
    EXPECT_FALSE(closed->Open()) << stored;
  }

  // A panel its form has already destroyed is passed over.
  delete closed;
  so->ResetToDefaults();
  open->SetOpen(false);
  TConfigSaver after;
  so->SavePanelSizes(after);
  EXPECT_EQ(after.GetText(), "[panels]\noptions=0\n");
}

TEST_F(SettingsBindingsTest, ASplitterPanelKeepsItsPlaceInTenThousandths) {
  auto so = NewSettings();
  TSplitterPanel panel;
  panel.resize(400, 200);
  panel.show();
  // The place is stored as the integer that GetPositionRatioInt gives, in ten-thousandths.
  EXPECT_EQ(RegisterSplitterPanel(*so, &panel, "layout", "split"), 0);
  ASSERT_TRUE(panel.SetPositionRatio(0.3));
  // The first side's pixel width, compared again after the restore.
  const int sideA = panel.GetSide(0)->width();
  TConfigSaver saved;
  ASSERT_TRUE(so->SavePanelSizes(saved));
  EXPECT_EQ(saved.GetText(), "[layout]\nsplit=" + std::to_string(panel.GetPositionRatioInt()) + "\n");
  WriteBytes("split.qns", saved.GetText());

  // Read back into a panel not shown yet: the place waits for the first showing.
  auto back = NewSettings();
  TSplitterPanel restored;
  RegisterSplitterPanel(*back, &restored, "layout", "split");
  ASSERT_TRUE(back->LoadFromFile("split.qns", false));
  back->FirstShow();
  restored.resize(400, 200);
  restored.show();
  EXPECT_EQ(restored.GetSide(0)->width(), sideA);

  // A panel never laid out has no ratio: nothing is written.
  auto fresh = NewSettings();
  TSplitterPanel hidden;
  RegisterSplitterPanel(*fresh, &hidden, "layout", "split");
  TConfigSaver none;
  fresh->SavePanelSizes(none);
  EXPECT_EQ(none.GetText(), "");
}

TEST_F(SettingsBindingsTest, ACollapsibleSplitterPanelKeepsItsPlaceAndOpenSides) {
  auto so = NewSettings();
  TCollapsibleSplitterPanel panel;
  panel.resize(400, 300);
  panel.show();
  // Keys for the ratio and for the open sides code, whose default is 1.
  EXPECT_EQ(RegisterCollapsibleSplitterPanel(*so, &panel, "layout", "ratio", "sides", 1), 0);
  ASSERT_TRUE(panel.SetPositionRatio(0.3));
  const int sideA = panel.GetSide(0)->width();
  const int32_t ratio = panel.GetPositionRatioInt();
  // Collapsing side 1 makes the sides code 2, while the saved ratio stays the one from before the
  // collapse.
  panel.GetSide(1)->SetOpen(false);  // saved while collapsed: the place from before
  TConfigSaver saved;
  ASSERT_TRUE(so->SavePanelSizes(saved));
  EXPECT_EQ(saved.GetText(),
            "[layout]\nratio=" + std::to_string(ratio) + "\nsides=2\n");
  WriteBytes("sides.qns", saved.GetText());

  auto back = NewSettings();
  TCollapsibleSplitterPanel restored;
  RegisterCollapsibleSplitterPanel(*back, &restored, "layout", "ratio", "sides", 1);
  restored.resize(400, 300);
  restored.show();
  // Here the panel is shown before the load; after FirstShow both the code and the ratio come
  // back.
  ASSERT_TRUE(back->LoadFromFile("sides.qns", false));
  back->FirstShow();
  EXPECT_EQ(restored.GetOpenSidesCode(), 2);
  EXPECT_EQ(restored.GetPositionRatioInt(), ratio);
  // Reopening side 1 restores the first side's earlier width.
  restored.GetSide(1)->SetOpen(true);
  EXPECT_EQ(restored.GetSide(0)->width(), sideA);

  back->ResetToDefaults();  // the default code: both open
  EXPECT_EQ(restored.GetOpenSidesCode(), 1);
}

namespace {
class FileListSettingsBinding : public SettingsBindingsTest {};
}  // namespace

// A registered file list view goes through the settings object's save, reset,
// load and language change.
TEST_F(FileListSettingsBinding, ViewSavesResetsLoadsAndFollowsTheLanguage) {
  auto so = NewSettings();
  // Values at their defaults are written too.
  so->SaveNoDefaultValues = false;
  TFileListViewSpr view;
  view.AllowColumnCustomization = true;
  // Starts with no visible columns; each column is then added visible except the audio artist one.
  view.SetVisibleColumnTypes({});
  for (TFileListViewColumnType kind : {flvColName, flvColSize, flvColPath, flvColAudioArtist})
    view.AddColumn(kind, kind != flvColAudioArtist);
  EXPECT_EQ(RegisterFileListView(*so, &view, "filelist"), 0);
  so->ResetToDefaults();

  const auto info = [&](TFileListViewColumnType AKind) {
    return view.FindColumnInfo(AKind, 0, false);
  };
  // Three changes from the defaults: a name filter, no subfolder search, and a new column order
  // that shows audio artist and hides size.
  view.FileNameFilter.SetFilter("draft", false, false);
  view.SearchSubDirectories = false;
  view.SetColumnVisInfo({{info(flvColPath), true},
                         {info(flvColAudioArtist), true},
                         {info(flvColName), true},
                         {info(flvColSize), false}},
                        true, true);
  // After the reorder, section 0 is the path column; only its width differs from the default, so
  // it alone is listed under columnwidths.
  view.header()->resizeSection(0, 222);
  ASSERT_TRUE(so->SaveToFile(kSettingsLocationPath, "view.qns", false));
  const std::string saved = ReadBytes("view.qns");
  // Columns are saved in display order as name=visibility pairs joined by |.
  EXPECT_NE(saved.find("\ncolumns=path=1|audio_artist=1|name=1|size=0\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("\ncolumnwidths=path=222\n"), std::string::npos) << saved;

  // Reset restores the filter, the subfolder search, the path width and the three default visible
  // columns starting with name.
  so->ResetToDefaults();
  EXPECT_EQ(view.FileNameFilter.FilterStr, "");
  EXPECT_TRUE(view.SearchSubDirectories);
  EXPECT_EQ(view.ColumnInfos[info(flvColPath)].Width,
            view.ColumnInfos[info(flvColPath)].DefaultWidth);
  ASSERT_EQ(view.VisibleColumns.size(), 3u);
  EXPECT_EQ(view.VisibleColumns[0], info(flvColName));

  // The load at start-up: the width comes back as it was saved.
  ASSERT_FALSE(so->ProgObjInitialized);
  ASSERT_TRUE(so->LoadFromFile("view.qns", false));
  EXPECT_EQ(view.FileNameFilter.FilterStr, "draft");
  EXPECT_FALSE(view.FileNameFilter.FilterStrMatchCase);
  EXPECT_FALSE(view.SearchSubDirectories);
  EXPECT_EQ(view.VisibleColumns,
            (TIntArray{info(flvColPath), info(flvColAudioArtist), info(flvColName)}));
  // With the audio artist column visible, the view now reads audio info.
  EXPECT_TRUE(view.ReadOutAudioInfo());
  EXPECT_EQ(view.header()->sectionSize(0), 222);

  LoadLanguageTexts(LangNumDE);
  // The column captions and the status texts are refilled from the German texts.
  so->ApplyLanguageToControls(LangNumDE);
  EXPECT_EQ(view.ColumnInfos[info(flvColName)].Caption, LanguageText(238));
  EXPECT_EQ(view.StatusTexts[4], LanguageText(7));
}
