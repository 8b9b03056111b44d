// The image readers against outside judges: ImageMagick makes the files,
// identify, python3 PIL, exiftool and file say what they hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "fileinfo/KelmExifReader.h"
#include "fileinfo/KelmImageInfo.h"

namespace {

const char kConvert[] = "/usr/bin/convert";
const char kIdentify[] = "/usr/bin/identify";
const char kExiftool[] = "/usr/bin/exiftool";

std::string Quoted(const std::string& AText) { return "'" + AText + "'"; }

std::string Trimmed(std::string AText) {
  while (!AText.empty() && (AText.back() == '\n' || AText.back() == ' ')) AText.pop_back();
  return AText;
}

// "-Tag=value" lines of exiftool -args as a map from Tag (with its group when asked for).
std::map<std::string, std::string> ExifArgs(const std::string& AOptions, const std::string& AFile) {
  std::map<std::string, std::string> result;
  for (const std::string& line : python_judge::Lines(
           CommandOutput(std::string(kExiftool) + " -n -args " + AOptions + " " + Quoted(AFile)))) {
    const size_t eq = line.find('=');
    if (line.size() > 1 && line[0] == '-' && eq != std::string::npos)
      result[line.substr(1, eq - 1)] = line.substr(eq + 1);
  }
  return result;
}

class ImageJudges : public TempFolderTest {
 protected:
  void SetUp() override {
    for (const char* tool : {kConvert, kIdentify, kExiftool, "/usr/bin/file"}) {
      if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is missing (./test installs it)";
    }
    if (CommandOutput("/usr/bin/python3 -c 'import PIL' 2>/dev/null && echo ok") != "ok\n")
      GTEST_SKIP() << "python3 PIL is missing (./test installs python3-pil)";
  }

  // Runs convert with AArguments to make the file AName; returns its path.
  std::string Convert(const std::string& AArguments, const std::string& AName) {
    const std::string path = P(AName);
    const std::string out = RunCommand(std::string(kConvert) + " " + AArguments + " " + Quoted(path));
    EXPECT_EQ(out, "rc=0") << AArguments;
    return path;
  }

  void Exiftool(const std::string& AArguments, const std::string& APath) {
    const std::string out = RunCommand(std::string(kExiftool) + " -q -overwrite_original " +
                                       AArguments + " " + Quoted(APath));
    EXPECT_EQ(out, "rc=0") << AArguments;
  }

  // PIL's "width height frames" for each file, in one python3 run; "-" where PIL cannot open it.
  static std::vector<std::string> PilSizes(const std::vector<std::string>& AFiles) {
    std::string input;
    for (const std::string& file : AFiles) input += python_judge::ToHex(file) + "\n";
    return python_judge::Lines(python_judge::RunPython(R"(
import sys
from PIL import Image
for line in sys.stdin:
    try:
        with Image.open(bytes.fromhex(line.strip()).decode()) as im:
            print(im.size[0], im.size[1], getattr(im, "n_frames", 1))
    except Exception:
        print("-")
)",
                                                       input));
  }

  // Width and Height against identify's first-frame canvas, the format against
  // file -b, and, where PIL opens the file, against PIL's size.
  static void ExpectJudgesAgree(const std::string& APath, const TImageInfo& AInfo,
                                const std::string& APil, bool APilOpens) {
    SCOPED_TRACE(APath);
    const std::string size = std::to_string(AInfo.Width) + " " + std::to_string(AInfo.Height);
    EXPECT_EQ(CommandOutput(std::string(kIdentify) + " -format '%W %H' " + Quoted(APath + "[0]")),
              size);
    if (APilOpens) {
      EXPECT_EQ(APil.substr(0, APil.rfind(' ')), size);
    } else {
      EXPECT_EQ(APil, "-");
    }
    static const std::map<TImageInfoFormat, std::string> kFileNames = {
        {iifPNG, "PNG image data"}, {iifJPG, "JPEG image data"}, {iifGIF, "GIF image data"},
        {iifMNG, "MNG video data"}, {iifJNG, "JNG video data"}};
    ASSERT_TRUE(kFileNames.count(AInfo.Format)) << AInfo.Format;
    const std::string fileSays = CommandOutput("/usr/bin/file -b " + Quoted(APath));
    EXPECT_EQ(fileSays.rfind(kFileNames.at(AInfo.Format), 0), 0u) << fileSays;
  }

