// LibreOffice and poppler as outside judges of written documents. Each call
// runs LibreOffice with a profile folder of its own, so parallel tests never
// share one.
#pragma once

#include <charconv>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "common/TempFolder.h"
#include "foundation/DesktopOpen.h"

namespace office_judge {

// The parts a package writer would archive, by path.
template <typename TWriter>
std::map<std::string, std::string> PackageParts(TWriter& ADoc) {
  std::map<std::string, std::string> parts;
  for (auto& part : ADoc.GetPackageParts()) parts[part.Path] = part.Bytes;
  return parts;
}

// Converts AInput into AFilter (e.g. "pdf" or "txt:Text (encoded):UTF8") in
// AWorkFolder and returns the path of the result with the extension AExt;
// empty when no output came about (soffice exits with 0 even then).
inline std::string Convert(const std::string& AInput, const std::string& AFilter,
                           const std::string& AExt, const std::string& AWorkFolder) {
  const std::string out = AWorkFolder + "/converted";
  std::filesystem::create_directories(out);
  // The profile as the percent-encoded address LibreOffice takes: a raw path holding a
  // blank or a bracket makes it abort, and hang.
  const std::string command = "soffice " +
                              ShellQuoted("-env:UserInstallation=" +
                                          FileURLOfPath(AWorkFolder + "/profile")) +
                              " --headless --norestore --convert-to " +
                              ShellQuoted(AFilter) + " --outdir " + ShellQuoted(out) + " " +
                              ShellQuoted(AInput);
  const std::string log = RunCommand(command);
  const std::string result =
      out + "/" + std::filesystem::path(AInput).stem().string() + "." + AExt;
  std::error_code ec;
  if (!std::filesystem::exists(result, ec)) {
    ADD_FAILURE() << "LibreOffice wrote nothing: " << log;
    return {};
  }
  return result;
}

inline std::string PdfText(const std::string& APdf) {
  return CommandOutput("pdftotext " + ShellQuoted(APdf) + " -");
}
inline std::string PdfFonts(const std::string& APdf) {
  return CommandOutput("pdffonts " + ShellQuoted(APdf));
}
inline std::string PdfInfo(const std::string& APdf) {
  return CommandOutput("pdfinfo " + ShellQuoted(APdf));
}

// Poppler's box of the first word of a PDF's first page: its left and top
// edges in points from the paper's top-left corner; -1 when there is no word.
inline std::pair<double, double> PdfFirstWordCorner(const std::string& APdf) {
  const std::string boxes = CommandOutput("pdftotext -bbox -l 1 " + ShellQuoted(APdf) + " -");
  const size_t word = boxes.find("<word ");
  if (word == std::string::npos) return {-1, -1};
  const auto value = [&](const std::string& AName) {
    const size_t at = boxes.find(AName + "=\"", word);
    double result = -1;
    // from_chars, not stod: the test's Qt application has set the process locale.
    if (at != std::string::npos)
      std::from_chars(boxes.data() + at + AName.size() + 2, boxes.data() + boxes.size(), result);
    return result;
  };
  return {value("xMin"), value("yMin")};
}

}  // namespace office_judge
