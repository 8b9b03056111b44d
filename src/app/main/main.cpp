// The program: the application object, the process's number format and the
// text hook, then the three windows in their order.
#include <QApplication>
#include <QLocale>

#include "app/ProgramTexts.h"
#include "app/widgets/FontFilesWindow.h"
#include "app/widgets/FontTester.h"
#include "app/widgets/MainWindow.h"
#include "foundation/KelmBasic.h"
#include "foundation/QStringConv.h"
#include "texts/KelmLangTexts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetCommandLine(argc, argv);
  // Qt has set the process locale by now; numbers follow the system's separators.
  const QLocale locale = QLocale::system();
  SetNumberSeparators(FromQString(locale.decimalPoint()), FromQString(locale.groupSeparator()));
  LanguageTextsHook = LoadProgramStrings;

  Tprog prog;
  // Hidden, and built now only to load the default font sources and those of the command line.
  TFontFilesWindowOnDemand fontFiles(prog);
  fontFiles.LoadFontSourcesAtStart();
  // Owned by the main window, which it stays on top of.
  auto* tester = new Tdialog_fonttester(&prog);
  tester->ApplyLanguage(prog.CurrentLanguage());
  prog.SetFontFilesWindow(&fontFiles);
  prog.SetFontTester(tester);
  prog.show();
  const int result = app.exec();
  prog.SetFontFilesWindow(nullptr);
  return result;
}