  // The APP1 segment that holds the EXIF block, read by the EXIF reader.
  static TExifReader ReadExif(const std::string& APath) {
    const std::string bytes = ReadBytes(APath);
    const size_t app1 = bytes.find(std::string("\xFF\xE1", 2));
    EXPECT_NE(app1, std::string::npos);
    EXPECT_EQ(bytes.compare(app1 + 4, 6, std::string("Exif\0\0", 6)), 0);
    TInfoMemorySource source(bytes);
    TExifReader exif;
    EXPECT_TRUE(exif.ReadFromStream(source, static_cast<int64_t>(app1)));
    return exif;
  }
};

TEST_F(ImageJudges, SizeFormatAndFrameCountMatchIdentifyPilAndFile) {
  const struct {
    std::string name;
    std::string arguments;
    TImageInfoFormat format;
    bool pilOpens;
    std::string fileDetail;  // what file -b must also say, so the fixture is the kind it claims
  } cases[] = {
      {"grey1.png", "-size 33x17 gradient:white-black -type Bilevel -depth 1 PNG:", iifPNG, true, "1-bit grayscale"},
      {"palette8.png", "-size 40x30 gradient:red-blue -colors 8 -type Palette PNG8:", iifPNG,
       true, "8-bit colormap"},
      {"rgba16.png",
       "-size 21x13 gradient:red-blue -alpha set -channel A -evaluate set 50% +channel "
       "-depth 16 PNG64:",
       iifPNG, true, "16-bit/color RGBA"},
      {"baseline.jpg", "-size 64x48 gradient:red-blue -interlace None JPEG:", iifJPG, true, "baseline"},
      {"progressive.jpg", "-size 65x49 gradient:red-blue -interlace Plane JPEG:", iifJPG, true, "progressive"},
      {"animated.gif",
       "-size 20x20 xc:red \\( -size 10x10 xc:blue -repage +5+5 \\) \\( -size 20x20 xc:green \\) "
       "-set delay 10 GIF:",
       iifGIF, true, "version 89a"},
      {"moving.mng", "-size 31x19 gradient:red-blue MNG:", iifMNG, false, "31 x 19"},
      {"still.jng", "-size 29x23 gradient:red-blue JNG:", iifJNG, false, "29 x 23"},
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    // The format prefix must sit right before the output name.
    const size_t colon = c.arguments.rfind(' ');
    const std::string path = P(c.name);
    const std::string out =
        RunCommand(std::string(kConvert) + " " + c.arguments.substr(0, colon) + " " +
                   Quoted(c.arguments.substr(colon + 1) + path));
    ASSERT_EQ(out, "rc=0") << c.arguments;
    paths.push_back(path);
  }
  const std::vector<std::string> pil = PilSizes(paths);
  ASSERT_EQ(pil.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(paths[i])) << paths[i] << " " << info.Error;
    EXPECT_EQ(info.Format, cases[i].format) << paths[i];
    ExpectJudgesAgree(paths[i], info, pil[i], cases[i].pilOpens);
    EXPECT_NE(CommandOutput("/usr/bin/file -b " + Quoted(paths[i])).find(cases[i].fileDetail),
              std::string::npos)
        << paths[i];
    if (info.Format == iifGIF) {
      // Every frame counts, also the one placed at +5,+5 that starts inside the others' data.
      EXPECT_EQ(std::to_string(info.ImageCount), pil[i].substr(pil[i].rfind(' ') + 1));
      EXPECT_EQ(ExifArgs("-FrameCount", paths[i])["FrameCount"], std::to_string(info.ImageCount));
      EXPECT_EQ(info.ImageCount, 3);
    }
  }
}

