// The main window: the font list with a sample, header and footer per entry,
// the filters and options on the right, removal by hand, the font tester and
// the settings, which it declares and reads through the program object.
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

#include "fonts/KelmFontManager.h"
#include "fonts/widgets/FontListBox.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QWidget;
class TConfigSaver;
class TOutputCommands;
class TFontFilesWindow;
class TPaddingButton;
class TRawPanel;
class TStyleSplitter;
class TTextComboBox;
class TTimeDelayEdit;
class TZorvProgObj;
class Tdialog_fonttester;

class Tprog : public QMainWindow {
  Q_OBJECT

 public:
  // AFontManager: the catalogue to show, its fonts loaded; by default the
  // installed fonts.
  explicit Tprog(std::unique_ptr<TFontManager> AFontManager = nullptr);
  ~Tprog() override;

  // The two other windows, created after this one.
  void SetFontFilesWindow(TFontFilesWindow* AWindow);
  void SetFontTester(Tdialog_fonttester* ATester);

  TZorvProgObj* SP;
  TFontManager& FontManager() { return *FFontManager; }

  // Fields read by the output commands.
  bool ShowHeader = true;
  bool ShowFooter = true;
  std::string InitialDir;

  // Operations used by other windows and commands.
  int32_t GetSelectedFormat() const;
  void ResizeAll(bool AInit);
  void RemoveFonts(bool ANotSelected);
  void UpdateFontListHeader();
  void ApplyLanguage(int32_t ALanguage);
  void ChangeFormat();

  // The output commands: the writer of a format code, and the Export-as chooser.
  void RunOutput(int32_t ACode);
  void ExportAs();
  TOutputCommands& Output() { return *FOutput; }

  // Handlers.
  void RefreshFontList();
  void RefreshFontListItemCount();
  void RefreshFontListItems();
  void RefreshFontListFromHeaderFooterCheckbox(QObject* Sender);
  void ed_filterChange();
  void pm_fontlistPopup();
  void pm_fontlist_openClick();
  void ShowDialogFontfiles();
  void ShowFontTester();
  void SPLanguageChange(int32_t ANewLanguage);
  void SPSettingsLoad(TConfigSaver& ASettings);
  void SPSettingsSave(TConfigSaver& ASettings);
  void SPSettingsReset();
  void SPSettingsCustomInputChange(int32_t AControlID, const std::string& ANewValue,
                                   int32_t ANewValueInt);
  void SPWindowSizeLoad(const std::string& APreferredSection, TConfigSaver& ASettings);
  void SPWindowSizeSave(const std::string& APreferredSection, TConfigSaver& ASettings);

  // Settings rows by index, through the program object; ADefault without one.
  bool ValueBool(int32_t AIndex, bool ADefault) const;
  int32_t ValueInt(int32_t AIndex, int32_t ADefault) const;
  TColor ValueColor(int32_t AIndex, TColor ADefault) const;
  double ValueFloat(int32_t AIndex, double ADefault) const;
  std::string ValueStr(int32_t AIndex, const std::string& ADefault) const;
  int32_t CurrentLanguage() const;
  // Opens the settings window on a tab; the entries that do so are disabled
  // while the program has no settings window.
  void ShowSettingsTab(int32_t ATab);
  // Enables those entries once the program has a settings window.
  void UpdateSettingsCommands();
  int32_t FontListTabIndex() const { return FFontListTabIndex; }

  // The subtitle size found at start-up from the window's font.
  int32_t SubTitleSizeAtStart() const { return FSubTitleSize; }

  // Controls, by their names.
  TFontListBox* FontListBox;
  QLabel* la_fontlistheader;
  QLabel* la_donate;
  QPushButton* bt_export;
  TStyleSplitter* splitter_fonts_options;
  QWidget* pa_fontlist;
  QWidget* pa_optionsbox;
  QCheckBox* cb_showinstalledfonts;
  QCheckBox* cb_showfontsfromfiles;
  TPaddingButton* bt_show_dialog_fontlist;
  TRawPanel* pa_bt_show_dialog_fontlist;
  TTimeDelayEdit* ed_filter;
  TPaddingButton* bt_style_filter;
  TRawPanel* pa_bt_style_filter;
  QCheckBox* cb_showheader;
  TTextComboBox* cb_text_header;
  QCheckBox* cb_showfooter;
  TTextComboBox* cb_text_footer;
  QRadioButton* rb_print;
  QRadioButton* rb_bmp;
  QRadioButton* rb_jpg;
  QRadioButton* rb_png;
  QRadioButton* rb_docx;
  QRadioButton* rb_odt;
  QRadioButton* rb_rtf;
  QRadioButton* rb_html;
  QCheckBox* cb_openfileaftercreation;
  QMenu* pm_fontlist;
  // Menu entries are found by name: Action("m_print").
  QAction* Action(const char* AName) const;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  void CreateControls();
  void CreateMenus();
  void CreateProgramObject();
  void FormCreate();
  void DeclareSettings();
  void SetListCount();
  void ApplyFontListAppearance();
  void ApplyClassAndTypeFilters();
  void ApplyStyleVariants();
  void FontListBoxData(std::string& AFontName, std::string& ATextFont, std::string& ATextSubTitle,
                       TFontStyles& AFontStyles, int32_t AIndex);
  void FontListBoxKeyDown(QKeyEvent* AEvent);
  void RefillTemplates(TTextComboBox* ACombo, const TStrArray& AItems, bool AFollowLanguage);
  void UpdateFontFileCommands();
  QRadioButton* FormatButton(const char* AControl) const;

  std::unique_ptr<TFontManager> FFontManager;
  std::unique_ptr<TOutputCommands> FOutput;
  TFontFilesWindow* FFontFiles = nullptr;
  Tdialog_fonttester* FTester = nullptr;
  int32_t FFontListTabIndex = -1;
  int32_t FSubTitleSize = 10;
  std::string FSubTitleFont;
};
