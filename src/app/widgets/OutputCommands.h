// The output commands of the main window: the dispatcher for a format code,
// the Export-as chooser, and the writers that print the visible entries or
// save them as images or documents. Everything runs inside the click
// handler; an error ends the command with a message, never the program.
#pragma once

#include <cstdint>
#include <string>

#include "app/OutputDocuments.h"
#include "app/OutputImages.h"
#include "foundation/KelmBasic.h"

class Tprog;

class TOutputCommands {
 public:
  explicit TOutputCommands(Tprog& AProg) : FProg(AProg) {}

  // Runs the writer of a format code (1 print, 10 to 12 BMP, JPEG, PNG, 20
  // RTF, 21 ODT, 22 DOCX, 23 HTML); any other code does nothing.
  void RunOutput(int32_t ACode);
  // Lets the user pick one of the eight outputs, preselecting the last pick.
  void ExportAs();
  // The eight choices of Export-as in the interface language, in the order
  // print, BMP, JPG, PNG, DOCX, ODT, RTF, HTML.
  TStrArray ExportAsItems() const;
  // The text of the last confirmed choice; empty until the first.
  const std::string& ExportAsChoice() const { return FExportAsChoice; }
  // Whether sample lines may come from their font files (the outliner); off,
  // every line goes through Qt's fonts, for tests that compare the two.
  bool SampleOutlines = true;

  void WritePrint(const TOutputParts& AParts);
  // AKind 1 BMP, 2 JPEG, 3 PNG.
  void WriteImages(int32_t AKind, const TOutputParts& AParts);
  void WriteDOCX(const TOutputParts& AParts);
  void WriteODT(const TOutputParts& AParts);
  void WriteRTF(const TOutputParts& AParts);
  void WriteHTML(const TOutputParts& AParts);

 private:
  TOutputParts ReadParts() const;
  void Dispatch(int32_t ACode, const TOutputParts& AParts);
  // Lets a filter that waits for measurements finish before the list is read.
  void CompleteVisibleList();
  // Shows the message and returns True when the list is empty.
  bool NoEntries() const;
  // The chosen path, or "" when cancelled; remembers the folder.
  std::string AskFileName(const std::string& AName, const std::string& AType, bool AConfirm);
  // The files of one run: a run of many images shows its first failure only
  // and opens only its first file, instead of a box or a viewer per image.
  struct TRunFiles {
    bool ErrorShown = false;
    bool Opened = false;
  };
  // Opens the file when asked to, or shows that it could not be written.
  void Finish(bool ASaved, const std::string& AFileName, TRunFiles& ARun) const;
  TOutputEntrySource Entries(const TOutputParts& AParts) const;
  TDocumentRows DocumentRows() const;
  TImageRows ImageRows() const;
  // The common frame of the document writers: the file name, the document
  // filled and saved by AWrite, freed before the file is opened.
  template <typename TDoc, typename F>
  void WriteDocument(const std::string& AName, const std::string& AType, F AFill);

  Tprog& FProg;
  std::string FExportAsChoice;
};