TEST_F(ImageJudges, ExifFieldsAndResolutionMatchExiftoolInBothByteOrders) {
  for (const std::string order : {"II", "MM"}) {
    SCOPED_TRACE(order);
    // The JFIF density comes first: exiftool copies it into every new IFD0.
    const std::string path =
        Convert("-size 64x48 gradient:red-blue -density 72 -units PixelsPerInch", order + ".jpg");
    Exiftool("-EXIF:all=", path);
    Exiftool("-ExifByteOrder=" + order +
                 " -Make='Kelm Optics' -Model='K-7 Mk II' -Software='Judge 1.0'"
                 " -ModifyDate='2024:02:29 13:14:15' -Copyright='(c) Somebody'"
                 " -Orientation#=6 -ImageDescription='A gradient, left to right'",
             path);
    const TExifReader exif = ReadExif(path);
    EXPECT_EQ(exif.BigEndian, order == "MM");
    auto ifd0 = ExifArgs("-IFD0:all", path);
    EXPECT_EQ(exif.Make, ifd0["Make"]);
    EXPECT_EQ(exif.Model, ifd0["Model"]);
    EXPECT_EQ(exif.Software, ifd0["Software"]);
    EXPECT_EQ(exif.DateTime, ifd0["ModifyDate"]);
    EXPECT_EQ(exif.Copyright, ifd0["Copyright"]);
    EXPECT_EQ(std::to_string(exif.Orientation), ifd0["Orientation"]);
    EXPECT_EQ(exif.ImageDescription, ifd0["ImageDescription"]);
    EXPECT_EQ(exif.Make, "Kelm Optics");  // the judge read something

    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(path)) << info.Error;
    ExpectJudgesAgree(path, info, PilSizes({path}).at(0), true);
    // JFIF and EXIF agree here; exiftool answers with the EXIF codes.
    auto resolution = ExifArgs("-XResolution -YResolution -ResolutionUnit", path);
    EXPECT_EQ(std::to_string(info.XResolution), resolution["XResolution"]);
    EXPECT_EQ(std::to_string(info.YResolution), resolution["YResolution"]);
    const std::string unit = resolution["ResolutionUnit"];
    EXPECT_EQ(info.ResolutionUnit,
              unit == "3" ? resolutionUnitCentimeter : resolutionUnitInch) << unit;
    EXPECT_TRUE(unit == "1" || unit == "2" || unit == "3") << unit;
  }
}

TEST_F(ImageJudges, JfifOnlyResolutionMatchesExiftool) {
  const struct {
    std::string units;
    std::string density;
  } cases[] = {{"PixelsPerInch", "96"}, {"PixelsPerCentimeter", "40"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    const std::string path = Convert("-size 16x8 xc:gray -density " + c.density + " -units " +
                                         c.units,
                                     c.units + ".jpg");
    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(path)) << info.Error;
    auto resolution = ExifArgs("-JFIF:XResolution -JFIF:YResolution -JFIF:ResolutionUnit", path);
    EXPECT_EQ(std::to_string(info.XResolution), resolution["XResolution"]);
    EXPECT_EQ(std::to_string(info.YResolution), resolution["YResolution"]);
    // JFIF codes: 1 inch, 2 centimetre.
    EXPECT_EQ(info.ResolutionUnit,
              resolution["ResolutionUnit"] == "2" ? resolutionUnitCentimeter : resolutionUnitInch);
    EXPECT_EQ(std::to_string(info.XResolution), c.density);
  }
}

TEST_F(ImageJudges, SeparateJfifAndExifResolutionsTakeValuesFromJfifAndUnitFromExif) {
  const std::string path =
      Convert("-size 64x48 gradient:red-blue -density 72 -units PixelsPerInch", "separate.jpg");
  Exiftool("-JFIF:XResolution=72 -JFIF:YResolution=72 -EXIF:XResolution=300"
           " -EXIF:YResolution=300 -EXIF:ResolutionUnit=cm",
           path);
  auto judged = ExifArgs("-a -G1 -XResolution -YResolution -ResolutionUnit", path);
  ASSERT_EQ(judged["IFD0:XResolution"], "300");
  ASSERT_EQ(judged["IFD0:ResolutionUnit"], "3");
  TImageInfo info;
  EXPECT_TRUE(info.ReadFromFile(path)) << info.Error;
  // The first segment with a value gives it (APP0 here); the EXIF block that
  // carries a resolution decides the unit.
  EXPECT_EQ(std::to_string(info.XResolution), judged["JFIF:XResolution"]);
  EXPECT_EQ(std::to_string(info.YResolution), judged["JFIF:YResolution"]);
  EXPECT_EQ(info.ResolutionUnit, resolutionUnitCentimeter);
  ExpectJudgesAgree(path, info, PilSizes({path}).at(0), true);
}

}  // namespace
